/*
 * Takes the program from launch to an open project with an operator logged in, or ends it with an
 * exit code. Run calls the stages in a fixed order through step, which reports an ordinary
 * exception and lets the next stage go on; a FatalStop passes through, and Run returns its code.
 * Stages hand their results on through the shell's globals and through master_, the operator table
 * opened before the login. Windows and the programming tool are reached through StartUpHooks.
 */
#include "app/StartUp.h"

#include "app/ModeFiles.h"
#include "generator/ProgrammerVersions.h"
#include "model/files/XmlDocumentServices.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "shell/Folders.h"
#include "shell/HelpService.h"
#include "shell/NameTables.h"
#include "shell/ProjectOpener.h"
#include "shell/ProjectSettings.h"
#include "shell/TextHelpers.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "shell/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace orbel {

namespace {

QString Tr(const char* phrase) {
    return Translate(QString::fromUtf8(phrase));
}

VBool TruthOfValue(const QString& value) {
    return ToVBool(Val(value) != 0);
}

} // namespace

// Each step passes over its own failure (shown in a source run); a fatal stop ends the start.
template <class F> void StartUp::step(const char* where, const F& f) {
    // A failing step loses only the lines after the throw; the caller carries on as if it had
    // returned. Steps can be nested, as in InitGlobals, and a FatalStop thrown in an inner one
    // still reaches Run.
    try {
        f();
    } catch (const FatalStop&) {
        throw;
    } catch (const std::exception& e) {
        ReportError(where, QString::fromUtf8(e.what()));
    }
}

// Returns what follows the marker on the line of the first match of key, which is found in any
// letter case. With key "Save Baskets of Code 0 (0 or 1)" and marker "=", the text "Save Baskets
// of Code 0 (0 or 1) = 1" leaves "= 1" after the key and gives "1". A missing key or marker gives
// a null string.
QString ReadSettingValue(const QString& text, const QString& key, const QString& marker) {
    const qsizetype at = text.indexOf(key, 0, Qt::CaseInsensitive);
    if (at < 0 || key.isEmpty()) return {};
    QString rest = text.mid(at + key.size()).trimmed();
    const qsizetype lineEnd = rest.indexOf(kCrLf);
    if (lineEnd >= 0) rest = rest.left(lineEnd).trimmed();
    const qsizetype m = rest.indexOf(marker);
    if (m < 0) return {};
    return rest.mid(m + marker.size()).trimmed();
}

// Fields whose key is not in the text stay unset, so ApplyProjectIniSettings leaves their globals
// alone. A key that is there without "=" yields an empty string rather than nullopt, so its field
// is still set.
ProjectIniSettings ParseProjectIni(const QString& contents) {
    ProjectIniSettings s;
    auto value = [&](const char* key) -> std::optional<QString> {
        if (contents.indexOf(QString::fromUtf8(key), 0, Qt::CaseInsensitive) < 0) return std::nullopt;
        return ReadSettingValue(contents, QString::fromUtf8(key), QStringLiteral("="));
    };
    if (auto v = value("Save Simulated Baskets in Database as well (0 or 1)"))
        s.saveSimulatedBaskets = TruthOfValue(*v);
    // Values outside the range are pulled to its nearer end: 100 becomes 300 and 5000 becomes
    // 2000.
    if (auto v = value("Instrument Poll (300 to 2000 ms)"))
        s.instrumentPollMs = std::clamp(static_cast<int>(std::lround(Val(*v))), 300, 2000);
    if (auto v = value("Ignore consecutive empty values (2 to 10)"))
        s.ignoreConsecutiveEmptyValues = std::max(2, static_cast<int>(Val(*v)));
    if (auto v = value("Save Baskets of Code 0 (0 or 1)")) s.saveBasketsOfCode0 = TruthOfValue(*v);
    if (auto v = value("Show Maintenance Window on Due (0 or 1)"))
        s.showMaintenanceWindowOnDue = TruthOfValue(*v);
    if (auto v = value("Show Maintenance Window on Prewarn (0 or 1)"))
        s.showMaintenanceWindowOnPrewarn = TruthOfValue(*v);
    // The file holds seconds and the timer interval is in milliseconds, so 15 becomes 15000.
    // Multiplying before rounding keeps fractions: 10.5 becomes 10500.
    if (auto v = value("Alarms Refresh rate (10 to 60 seconds)"))
        s.alarmsRefreshMs = static_cast<int>(std::lround(Val(*v) * 1000));
    if (auto v = value("Generate Maintenance Alarms (0 or 1)"))
        s.generateMaintenanceAlarms = TruthOfValue(*v);
    if (auto v = value("Port Provider (Greenleaf or Sax or MSComm)")) s.portProvider = *v;
    return s;
}

