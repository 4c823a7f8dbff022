/*
 * Chooses names and paths for captured pictures, writes them as bitmaps and words the messages
 * about saving and printing. SaveCapture is the main path: it takes a finished image, asks
 * CaptureFolder and NextCapturePath where to put it, writes it and then reports to the user unless
 * gSilentCapture is set. The flag is only read here.
 */
#include "shell/CaptureService.h"

#include "platform/Prompter.h"
#include "shell/Folders.h"
#include "shell/OpenWithShell.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>

namespace orbel {

QString CapturePictureName(bool wholeScreen, const QString& caption, const QString& objectName) {
    if (wholeScreen) return QStringLiteral("Screen");
    QString name = caption.size() > 100 ? objectName : caption;
    // Without this a caption such as "A/B" would name a folder A; it becomes "A B".
    for (QChar c :
         {QChar('\\'), QChar('/'), QChar('*'), QChar('?'), QChar('<'), QChar('>'), QChar('|'), QChar('"')})
        name.replace(c, QChar(' '));
    return name;
}

QString CaptureFolder() {
    if (!gProjectFile.isEmpty()) return QFileInfo(gProjectFile).absolutePath();
    return InstallationPath();
}

QString NextCapturePath(const QString& folder, const QString& name) {
    QString path;
    for (int n = 1; n <= 20001; ++n) {
        // The number is padded to four digits but not cut, so 10000 gives "_10000".
        path = folder + '/' + name + '_' + QStringLiteral("%1").arg(n, 4, 10, QChar('0')) +
               QStringLiteral(".bmp");
        if (!QFileInfo::exists(path)) break;
    }
    return path;
}

QString SaveCapture(const QImage& picture, QString& name) {
    // An empty picture returns before the name is filled in, so the caller's name stays as it was.
    if (picture.isNull()) return {};
    if (name.isEmpty()) name = Translate(QStringLiteral("CAPTURE"));
    const QString path = NextCapturePath(CaptureFolder(), name);
    // A failed write is reported even when gSilentCapture is set, since the flag is tested after
    // it.
    if (!picture.save(path, "BMP")) {
        MsgBox(QStringLiteral("Could not write ") + path, MsgButtons::OK, MsgIcon::Exclamation);
        return {};
    }
    if (gSilentCapture) return path;
    const QString crlf = QStringLiteral("\r\n");
    // The size is read back from the written file in units of 1000 bytes, rounded down: 2359350
    // bytes show as 2359.
    const QString text =
        Translate(QStringLiteral("The image was saved as")) + ' ' + path + crlf +
        Translate(QStringLiteral("The size is")) + ' ' + QString::number(QFileInfo(path).size() / 1000) +
        QStringLiteral(" kBytes") + crlf +
        Translate(QStringLiteral(
            "You might want to edit and save it in another format (jpg or gif) to reduce the size.")) +
        crlf +
        Translate(QStringLiteral("The size is particularly important if you plan to send the image!")) +
        crlf + crlf + ' ' + Translate(QStringLiteral("Open now?"));
    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
        OpenWithShell(QStringLiteral("open"), path);
    return path;
}

QString PrintQualityText(int quality) {
    switch (quality) {
    case -1:
        return QStringLiteral("Draft");
    case -2:
        return QStringLiteral("Low");
    case -3:
        return QStringLiteral("Medium");
    case -4:
        return QStringLiteral("High");
    default:
        return QStringLiteral("Unknown");
    }
}

// The quality text goes in as passed, without translation, while the orientation is translated
// here.
QString PrintedMessage(const QString& deviceName, const QString& quality, bool portrait) {
    const QString crlf = QStringLiteral("\r\n");
    return Translate(QStringLiteral("The picture was sent to printer")) + ' ' + deviceName + crlf +
           Translate(QStringLiteral("Resolution")) + QStringLiteral(" = ") + quality + crlf +
           Translate(QStringLiteral("Printer Orientation")) + QStringLiteral(" = ") +
           Translate(portrait ? QStringLiteral("Portrait") : QStringLiteral("Landscape"));
}

} // namespace orbel
