#include "app/FileCommands.h"

#include "model/files/ProjectForms.h"
#include "model/files/ProjectTextFile.h"
#include "model/files/ProjectXmlFile.h"
#include "model/files/Revisions.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "records/BasketRecord.h"
#include "records/ProjectDatabase.h"
#include "shell/Folders.h"
#include "shell/MessageHelpers.h"
#include "shell/RecentFiles.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/VersionText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orbel {

namespace {

void Call(const std::function<void()>& f) {
    if (f) f();
}

bool TreeIsEmpty() {
    return gNodes().Count() == 0;
}

QString BareCaption() {
    return VersionText(true, false, true);
}

// The classic warning box with the path on its own line.
void Warn(const QString& phrase, const QString& path, const QString& more = {}) {
    QString text = Translate(phrase) + kCrLf + path;
    if (!more.isEmpty()) text += kCrLf + Translate(more);
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation);
}

// The texts of the change test as they were before a write; put back when it fails, so a
// project whose file was not written still counts as changed.
struct SavedTexts {
    QString saved = gSavedProjectText;
    QString backup = gBackupProjectText;
    void Restore() const {
        gSavedProjectText = saved;
        gBackupProjectText = backup;
    }
};

bool WriteTextForm(bool saveAsNew, bool lock, bool newRevision) {
    return SaveEquipment(saveAsNew, lock, newRevision);
}

bool WriteXmlForm(bool saveAsNew, bool lock, bool newRevision) {
    return gXmlEnabled && SaveEquipmentXML(saveAsNew, lock, newRevision);
}

// The project's own form: XML for an "x" path with XML support, else text.
bool WriteOwnForm(bool saveAsNew, bool lock, bool newRevision) {
    return IsXmlProjectPath(gProjectFile) && gXmlEnabled ? WriteXmlForm(saveAsNew, lock, newRevision)
                                                         : WriteTextForm(saveAsNew, lock, newRevision);
}

// A first robot with a coordinate tied to a position marks the position IDs as fixed.
void MarkInstallationDefined() {
    if (!gInstallation || gInstallation->Defined || gRobots.Count() == 0) return;
    clsRobot* robot = gRobots.Objects().front();
    for (int index = 1; index <= CoordinateTable::kSize; ++index)
        for (int axis = 0; axis < CoordinateTable::kAxes; ++axis)
            if (clsCoordinate* c = robot->Coord(axis, index); c && c->Position) {
                gInstallation->Defined = true;
                return;
            }
}

// The save dialog of a project name; a name without extension gets ".qvg". Empty when
// cancelled. Replacing an existing file is asked by ConfirmReplace, with the database.
QString AskSaveName(const QString& title, const QString& folder, const QString& fileName) {
    FileDialogRequest request;
    request.mode = FileDialogMode::Save;
    request.filter = ProjectFileFilter(false);
    request.filterIndex = 1;
    request.title = title;
    request.initialDir = folder;
    request.fileName = fileName;
    request.overwritePrompt = false;
    return AddProjectExtension(gPrompter().FileDialog(request));
}

// Only project files are written; any other name is refused with a message.
bool RefusedExtension(const QString& path) {
    if (IsWritableProjectExtension(path)) return false;
    Warn(gXmlEnabled ? QStringLiteral("Can only save files of type qvg or qvgx!")
                     : QStringLiteral("Can only save files of type qvg!"),
         path);
    return true;
}

// A project goes only into a folder that exists: the file, its database and the backups would
// each fail on their own otherwise. Refused with a message; the dialog asks again.
bool RefusedFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir()) return false;
    Warn(QStringLiteral("The folder does not exist:"), QDir::toNativeSeparators(folder),
         QStringLiteral("Choose an existing folder."));
    return true;
}

// Before a project file and its database are replaced: asks when either exists (OK and
// Cancel, Cancel preselected); true to go on.
bool ConfirmReplace(const QString& projectPath, const QString& title) {
    const QString databasePath = ProjectDatabasePath(projectPath);
    const bool file = QFileInfo::exists(projectPath), database = QFileInfo::exists(databasePath);
    if (!file && !database) return true;
    QStringList lines;
    if (file) lines << Translate(QStringLiteral("The file already exists. Replace it?")) << projectPath;
    if (database)
        lines << Translate(QStringLiteral(
                     "This action will also remove the database and any baskets contained therein!"))
              << databasePath;
    return MsgBox(lines.join(kCrLf), MsgButtons::OKCancel,
                  database ? MsgIcon::Information : MsgIcon::Exclamation, title, 2) == MsgResult::OK;
}

