#include "generator/windows/frmCoordinates.h"

#include "generator/CoordinateCommands.h"
#include "generator/CoordinateCreation.h"
#include "generator/CoordinateExchange.h"
#include "generator/CoordinateScale.h"
#include "generator/MakeDriver.h"
#include "model/CoordinateTable.h"
#include "model/ModelGlobals.h"
#include "model/clsPosition.h"
#include "model/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr int kRobotRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;
QPointer<frmCoordinates> gWindow;
} // namespace

frmCoordinates::frmCoordinates(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCoordinates"));
    setWindowTitle(Translate(QStringLiteral("Coordinates")));
    auto* outer = new QVBoxLayout(this);
    menu_ = new QMenuBar(this);
    outer->setMenuBar(menu_);
    auto add = [this](QMenu* m, const char* text, const QKeySequence& key = {}) {
        QAction* a = m->addAction(Translate(QLatin1String(text)));
        a->setObjectName(QLatin1String(text));
        if (!key.isEmpty()) a->setShortcut(key);
        const QString name = QLatin1String(text);
        connect(a, &QAction::triggered, this, [this, name] { RunCommand(name); });
    };
    QMenu* file = menu_->addMenu(Translate(QStringLiteral("File")));
    add(file, "Export Coordinates to Text File", QKeySequence(QStringLiteral("Ctrl+E")));
    add(file, "Import Coordinates from Text File", QKeySequence(QStringLiteral("Ctrl+I")));
    QMenu* view = menu_->addMenu(Translate(QStringLiteral("View")));
    add(view, "Expand All");
    add(view, "Contract All");
    add(view, "Refresh");
    QMenu* coordinate = menu_->addMenu(Translate(QStringLiteral("Coordinate")));
    add(coordinate, "Change Number");
    add(coordinate, "Edit Description", QKeySequence(QStringLiteral("Ctrl+D")));
    add(coordinate, "Remove", QKeySequence(QKeySequence::Delete));
    QMenu* tools = menu_->addMenu(Translate(QStringLiteral("Tools")));
    add(tools, "Recreate Coordinates");
    add(tools, "Recalculate all Coordinates (only Graphics)", QKeySequence(QStringLiteral("Ctrl+S")));
    add(tools, "Recalculate all Coordinates");

    auto* top = new QHBoxLayout;
    auto* grid = new QGridLayout;
    static const char* const tips[] = {"", "1", "2", "3", "4", "5", "6"};
    for (int i = 1; i <= 6; ++i) {
        labels_[i] = new QLabel(CoordinateBaseLabel(i), this);
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setReadOnly(true);
        boxes_[i]->setObjectName(QStringLiteral("txtBase") + QLatin1String(tips[i]));
        boxes_[i]->installEventFilter(this);
        grid->addWidget(labels_[i], i - 1, 0);
        grid->addWidget(boxes_[i], i - 1, 1);
    }
    top->addLayout(grid, 1);
    lblInfo_ = new QLabel(this);
    lblInfo_->setWordWrap(true);
    top->addWidget(lblInfo_, 1);
    outer->addLayout(top);
    auto* trees = new QHBoxLayout;
    tvwX_ = new QTreeWidget(this);
    tvwY_ = new QTreeWidget(this);
    for (QTreeWidget* t : {tvwX_, tvwY_}) {
        t->setHeaderHidden(true);
        trees->addWidget(t);
        connect(t, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Select(item); });
    }
    outer->addLayout(trees, 1);
    resize(900, 650);
    ShowBases();
    FillCoordinateTrees();
    CalculateGraphicScale();
}

void frmCoordinates::ShowBases() {
    for (int i = 1; i <= 6; ++i)
        boxes_[i]->setText(QString::number(gCoordinateBases[static_cast<std::size_t>(i)]));
}

