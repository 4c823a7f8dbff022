#pragma once
// The File menu's commands on the one open project: New Installation, Open, Save, Lock,
// New Revision, Save As and Close, with the two routines they share: OpenFile (a project
// file of either form, or a backup, with the project's logging database) and
// AskSaveChanges (the question before the open project is left). Every question goes
// through the prompter; what the commands need of the windows goes through
// FileCommandHooks, so the commands run the same from the menu and from tests.
//
// Decisions beyond the classic behaviour, all against lost data:
// - A save counts as saved only when the file was written completely: when the write
//   fails, the texts of the change test return to what they were, so the project still
//   counts as changed (the writer says why the write failed).
// - "New Installation" deletes an existing database of the chosen name only after the user
//   has confirmed it, kept or saved the old project and built the new installation.
// - "Save As" writes only project files ("qvg", or "qvgx" with XML support); any other
//   extension writes nothing, says so and keeps the old name. A name without extension
//   gets ".qvg".
// - "Save As" onto an existing project file, or onto a name whose database exists, asks
//   before the file and its database are replaced.
// - "Yes" to the save-changes question whose save fails answers Cancel: the caller stops
//   (opening, closing, a new installation, the exit) and the changes stay.
// - Opening a file that is not its project's latest revision keeps the database rows of
//   objects it lacks: newer revisions share the database and still need them.
// - Opening writes no project file: a database without object rows gets its rows, and the
//   files of the folder stay byte for byte as they were.
// - A save with XML support writes the project's other form beside it (name.qvg and
//   name.qvgx) only over a file this program wrote there in this run or found holding the
//   opened project; anything else there is kept as the project's next backup first, and the
//   user is told which file went where.
// - Opening a file whose other form beside it is newer and holds another state of the project
//   (a save cut short between its two files leaves the last edit there) asks which to open.

#include "shell/Event.h"
#include "shell/ProjectOpener.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace orbel {

// What the commands ask of the main window and of the neighbouring subsystems. Empty
// hooks do nothing, except where a default is named.
struct FileCommandHooks {
    std::function<void()> loginOperator; // the operator is "Unknown Operator"
    std::function<void()> enableControls;
    std::function<void()> updateRecentMenus; // default: the stored recent-files list
    std::function<void()> refreshCaption;
    std::function<void(const QString&)> setCaption; // the bare version text while working
    std::function<void()> focusMainWindow;
    std::function<void(bool)> showMainPicture;
    std::function<void()> layoutMainWindow; // Form_Resize
    std::function<void(bool)> showTree;     // the installation tree window shown or hidden
    // Unloads every loaded window but those named.
    std::function<void(const QStringList& keep)> unloadWindows;
    std::function<void(const QString& menuId)> disableItem;
    // "Draw Coordinates" switched off through its own handler when it carries its check.
    std::function<void()> paintCoordinatesOff;
    std::function<void()> uncheckPaintCoordinates; // before a load
    std::function<void()> fillPostIndex; // visits of a database that just got "Postindex"
    std::function<void()> showMaintenanceObjects;
    std::function<void()> checkDatabaseSize;
    std::function<void()> endProgram; // a delivered run whose database cannot be opened
    // Default: the project is cleared and the new-installation wizard runs; true when built.
    std::function<bool()> newInstallation;
    // A source run shows how an XML project changed before asking to save.
    std::function<void(const QString& fresh, const QString& saved)> compareStrings;
};

// Answer codes of AskSaveChanges.
constexpr int kAnswerLocked = 0;
constexpr int kAnswerCancel = 2;
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;

class FileCommands : public ProjectOpener {
public:
    FileCommandHooks hooks;
    // After a load (the shown-once messages already forgotten): each subsystem refreshes what
    // it shows of the project; the main window its ports menu, focus and value captions.
    Event<> afterLoad;

    // ProjectOpener: start-up and the recent-files menu.
    void OpenFile(const QString& path) override;
    // Opens a project file (empty path: asks for one); path receives the file opened.
    void OpenFile(QString& path);
    // Writes the open project (both forms with XML support); true when the form named by
    // the project's extension was written.
    bool Save();
    void SaveFileAs();
    void mnuNew_Click();
    void mnuOpen_Click();
    void mnuSave_Click() { Save(); }
    void mnuLock_Click();
    void mnuNewRev_Click();
    void mnuSaveAs_Click() { SaveFileAs(); }
    void mnuClose_Click();
    void CloseInstallation();

    // 6 Yes (saved), 7 No or nothing to ask, 2 Cancel (also when Yes could not save, so
    // that the caller keeps the project), 0 the open file is locked.
    int AskSaveChanges(const QString& leadingText = {});
    // The Open dialog; empty when cancelled. Without showDialog the starting path.
    QString AskOpenFileName(bool showDialog = true);

private:
    void Refresh();
};

// The filter of the project dialogs: XML projects (with XML support), projects, and with
// backups also the backups, text files and all files.
QString ProjectFileFilter(bool withBackups);
// A chosen name without extension (or ending in a revision part) gets ".qvg"; every
// other name stays as chosen.
QString AddProjectExtension(const QString& path);

// The commands of the program; the main window attaches its File menu to them.
FileCommands& gFileCommands();

// Lets the model's saves reach the records: a project saved under a new name gets its fresh
// logging database (gCreateProjectDatabase). The program's wiring calls it (AttachFileMenu),
// as does anything that saves projects without the main window.
void AttachProjectDatabase();

} // namespace orbel