// The other form beside a project file that may be offered instead: with XML support, for a
// project file (not a backup) whose twin exists.
QString ExistingTwin(const QString& path, const QString& ext) {
    if (!gXmlEnabled || (ext != QLatin1String("qvg") && ext != QLatin1String("qvgx"))) return {};
    const QString twin = TwinProjectPath(path);
    return QFileInfo(twin).isFile() ? twin : QString();
}

// A save killed between its two files leaves the last edit in the one written first, the newer
// one: opening the other would silently go back one edit. True when the user takes the twin.
bool TakeNewerTwin(const QString& path, const QString& twin) {
    if (gValidationRunning || QFileInfo(twin).lastModified() <= QFileInfo(path).lastModified()) return false;
    QString text =
        Translate(QStringLiteral("A newer file beside this one holds another state of the project."));
    text += kCrLf + path + kCrLf + kCrLf;
    text += Translate(QStringLiteral("Open the newer file?"));
    text += kCrLf + twin;
    return MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, {}, 2) == MsgResult::Yes;
}

// The twin a save writes beside the project, as the writers name it.
QString SavedTwinPath(const QString& projectPath) {
    if (!IsXmlProjectPath(projectPath)) return projectPath + QLatin1Char('x');
    QString twin = projectPath.chopped(1);
    if (LowerExtension(twin).endsWith(QLatin1Char('k'))) twin.chop(1);
    return twin;
}

// A save never destroys a file this program did not write for the open project: such a twin is
// kept as the project's next backup first, and the user is told which file went where. False
// when it could not be kept; it is not replaced then.
bool KeepForeignTwin(const QString& twin) {
    if (!QFileInfo(twin).isFile() || IsFileLocked(twin) || HoldsRememberedContent(twin)) return true;
    const QString backup = BackupFileName(twin);
    const bool kept = !backup.isEmpty() && QFile::copy(twin, backup);
    if (!gValidationRunning) {
        QString text =
            Translate(QStringLiteral("This file beside the project was not written by this program for it:"));
        text += kCrLf + twin + kCrLf;
        text += kept ? Translate(QStringLiteral("It was kept as:")) + kCrLf + backup
                     : Translate(QStringLiteral("It could not be kept and was not replaced."));
        MsgBox(text, MsgButtons::OK, kept ? MsgIcon::Information : MsgIcon::Exclamation);
    }
    return kept;
}

bool ObjectsTableEmpty() {
    Database* db = gBasketsDatabase();
    if (!db) return false;
    try {
        return db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Objects\"")).toLongLong() == 0;
    } catch (const OrbelError&) {
        return false;
    }
}
} // namespace

FileCommands& gFileCommands() {
    static FileCommands commands;
    return commands;
}

void AttachProjectDatabase() {
    gCreateProjectDatabase = [](const QString& projectPath) { return CreateProjectDatabase(projectPath); };
}

QString ProjectFileFilter(bool withBackups) {
    const auto pair = [](const QString& pattern, const QString& description, bool last = false) {
        return pattern + QStringLiteral(" (") + Translate(description) + QStringLiteral(")|") + pattern +
               (last ? QString() : QStringLiteral("|"));
    };
    QString filter;
    if (gXmlEnabled) filter += pair(QStringLiteral("*.qvgx"), QStringLiteral("Orbel Project Files XML"));
    filter += pair(QStringLiteral("*.qvg"), QStringLiteral("Orbel Project Files"));
    if (!withBackups) return filter;
    if (gXmlEnabled)
        filter += pair(QStringLiteral("*.qvgkx"), QStringLiteral("Orbel Project Backup Files XML"));
    filter += pair(QStringLiteral("*.qvgk"), QStringLiteral("Orbel Project Backup Files"));
    filter += pair(QStringLiteral("*.txt"), QStringLiteral("Text Files"));
    filter += QStringLiteral("*.*   (") + Translate(QStringLiteral("All Files")) + QStringLiteral(")|*.*");
    return filter;
}

QString AddProjectExtension(const QString& path) {
    if (path.isEmpty()) return path;
    const QString ext = QFileInfo(path).suffix();
    if (ext.isEmpty() || ext.trimmed().toLower().startsWith(QLatin1String("rev ")))
        return path + QStringLiteral(".qvg");
    return path;
}