bool frmCoordinates::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        for (int i = 1; i <= 6; ++i)
            if (watched == boxes_[i]) {
                EditBase(i);
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void frmCoordinates::EditBase(int base) {
    if (EditCoordinateBase(base, labels_[base]->text())) ShowBases();
}

void frmCoordinates::FillCoordinateTrees() {
    tvwX_->clear();
    tvwY_->clear();
    for (clsRobot* r : gRobots.Objects()) {
        AddRobotCoordinateNodes(r, 0);
        AddRobotCoordinateNodes(r, 1);
    }
}

void frmCoordinates::AddRobotCoordinateNodes(clsRobot* robot, int axis) {
    QTreeWidget* tree = Tree(axis);
    const QString key = (axis == 0 ? QStringLiteral("X") : QStringLiteral("Y")) + QString::number(robot->id);
    QTreeWidgetItem* root = nullptr;
    for (int k = 0; k < tree->topLevelItemCount(); ++k)
        if (tree->topLevelItem(k)->data(0, Qt::UserRole).toString() == key) root = tree->topLevelItem(k);
    if (!root) {
        root = new QTreeWidgetItem(tree);
        root->setData(0, Qt::UserRole, key);
        root->setData(0, kRobotRole, robot->id);
    }
    root->setText(0, robot->Text() + QLatin1Char(' ') + Translate(robot->Typ()) + QLatin1Char(' ') +
                         Translate(robot->Grip()));
    qDeleteAll(root->takeChildren());
    for (int i = 1; i <= CoordinateTable::kSize; ++i) {
        clsCoordinate* c = robot->Coord(axis, i);
        if (c->Typ() <= 0) continue;
        auto* node = new QTreeWidgetItem(root);
        node->setText(0, CoordinateNodeText(*c));
        node->setData(0, kRobotRole, robot->id);
        node->setData(0, kIndexRole, i);
        if (auto* p = dynamic_cast<clsPosition*>(c->Position.get()); p && p->Transfer != 0)
            node->setForeground(0, QColor(255, 0, 0));
    }
    root->setExpanded(gRobots.Count() < 4);
}

void frmCoordinates::Select(QTreeWidgetItem* node) {
    currentRobot_ = nullptr;
    currentIndex_ = 0;
    if (!node || !node->parent()) return;
    const int id = node->data(0, kRobotRole).toInt();
    for (clsRobot* r : gRobots.Objects())
        if (r->id == id) currentRobot_ = r;
    currentAxis_ = node->treeWidget() == tvwX_ ? 0 : 1;
    currentIndex_ = node->data(0, kIndexRole).toInt();
}

clsCoordinate* frmCoordinates::Current() const {
    return currentRobot_ && currentIndex_ ? currentRobot_->Coord(currentAxis_, currentIndex_) : nullptr;
}

void frmCoordinates::RunCommand(const QString& name) {
    const QString caption = Translate(name);
    if (name == QLatin1String("Export Coordinates to Text File")) {
        CoordinatesTable(caption);
    } else if (name == QLatin1String("Import Coordinates from Text File")) {
        ImportCoordinatesTable(caption);
    } else if (name == QLatin1String("Expand All") || name == QLatin1String("Contract All")) {
        for (QTreeWidget* t : {tvwX_, tvwY_})
            for (int k = 0; k < t->topLevelItemCount(); ++k)
                t->topLevelItem(k)->setExpanded(name == QLatin1String("Expand All"));
    } else if (name == QLatin1String("Refresh")) {
        FillCoordinateTrees();
    } else if (name == QLatin1String("Recreate Coordinates")) {
        // Asked first; the make's state is set up anew before every table is made again.
        RecreateCoordinates(false);
        FillCoordinateTrees();
    } else if (name == QLatin1String("Recalculate all Coordinates")) {
        const int axes = AskAxes(caption);
        if (axes) RecalculateCoordinates(axes & 1, axes & 2, false);
    } else if (name == QLatin1String("Recalculate all Coordinates (only Graphics)")) {
        const int axes = AskAxes(caption);
        if (!axes) return;
        bool anyLocation = false;
        for (clsRobot* r : gRobots.Objects())
            for (clsCoordinate* c : r->Coordinates.GetCoordinates())
                anyLocation = anyLocation || c->Loc.value_or(0) != 0;
        RecalculateCoordinates(axes & 1, axes & 2, anyLocation);
    } else if (clsCoordinate* c = Current()) {
        if (name == QLatin1String("Change Number")) {
            ChangeCoordinateNumber(*currentRobot_, currentAxis_, currentIndex_);
        } else if (name == QLatin1String("Remove")) {
            RemoveCoordinate(*currentRobot_, currentAxis_, currentIndex_);
        } else if (name == QLatin1String("Edit Description")) {
            const QString title = Translate(QStringLiteral("Edit Description"));
            const QString text = InputBox(title + QStringLiteral("\r\n") + CoordinateCaption(*c, currentRobot_), title,
                                          c->Tag());
            if (!text.isEmpty()) c->SetTag(text.trimmed());
        }
        AddRobotCoordinateNodes(currentRobot_, currentAxis_);
    }
}

frmCoordinates& CoordinatesWindow(QWidget* owner) {
    if (!gWindow) {
        gWindow = new frmCoordinates(owner);
        gWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        auto& hooks = gCoordinateScaleHooks();
        hooks.refreshTrees = [] {
            if (gWindow) gWindow->FillCoordinateTrees();
        };
    }
    return *gWindow;
}

bool CoordinatesWindowExists() {
    return !gWindow.isNull();
}

} // namespace orbel
