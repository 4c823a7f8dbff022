#pragma once
// The "Settings" window: the project settings as a tree of groups, each setting showing
// "label = value"; a double click edits one through the numeric input (Supervisor Mode or
// the maker's service mode only). A thin view over the settings table of ProjectSettings.

#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class QLabel;

namespace orbel {

class frmSettings : public QDialog {
    Q_OBJECT
public:
    explicit frmSettings(QWidget* parent = nullptr);

    // Fills the tree: the instrument registrations are read again from the saved project,
    // the conditional rows are listed when they apply.
    void LoadSettingsTree();
    // Writes "label = value" into a setting's node.
    void ShowSettingValue(QTreeWidgetItem* node);
    // The double click on a node: edits its setting. Returns true when a value was taken.
    // On the registration section (or one of its lines) it shows the registration help.
    bool EditSetting(QTreeWidgetItem* node);
    // The registration section's node: "[Register Instruments]" with one child per loaded
    // registration ("number<TAB>seconds") and the closing "[End Instruments]".
    QTreeWidgetItem* RegistrationNode() const;

    QTreeWidget* tvwBox = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* lblBox = nullptr;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Shows the window modally over parent.
void ShowProjectSettings(QWidget* parent);

// Whether the two conditional rows are listed: the first line position stands in a module
// of type "Carello" (restart numbering on each cart); a bar code reader uses label
// associations (physical basket number).
bool ListRestartNumbering();
bool ListPhysicalNumber();

} // namespace orbel