void FileCommands::Refresh() {
    if (hooks.updateRecentMenus)
        hooks.updateRecentMenus();
    else
        UpdateRecentFiles();
    Call(hooks.enableControls);
    Call(hooks.refreshCaption);
}

QString FileCommands::AskOpenFileName(bool showDialog) {
    FileDialogRequest request;
    request.mode = FileDialogMode::Open;
    request.title = Translate(QStringLiteral("Open Orbel Project File"));
    request.filter = ProjectFileFilter(true);
    // Without a project of its own the dialog shows the text projects (the shipped sample is
    // one); the XML filter first in the list would hide them. A current project's file
    // selects the filter of its own type.
    request.filterIndex = gXmlEnabled ? 2 : 1;
    request.initialDir = InstallationsFolder();
    QString start = request.initialDir;
    if (QFileInfo(gProjectFile).isFile()) {
        request.initialDir = QFileInfo(gProjectFile).absolutePath();
        request.fileName = QFileInfo(gProjectFile).fileName();
        start = gProjectFile;
    }
    if (!showDialog) return start;
    return gPrompter().FileDialog(request);
}

void FileCommands::OpenFile(const QString& path) {
    QString p = path;
    OpenFile(p);
}

void FileCommands::mnuOpen_Click() {
    QString path;
    OpenFile(path);
}

