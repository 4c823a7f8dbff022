/*
 * Edits the robots' X and Y coordinate tables through two trees, with one root per robot and one
 * child for each used table slot, below six base measures. A press on a node sets the current
 * robot, axis and index; the commands find their coordinate through Current(), hand the work to
 * the generator's coordinate functions and then rewrite one node's text or rebuild the robot's
 * root. Axis 0 is X and axis 1 is Y throughout. CoordinatesWindow keeps a single window and
 * registers a hook that refills its trees.
 */
#include "generator/windows/frmCoordinates.h"

#include "generator/CoordinateCommands.h"
#include "generator/CoordinateCreation.h"
#include "generator/CoordinateExchange.h"
#include "generator/CoordinateScale.h"
#include "generator/MakeDriver.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/TranslateForm.h"
#include "shell/windows/frmStart.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

namespace orbel {

namespace {

// Robot and coordinate nodes both carry the robot's id under this role. kIndexRole is set on
// coordinate nodes only, and Qt::UserRole holds a robot node's key, such as "X3" or "Y3" for id 3.
constexpr int kRobotRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;
// A QPointer turns null by itself when the window is deleted, and CoordinatesWindow then makes a
// new one.
QPointer<frmCoordinates> gWindow;

const QColor kLightCyan(192, 255, 255);
const QColor kLightYellow(255, 255, 192);

// The picture of the coordinate definitions: a tank with a basket on the robot's hook and
// the six bases drawn where they measure.
QPixmap DefinitionsPicture() {
    // All positions below are pixels on this 720 by 400 canvas, with y growing downwards, so
    // tanks, arrows and labels have to be moved together.
    QPixmap picture(720, 400);
    picture.fill(kLightCyan);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Verdana"), 8);
    p.setFont(font);
    const QPen line(Qt::black, 1), measure(QColor(0, 0, 160), 1, Qt::DashLine);
    // Draws a measure with a head at both ends: at each end a 6 pixel stub pointing back along the
    // line is turned by 25 degrees to either side.
    const auto arrow = [&p](QPointF a, QPointF b) {
        p.drawLine(a, b);
        for (const QPointF& end : {a, b}) {
            const QPointF other = end == a ? b : a;
            QLineF back(end, other);
            back.setLength(6);
            for (const double turn : {25.0, -25.0}) {
                QLineF head = back;
                head.setAngle(back.angle() + turn);
                p.drawLine(head);
            }
        }
    };
    const auto label = [&p](QPointF at, const QString& text) { p.drawText(at, text); };
    const auto base = [](int i) {
        return QString::number(i) + QStringLiteral(": ") + CoordinateBaseLabel(i);
    };

    // Two tanks of the line: the first where the line's X coordinates begin, the last where they end.
    p.setPen(line);
    const QRectF first(60, 170, 120, 170), last(460, 170, 120, 170);
    for (const QRectF& tank : {first, last}) {
        p.drawRect(tank);
        p.fillRect(tank.adjusted(1, 40, -1, -1), QColor(140, 200, 255));
    }
    // The robot's rail and the basket over the first tank, at the travel height with a basket.
    p.drawLine(QPointF(20, 40), QPointF(700, 40));
    // The centre is 60 + 120 / 2 = 120. The basket hangs from 80 to 120, and its lower edge is the
    // y0 from which measures 4 and 6 go down.
    const double centre = first.center().x();
    p.drawLine(QPointF(centre, 40), QPointF(centre, 80));
    p.drawRect(QRectF(centre - 30, 80, 60, 40));
    label(QPointF(centre + 36, 96),
          Translate(QStringLiteral("Over Position With Basket")) + QStringLiteral(" = 0"));

    p.setPen(measure);
    // 1: the unhook positions beside the centre.
    p.drawLine(QPointF(centre, 60), QPointF(centre, 355));
    p.drawLine(QPointF(centre + 24, 140), QPointF(centre + 24, 355));
    arrow(QPointF(centre, 350), QPointF(centre + 24, 350));
    label(QPointF(20, 375), base(1));
    // 2: from the first to the last X coordinate.
    const double end = last.center().x();
    p.drawLine(QPointF(end, 60), QPointF(end, 170));
    arrow(QPointF(centre, 150), QPointF(end, 150));
    label(QPointF(centre + 60, 145), base(2));
    // 4: Low below the travel height; 3: the slow-down above Low; 5: the basket's height.
    const double low = 320, y0 = 120;
    p.drawLine(QPointF(first.right(), low), QPointF(last.left(), low));
    arrow(QPointF(250, y0), QPointF(250, low));
    label(QPointF(256, 240), base(4));
    arrow(QPointF(320, low - 40), QPointF(320, low));
    label(QPointF(326, low - 18), base(3));
    arrow(QPointF(centre - 45, 80), QPointF(centre - 45, 120));
    label(QPointF(20, 72), base(5));
    // 6: Low at loading and unloading positions, beside the last tank.
    const double side = last.right() + 15;
    arrow(QPointF(side, y0), QPointF(side, low - 80));
    // A rectangle rather than a point, so that the text can wrap: with side at 595 it is 115 wide
    // and ends at 718, just inside the canvas.
    p.drawText(QRectF(side + 8, 160, 720 - side - 10, 80), Qt::TextWordWrap, base(6));
    return picture;
}

} // namespace

// Qt::Window makes this a window of its own although it has a parent, which still owns and deletes
// it.
frmCoordinates::frmCoordinates(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCoordinates"));
    setWindowTitle(QStringLiteral("Coordinates"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    resize(TwipsToPixelsRounded(11160), TwipsToPixelsRounded(7545));

    menu_ = new QMenuBar(this);
    mnuFile_ = menu_->addMenu(QStringLiteral("File"));
    AddItem(mnuFile_, QStringLiteral("mnuExportText"), QStringLiteral("Export Coordinates to Text File"),
            &frmCoordinates::mnuExportText_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    AddItem(mnuFile_, QStringLiteral("mnuLoadText"), QStringLiteral("Import Coordinates from Text File"),
            &frmCoordinates::mnuLoadText_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
    mnuView_ = menu_->addMenu(QStringLiteral("View"));
    // The shortcut list knows "Expand All" under this name.
    AddItem(mnuView_, QStringLiteral("mnuRecalculate"), QStringLiteral("Expand All"),
            &frmCoordinates::mnuExpand_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    AddItem(mnuView_, QStringLiteral("mnuCompact"), QStringLiteral("Contract All"),
            &frmCoordinates::mnuCompact_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    AddItem(mnuView_, QStringLiteral("mnuRefresh"), QStringLiteral("Refresh"),
            &frmCoordinates::FillCoordinateTrees)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    AddItem(mnuView_, QStringLiteral("mnuFont"), QStringLiteral("Font"), &frmCoordinates::mnuFont_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));

    mnuItem_ = menu_->addMenu(QStringLiteral("Coordinate"));
    mnuItem_->setObjectName(QStringLiteral("mnuItem"));
    AddItem(mnuItem_, QStringLiteral("mnuName"), QStringLiteral("Name"), &frmCoordinates::mnuName_Click);
    // One row per action, with the object name by which Action() finds it again. An empty key
    // string means no shortcut, as for mnuCopy.
    const struct {
        const char* name;
        const char* caption;
        const char* key;
        void (frmCoordinates::*handler)();
    } items[] = {
        {"mnuChangeNumber", "Change Number", "Ctrl+N", &frmCoordinates::mnuChangeNumber_Click},
        {"mnuChangePosition", "Change associated Position", "Ctrl+O",
         &frmCoordinates::mnuChangePosition_Click},
        {"mnuChangeTyp", "Change Type", "Ctrl+T", &frmCoordinates::mnuChangeTyp_Click},
        {"mnuChangeLoc", "Change physical location (mm)", "Ctrl+P", &frmCoordinates::mnuChangeLoc_Click},
        {"mnuChangeGraph", "Change graphical location (twip)", "Ctrl+G",
         &frmCoordinates::mnuChangeGraph_Click},
        {"mnuEdit", "Edit Description", "Ctrl+D", &frmCoordinates::mnuEdit_Click},
        {"mnuRemove", "Remove", "Del", &frmCoordinates::mnuRemove_Click},
        {"mnuCopy", "Copy as new coordinate", "", &frmCoordinates::mnuCopy_Click},
        {"mnuAddX", "Add X-coordinate", "Ctrl+X", &frmCoordinates::mnuAddX_Click},
        {"mnuAddY", "Add Y-coordinate", "Ctrl+Y", &frmCoordinates::mnuAddY_Click},
    };
    for (const auto& item : items) {
        QAction* a = AddItem(mnuItem_, QString::fromLatin1(item.name), QString::fromLatin1(item.caption),
                             item.handler);
        if (*item.key) a->setShortcut(QKeySequence(QString::fromLatin1(item.key)));
    }
    Action(QStringLiteral("mnuChangeGraph"))->setVisible(false);
    // Types or positions, popped up by "Change Type" and "Change associated Position"; never
    // on the bar.
    mnuTypes_ = new QMenu(this);
    mnuTypes_->setObjectName(QStringLiteral("mnuTypes"));

    mnuTools_ = menu_->addMenu(QStringLiteral("Tools"));
    AddItem(mnuTools_, QStringLiteral("mnuRecreate"), QStringLiteral("Recreate Coordinates"),
            &frmCoordinates::mnuRecreate_Click);
    AddItem(mnuTools_, QStringLiteral("mnuRecalculateGraphics"),
            QStringLiteral("Recalculate all Coordinates (only Graphics)"),
            &frmCoordinates::mnuRecalculateGraphics_Click)
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    AddItem(mnuTools_, QStringLiteral("mnuRecalculateAll"), QStringLiteral("Recalculate all Coordinates"),
            &frmCoordinates::mnuRecalculateAll_Click);
    AddItem(mnuTools_, QStringLiteral("mnuClearAll"), QStringLiteral("Clear all coordinates"),
            &frmCoordinates::mnuClearAll_Click);
    QMenu* x = mnuTools_->addMenu(QStringLiteral("X Coordinates"));
    x->setObjectName(QStringLiteral("mnuX"));
    // Disabled until Select finds a current coordinate on this axis.
    AddItem(x, QStringLiteral("mnuToolsAddX"), QStringLiteral("Add X-coordinate"),
            &frmCoordinates::mnuToolsAddX_Click)
        ->setEnabled(false);
    AddItem(x, QStringLiteral("mnuRecalculateX"), QStringLiteral("Recalculate"),
            &frmCoordinates::mnuRecalculateX_Click);
    AddItem(x, QStringLiteral("mnuRecalculateGraphicsX"), QStringLiteral("Recalculate Graphics"),
            &frmCoordinates::mnuRecalculateGraphicsX_Click)
        ->setVisible(false);
    QMenu* y = mnuTools_->addMenu(QStringLiteral("Y Coordinates"));
    y->setObjectName(QStringLiteral("mnuY"));
    AddItem(y, QStringLiteral("mnuToolsAddY"), QStringLiteral("Add Y-coordinate"),
            &frmCoordinates::mnuToolsAddY_Click)
        ->setEnabled(false);
    AddItem(y, QStringLiteral("mnuRecalculateY"), QStringLiteral("Recalculate"),
            &frmCoordinates::mnuRecalculateY_Click);
    AddItem(y, QStringLiteral("mnuRecalculateGraphicsY"), QStringLiteral("Recalculate Graphics"),
            &frmCoordinates::mnuRecalculateGraphicsY_Click)
        ->setVisible(false);
    QMenu* help = menu_->addMenu(QStringLiteral("Help"));
    QAction* definitions = AddItem(help, QStringLiteral("mnuDefinitions"), QStringLiteral("Definitions"),
                                   &frmCoordinates::mnuDefinitions_Click);
    definitions->setShortcut(QKeySequence(Qt::Key_F1));
    // The check mark is itself the state of the help picture: mnuDefinitions_Click sets it and
    // DefinitionsShown reads it.
    definitions->setCheckable(true);

    // Numbered from 1 like the bases in gCoordinateBases, so slot 0 of both arrays is not used
    // here.
    for (int i = 1; i <= 6; ++i) {
        boxes_[i] = new QLineEdit(this);
        boxes_[i]->setObjectName(QStringLiteral("txxBox(%1)").arg(i));
        // Read-only because a base is changed through EditBase; the event filter turns a click or
        // key press in the box into that call.
        boxes_[i]->setReadOnly(true);
        boxes_[i]->setAlignment(Qt::AlignRight);
        QFont boxFont(QStringLiteral("Verdana"), 10);
        boxFont.setBold(true);
        boxes_[i]->setFont(boxFont);
        QPalette colours = boxes_[i]->palette();
        // Cyan marks bases 1 and 2, which measure along X; yellow marks 3 to 6, which measure
        // heights.
        colours.setColor(QPalette::Base, i <= 2 ? kLightCyan : kLightYellow);
        boxes_[i]->setPalette(colours);
        boxes_[i]->installEventFilter(this);
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("lbBox(%1)").arg(i));
        QFont labelFont(QStringLiteral("Verdana"), 8);
        labelFont.setBold(true);
        labels_[i]->setFont(labelFont);
    }
    lblInfo_ = new QLabel(this);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    lblInfo_->setWordWrap(true);
    lblInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label reaches 6 * 375 = 2250 twips down the right half, while the buttons start level
    // with box 4, at 120 + 480 * 3 = 1560. Once raised, it would take clicks meant for them
    // without this.
    lblInfo_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tvwX_ = new QTreeWidget(this);
    tvwX_->setObjectName(QStringLiteral("tvwX"));
    tvwY_ = new QTreeWidget(this);
    tvwY_->setObjectName(QStringLiteral("tvwY"));
    for (QTreeWidget* t : {tvwX_, tvwY_}) {
        t->setHeaderHidden(true);
        // Each tree needs two filters: key presses arrive at the tree itself, mouse presses at its
        // viewport.
        t->installEventFilter(this);
        t->viewport()->installEventFilter(this);
        // PressOnTree has already selected a coordinate by the time of the click. The click is
        // what counts for a robot node, which PressOnTree passes over and for which Select clears
        // the current coordinate.
        connect(t, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Select(item); });
    }
    cmdHelp_ = new QPushButton(QStringLiteral("Help"), this);
    cmdHelp_->setObjectName(QStringLiteral("cmdHelp"));
    connect(cmdHelp_, &QPushButton::clicked, this,
            [this] { Guard("cmdHelp", [this] { mnuDefinitions_Click(); }); });
    cmdDefaults_ = new QPushButton(QStringLiteral("Defaults"), this);
    cmdDefaults_->setObjectName(QStringLiteral("cmdDefaults"));
    connect(cmdDefaults_, &QPushButton::clicked, this,
            [this] { Guard("cmdDefaults", [this] { cmdDefaults_Click(); }); });
    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &QWidget::close);
    imgHelp_ = new QLabel(this);
    imgHelp_->setObjectName(QStringLiteral("imgHelp"));
    imgHelp_->setAutoFillBackground(true);
    QPalette cyan = imgHelp_->palette();
    cyan.setColor(QPalette::Window, kLightCyan);
    imgHelp_->setPalette(cyan);
    imgHelp_->setAlignment(Qt::AlignCenter);
    imgHelp_->hide();

    // Switches itself off after one tick, so a text is cleared once and the timer then rests until
    // the next ShowInfo.
    tmrClear_ = std::make_unique<Timer>([this] {
        lblInfo_->clear();
        tmrClear_->SetEnabled(false);
    });
    tmrClear_->SetInterval(60000);
    tmrPopup_ = std::make_unique<Timer>([this] { Guard("tmrPopup", [this] { ShowPopup(); }); });
    tmrPopup_->SetInterval(50);

    // Load: the debug error mode's own items, the hidden "Coordinate" menu, the placement,
    // the translated captions, the bases, the trees and the scale.
    const bool debug = IsSourceRun();
    cmdDefaults_->setVisible(debug);
    Action(QStringLiteral("mnuClearAll"))->setVisible(debug);
    mnuItem_->menuAction()->setVisible(false);
    RestoreFormPosition(this);
    // The tags have to take the captions before TranslateForm replaces them: PressOnTree and
    // mnuCopy_Click translate from the tag again.
    SaveCaptionsInTags(this);
    TranslateForm(this);
    for (int i = 1; i <= 6; ++i)
        labels_[i]->setText(CoordinateBaseLabel(i));
    imgHelp_->setPixmap(DefinitionsPicture());
    ShowBases();
    FillCoordinateTrees();
    CalculateGraphicScale();
}

// A closed window has already saved its position in closeEvent; this covers one that is destroyed
// while still shown.
frmCoordinates::~frmCoordinates() {
    if (isVisible()) SaveFormPosition(this);
}

// Makes the action, names it for Action() and runs the member function under Guard with that name.
// Name and handler are captured by value because the trigger comes long after this call has
// returned.
QAction* frmCoordinates::AddItem(QMenu* menu, const QString& name, const QString& caption,
                                 void (frmCoordinates::*handler)()) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, a, name, handler] {
        // Check marks are the commands' to set: undo Qt's own flip.
        if (a->isCheckable()) a->setChecked(!a->isChecked());
        Guard(name.toUtf8().constData(), [&] { (this->*handler)(); });
    });
    return a;
}

