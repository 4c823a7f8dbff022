/*
 * Lists the users of serial ports with their numbers, stores the numbers typed for them, and tries
 * out which numbered ports can be opened. A number is kept in two places, on the port and with its
 * user in the PortHost, so that a user whose port does not exist yet still has one. The captions
 * made here have the form "text = number", and the port test reads its numbers back from captions
 * of that form.
 */
#include "link/PortAssignment.h"

#include "link/PortHost.h"
#include "model/objects/ModelObject.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/QtSerialPort.h"
#include "shell/Translate.h"

#include <QRegularExpression>
#include <set>

namespace orbel {

namespace {

// The number at the start of a text, 0 for none (a word reads as 0).
int LeadingNumber(const QString& text) {
    // Only the start has to be a number: " 12 abc" gives 12 and "COM3" gives 0. A number too long
    // for the conversion, or outside -99999 to 99999, gives kNoPort instead.
    static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?\\d+"));
    const QRegularExpressionMatch m = leading.match(text);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const long long n = m.captured(0).trimmed().toLongLong(&ok);
    return ok && n > -100000 && n < 100000 ? static_cast<int>(n) : SerialPort::kNoPort;
}
} // namespace

std::vector<PortMenuEntry> ListPortUsers() {
    PortHost& host = gPortHost();
    std::vector<PortMenuEntry> out;
    for (int index : host.PortUsers()) {
        const SerialPort* port = host.PCC(index);
        // The port's number; a port not yet given its user's number shows the user's.
        int number = port ? port->PortNumber() : SerialPort::kNoPort;
        if (!SerialPort::Assigned(number)) number = host.OwnerNumber(index);
        PortMenuEntry entry;
        entry.index = index;
        const ModelObject* node = host.UserNode(index);
        if (!node || !node->HasNode()) {
            // This caption has no equals sign, so TestSerialPorts passes over it.
            entry.caption = Translate(QStringLiteral("Port"));
        } else {
            entry.caption =
                node->Text() + QStringLiteral(" = ") +
                (number == 0 || number == SerialPort::kNoPort ? Translate(QStringLiteral("Unassigned"))
                                                              : QString::number(number));
        }
        out.push_back(entry);
    }
    return out;
}

// Whatever Assigned refuses becomes kNoPort, so callers have one value for an entry without a
// usable port.
int TypedPortNumber(const QString& text) {
    const int n = LeadingNumber(text);
    return SerialPort::Assigned(n) ? n : SerialPort::kNoPort;
}

bool ApplyPortNumbers(const std::vector<PortRow>& rows) {
    PortHost& host = gPortHost();
    QString duplicates;
    std::set<int> seen;
    for (const PortRow& row : rows) {
        const int n = TypedPortNumber(row.typed);
        if (!SerialPort::Assigned(n)) continue;
        // The first row with a number is not reported, only those after it: rows typed 3, 5, 3
        // give one line, with the label of the third row.
        if (!seen.insert(n).second)
            duplicates += Translate(QStringLiteral("Port")) + QLatin1Char(' ') + QString::number(n) +
                          QStringLiteral(", ") + Translate(QStringLiteral("Duplicate Assignment")) +
                          QStringLiteral(": ") + row.label + kCrLf;
    }
    // Every row is stored, duplicates included, before the message appears; a false result
    // therefore does not mean that the old numbers were kept.
    for (const PortRow& row : rows) {
        const int n = TypedPortNumber(row.typed);
        if (SerialPort* port = host.PCC(row.index)) port->SetPortNumber(n);
        host.SetOwnerNumber(row.index, n);
    }
    if (duplicates.isEmpty()) return true;
    MsgBox(duplicates, MsgButtons::OK, MsgIcon::Exclamation,
           Translate(QStringLiteral("Error Assigning Ports")));
    return false;
}

QStringList TestSerialPorts(const QStringList& captions, const QString& title) {
    QStringList defined, available;
    for (const QString& caption : captions) {
        const qsizetype eq = caption.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        bool ok = false;
        // The whole rest of the caption must be a number, unlike in LeadingNumber, so "Unassigned"
        // in any language drops out here.
        const int n = caption.mid(eq + 1).trimmed().toInt(&ok);
        if (ok && SerialPort::Assigned(n)) defined << QString::number(n);
    }
    const QString testing = Translate(QStringLiteral("Testing serial ports")) + QStringLiteral("...");
    gPrompter().BeginWait(testing);
    // One port object serves all the numbers in turn and is gone when the function returns;
    // gMakeTestPort, when set, supplies it in place of the real port.
    std::unique_ptr<SerialPort> test =
        gMakeTestPort ? gMakeTestPort() : std::make_unique<QtSerialPort>(SerialDeviceOf);
    test->SetBaudRate(SerialPort::kDefaultBaud);
    for (const QString& number : defined) {
        test->SetPortNumber(number.toInt());
        const bool opened = test->Open() && test->IsOpen();
        // Closed after a failed attempt as well, so that each number starts from a closed port and
        // no tested device stays taken.
        test->Close();
        if (opened) available << number;
        gPrompter().BeginWait(testing + kCrLf + Translate(QStringLiteral("Port")) + QLatin1Char(' ') +
                              number + QStringLiteral(" (") +
                              Translate(opened ? QStringLiteral("Success") : QStringLiteral("Failed")) +
                              QLatin1Char(')'));
    }
    // The wait ends before either message box asks the user for an answer.
    gPrompter().EndWait();
    if (defined.isEmpty()) {
        MsgBox(QStringLiteral("Define the port numbers under menu Ports"), MsgButtons::OK,
               MsgIcon::Exclamation, title);
        return available;
    }
    MsgBox(
        Translate(QStringLiteral("Defined Ports")) + QStringLiteral(": ") + kCrLf +
            defined.join(QStringLiteral(", ")) + kCrLf +
            Translate(QStringLiteral("The following Ports are available on the computer:")) + kCrLf +
            (available.isEmpty() ? Translate(QStringLiteral("None")) : available.join(QStringLiteral(", "))),
        MsgButtons::OK, MsgIcon::Information, title);
    return available;
}

} // namespace orbel