void FileCommands::OpenFile(QString& path) {
    if (gOperator == Translate(QStringLiteral("Unknown Operator"))) Call(hooks.loginOperator);
    Call(hooks.enableControls);

    const auto finish = [&] {
        if (gInstallation && !gInstallation->Defined) MarkInstallationDefined();
        Refresh();
        Call(hooks.focusMainWindow);
    };

    if (path.isEmpty()) path = AskOpenFileName();
    if (path.isEmpty()) return finish();
    if (!QDir::isAbsolutePath(path)) path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    if (!QFileInfo(path).isFile()) {
        path = AskOpenFileName();
        if (path.isEmpty()) return;
        if (!QFileInfo(path).isFile()) {
            MsgPathNotFound(path, Translate(QStringLiteral("Open File")));
            return finish();
        }
    }

    // The extension decides the loader; a backup keeps its own while its copy is loaded.
    QString ext = LowerExtension(path);
    if (!ext.startsWith(QLatin1String("qvg"))) {
        Warn(QStringLiteral("Can only open files of type qvg!"), path);
        return finish();
    }
    if (ext == QLatin1String("qvgk") || ext == QLatin1String("qvgkx")) {
        const QString copy = QFileInfo(path).absolutePath() + QStringLiteral("/Backup Temp.") + ext.left(3) +
                             (ext.endsWith(QLatin1Char('x')) ? QStringLiteral("x") : QString());
        SetFileReadOnly(copy, false);
        QFile::remove(copy);
        QFile::copy(path, copy);
        SetFileReadOnly(copy, false);
        MsgBox(Translate(QStringLiteral("Backup file")) + QLatin1Char(' ') + path + kCrLf +
                   Translate(QStringLiteral("Will be opened as")) + QLatin1Char(' ') + copy + kCrLf +
                   Translate(QStringLiteral("No database will be created!")) + kCrLf +
                   Translate(QStringLiteral("Save this file with another name to create the database!")),
               MsgButtons::OK, MsgIcon::Information);
        path = copy;
    }

    if (hooks.setCaption) hooks.setCaption(BareCaption());
    if (!gProjectLocked &&
        AskSaveChanges(Translate(QStringLiteral("Before opening New file"))) == kAnswerCancel)
        return;

    CloseBasketsDatabase();
    if (hooks.unloadWindows)
        hooks.unloadWindows({QStringLiteral("frmMain"), QStringLiteral("frmTree"),
                             QStringLiteral("frmValidation"), QStringLiteral("frmMainAux"),
                             QStringLiteral("frmMSComm"), QStringLiteral("frmGreenLeaf"),
                             QStringLiteral("frmSax")});

    // The latest revision is offered in Supervisor Mode; whether a newer revision exists
    // also decides below whether database rows of missing objects may go.
    if (gSupervisorMode) {
        const QString latest = LatestRevision(path);
        if (!latest.isEmpty() && RevisionOf(latest) > RevisionOf(path) && !gValidationRunning) {
            const MsgResult answer =
                MsgBox(Translate(QStringLiteral("This is not the latest revision.")) + kCrLf + path + kCrLf +
                           kCrLf + Translate(QStringLiteral("Open latest revision?")) + kCrLf + latest,
                       MsgButtons::YesNo, MsgIcon::Question, {}, 2);
            if (answer == MsgResult::Yes) path = latest;
        }
    }
    QString newest = LatestRevision(path);
    bool olderRevision = !newest.isEmpty() && RevisionOf(newest) > RevisionOf(path);

    Call(hooks.uncheckPaintCoordinates);
    const auto load = [](const QString& file, const QString& kind) {
        bool done = false;
        if (kind == QLatin1String("qvg") || kind == QLatin1String("qvgk")) {
            done = LoadEquipment(file);
            if (done) gSavedProjectText = GetInstallationString(false);
        } else if (kind == QLatin1String("qvgx") || kind == QLatin1String("qvgkx")) {
            if (gXmlEnabled) {
                done = LoadEquipmentXML(file);
                if (done) gSavedProjectText = BuildProjectForm(true);
            } else {
                MsgBox(XmlNotEnabledText(file), MsgButtons::OK, MsgIcon::Exclamation);
            }
        }
        return done;
    };
    bool loaded = load(path, ext);

    // The other form beside the file: known when it holds the opened project, so that the next
    // save may replace it; offered when it is newer and holds another state.
    if (const QString twin = loaded ? ExistingTwin(path, ext) : QString(); !twin.isEmpty()) {
        if (FileHoldsOpenProject(twin)) {
            RememberProjectFile(twin);
        } else if (TakeNewerTwin(path, twin)) {
            path = twin;
            ext = LowerExtension(path);
            newest = LatestRevision(path);
            olderRevision = !newest.isEmpty() && RevisionOf(newest) > RevisionOf(path);
            loaded = load(path, ext);
        }
    }

    if (!loaded) {
        ClearInstallation();
        Warn(QStringLiteral("Could not load"), path);
        CloseBasketsDatabase();
        return finish();
    }

    gBackupProjectText = gSavedProjectText;
    if (TreeIsEmpty()) return;
    // Known in every mode: a project opened by an operator may be locked and revised once the
    // user has entered Supervisor Mode.
    gLatestRevisionOpen = ToVBool(!newest.isEmpty() && !olderRevision);
    MsgBoxOnce(QString(), QString(), MsgButtons::OK, MsgIcon::None, true);
    afterLoad();

    if ((ext == QLatin1String("qvg") || ext == QLatin1String("qvgx")) &&
        BaseName(gProjectFile).compare(QLatin1String("Backup Temp"), Qt::CaseInsensitive) != 0) {
        const QString databasePath = ProjectDatabasePath(gProjectFile);
        if (!OpenBasketsDatabase(databasePath)) {
            if (BasketsDatabaseEndsProgram()) {
                Call(hooks.endProgram);
                return;
            }
            if (QFileInfo::exists(databasePath)) {
                // Said already, naming the file or folder, the cause and what to do: the program
                // goes on and the database is awaited.
                if (!BasketsDatabaseRefusedByItsFolder()) {
                    if (!IsSourceRun()) {
                        MsgBox(Translate(QStringLiteral("Application will end!")), MsgButtons::OK,
                               MsgIcon::Critical);
                        Call(hooks.endProgram);
                        return;
                    }
                    MsgBox(QStringLiteral("Could not open the database\r\n") + databasePath +
                               QStringLiteral("\r\nYou are running source code.\r\n"
                                              "Nothing will be written to the database from this session."),
                           MsgButtons::OK, MsgIcon::Exclamation);
                }
            } else {
                if (!gValidationRunning)
                    MsgBox(Translate(QStringLiteral("Could not find database")) + kCrLf +
                               Translate(QStringLiteral("Will create new database")),
                           MsgButtons::OK, MsgIcon::Information, databasePath);
                // A folder the user may not write to leaves no database: said, not passed over.
                if (!CreateProjectDatabase(gProjectFile) && !gValidationRunning) {
                    const QFileInfo folder(QFileInfo(databasePath).absolutePath());
                    MsgBox(Translate(QStringLiteral("The database could not be created.")) + kCrLf +
                               databasePath + kCrLf + kCrLf +
                               (folder.isWritable()
                                    ? QString()
                                    : FolderRefusesText(folder.absoluteFilePath()) + kCrLf + kCrLf) +
                               Translate(QStringLiteral(
                                   "Nothing will be written to the database from this session.")),
                           MsgButtons::OK, MsgIcon::Exclamation);
                }
            }
        }
    }
    if (gBasketsDatabase()) Call(hooks.fillPostIndex);
    if (gSupervisorMode && hooks.showTree) hooks.showTree(true);
    LoadRecordsFromDatabase(olderRevision);
    Call(hooks.showMaintenanceObjects);
    Call(hooks.checkDatabaseSize);
    MsgFileLocked();
    // A database without object rows gets them now; the project files stay as they are.
    if (ObjectsTableEmpty()) WriteObjectRecords();
    finish();
}