// Searches by object name, first among the actions and then among the menus, because a menu's name
// is on the menu and not on its action. An unknown name gives null, and callers such as
// PressOnTree use the result directly, so a name changed here must be changed at each use.
QAction* frmCoordinates::Action(const QString& name) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name) return a;
    for (QMenu* m : findChildren<QMenu*>())
        if (m->objectName() == name) return m->menuAction();
    return nullptr;
}

void frmCoordinates::ShowBases() {
    for (int i = 1; i <= 6; ++i)
        boxes_[i]->setText(QString::number(gCoordinateBases[static_cast<std::size_t>(i)]));
}

bool frmCoordinates::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 1; i <= 6; ++i)
        if (watched == boxes_[i]) {
            if (event->type() == QEvent::FocusIn) boxes_[i]->selectAll();
            // The event stops here, so the click or key itself does not reach the box; a focus
            // event passes on after the text is selected.
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
                Guard("txxBox", [this, i] { EditBase(i); });
                return true;
            }
        }
    for (int axis = 0; axis < 2; ++axis) {
        QTreeWidget* tree = Tree(axis);
        if (watched == tree->viewport() && event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            Guard("tvw_MouseDown", [&] { PressOnTree(axis, press->position().toPoint(), press->button()); });
            // A right press is finished at this point, its menu being up already. A left press
            // goes on, so that Qt can expand nodes and emit itemClicked.
            if (press->button() == Qt::RightButton) return true;
        }
        // Ctrl+W expands and Ctrl+X collapses every robot of that tree.
        if (watched == tree && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->modifiers() == Qt::ControlModifier &&
                (key->key() == Qt::Key_W || key->key() == Qt::Key_X)) {
                for (int k = 0; k < tree->topLevelItemCount(); ++k)
                    tree->topLevelItem(k)->setExpanded(key->key() == Qt::Key_W);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmCoordinates::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmCoordinates::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this);
    QWidget::closeEvent(event);
}

