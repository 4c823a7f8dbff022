/*
 * Turns what a barcode reader sends into a label kept on the reader and, if the label holds a
 * valid basket code, into the next program of the first robot. ReadPort chooses the source, cuts
 * out the last reading, may swap it for a line of the associations file, and stores the label
 * before it looks for a code. SimulateABarcode makes up a label, frames it like a received one and
 * passes it through ReadPort, so both kinds follow the same path.
 */
#include "link/BarcodeReader.h"

#include "link/BasketCommands.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsRobot.h"
#include "platform/Random.h"
#include "platform/SerialPort.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"

#include <QFileInfo>

namespace orbel {

namespace {

// STX opens a reading; a reading that contains CAN is dropped.
const QChar kStx(2);
const QChar kCan(24);

// Counted from 1; 0 means that labels carry no basket code.
int CodePosition() {
    return gCleaningLine ? gCleaningLine->BasketCodePosition() : 0;
}

QString TwoDigits(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

// The first line of the associations file that begins with the reading, or the reading.
QString Associated(const QString& reading) {
    const QString path = AssociationsPath();
    if (!QFileInfo::exists(path)) return reading;
    const QString text = ReadTextFile(path);
    if (text.isEmpty()) return reading;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        if (line.startsWith(reading)) return line;
    return reading;
}

} // namespace

clsBarCodeReader* FirstBarcodeReader() {
    if (!gInstallation) return nullptr;
    // Asked at every basket loaded: the whole installation is not walked each time.
    for (ModelObject* o : InstallationObjectsOfClass(clsBarCodeReader::kClassName))
        if (auto* reader = dynamic_cast<clsBarCodeReader*>(o)) return reader;
    return nullptr;
}

QString AssociationsPath() {
    return InstallationPath() + QStringLiteral("/BarcodeLabelAssociations.txt");
}

QString AssociationsSettingsPath() {
    return QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/BarcodeLabelAssociations.ini");
}

// "Separator ASCII:45;" gives "-". A number outside 0 to 255 counts as none.
QString AssociationSeparator(const QString& settingsText) {
    const QString marker = QStringLiteral("Separator ASCII:");
    const qsizetype at = settingsText.indexOf(marker);
    if (at < 0) return {};
    const qsizetype from = at + marker.size();
    qsizetype end = settingsText.indexOf(QLatin1Char(';'), from);
    if (end < 0) end = settingsText.indexOf(QStringLiteral("\r\n"), from);
    const QString number = (end < 0 ? settingsText.mid(from) : settingsText.mid(from, end - from)).trimmed();
    bool ok = false;
    const int code = number.toInt(&ok);
    if (!ok || code < 0 || code > 255) return {};
    return QString(QChar(code));
}

void ReadPort(clsBarCodeReader& reader, SerialPort* port) {
    if (!port) return;
    QString received;
    // A running Logger comes first and reads the port alone, even in a simulation. With neither,
    // nothing is read.
    if (gLoggerRunning) {
        if (port->IsOpen()) received = QString::fromLatin1(port->ReadAll());
    } else if (gSimulation) {
        received = reader.TakeSimBuffer();
        if (received.isEmpty() && port->IsOpen()) received = QString::fromLatin1(port->ReadAll());
    } else {
        return;
    }
    // A reading that carries no code raises no alarm here, so no reader alarm is pending.
    const qsizetype stx = received.lastIndexOf(kStx);
    // Searching from the end keeps only the newest reading when several have piled up.
    if (stx < 0) return;
    QString reading = received.mid(stx + 1);
    // Drops the character that ends the reading, a carriage return in a simulated one.
    reading.chop(1);
    if (reading.isEmpty() || reading.contains(kCan)) return;
    if (reader.UseAssociations) {
        // Known before the first reading that uses associations.
        if (reader.AssSeparator.isEmpty() && QFileInfo::exists(AssociationsPath()) &&
            QFileInfo::exists(AssociationsSettingsPath()))
            reader.AssSeparator = AssociationSeparator(ReadTextFile(AssociationsSettingsPath()));
        reading = Associated(reading);
    }
    reader.Label = reading;
    // A new label has not been given to a basket yet. TakeReaderLabel counts from here and marks
    // repeated uses.
    reader.LabelCount = 0;
    const int p = CodePosition();
    // From here on a failed check only means that no program is sent; the label stays stored. With
    // position 3, "AB07X" gives the code "07", and four characters are enough.
    if (p <= 0 || reading.size() < p + 1) return;
    const QString code = reading.mid(p - 1, 2);
    if (code.size() != 2 || !code.at(0).isDigit() || !code.at(1).isDigit()) return;
    const int n = code.toInt();
    if (n < 1 || n > 64) return;
    const std::vector<clsRobot*> robots = gRobots.Objects();
    if (!robots.empty()) SendNextProgram(*robots.front(), code);
}

QString SimulateABarcode(clsBarCodeReader& reader, int code, SerialPort* port) {
    // ReadPort would read the port and not the simulated buffer while the Logger runs.
    if (gLoggerRunning) return {};
    RandomSource& random = gRandom();
    QString label;
    if (reader.UseAssociations) {
        const int prefix = random.Between(0, 98);
        label = TwoDigits(prefix) + QLatin1Char('5');
    }
    static const QString alphabet = QStringLiteral("1234567890abcdefghijklmnopqrstuvwxyz");
    const int count = random.Between(2, 41);
    for (int i = 0; i < count; ++i) {
        const QChar c = alphabet.at(random.Between(0, static_cast<int>(alphabet.size()) - 1));
        const bool upper = random.Next() < 0.5;
        label += upper ? c.toUpper() : c;
    }
    const int p = CodePosition();
    if (p > 0) {
        QString basketCode;
        if (code != 0) {
            basketCode = TwoDigits(code);
            // A requested code must fit, so a short label is filled with zeros: at position 10 a
            // label of 4 characters grows to 12.
            while (label.size() < p + 2)
                label += QLatin1Char('0');
        } else {
            const int drawn = random.Between(1, 31);
            basketCode = TwoDigits(drawn);
        }
        // A label with a drawn code is not filled up, so a short one goes out without a code.
        if (label.size() >= p + 1) label.replace(p - 1, 2, basketCode);
    }
    // ReadPort looks for the STX and cuts the last character, so both must be added here. The
    // returned label has neither.
    reader.SimBuffer = kStx + label + QLatin1Char('\r');
    ReadPort(reader, port);
    return label;
}

} // namespace orbel
