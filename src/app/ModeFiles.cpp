/*
 * Works out from files on disk whether this is a source run and which modes are on.
 * DetectSourceRun only answers its question, while CheckModeFiles writes the mode globals. Plain
 * markers become switches through MarkerSwitch; the instruments file is loaded instead, and a
 * message box tells the user the outcome. MarkerSwitch asks IsSourceRun whether a file may expire,
 * so the error mode has to be settled before CheckModeFiles runs.
 */
#include "app/ModeFiles.h"

#include "model/files/XmlDocumentServices.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

namespace orbel {

namespace {

// The switch of one marker file: in a delivered run a file last modified more than one
// day ago is deleted first; the switch is whether the file exists afterwards (a file that
// cannot be deleted stays, and so does its switch).
VBool MarkerSwitch(const QString& fileName) {
    QString path = InstallationPath() + '/' + fileName;
    QFileInfo info(path);
    if (!info.exists()) return kFalse;
    // The comparison is strict: a file changed on Monday at 10:00 still counts on Tuesday at 10:00
    // and is removed by a later start. Saving the file again renews its day.
    if (!IsSourceRun() && info.lastModified().addDays(1) < CurrentDateTime()) QFile::remove(path);
    return ToVBool(QFileInfo::exists(path));
}

void ShowInstrumentsFileNotice() {
    const QString section = QStringLiteral("Options");
    const QString key = QStringLiteral("Instrumentsfile");
    // The stored number counts the messages already shown. At 0 the text says "three" and 1 is
    // stored; at 3 the last message appears and 4 is stored, which the range test below turns away
    // from then on. That test also keeps the index into kTimesLeft valid.
    double n = std::round(Val(GetSetting(section, key, QStringLiteral("0"))));
    static const char* const kTimesLeft[] = {"three", "two", "one"};
    if (n < 0 || n > 3) return;
    int shown = static_cast<int>(n);
    QString text = QStringLiteral("The path defined for the instruments file is:") + kCrLf +
                   gInstrumentsFilePath + kCrLf + kCrLf;
    if (shown == 3)
        text += QStringLiteral("This message will not be given again.");
    else
        text += QStringLiteral("This message will be given again ") + QString::fromLatin1(kTimesLeft[shown]) +
                QStringLiteral(" time/s.");
    MsgBox(text, MsgButtons::OK, MsgIcon::Information,
           QStringLiteral("Creation of XML-object was succesful!"));
    SaveSetting(section, key, QString::number(shown + 1));
}

void ShowInstrumentsFileFailure() {
    QStringList lines{
        QStringLiteral("The file InstrumentsFile.xml was detected."),
        QStringLiteral("For this option to work, the following is also needed:"),
        QString(),
        QStringLiteral(
            "1. MSXML6.DLL installed in the ..\\Windows\\System32\\ directory and registered on the "
            "computer as InProcServer32 with ProgID 'Msxml2.DOMDocument.6.0'."),
        QStringLiteral("2. For correct registration with REGSVR32.EXE the MSXML6R.DLL must also be present."),
        QString(),
        QStringLiteral(
            "3. The InstrumentsFile.xml file must contain any valid XML with at least the root node."),
        QString(),
        QStringLiteral("If you want Orbel Logger to poll the instruments through the serial port, delete (or "
                       "rename) InstrumentsFile.xml and then restart Orbel Project."),
        QString(),
        QStringLiteral("Orbel Project will now close."),
    };
    MsgBox(lines.join(kCrLf), MsgButtons::OK, MsgIcon::Critical,
           QStringLiteral("Creation of XML-object was unsuccesful"));
}
} // namespace

SourceRunCheck DetectSourceRun() {
    SourceRunCheck r;
    // The marker file is tested first, so a run that qualifies both ways still gets the debug
    // message.
    if (QFileInfo::exists(ProductFolder() + '/' + kSourceMarkerFileName)) {
        r.sourceRun = true;
        r.showDebugMessage = true;
    } else if (ProgramFolderIsSource()) {
        r.sourceRun = true;
    }
    return r;
}

ModeFilesResult CheckModeFiles() {
    gOrbelMode = MarkerSwitch(QStringLiteral("OrbelMode.txt"));

    QString instruments = InstallationPath() + QStringLiteral("/InstrumentsFile.xml");
    // This file does not go through MarkerSwitch, so its age does not matter. When it is absent,
    // gUseInstrumentsFile keeps its value.
    if (QFileInfo::exists(instruments)) {
        gUseInstrumentsFile = LoadXMLFilePath(instruments);
        if (gUseInstrumentsFile) {
            ShowInstrumentsFileNotice();
        } else {
            ShowInstrumentsFileFailure();
            // The switches below are not read on this way out; StartUp::Run turns the result into
            // a FatalStop with exit code 1.
            return ModeFilesResult::EndProgram;
        }
    }

    gBufferMode = MarkerSwitch(QStringLiteral("BufferMode.txt"));
    gCycleMode = MarkerSwitch(QStringLiteral("CycleMode.txt"));
    gEmulatorMode = MarkerSwitch(QStringLiteral("EmulatorMode.txt"));
    gDebugMode = MarkerSwitch(QStringLiteral("DebugMode.txt"));
    return ModeFilesResult::Continue;
}

} // namespace orbel
