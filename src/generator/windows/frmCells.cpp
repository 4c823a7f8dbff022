/*
 * Shows a two-level tree, robots at the top and their memory cells beneath, over one HistoricCells
 * object. Fill loads that object and builds the nodes in its order, so a node's position in the
 * tree is also its index in cells_. Place turns a node into such a pair of indices, and the edit
 * and delete commands work on that pair. After a change ShowCells writes the robot's cells again
 * from cells_, and done hands the result to WriteBack.
 */
#include "generator/windows/frmCells.h"

#include "shell/windows/FormHelpers.h"
#include "shell/windows/TranslateForm.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace orbel {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

frmCells::frmCells(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmCells"));
    setWindowTitle(QStringLiteral("Historic Register Cells"));
    tvwBox = new QTreeWidget(this);
    tvwBox->setObjectName(QStringLiteral("tvwBox"));
    tvwBox->setHeaderHidden(true);
    SetTag(tvwBox, QString::fromLatin1(kNoTrans));
    cmdDelete = new QPushButton(QStringLiteral("Delete user descriptions for"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    // Without auto-default the dialog does not take this button as its default, so Enter is left
    // to HandleKey.
    cmdDelete->setAutoDefault(false);
    SetTag(cmdDelete, QString::fromLatin1(kNoTrans));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setAutoDefault(false);
    SaveCaptionsInTags(this);
    TranslateForm(this);
    resize(420, 520);
    RestoreFormPosition(this);
    // Filled before the signals are connected, so building the tree does not call Selected on a
    // half-made tree; Fill calls it once at its end.
    Fill();
    connect(tvwBox, &QTreeWidget::currentItemChanged, this, [this] { Selected(); });
    connect(tvwBox, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { accept(); });
    // The tree would take key presses itself, so the filter lets HandleKey see them first.
    tvwBox->installEventFilter(this);
}

void frmCells::Fill() {
    cells_.Fill();
    tvwBox->clear();
    for (std::size_t r = 0; r < cells_.Robots().size(); ++r) {
        const HistoricCells::Robot& robot = cells_.Robots()[r];
        auto* node = new QTreeWidgetItem(tvwBox);
        node->setText(0, robot.name);
        node->setData(0, kKeyRole, HistoricCells::RobotKey(robot.number));
        for (std::size_t c = 0; c < robot.cells.size(); ++c) {
            auto* cell = new QTreeWidgetItem(node);
            cell->setData(0, kKeyRole, HistoricCells::CellKey(robot.number, robot.cells[c].number));
        }
        ShowCells(static_cast<int>(r));
    }
    if (tvwBox->topLevelItemCount() > 0) tvwBox->setCurrentItem(tvwBox->topLevelItem(0));
    Selected();
}

void frmCells::ShowCells(int robotIndex) {
    QTreeWidgetItem* node = tvwBox->topLevelItem(robotIndex);
    const HistoricCells::Robot& robot = cells_.Robots()[static_cast<std::size_t>(robotIndex)];
    // Relies on child c standing for robot.cells[c]; sorting the tree or inserting other nodes
    // would put texts on the wrong cells.
    for (int c = 0; node && c < node->childCount(); ++c) {
        const HistoricCells::Cell& cell = robot.cells[static_cast<std::size_t>(c)];
        node->child(c)->setText(0, cell.text);
        node->child(c)->setForeground(0, cell.reserved ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
}

std::pair<int, int> frmCells::Place(QTreeWidgetItem* node) const {
    if (!node) return {-1, -1};
    // A cell gives {robot, cell}, a robot {robot, -1} and no node {-1, -1}; the second cell of the
    // first robot is {0, 1}.
    if (QTreeWidgetItem* parent = node->parent())
        return {tvwBox->indexOfTopLevelItem(parent), parent->indexOfChild(node)};
    return {tvwBox->indexOfTopLevelItem(node), -1};
}

void frmCells::Selected() {
    const auto [robot, cell] = Place(tvwBox->currentItem());
    (void)cell;
    // The robot's number stands in the node's key after "Rob".
    QString name;
    if (robot >= 0) {
        // mid(3, 2) skips "Rob" and takes at most two characters, so a key beginning with "Rob12"
        // gives 12.
        const int number = tvwBox->currentItem()->data(0, kKeyRole).toString().mid(3, 2).toInt();
        for (const HistoricCells::Robot& r : cells_.Robots())
            if (r.number == number) name = r.name;
    }
    cmdDelete->setText(QStringLiteral("Delete user descriptions for") + ' ' + name);
}

void frmCells::EditSelected(bool next) {
    QTreeWidgetItem* node = tvwBox->currentItem();
    const auto [robot, cell] = Place(node);
    if (robot < 0 || cell < 0) return;
    if (cells_.Edit(robot, cell)) ShowCells(robot);
    // Moves on even when Edit returned false. With three cells, index 1 goes on to 2, while index
    // 2 stays because 3 < 3 fails.
    if (next && node->parent() && cell + 1 < node->parent()->childCount()) {
        QTreeWidgetItem* following = node->parent()->child(cell + 1);
        tvwBox->setCurrentItem(following);
        tvwBox->scrollToItem(following);
    }
}

void frmCells::DeleteSelected() {
    const auto [robot, cell] = Place(tvwBox->currentItem());
    (void)cell;
    if (robot < 0) return;
    cells_.DeleteDescriptions(robot);
    ShowCells(robot);
}

// True means the key is used up and goes no further; the navigation keys return false and so still
// reach the tree or the dialog.
bool frmCells::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        accept();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditSelected(true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return true; // every other key typed is discarded
    }
}

bool frmCells::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tvwBox && event->type() == QEvent::KeyPress) return HandleKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

void frmCells::keyPressEvent(QKeyEvent* event) {
    if (!HandleKey(event)) QDialog::keyPressEvent(event);
}

void frmCells::done(int result) {
    // There is no cancel: the descriptions go back to the robots whichever way it closes.
    SaveFormPosition(this);
    cells_.WriteBack();
    QDialog::done(result);
}

void frmCells::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int bh = cmdClose->sizeHint().height();
    // The bottom row is cut in thirds after a gap of 200 / 15 = 13 pixels: at width 420, c is 135,
    // Delete spans 0 to 270 and Close 283 to 418.
    const int c = std::max(0, (width() - 200 / 15) / 3);
    tvwBox->setGeometry(0, 0, width(), std::max(0, height() - bh));
    cmdDelete->setGeometry(0, height() - bh, 2 * c, bh);
    cmdClose->setGeometry(2 * c + 200 / 15, height() - bh, c, bh);
}

void ShowHistoricCells(QWidget* owner) {
    frmCells window(owner);
    window.exec();
}

} // namespace orbel
