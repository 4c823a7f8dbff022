#pragma once
// The coordinates window: one tree of X and one of Y coordinates with a root per robot, the
// six coordinate bases, and the commands that renumber, describe, remove, recreate,
// recalculate, export and import the coordinates. A thin view over CoordinateCommands.

#include <QWidget>

class QLabel;
class QLineEdit;
class QMenuBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class clsCoordinate;
class clsRobot;

class frmCoordinates : public QWidget {
public:
    explicit frmCoordinates(QWidget* parent = nullptr);
    void FillCoordinateTrees();
    QTreeWidget* Tree(int axis) const { return axis == 0 ? tvwX_ : tvwY_; }
    // Makes the coordinate of the node current (none for a robot's node).
    void Select(QTreeWidgetItem* node);
    clsCoordinate* Current() const;
    void RunCommand(const QString& name);

private:
    void AddRobotCoordinateNodes(clsRobot* robot, int axis);
    void ShowBases();
    void EditBase(int base);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QMenuBar* menu_ = nullptr;
    QTreeWidget* tvwX_ = nullptr;
    QTreeWidget* tvwY_ = nullptr;
    QLabel* lblInfo_ = nullptr;
    QLineEdit* boxes_[7] = {};
    QLabel* labels_[7] = {};
    clsRobot* currentRobot_ = nullptr;
    int currentAxis_ = 0;
    int currentIndex_ = 0;
};

// The window of the main window (made on first use, hidden until shown).
frmCoordinates& CoordinatesWindow(QWidget* owner = nullptr);
bool CoordinatesWindowExists();

} // namespace orbel