void frmCoordinates::EditBase(int base) {
    if (EditCoordinateBase(base, labels_[base]->text())) ShowBases();
}

void frmCoordinates::ApplyWindowFont() {
    RestoreFormFont(this);
    // Read after RestoreFormFont, so this is the restored font. A widget that was given a font of
    // its own does not simply follow the window's, so the labels and boxes get it one by one.
    const QFont f = font();
    for (QWidget* w : std::initializer_list<QWidget*>{tvwX_, tvwY_, lblInfo_})
        w->setFont(f);
    for (int i = 1; i <= 6; ++i) {
        labels_[i]->setFont(f);
        boxes_[i]->setFont(f);
    }
}

void frmCoordinates::FillCoordinateTrees() {
    ApplyWindowFont();
    // After the first run the text holds no "(mm)" any more, so later refreshes leave it alone.
    // This has to come after TranslateForm, which works on the same caption.
    if (QAction* location = Action(QStringLiteral("mnuChangeLoc")))
        location->setText(location->text().replace(QStringLiteral("(mm)"), QStringLiteral("(cm)")));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LayOut();
    // Every node is deleted here, so no QTreeWidgetItem pointer may be kept across a refresh; the
    // current coordinate is held as robot, axis and index instead.
    tvwX_->clear();
    tvwY_->clear();
    for (clsRobot* r : gRobots.Objects()) {
        AddRobotCoordinateNodes(r, 0);
        AddRobotCoordinateNodes(r, 1);
    }
    QApplication::restoreOverrideCursor();
}

