#pragma once
// The help contents window: the fixed topic tree; clicking a topic opens its page.

#include "shell/HelpService.h"

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class frmHelp : public QWidget {
public:
    explicit frmHelp(QWidget* parent = nullptr);
    void LoadContents();
    // The page of a tree item (its tag).
    static QString PageOf(const QTreeWidgetItem* item);

    QTreeWidget* tvwBox;
};

// The object name of the window that shows help pages where the desktop has no browser.
inline constexpr const char* kHelpPageWindowName = "frmHelpPage";

// Shows the one contents window (ShowHelpTopic with an empty page).
void ShowHelpContents();
// Shows a help page ("path" or "path#anchor") in the program's own page window, where the
// desktop has no browser; its links open in the same window.
void ShowHelpPage(const QString& path);
// The program's own page window while it is shown, else nullptr. It is deleted when closed.
QWidget* ShownHelpPageWindow();
// Connects ShowHelpTopic to the windows and to the main window's status panel.
void InstallHelpWindows(std::function<void(const QString&)> sourcePanel = {});

} // namespace orbel