// Moves the settings out of Project.ini and retires the file. The order matters: the old text is
// read first, the notice is written above it, that combined file becomes the backup, and only then
// is Project.ini removed. Without the file the result has found false and nothing is touched.
ProjectIniTakeOver TakeOverProjectIni(const QString& installFolder) {
    ProjectIniTakeOver r;
    const QString ini = installFolder + QStringLiteral("/Project.ini");
    if (!QFileInfo::exists(ini)) return r;
    r.found = true;
    QString notice = Tr("As from Version 3.0 the settings in Project.ini are saved in the qvg-file.") +
                     kCrLf + Tr("In this way, particular settings for each project can be saved.") + kCrLf +
                     Tr("Use menu Settings under menu Tools to modify your settings.") + kCrLf + kCrLf +
                     Tr("The Project.ini file has been removed.");
    QString old;
    TryReadTextFile(ini, &old);
    WriteTextFile(ini, notice + kCrLf + kCrLf + old);
    const QString backup = installFolder + QStringLiteral("/Backup of Project.ini");
    // QFile::copy does not overwrite an existing file, so a backup from an earlier take-over has
    // to go first.
    QFile::remove(backup);
    // A failed copy throws before the removal below, so Project.ini stays on disk and the next
    // start tries again.
    if (!QFile::copy(ini, backup))
        throw OrbelError(QStringLiteral("Could not copy ") + ini + " to " + backup);
    QFile::remove(ini);
    if (!old.isEmpty()) {
        notice += kCrLf + Tr("Your settings in Project.ini have been conserved.");
        r.settings = ParseProjectIni(old);
    }
    r.message = notice + kCrLf + Tr("A backup copy has been created which you can remove:") + kCrLf + backup;
    return r;
}

// Writes only the fields that were found. InitGlobals calls this after SetDefaultSettings, so the
// values taken over are written last.
void ApplyProjectIniSettings(const ProjectIniSettings& s) {
    if (s.saveSimulatedBaskets) gSaveSimulatedBaskets = *s.saveSimulatedBaskets;
    if (s.instrumentPollMs) gInstrumentsTimerInterval = *s.instrumentPollMs;
    if (s.ignoreConsecutiveEmptyValues) gIgnoreConsecutiveEmptyValues = *s.ignoreConsecutiveEmptyValues;
    if (s.saveBasketsOfCode0) gSaveBasketsOfCode0 = *s.saveBasketsOfCode0;
    if (s.showMaintenanceWindowOnDue) gShowMaintenanceWindowOnDue = *s.showMaintenanceWindowOnDue;
    if (s.showMaintenanceWindowOnPrewarn) gShowMaintenanceWindowOnPrewarn = *s.showMaintenanceWindowOnPrewarn;
    if (s.alarmsRefreshMs) gAlertsTimerInterval = *s.alarmsRefreshMs;
    if (s.generateMaintenanceAlarms) gGenerateMaintenanceAlarms = *s.generateMaintenanceAlarms;
    if (s.portProvider) gPortProvider = *s.portProvider;
}

QString MasterDatabaseTemplatePath() {
    return InstallationPath() + QStringLiteral("/QVtemp.dat");
}

std::unique_ptr<OperatorTable> StartUpHooks::OpenMasterDatabase(bool& endProgram) {
    // The orbel:: prefix is needed because the method of the same name hides the free function.
    // endProgram is set on both ways out, and a null result without it means that the start goes
    // on without an operator table. Otherwise the returned table takes over the database.
    MasterDatabaseOpen opened = orbel::OpenMasterDatabase();
    endProgram = opened.endProgram;
    if (!opened.db) return nullptr;
    return std::make_unique<MasterOperatorTable>(std::move(opened.db));
}

void StartUpHooks::LoginOperator(OperatorTable* table) {
    if (table) orbel::LoginOperator(*table);
}

void StartUpHooks::EnterSupervisorMode() {
    ToggleSupervisorMode(SupervisorPasswordVerifier());
}

StartUp::StartUp(StartUpHooks& hooks, QStringList arguments)
    : hooks_(hooks), arguments_(std::move(arguments)) {}

