#pragma once
// The coordinates window: one tree of X and one of Y coordinates with a root per robot, the
// six coordinate bases, and the commands that rename, renumber, retype, re-associate,
// relocate, describe, copy, add, remove, recreate, recalculate, clear, export and import the
// coordinates. A thin view over CoordinateCommands.

#include <QWidget>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class Timer;
class clsCoordinate;
class clsRobot;

class frmCoordinates : public QWidget {
public:
    explicit frmCoordinates(QWidget* parent = nullptr);
    ~frmCoordinates() override;

    void FillCoordinateTrees();
    QTreeWidget* Tree(int axis) const { return axis == 0 ? tvwX_ : tvwY_; }
    // A click on a node: its coordinate becomes current (none for a robot's node).
    void Select(QTreeWidgetItem* node);
    // A mouse button pressed on a tree at pos (viewport pixels): the node under it is selected
    // and the "Coordinate" menu offered for it, as a popup for the right button.
    void PressOnTree(int axis, const QPoint& pos, Qt::MouseButton button);
    clsCoordinate* Current() const;
    // The current coordinate's node, or nullptr.
    QTreeWidgetItem* CurrentNode() const;
    // An item of the window by its name ("mnuChangeTyp", "mnuType(3)", "mnuAddX").
    QAction* Action(const QString& name) const;
    QMenu* CoordinateMenu() const { return mnuItem_; }
    QMenu* TypesMenu() const { return mnuTypes_; }
    // The information text of a recalculation; it goes after a minute.
    void ShowInfo(const QString& text);
    QLabel* Info() const { return lblInfo_; }
    bool DefinitionsShown() const;
    QPushButton* HelpButton() const { return cmdHelp_; }
    QPushButton* DefaultsButton() const { return cmdDefaults_; }
    QPushButton* OkButton() const { return cmdOK_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* AddItem(QMenu* menu, const QString& name, const QString& caption,
                     void (frmCoordinates::*handler)());
    void AddRobotCoordinateNodes(clsRobot* robot, int axis);
    void ApplyWindowFont();
    void ShowBases();
    void EditBase(int base);
    void LayOut();
    // The current coordinate's node made anew, or the whole robot's nodes, and selected again.
    void RefreshCurrent(bool wholeRobot);
    void MakeCurrent(clsRobot* robot, int axis, int index);
    // The popup of types ("Typ") or positions ("Position") built and shown once the menu that
    // asked for it has closed.
    void AskPopup(const QString& kind);
    void ShowPopup();
    void PopupChosen(int index);
    void AddCoordinateOfAxis(int axis, QAction* item);

    // Commands.
    void mnuExportText_Click();
    void mnuLoadText_Click();
    void mnuExpand_Click();
    void mnuCompact_Click();
    void mnuFont_Click();
    void mnuName_Click();
    void mnuChangeNumber_Click();
    void mnuChangePosition_Click();
    void mnuChangeTyp_Click();
    void mnuChangeLoc_Click();
    void mnuChangeGraph_Click();
    void mnuEdit_Click();
    void mnuRemove_Click();
    void mnuCopy_Click();
    void mnuAddX_Click();
    void mnuAddY_Click();
    void mnuRecreate_Click();
    void mnuRecalculateGraphics_Click();
    void mnuRecalculateAll_Click();
    void mnuClearAll_Click();
    void mnuToolsAddX_Click();
    void mnuToolsAddY_Click();
    void mnuRecalculateX_Click();
    void mnuRecalculateY_Click();
    void mnuRecalculateGraphicsX_Click();
    void mnuRecalculateGraphicsY_Click();
    void mnuDefinitions_Click();
    void cmdDefaults_Click();

    QMenuBar* menu_ = nullptr;
    QMenu* mnuFile_ = nullptr;
    QMenu* mnuView_ = nullptr;
    QMenu* mnuItem_ = nullptr;
    QMenu* mnuTypes_ = nullptr;
    QMenu* mnuTools_ = nullptr;
    QTreeWidget* tvwX_ = nullptr;
    QTreeWidget* tvwY_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QLabel* imgHelp_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QPushButton* cmdDefaults_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QLineEdit* boxes_[7] = {};
    QLabel* labels_[7] = {};
    std::unique_ptr<Timer> tmrClear_;
    std::unique_ptr<Timer> tmrPopup_;
    QString popupKind_;
    clsRobot* currentRobot_ = nullptr;
    int currentAxis_ = 0;
    int currentIndex_ = 0;
};

// The window of the main window (made on first use, hidden until shown).
frmCoordinates& CoordinatesWindow(QWidget* owner = nullptr);
bool CoordinatesWindowExists();

} // namespace orbel