// Finds the robot's root in one tree or makes it, then builds its children anew. Reusing the root
// keeps its place among the robots when just one of them is refreshed.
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
        // A type of 0 or less marks an unused slot. Such slots get no node, so the slot number is
        // stored on the node: with slots 1 and 3 in use, the second child is row 1 but index 3.
        if (c->Typ() <= 0) continue;
        auto* node = new QTreeWidgetItem(root);
        node->setText(0, CoordinateNodeText(*c));
        node->setData(0, kRobotRole, robot->id);
        node->setData(0, kIndexRole, i);
        // Red when the coordinate's position has a Transfer value other than 0. A coordinate with
        // no position, or with another kind of object there, keeps the normal colour.
        if (auto* p = dynamic_cast<clsPosition*>(c->Position.get()); p && p->Transfer != 0)
            node->setForeground(0, QColor(255, 0, 0));
    }
    // With up to three robots the roots are open; from four on they are closed, also after the
    // rebuild of a single robot, until MakeCurrent scrolls to a child and so opens its root.
    root->setExpanded(gRobots.Count() < 4);
}

// A robot node or null clears the current coordinate. The robot is looked up by id because the
// node holds no pointer to it, and the tree that owns the node tells the axis.
void frmCoordinates::Select(QTreeWidgetItem* node) {
    currentRobot_ = nullptr;
    currentIndex_ = 0;
    if (node && node->parent()) {
        const int id = node->data(0, kRobotRole).toInt();
        for (clsRobot* r : gRobots.Objects())
            if (r->id == id) currentRobot_ = r;
        currentAxis_ = node->treeWidget() == tvwX_ ? 0 : 1;
        currentIndex_ = node->data(0, kIndexRole).toInt();
    }
    // Of the Tools' "Add" items only the one of the coordinate's axis.
    const bool coordinate = Current() != nullptr;
    Action(QStringLiteral("mnuToolsAddX"))->setEnabled(coordinate && currentAxis_ == 0);
    Action(QStringLiteral("mnuToolsAddY"))->setEnabled(coordinate && currentAxis_ == 1);
}