// Does not return: the FatalStop passes through every step up to Run. Callers rely on this and go
// on without an else, for example when they use the programmer version files after the check for
// an empty list.
void StartUp::Fatal(const QString& text, const QString& title, bool endTool, int exitCode) {
    MsgBox(text, MsgButtons::OK, MsgIcon::Critical, title);
    if (endTool) Guard("EndApplication", [&] { hooks_.EndProgrammingTool(); });
    throw FatalStop{exitCode};
}

void StartUp::FixErrorMode() {
    const SourceRunCheck check = DetectSourceRun();
    gTrapErrors = ToVBool(!check.sourceRun);
    if (check.showDebugMessage)
        MsgBox(QStringLiteral("Found") + kCrLf + ProductFolder() + '/' + kSourceMarkerFileName,
               MsgButtons::OK, MsgIcon::Information, QStringLiteral("Starting in Debug mode"));
}

namespace {
// The translation service lives for the run.
std::unique_ptr<TranslatorPX> translator;
} // namespace

// Prepares what the later stages rely on. The translator comes first because nearly all the
// messages after it are translated; the message for a missing translation database is therefore
// plain English. Smaller parts run in steps of their own so that one failure does not skip the
// rest, while missing translations, Codes files or object type files end the program.
void StartUp::InitGlobals() {
    const QString install = InstallationPath();
    const QString product = ProductFolder();
    // Translation database.
    const QString translations =
        product + QStringLiteral("/Translation Files/Orbel Software Translations.mdb");
    if (!QFileInfo::exists(translations))
        Fatal(QStringLiteral("No Translations database found!") + kCrLf + translations, {}, false);
    step("translator", [&] {
        // Cleared before the old service is replaced, and set again only when the new one is fully
        // configured. If anything here throws, gTranslator stays null instead of pointing at a
        // destroyed or half-prepared object.
        gTranslator = nullptr;
        translator = std::make_unique<TranslatorPX>();
        translator->SetPath(translations);
        translator->SetCurrentLanguage(GetSetting(QStringLiteral("Menus"), QStringLiteral("CurrentLanguage"),
                                                  QStringLiteral("English")));
        translator->SetDefaultLanguage(QStringLiteral("English"));
        gTranslator = translator.get();
    });
    gMsgApplicationWillEnd = Tr("Application will end!");
    gMsgPleaseContact = Tr("Please contact Orbel");
    gMsgIncorrectLogin = Tr("Sorry, incorrect password or Operator name.");
    step("SetDefaultSettings", [&] { SetDefaultSettings(); });
    step("Project.ini", [&] {
        ProjectIniTakeOver t = TakeOverProjectIni(install);
        if (!t.found) return;
        ApplyProjectIniSettings(t.settings);
        MsgBox(t.message, MsgButtons::OK, MsgIcon::Information, Tr("Removal of Project.ini"));
    });
    step("folders", [&] {
        QDir().mkpath(product + QStringLiteral("/Installations"));
        for (const char* f : {"Reports", "Sounds", "Installation Images"})
            QDir().mkpath(install + '/' + QString::fromLatin1(f));
        QDir().mkpath(product + QStringLiteral("/Translation Files"));
        QDir().mkpath(product + QStringLiteral("/Help Files"));
    });
    // Programmer versions.
    const QString codes = product + QStringLiteral("/Codes");
    CodesFiles found;
    if (QFileInfo(codes).isDir()) {
        found = ReadCodesFiles(codes);
        if (found.folderEmpty)
            Fatal(Tr("Could not find any Codes files") + kCrLf + codes,
                  QStringLiteral("Robot Program Version files"), false);
    }
    // Covers both a missing Codes folder, where found was never filled, and a folder that yielded
    // no files. Past this point gProgrammerVersionFiles has at least one entry.
    if (found.files.isEmpty())
        Fatal(Tr("Could not find any Codes files") + kCrLf + codes, Tr("Application will end!"), false);
    gProgrammerVersionFiles = found.files;
    // Sounds.
    for (auto [name, target] :
         {std::pair{"Reset.wav", &gResetSound}, std::pair{"Trigger.wav", &gTriggerSound}}) {
        // A sound that is not installed leaves its global empty, not holding a path to a file that
        // does not exist.
        const QString path = install + QStringLiteral("/Sounds/") + QString::fromLatin1(name);
        *target = QFileInfo::exists(path) ? path : QString();
    }
    // Help folders, one per language.
    const QString help = install + QStringLiteral("/Help");
    // Language folders are made only inside an existing Help folder. mkpath creates missing
    // parents, so without this test it would create Help itself and the warning below would not
    // appear on the next start.
    if (QFileInfo(help).isDir()) {
        step("help folders", [&] {
            if (gTranslator)
                for (const QString& language : gTranslator->Languages())
                    QDir().mkpath(help + '/' + LanguageEnglishName(language));
        });
    } else {
        MsgBox(Tr("No Help files found!") + kCrLf + help + '/', MsgButtons::OK, MsgIcon::Exclamation);
    }
    step("coordinate bases", [&] { hooks_.SetDefaultCoordinateBases(); });
    step("DeleteObsoleteSettings", [&] { DeleteObsoleteSettings(); });
    // Object-kind type lists; a missing basic units file or robot data database ends the program.
    try {
        // Called outside a step so that a MissingFileError can be turned into a fatal stop here.
        // Any other standard exception leaves InitGlobals and is reported by the step in Run,
        // after which the start goes on.
        InitObjectTypes();
    } catch (const MissingFileError& missing) {
        Fatal(Tr("Could not find file") + kCrLf + missing.Path(), Tr("Could not find file"), false);
    }
}

