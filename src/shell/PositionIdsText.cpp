/*
 * Builds a help text from two ID alphabets, saves it and offers to open it. WritePositionIds gets
 * the text from BuildPositionIdsText, which takes a ready friendly sequence where one is given and
 * otherwise derives it with Friendly from the internal one. That choice is made separately for the
 * short and the long alphabet.
 */
#include "shell/PositionIdsText.h"

#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/OpenWithShell.h"
#include "shell/Translate.h"

#include <QStringList>

namespace orbel {

namespace {
// Converts one QChar at a time, so the converter sees single UTF-16 units and may return a longer
// text for each. An unset converter leaves the sequence unchanged; calling it would throw
// std::bad_function_call.
QString Friendly(const QString& sequence, const std::function<QString(QChar)>& shown) {
    QString out;
    for (QChar c : sequence)
        out += shown ? shown(c) : QString(c);
    return out;
}
} // namespace

QString BuildPositionIdsText(const PositionIdAlphabets& ids) {
    // The entries are joined with CR LF between them, so an empty entry makes a blank line and the
    // three at the end leave three line ends after the last sentence. The counts 65 and 120 are
    // fixed words, not taken from the sequences' lengths.
    const QStringList lines{
        QStringLiteral("Position IDs (Not translated)"),
        QString(),
        QStringLiteral("Position IDs are typically used in the parameter for Take and Put messages from the "
                       "Robot/s, eg [T5]Take from position ID=5."),
        QStringLiteral("Each position is associated with an alphanumeric character starting at '0'"),
        QStringLiteral("Allowed characters: 0123456789ABCDEFGHIJKLMN...."),
        QStringLiteral("When arriving at Z, special characters are needed, such as \u00c5\u00c4\u00d6\u00dc"),
        QStringLiteral("The IDs are straight forward for lines with less than 36 positions."),
        QStringLiteral("For longer lines, Orbel Logger needs special characters to identify the position "
                       "intended in the message."),
        QStringLiteral(
            "As from version 4.1.6 of Orbel Project you can use either internal or 'user friendly' "
            "IDs for the robot messages."),
        QString(),
        QStringLiteral("The following lines are best read with Courier New, Size 10:"),
        QStringLiteral("Short sequence, before version 3.2.8, June 2006, allows 65 positions:"),
        QStringLiteral("Internal: ") + ids.shortSequence,
        QStringLiteral("Friendly: ") + (ids.shortFriendly.isEmpty() ? Friendly(ids.shortSequence, ids.shownId) : ids.shortFriendly),
        QString(),
        QStringLiteral("Long sequence, allows 120 positions:"),
        QStringLiteral("Internal: ") + ids.longSequence,
        QStringLiteral("Friendly: ") + (ids.longFriendly.isEmpty() ? Friendly(ids.longSequence, ids.shownId) : ids.longFriendly),
        QString(),
        QString(),
        QStringLiteral(
            "As you can see for lines with up to 62 positions the friendly and internal IDs are the "
            "same."),
        QString(),
        QString(),
        QString(),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QString WritePositionIds(const PositionIdAlphabets& ids, const QString& menuCaption) {
    const QString path = InstallationPath() + QStringLiteral("/PositionIDs.txt");
    // The file is written before the question, so it stays in place when the answer is No, and the
    // path is returned either way.
    WriteTextFile(path, BuildPositionIdsText(ids));
    const QString text = Translate(QStringLiteral("Saved as")) + QStringLiteral(": ") +
                         QStringLiteral("\r\n") + path + '.' + QStringLiteral("\r\n\r\n") +
                         Translate(QStringLiteral("Open now?"));
    if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, menuCaption) == MsgResult::Yes)
        OpenWithShell(QStringLiteral("Open"), path);
    return path;
}

} // namespace orbel