// Runs on the press, before Qt's own handling. The Coordinate menu is hidden first and comes back
// only at the end, so a press on empty space or on a robot leaves it hidden.
void frmCoordinates::PressOnTree(int axis, const QPoint& pos, Qt::MouseButton button) {
    mnuItem_->menuAction()->setVisible(false);
    QTreeWidget* tree = Tree(axis);
    QTreeWidgetItem* node = tree->itemAt(pos);
    if (!node || !node->parent()) return;
    // Done by hand because the event filter swallows a right press before the tree could select
    // the node.
    tree->setCurrentItem(node);
    Select(node);
    clsCoordinate* c = Current();
    if (!c) return;
    Action(QStringLiteral("mnuAddX"))->setVisible(axis == 0);
    Action(QStringLiteral("mnuAddY"))->setVisible(axis == 1);
    Action(QStringLiteral("mnuName"))->setText(node->text(0));
    QAction* position = Action(QStringLiteral("mnuChangePosition"));
    // Built from the tag every time; adding to the visible text would pile up another pair of
    // brackets with each press.
    position->setText(Translate(TagOf(position)) + QStringLiteral(" (") +
                      (c->Position.get() ? c->Position->Text() : Translate(QStringLiteral("Nothing"))) +
                      QLatin1Char(')'));
    QAction* type = Action(QStringLiteral("mnuChangeTyp"));
    type->setText(Translate(TagOf(type)) + QStringLiteral(" (") + Translate(CoordinateTypeName(c->Typ())) +
                  QLatin1Char(')'));
    mnuItem_->menuAction()->setVisible(true);
    if (button == Qt::RightButton) mnuItem_->popup(QCursor::pos());
}

// Null unless both a robot and an index are set; index 0 can stand for "no coordinate" because the
// slots count from 1. Commands that need a coordinate test this first.
clsCoordinate* frmCoordinates::Current() const {
    return currentRobot_ && currentIndex_ ? currentRobot_->Coord(currentAxis_, currentIndex_) : nullptr;
}

// Compares the stored index instead of taking it as the child's row, since the two differ by more
// as soon as an unused slot lies before the coordinate.
QTreeWidgetItem* frmCoordinates::CurrentNode() const {
    if (!currentRobot_ || !currentIndex_) return nullptr;
    QTreeWidget* tree = Tree(currentAxis_);
    for (int k = 0; k < tree->topLevelItemCount(); ++k) {
        QTreeWidgetItem* root = tree->topLevelItem(k);
        if (root->data(0, kRobotRole).toInt() != currentRobot_->id) continue;
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->data(0, kIndexRole).toInt() == currentIndex_) return root->child(i);
    }
    return nullptr;
}