void StartUp::EnableXml() {
    const QString xsd = InstallationPath() + QStringLiteral("/Process.xsd");
    // Without the schema file gXmlEnabled keeps its value and no message appears; the box below is
    // only for a schema that is present but does not load.
    if (!QFileInfo::exists(xsd)) return;
    gXmlEnabled = ToVBool(LoadProcessSchema(xsd));
    if (gXmlEnabled == kTrue) return;
    gXmlEnabled = kFalse;
    MsgBox(QStringLiteral("The file Process.xsd, allowing for xml-files, was detected.") + kCrLf +
               QStringLiteral("For this option to work, the following is also needed:") + kCrLf + kCrLf +
               QStringLiteral(
                   "1. MSXML6.DLL installed in the ..\\Windows\\System32\\ directory and registered on the "
                   "computer as InProcServer32 with ProgID 'Msxml2.DOMDocument.6.0'.") +
               kCrLf +
               QStringLiteral(
                   "2. For correct registration with REGSVR32.EXE the MSXML6R.DLL must also be present.") +
               kCrLf + kCrLf +
               QStringLiteral("You can still use Orbel Project without creation of xml-files."),
           MsgButtons::OK, MsgIcon::Information, QStringLiteral("Creation of XML-object was unsuccesful"));
}

// Must run before ProjectPathFromCommandLine, which falls back on gProjectFile when there are no
// arguments.
void StartUp::ReadLastProject() {
    gProjectFile = GetSetting(QStringLiteral("Globals"), QStringLiteral("Path"));
}

// Creates the master database from the template on a first start. An existing one is left
// untouched, since it is never copied over.
void StartUp::EnsureMasterDatabase() {
    const QString master = InstallationPath() + QStringLiteral("/Logger Master.qvb");
    if (QFileInfo::exists(master)) return;
    const QString source = MasterDatabaseTemplatePath();
    if (!QFileInfo::exists(source))
        Fatal(Tr("No Baskets database found!") + kCrLf + source, Tr("Application will end!"), true);
    // The copy source may be read-only: make it a normal file first.
    QFile::setPermissions(source, QFile::permissions(source) | QFile::WriteOwner | QFile::ReadOwner);
    // QFileInfo::exists is also false for a symbolic link whose target is gone. Removing the name
    // clears such a link before the copy.
    QFile::remove(master);
    if (!QFile::copy(source, master))
        throw OrbelError(QStringLiteral("Could not copy ") + source + " to " + master);
    QFile::setPermissions(master, QFile::permissions(master) | QFile::WriteOwner);
}

// Opens the table that LogOperatorIn uses later, so it has to come after EnsureMasterDatabase and
// before the login. A null table is accepted and only skips the renewal.
void StartUp::RenewDefaultOperator() {
    bool endProgram = false;
    master_ = hooks_.OpenMasterDatabase(endProgram);
    if (endProgram) throw FatalStop{1};
    if (master_) RenewServiceOperator(*master_);
}

// All arguments together are taken as one path, which repairs an unquoted path with spaces:
// "/data/My" and "Plant/a.qvg" join to "/data/My Plant/a.qvg". A relative name is resolved against
// the current folder, so "a.qvg" started in /data gives "/data/a.qvg".
QString StartUp::ProjectPathFromCommandLine() const {
    // Paths keep their case here: file names are case-sensitive on this platform.
    QString line = arguments_.join(' ');
    if (line.isEmpty()) return gProjectFile;
    line = ReplaceAll(line, QStringLiteral("\""), QString());
    // Kept absolute: the caption, the recent files and the stored last project must still
    // name the file when the program is started from another folder.
    return QDir::isAbsolutePath(line) ? line : QDir::cleanPath(QDir::current().absoluteFilePath(line));
}