bool FileCommands::Save() {
    if (gProjectLocked) return false;
    Call(hooks.paintCoordinatesOff);
    const SavedTexts before;
    const bool xml = IsXmlProjectPath(gProjectFile);
    bool written = false;
    if (gXmlEnabled) {
        // The form the project's extension names is written last; its result counts.
        const bool twin = KeepForeignTwin(SavedTwinPath(gProjectFile));
        if (xml) {
            if (twin) WriteTextForm(false, false, false);
            written = WriteXmlForm(false, false, false);
        } else {
            if (twin) WriteXmlForm(false, false, false);
            written = WriteTextForm(false, false, false);
        }
    } else {
        written = WriteTextForm(false, false, false);
    }
    if (!written) {
        before.Restore();
        return false;
    }
    ManageBackupFiles(xml);
    SaveDefaultImages();
    SaveDefaultColors();
    SaveDefaultActivationColors();
    return true;
}

void FileCommands::SaveFileAs() {
    QString chosen;
    for (;;) {
        chosen = AskSaveName(gProjectFile,
                             gProjectFile.isEmpty() ? InstallationsFolder()
                                                    : QFileInfo(gProjectFile).absolutePath(),
                             Translate(QStringLiteral("New Name")));
        if (chosen.isEmpty()) return Refresh();
        if (RefusedExtension(chosen)) return Refresh();
        if (RefusedFolder(chosen)) continue;
        if (!ProtectedProjectRevision(chosen).isEmpty()) {
            Warn(QStringLiteral("You cannot save the file with this name!"), chosen,
                 QStringLiteral("The file is locked and modifications cannot be saved."));
            continue;
        }
        if (!ConfirmReplace(chosen, {})) continue;
        break;
    }

    Call(hooks.paintCoordinatesOff);
    if (hooks.setCaption) hooks.setCaption(BareCaption());
    const QString oldPath = gProjectFile;
    const VBool oldLocked = gProjectLocked;
    const SavedTexts before;
    gProjectFile = chosen;
    gProjectLocked = kFalse;
    const bool written = WriteOwnForm(true, false, false);
    if (!written) {
        gProjectFile = oldPath;
        gProjectLocked = oldLocked;
        before.Restore();
    } else {
        gLatestRevisionOpen = kTrue;
    }
    Refresh();
}

void FileCommands::mnuNew_Click() {
    if (gOperator == Translate(QStringLiteral("Unknown Operator"))) Call(hooks.loginOperator);
    const auto finish = [&] {
        Call(hooks.enableControls);
        Call(hooks.refreshCaption);
    };

    const QString proposed =
        InstallationsFolder() + QLatin1Char('/') + Translate(QStringLiteral("New")) + QStringLiteral(".qvg");
    QString chosen;
    for (;;) {
        chosen = AskSaveName(Translate(QStringLiteral("Save new Installation As")),
                             QFileInfo(proposed).absolutePath(), QFileInfo(proposed).fileName());
        if (chosen.isEmpty()) return finish();
        if (RefusedExtension(chosen) || RefusedFolder(chosen)) continue;
        const bool accepted =
            !ProjectNameExists(chosen) || (QFileInfo(chosen).isFile() && IsLatestRevision(chosen) &&
                                           RevisionOf(chosen) == 0 && !IsFileLocked(chosen));
        if (accepted) break;
        Warn(QStringLiteral("You cannot save the file with this name!"), chosen);
    }

    // The file and the database of the chosen name go only when everything is confirmed
    // and the new installation has been built: CreateProjectDatabase below replaces it.
    const QString databasePath = ProjectDatabasePath(chosen);
    if (!ConfirmReplace(chosen, Translate(QStringLiteral("New Installation")))) return;
    if (AskSaveChanges() == kAnswerCancel) return finish();

    if (hooks.setCaption) hooks.setCaption(BareCaption());
    if (hooks.showMainPicture) hooks.showMainPicture(false);
    const bool built = hooks.newInstallation ? hooks.newInstallation() : [] {
        ClearInstallation();
        return NewInstallation();
    }();
    if (!built || TreeIsEmpty()) return finish();

    if (hooks.showMainPicture) hooks.showMainPicture(true);
    Call(hooks.layoutMainWindow);
    if (hooks.showTree) hooks.showTree(true);
    Call(hooks.focusMainWindow);
    gProjectFile = chosen;
    if (hooks.updateRecentMenus)
        hooks.updateRecentMenus();
    else
        UpdateRecentFiles();
    if (!CreateProjectDatabase(gProjectFile))
        Warn(QStringLiteral("There were problems creating the new database"), databasePath);
    Save();
    finish();
}