// The fields are set first because CurrentNode searches by them. Select then sets the same values
// from the node and brings the Tools items in line; when no node is found the fields stay as
// given.
void frmCoordinates::MakeCurrent(clsRobot* robot, int axis, int index) {
    currentRobot_ = robot;
    currentAxis_ = axis;
    currentIndex_ = index;
    if (QTreeWidgetItem* node = CurrentNode()) {
        Tree(axis)->setCurrentItem(node);
        Tree(axis)->scrollToItem(node);
        Select(node);
    }
}

// The short way rewrites one caption and keeps the nodes. The whole robot is rebuilt when a number
// change may have moved the coordinate to another slot; that deletes the selected node, so
// MakeCurrent selects its successor.
void frmCoordinates::RefreshCurrent(bool wholeRobot) {
    clsRobot* robot = currentRobot_;
    const int axis = currentAxis_, index = currentIndex_;
    if (!robot) return;
    if (!wholeRobot) {
        if (QTreeWidgetItem* node = CurrentNode())
            if (clsCoordinate* c = Current()) node->setText(0, CoordinateNodeText(*c));
        return;
    }
    AddRobotCoordinateNodes(robot, axis);
    MakeCurrent(robot, axis, index);
}

void frmCoordinates::ShowInfo(const QString& text) {
    lblInfo_->setText(text);
    lblInfo_->raise();
    tmrClear_->SetEnabled(false);
    tmrClear_->SetEnabled(true);
}

bool frmCoordinates::DefinitionsShown() const {
    return Action(QStringLiteral("mnuDefinitions"))->isChecked();
}

void frmCoordinates::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void frmCoordinates::LayOut() {
    const int top = menu_->sizeHint().height();
    menu_->setGeometry(0, 0, width(), top);
    const int W = width(), H = height() - top;
    const int boxWidth = TwipsToPixelsRounded(855), boxHeight = TwipsToPixelsRounded(375);
    for (int i = 1; i <= 6; ++i) {
        // Rows are 480 twips apart and 375 high: box 3 starts 120 + 480 * 2 = 1080 twips below the
        // menu bar. The label starts at 1200, clear of the box, which ends at 120 + 855 = 975.
        const int y = top + TwipsToPixelsRounded(120 + 480 * (i - 1));
        boxes_[i]->setGeometry(TwipsToPixelsRounded(120), y, boxWidth, boxHeight);
        labels_[i]->setGeometry(TwipsToPixelsRounded(1200), y, std::max(0, W / 2 - TwipsToPixelsRounded(1200)), boxHeight);
    }
    lblInfo_->setGeometry(W / 2, top, W / 2, 6 * boxHeight);
    // QRect's bottom() is the last pixel row inside the rectangle, so the + 1 gives the first row
    // below the box.
    const int treesTop = boxes_[6]->geometry().bottom() + 1 + TwipsToPixelsRounded(50);
    tvwX_->setGeometry(0, treesTop, W / 2, std::max(0, top + H - treesTop));
    // W - W / 2 takes up the odd pixel: a width of 745 splits into 372 and 373.
    tvwY_->setGeometry(W / 2, treesTop, W - W / 2, std::max(0, top + H - treesTop));
    imgHelp_->setGeometry(0, top, W, H);
    const int buttonHeight = cmdHelp_->sizeHint().height();
    const int buttonWidth = std::max(
        {cmdHelp_->sizeHint().width(), cmdDefaults_->sizeHint().width(), cmdOK_->sizeHint().width()});
    const int left = W - buttonWidth - TwipsToPixelsRounded(500);
    int y = boxes_[4]->geometry().top();
    for (QPushButton* b : {cmdHelp_, cmdDefaults_, cmdOK_}) {
        b->setGeometry(left, y, buttonWidth, buttonHeight);
        y += TwipsToPixelsRounded(50) + buttonHeight;
    }
    if (imgHelp_->isVisible()) imgHelp_->raise();
}

// -- the popup of types or positions ------------------------------------------------------

void frmCoordinates::AskPopup(const QString& kind) {
    if (!Current()) return;
    // Built once the menu that asked for it has closed.
    popupKind_ = kind;
    tmrPopup_->SetEnabled(true);
}

void frmCoordinates::ShowPopup() {
    // Switched off first, so that one request gives one popup. The current coordinate is fetched
    // again because it may have changed since AskPopup.
    tmrPopup_->SetEnabled(false);
    clsCoordinate* c = Current();
    if (!c) return;
    const QString caption = CoordinateCaption(*c, currentRobot_);
    // QMenu::clear deletes the actions that belong to the menu alone, so the last popup's entries
    // are gone before new ones take the same object names.
    mnuTypes_->clear();
    QAction* head = mnuTypes_->addAction(caption);
    // Entry 0 is only a heading: it gets no handler, and PopupChosen accepts numbers from 1.
    head->setObjectName(QStringLiteral("mnuType(0)"));
    Action(QStringLiteral("mnuName"))->setText(caption);
    const std::vector<CoordinateChoice> choices =
        popupKind_ == QLatin1String("Typ") ? CoordinateTypeChoices(*c) : CoordinatePositionChoices(*c);
    for (const CoordinateChoice& choice : choices) {
        QAction* a = mnuTypes_->addAction(choice.caption);
        a->setObjectName(QStringLiteral("mnuType(%1)").arg(choice.index));
        a->setCheckable(true);
        a->setChecked(choice.checked);
        a->setEnabled(choice.enabled);
        const int index = choice.index;
        connect(a, &QAction::triggered, this,
                [this, index] { Guard("mnuType", [this, index] { PopupChosen(index); }); });
    }
    if (choices.empty()) return;
    QFont bold = head->font();
    bold.setBold(true);
    head->setFont(bold);
    mnuTypes_->setDefaultAction(head);
    mnuTypes_->popup(QCursor::pos());
}