void StartUp::LogOperatorIn() {
    // The marker file opens the service mode without a login only while the service account
    // still has its shipped password; a site that changed it is asked for it.
    if (gOrbelMode && !ConfirmServiceMode()) gOrbelMode = kFalse;
    // A refused confirmation has cleared gOrbelMode above, so this takes the normal login and Run
    // later skips supervisor mode as well. In service mode the table is released straight after
    // the login; otherwise master_ keeps it and the hook only borrows the pointer, which may be
    // null.
    if (gOrbelMode) {
        if (master_) LoginLastOperator(*master_);
        master_.reset();
    } else {
        hooks_.LoginOperator(master_.get());
    }
    // An empty gOperator is the only sign that nobody was logged in, whichever branch ran. Exit
    // code 2 tells this apart from the 1 used when the master database or the mode files end the
    // program.
    if (gOperator.isEmpty()) {
        Guard("EndApplication", [&] { hooks_.EndProgrammingTool(); });
        throw FatalStop{2};
    }
}

void StartUp::AskForMissingProject(const QString& projectPath) {
    // The same test as in OpenProject, so the question appears exactly when no project will be
    // opened. A folder counts as missing too, because isFile is false for it.
    if (!projectPath.isEmpty() && QFileInfo(projectPath).isFile()) return;
    // The original also named the default Supervisor password here; a password is never shown.
    const MsgResult answer =
        MsgBox(Tr("Path for the installation is missing (file *.qvg)") + kCrLf + gProjectFile + kCrLf +
                   kCrLf + Tr("Do you want to see the Help Topic on Supervisor Mode?"),
               MsgButtons::YesNo, MsgIcon::Question);
    if (answer == MsgResult::Yes) hooks_.ShowHelpTopic(QStringLiteral("Supervisor Mode.htm"));
}

void StartUp::OpenProject(const QString& projectPath) {
    if (!projectPath.isEmpty() && QFileInfo(projectPath).isFile()) OpenProjectFile(projectPath);
}

// Returns 0 once the last stage has been passed, even if single steps reported errors, or else the
// code of the FatalStop that ended the start. A fatal stop skips all remaining stages, including
// the held help pages and the tips.
int StartUp::Run() {
    // A page asked for at start opens once every box of the start has been answered.
    HelpPagesHeld pages;
    try {
        step("FixErrorMode", [&] { FixErrorMode(); });
        step("start window", [&] { hooks_.ShowStartWindow(); });
        step("InitGlobals", [&] { InitGlobals(); });
        step("ReadShortcuts", [&] { hooks_.ReadShortcuts(); });
        step("tree window", [&] { hooks_.LoadTreeWindow(); });
        step("FillEnums", [&] { FillEnums(); });
        step("XML", [&] { EnableXml(); });
        step("CheckModeFiles", [&] {
            if (CheckModeFiles() == ModeFilesResult::EndProgram) throw FatalStop{1};
        });
        step("timer window", [&] { hooks_.LoadTimerWindow(); });
        step("main window", [&] { hooks_.ShowMainWindow(); });
        step("start window", [&] { hooks_.CloseStartWindow(); });
        step("last project", [&] { ReadLastProject(); });
        step("master database", [&] { EnsureMasterDatabase(); });
        step("default operator", [&] { RenewDefaultOperator(); });
        // Worked out once and kept, so that the question about a missing project and the opening
        // both judge the same path.
        const QString projectPath = ProjectPathFromCommandLine();
        step("operator", [&] { LogOperatorIn(); });
        step("project path", [&] { AskForMissingProject(projectPath); });
        // Read after the operator step because LogOperatorIn may have cleared gOrbelMode.
        // Supervisor mode is entered before the project is opened.
        if (gOrbelMode) step("Supervisor Mode", [&] { hooks_.EnterSupervisorMode(); });
        step("OpenFile", [&] { OpenProject(projectPath); });
        step("EnableControls", [&] { hooks_.EnableControls(); });
        // One window at a time: the pages the start held come first, the tip after them.
        bool pageShown = false;
        // If showing the pages throws, pageShown stays false and the tips step is told that no
        // page was shown.
        step("held help pages", [&] { pageShown = pages.ShowHeldPages(); });
        step("tips", [&] { hooks_.ShowTipsAtStart(pageShown); });
    } catch (const FatalStop& stop) {
        return stop.exitCode;
    }
    return 0;
}

} // namespace orbel
