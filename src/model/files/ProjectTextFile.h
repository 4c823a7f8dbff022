#pragma once
// The project text file (.qvg): one installation as text. The project settings block, the
// DPU inputs, the instrument registrations, the robots' coordinate types, two display
// options, one record line per tree node (depth first), the programmer version, the robot
// top margin and width, the response objects, the wiring of inputs and outputs, the
// instrument connections, the coordinates, nine option lines and a trailer with the lock
// marker, the date, the computer and the user.
//
// Decisions of this format:
// - The file is Windows-1252 text with CR LF line ends, read and written whole.
// - Fields are ended by ESC (character 27). A description keeps its line breaks as lone CR
//   characters inside its record and gets CR LF back when read.
// - Reals are written in one fixed form whatever the machine's language: a point as decimal
//   separator, at most 15 significant digits, no trailing zeros, whole values without a
//   point, and an exponent only for very large or very small values, written "e-05" or
//   "e+20" (NumberText). Readers accept a point or a comma.
// - The trailer's date and time are written as "yyyy-MM-dd HH:mm:ss" (local time).
// - Header values ("label = value" option lines) and the lock marker are recognised only
//   as whole lines outside the object records, and the lock marker only in the trailer
//   line, so no text typed into a name or a description can set an option or lock a file.
// - Only the indent of the class-name field loses its TABs; TABs inside texts stay.
// - Writing is atomic: a failed write leaves the old file as it was and reports failure.

#include <QDateTime>
#include <QString>
#include <functional>

namespace orbel {

class ModelObject;

// The whole project text without the trailer; empty when the tree has no node. With
// writeObjectRecords every object's row in the logging database is written on the way.
QString GetInstallationString(bool writeObjectRecords);
// Appends the record of node and, depth first, of its subtree.
void MakeTreeData(ModelObject* node, QString& text, bool writeObjectRecords);

// The trailer line: the lock marker, then "[DateAndUser = " date and time " § " computer
// "\" user "]".
QString MakeTrailer(const QString& lockMarker, const QDateTime& when, const QString& computer,
                    const QString& user);
inline const QString kLockedForSaveAs = QStringLiteral("[Locked = 0]");
inline const QString kLockedMarker = QStringLiteral("[Locked = 111]");
inline const QString kDateAndUser = QStringLiteral("[DateAndUser = ");
inline const QString kTrailerDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A project text file is locked when its trailer line starts with the lock marker.
bool IsTextFileLocked(const QString& path);

// Writes gProjectFile (its .qvg form) as a text file; true when written. saveAsNew writes
// the Save As marker and makes a new logging database; lock writes the lock marker and
// makes the file read-only.
bool SaveEquipment(bool saveAsNew, bool lock, bool unused = false);

// Reads a project text file (text empty: the file at path) and makes it the installation.
// True when an installation was loaded.
bool LoadEquipment(const QString& path, const QString& text = {});

// What a load passes over, told by both project readers in one warning at its end: a line for
// each record or element left out (its line in the file, what it was and why), then how many
// values out of range were limited. BeginLeftOutList starts the list of a load; TellLeftOut
// shows it with the path (nothing while a validation run is in progress).
void BeginLeftOutList();
void NoteLeftOut(int line, const QString& what, const QString& reason);
void NoteLeftOut(const QString& text);
void TellLeftOut(const QString& path);

// The steps both project readers take once the tree is read: old sequence marks upgraded,
// master baskets' pseudo sequences, captions and numbers, loading and unloading positions,
// chains and conveyors, position names, robots' grips brought to the front.
void PrepareLoadedMasterBaskets();

// What loading and saving ask of the windows; empty hooks do nothing.
struct ProjectFileHooks {
    std::function<void(bool)> showMainPicture; // the main graphic hidden while reading
    std::function<void()> refreshAfterLoad;    // window sizes, tree scrolled, repaint
    std::function<void()> refreshRecentFiles;  // recent-files menus and caption
    std::function<void()> populateRotationTimes;
    std::function<void()> refreshRobotTimers;
    // The basket picture sized from the positions just read (their saved places stay).
    std::function<void()> sizeBasketPicture;
    std::function<void()> markPositionsWithId; // setting "Mark Positions with ID" on
    std::function<void()> saveMainWindowPlacement;
    std::function<void()> saveAlarms; // saves the alarms and empties the list
    std::function<void()> enableControls;
    // Captions of the menus named in the response-object warning.
    std::function<QString()> makeResponseCaption;
    std::function<QString()> simulationCaption;
};
ProjectFileHooks& gProjectFileHooks();

} // namespace orbel