void frmCoordinates::PopupChosen(int index) {
    clsCoordinate* c = Current();
    if (!c || index < 1) return;
    // popupKind_ still says which list this menu was built from, so the number is read against
    // that same list; any value other than "Typ" means positions.
    if (popupKind_ == QLatin1String("Typ"))
        ChooseCoordinateType(*c, index);
    else
        ChooseCoordinatePosition(*c, index);
    RefreshCurrent(false);
}

// -- commands -------------------------------------------------------------------------------

void frmCoordinates::mnuExportText_Click() {
    CoordinatesTable(Action(QStringLiteral("mnuExportText"))->text());
}

void frmCoordinates::mnuLoadText_Click() {
    ImportCoordinatesTable(Action(QStringLiteral("mnuLoadText"))->text());
}

void frmCoordinates::mnuExpand_Click() {
    for (QTreeWidget* t : {tvwX_, tvwY_})
        for (int k = 0; k < t->topLevelItemCount(); ++k)
            t->topLevelItem(k)->setExpanded(true);
}

void frmCoordinates::mnuCompact_Click() {
    for (QTreeWidget* t : {tvwX_, tvwY_})
        for (int k = 0; k < t->topLevelItemCount(); ++k)
            t->topLevelItem(k)->setExpanded(false);
}

void frmCoordinates::mnuFont_Click() {
    if (const auto chosen = ChooseFormFont(this)) {
        setFont(*chosen);
        FillCoordinateTrees();
    }
}

void frmCoordinates::mnuName_Click() {
    RefreshCurrent(false);
}

void frmCoordinates::mnuChangeNumber_Click() {
    if (!Current()) return;
    const int moved = ChangeCoordinateNumber(*currentRobot_, currentAxis_, currentIndex_);
    // A result of 0 leaves the index alone. Otherwise the index has to follow before the rebuild:
    // after a move from 3 to 7, RefreshCurrent looks for node 7.
    if (moved) currentIndex_ = moved;
    RefreshCurrent(true);
}

void frmCoordinates::mnuChangePosition_Click() {
    AskPopup(QStringLiteral("Position"));
}

void frmCoordinates::mnuChangeTyp_Click() {
    AskPopup(QStringLiteral("Typ"));
}

void frmCoordinates::mnuChangeLoc_Click() {
    if (clsCoordinate* c = Current())
        if (ChangeCoordinateLocation(*c, currentRobot_, Action(QStringLiteral("mnuChangeLoc"))->text()))
            RefreshCurrent(false);
}

void frmCoordinates::mnuChangeGraph_Click() {
    if (clsCoordinate* c = Current())
        if (ChangeCoordinateGraphic(*c, currentRobot_, Action(QStringLiteral("mnuChangeGraph"))->text()))
            RefreshCurrent(false);
}

void frmCoordinates::mnuEdit_Click() {
    clsCoordinate* c = Current();
    if (!c) return;
    const QString title = Translate(QStringLiteral("Edit Description"));
    const QString text =
        InputBox(title + QStringLiteral("\r\n") + CoordinateCaption(*c, currentRobot_), title, c->Tag());
    // An empty answer leaves the description as it was; blanks alone pass this test and are
    // trimmed to an empty description.
    if (text.isEmpty()) return;
    c->SetTag(text.trimmed());
    RefreshCurrent(false);
}

void frmCoordinates::mnuRemove_Click() {
    if (!Current()) return;
    if (RemoveCoordinate(*currentRobot_, currentAxis_, currentIndex_)) {
        AddRobotCoordinateNodes(currentRobot_, currentAxis_);
        // The removed slot must not stay current, so the selection is cleared and commands that
        // need a coordinate return at once.
        Select(nullptr);
    }
}

// Serves both the Coordinate and the Tools menu; the item is passed for its caption. AddCoordinate
// gives the new coordinate's index, or 0 when none was added, and in that case the tree and the
// selection stay as they are.
void frmCoordinates::AddCoordinateOfAxis(int axis, QAction* item) {
    clsCoordinate* c = Current();
    if (!c || !item) return;
    const int index = AddCoordinate(*c, axis, item->text(), false);
    if (!index) return;
    clsRobot* robot = c->Parent.get();
    AddRobotCoordinateNodes(robot, axis);
    MakeCurrent(robot, axis, index);
}

