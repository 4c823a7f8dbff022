#pragma once
// "Confirm settings for Automatic Program": the generator's options as a tree before a
// program is made (OK makes it, Cancel or the close box aborts), or as a read-only summary.

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class ProgramMenuItems;

class frmConfirm : public QDialog {
public:
    // The settings are read from the menu items when the window is made.
    explicit frmConfirm(const ProgramMenuItems& items, bool user = false, QWidget* parent = nullptr);

    bool User = false;  // summary mode: no explanation label, no Cancel
    bool Cancel = true; // the answer after the window closed

    void LoadConfirmTree();
    void ShowExplanation(QTreeWidgetItem* node);

    QTreeWidget* tvwBox;
    QLabel* lblBox;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const ProgramMenuItems& items_;
};

// Shows the window modal; true when confirmed with OK.
bool ConfirmAutomaticProgram(const ProgramMenuItems& items, QWidget* owner);
// Program > Special > "Summary".
void ShowSettingsSummary(const ProgramMenuItems& items, QWidget* owner);

} // namespace orbel