void FileCommands::mnuClose_Click() {
    if (gValidationRunning) return;
    if (AskSaveChanges() == kAnswerCancel) return;
    CloseInstallation();
}

void FileCommands::CloseInstallation() {
    if (hooks.showMainPicture) hooks.showMainPicture(false);
    ClearInstallation();
    if (hooks.setCaption) hooks.setCaption(BareCaption());
    if (hooks.showTree) hooks.showTree(false);
    if (hooks.unloadWindows)
        hooks.unloadWindows(
            {QStringLiteral("frmMain"), QStringLiteral("frmMainAux"), QStringLiteral("frmTree")});
    Call(hooks.enableControls);
}

void FileCommands::mnuLock_Click() {
    if (!QFileInfo(gProjectFile).isFile()) return;
    if (gProjectLocked) {
        if (hooks.disableItem) hooks.disableItem(QStringLiteral("mnuLock"));
        return;
    }
    const SavedTexts before;
    if (!WriteOwnForm(false, true, false)) {
        gProjectLocked = kFalse;
        before.Restore();
    }
    Refresh();
    MsgFileLocked();
}

void FileCommands::mnuNewRev_Click() {
    if (!QFileInfo(gProjectFile).isFile()) return;
    if (!gProjectLocked) {
        if (hooks.disableItem) hooks.disableItem(QStringLiteral("mnuNewRev"));
        Warn(QStringLiteral("The file is not locked, cannot make new revision!"), gProjectFile);
        return;
    }
    const QString latest = LatestRevision(gProjectFile);
    if (latest.isEmpty()) return Refresh();

    const QString oldPath = gProjectFile;
    const SavedTexts before;
    gProjectFile = RevisionPath(gProjectFile, RevisionOf(latest) + 1);
    gProjectLocked = kFalse;
    if (WriteOwnForm(false, false, true)) {
        gLatestRevisionOpen = kTrue;
    } else {
        gProjectFile = oldPath;
        gProjectLocked = kTrue;
        before.Restore();
    }
    Refresh();
}

int FileCommands::AskSaveChanges(const QString& leadingText) {
    if (gValidationRunning) return kAnswerNo;
    if (gProjectLocked) return kAnswerLocked;
    if (TreeIsEmpty()) return kAnswerNo;

    QString text = leadingText.isEmpty() ? QString() : leadingText + kCrLf + kCrLf;
    text += Translate(QStringLiteral("Save Changes?")) + kCrLf + gProjectFile;
    const QString title =
        QFileInfo(gProjectFile).isFile() ? QFileInfo(gProjectFile).fileName().toUpper() : QString();
    Call(hooks.paintCoordinatesOff);

    const QString ext = LowerExtension(gProjectFile);
    const bool xml = ext == QLatin1String("qvgx") || ext == QLatin1String("qvgkx");
    if (xml && !gXmlEnabled) MsgBox(XmlNotEnabledText(gProjectFile), MsgButtons::OK, MsgIcon::Exclamation);
    const QString fresh = BuildProjectText(gProjectFile);
    if (fresh == gSavedProjectText) return kAnswerNo;
    if (IsSourceRun() && ext == QLatin1String("qvgx") && hooks.compareStrings)
        hooks.compareStrings(fresh, gSavedProjectText);

    const MsgResult answer = MsgBox(text, MsgButtons::YesNoCancel, MsgIcon::Question, title);
    // Changes that could not be saved must not be left behind: the caller stops.
    if (answer == MsgResult::Yes && !Save()) return kAnswerCancel;
    return static_cast<int>(answer);
}

} // namespace orbel
