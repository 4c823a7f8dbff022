#pragma once
// The commands of the main window's Help and Tools menus that open the shell's windows
// and helpers. The main window wires its menus to these; the commands that open windows
// of other subsystems (master baskets, tree, settings, validation) stay with them.

#include "shell/PositionIdsText.h"

#include <QString>

class QWidget;

namespace orbel {

void mnuHelpContents_Click();                 // "Help Contents": the contents window
void mnuOperatorsQuick_Click();               // "Operator's Quick Help"
void mnuTips_Click(QWidget* owner);           // "Tips"
void mnuSymbols_Click(QWidget* owner);        // "Symbols"
void mnuAbout_Click(QWidget* owner);          // "About"
void mnuShortcuts_Click(QWidget* mainWindow); // "Show Shortcuts"
// "Show all Shortcuts": nothing without an installation object.
void mnuAllShortcuts_Click(bool installationExists);
// "Open Database": the project's logging database with the desktop's program for it.
void mnuOpenDatabse_Click(const QString& databasePath);
void mnuWhole_Click();                      // "Print/Save Whole Screen"
void mnuCapture_Click(QWidget* mainWindow); // "Print/Save Active Screen"
void mnuStructure_Click();                  // "Structure Report"
// "Did one or several windows disappear?"; menuCaption titles the question.
void mnuDisappeared_Click(const QString& menuCaption);
// "Position IDs": nothing without an installation object.
void mnuPositionIDs_Click(bool installationExists, const PositionIdAlphabets& ids,
                          const QString& menuCaption);

} // namespace orbel