void frmCoordinates::mnuCopy_Click() {
    clsCoordinate* c = Current();
    QTreeWidgetItem* node = CurrentNode();
    if (!c || !node) return;
    const int axis = currentAxis_;
    const int index = AddCoordinate(
        *c, axis, Translate(TagOf(Action(QStringLiteral("mnuCopy")))) + QLatin1Char(' ') + node->text(0),
        true);
    if (!index) return;
    clsRobot* robot = c->Parent.get();
    AddRobotCoordinateNodes(robot, axis);
    MakeCurrent(robot, axis, index);
}

void frmCoordinates::mnuAddX_Click() {
    AddCoordinateOfAxis(0, Action(QStringLiteral("mnuAddX")));
}

void frmCoordinates::mnuAddY_Click() {
    AddCoordinateOfAxis(1, Action(QStringLiteral("mnuAddY")));
}

void frmCoordinates::mnuToolsAddX_Click() {
    AddCoordinateOfAxis(0, Action(QStringLiteral("mnuToolsAddX")));
}

void frmCoordinates::mnuToolsAddY_Click() {
    AddCoordinateOfAxis(1, Action(QStringLiteral("mnuToolsAddY")));
}

void frmCoordinates::mnuRecreate_Click() {
    // Asked first; the make's state is set up anew before every table is made again.
    RecreateCoordinates(false);
    FillCoordinateTrees();
}

void frmCoordinates::mnuRecalculateAll_Click() {
    // A bit mask: 1 for X, 2 for Y, 3 for both, and 0 for neither, which ends the command.
    const int axes = AskAxes(Action(QStringLiteral("mnuRecalculateAll"))->text());
    if (axes) RecalculateCoordinates(axes & 1, axes & 2, false);
}

void frmCoordinates::mnuRecalculateGraphics_Click() {
    const int axes = AskAxes(Action(QStringLiteral("mnuRecalculateGraphics"))->text());
    if (!axes) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool anyLocation = false;
    // Looks through the coordinates of all robots, whichever axis was chosen; a location with no
    // value counts as 0.
    for (clsRobot* r : gRobots.Objects())
        for (clsCoordinate* c : r->Coordinates.GetCoordinates())
            anyLocation = anyLocation || c->Loc.value_or(0) != 0;
    // Without any physical location there is nothing to draw from: the physical values too.
    RecalculateCoordinates(axes & 1, axes & 2, anyLocation);
    QApplication::restoreOverrideCursor();
}

void frmCoordinates::mnuRecalculateX_Click() {
    RecalculateCoordinates(true, false, false);
}

void frmCoordinates::mnuRecalculateY_Click() {
    RecalculateCoordinates(false, true, false);
}

void frmCoordinates::mnuRecalculateGraphicsX_Click() {
    // The third argument limits the work to the graphical values; the plain Recalculate commands
    // pass false.
    RecalculateCoordinates(true, false, true);
}

void frmCoordinates::mnuRecalculateGraphicsY_Click() {
    RecalculateCoordinates(false, true, true);
}

void frmCoordinates::mnuClearAll_Click() {
    if (ClearAllCoordinates(Action(QStringLiteral("mnuClearAll"))->text())) FillCoordinateTrees();
}

void frmCoordinates::mnuDefinitions_Click() {
    QAction* definitions = Action(QStringLiteral("mnuDefinitions"));
    // This is the state from before the click, since AddItem has undone Qt's own flip. The Help
    // button calls this function with no flip at all, so both ways start alike: unchecked gives
    // shown = true.
    const bool shown = !definitions->isChecked();
    definitions->setChecked(shown);
    imgHelp_->setVisible(shown);
    if (shown) imgHelp_->raise();
    tvwX_->setVisible(!shown);
    tvwY_->setVisible(!shown);
    // The Help menu is left out of this list on purpose of use: its item has to stay enabled to
    // switch the picture off again.
    for (QMenu* m : {mnuFile_, mnuView_, mnuItem_, mnuTools_})
        m->menuAction()->setEnabled(!shown);
    cmdDefaults_->setVisible(!shown && IsSourceRun());
    cmdHelp_->setText(Translate(shown ? QStringLiteral("Close Help") : QStringLiteral("Help")));
    // The buttons stay usable over the picture.
    for (QPushButton* b : {cmdHelp_, cmdDefaults_, cmdOK_})
        b->raise();
}

void frmCoordinates::cmdDefaults_Click() {
    SetDefaultCoordinateBases();
    ShowBases();
}

frmCoordinates& CoordinatesWindow(QWidget* owner) {
    if (!gWindow) {
        gWindow = new frmCoordinates(owner);
        // Closing only hides the window, so the same object, with its trees and its selection, is
        // there for the next call.
        gWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        auto& hooks = gCoordinateScaleHooks();
        // The hook can be called after the window is gone, so it tests gWindow each time and does
        // nothing when it is null.
        hooks.refreshTrees = [] {
            if (gWindow) gWindow->FillCoordinateTrees();
        };
    }
    return *gWindow;
}

bool CoordinatesWindowExists() {
    // Asks without making a window, unlike CoordinatesWindow; the answer is also true for one that
    // is closed but not destroyed.
    return !gWindow.isNull();
}

} // namespace orbel
