/*
 * Builds and drives the control window of a simulation, from its menus and robot rows to the
 * tiling of the units' own windows. The constructor makes the fixed parts, and Refresh then
 * rebuilds the rows from gRobots into parallel vectors, where place k belongs to robot k + 1.
 * While the window is shown, a timer calls UpdateButtons, which compares each unit with what its
 * row last showed and writes only the differences. Commands run under Guard and are mostly passed
 * on to the Simulation object, which this window refers to but does not own. Closing asks
 * QueryUnload first and then runs Unload, with unloading_ set so that a close arriving meanwhile
 * is simply accepted.
 */
#include "emulator/windows/frmSimulation.h"

#include "emulator/CycleChart.h"
#include "emulator/ProgrammerDebugger.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWindows.h"
#include "emulator/windows/frmIOs.h"
#include "emulator/windows/frmProgrammer.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "shell/HelpService.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/WindowPlacement.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace orbel {

namespace {
// Red sits in the lowest byte, then green, then blue, the reverse of the usual RRGGBB order. So
// 255 gives pure red, and 65535 (0x00FFFF) gives red 255 and green 255, which is yellow.
QColor Rgb(int classic) {
    return QColor(classic & 0xFF, (classic >> 8) & 0xFF, (classic >> 16) & 0xFF);
}
// Twips to pixels.
constexpr int Px(int twips) {
    // The division drops the fraction: 300 twips give 20 pixels, and 100 give 6.
    return twips / 15;
}
} // namespace

// Only the fixed parts are made here. The row layout stays empty until Refresh fills it, and the
// view timer gets its handler but is first enabled by showEvent.
frmSimulation::frmSimulation(Simulation& simulation, QWidget* owner)
    : QWidget(owner, Qt::Tool), simulation_(simulation) {
    setObjectName(QStringLiteral("frmSimulation"));
    // Closing only hides the window. The object stays, with its rows and menus, and can be shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    menu_ = new QMenuBar(this);
    layout->setMenuBar(menu_);
    BuildMenus();
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    auto* buttons = new QHBoxLayout;
    startAll_ = new QPushButton(Translate(QStringLiteral("Start all Robots")), this);
    stopAll_ = new QPushButton(Translate(QStringLiteral("Stop all Robots")), this);
    startAll_->setStyleSheet(QStringLiteral("background-color: rgb(0, 255, 0)"));
    stopAll_->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0)"));
    buttons->addWidget(startAll_);
    buttons->addWidget(stopAll_);
    layout->addLayout(buttons);
    // Both buttons use one handler of the simulation: 1 starts all robots, 0 stops them. The items
    // mnuStart and mnuStop make the same calls.
    connect(startAll_, &QPushButton::clicked, this,
            [this] { Guard("Command1", [this] { simulation_.Command1_Click(1); }); });
    connect(stopAll_, &QPushButton::clicked, this,
            [this] { Guard("Command1", [this] { simulation_.Command1_Click(0); }); });
    tmrView.SetHandler([this] { UpdateButtons(); });
    tmrView.SetInterval(kViewIntervalMs);
}

// The I/O panels have this window's parent as their parent (see ShowIOs), so Qt does not delete
// them along with this window and it must be done here. A panel already gone reads as null in its
// QPointer, and deleting null does nothing. The timer is stopped first, so that no refresh falls
// into the teardown.
frmSimulation::~frmSimulation() {
    tmrView.SetEnabled(false);
    for (QPointer<frmIOs>& w : ios_)
        delete w.data();
}

// The name does two jobs: it is the object name by which Action finds the item, and the label
// handed to Guard. An empty command leaves the item unconnected, for a caller that needs the
// checked state and connects it itself, as the "Open/Close all" items do.
QAction* frmSimulation::AddItem(QMenu* menu, const QString& name, const QString& caption,
                                std::function<void()> command) {
    QAction* a = menu->addAction(Translate(caption));
    a->setObjectName(name);
    // The window sees its keys first (keyPressEvent): no shortcut of its own.
    a->setShortcutContext(Qt::WidgetShortcut);
    if (command) connect(a, &QAction::triggered, this, [name, command] { Guard(qPrintable(name), command); });
    return a;
}

// Searches all descendants, so items inside the menus are found too. The result is null for an
// unknown name, and callers test for that.
QAction* frmSimulation::Action(const QString& name) const {
    for (QAction* a : findChildren<QAction*>())
        if (a->objectName() == name) return a;
    return nullptr;
}

// Needs menu_ to exist. The stacks menu is left empty here, because its items come from the
// simulation's state in RebuildStacks.
void frmSimulation::BuildMenus() {
    stacks_ = menu_->addMenu(Translate(QStringLiteral("Basket Stacks")));
    settings_ = menu_->addMenu(Translate(QStringLiteral("Options")));
    // The caption is read again after the click, so that the item shows the simulation's
    // ResidenceCaption as it stands then.
    AddItem(settings_, QStringLiteral("mnuMaxResidTime"), QStringLiteral("Limit Residence Time to"), [this] {
        simulation_.mnuMaxResidTime_Click();
        if (QAction* a = Action(QStringLiteral("mnuMaxResidTime"))) a->setText(simulation_.ResidenceCaption);
    });
    QAction* speed = AddItem(settings_, QStringLiteral("mnuInstructionSpeed"), QStringLiteral("Instruction Speed"),
                             [this] { simulation_.mnuInstructionSpeed_Click(); });
    // The instruction rate is the maker's service setting.
    speed->setVisible(gOrbelMode != 0);
    AddItem(settings_, QStringLiteral("mnuWatch"), QStringLiteral("Watch"), [] {})->setVisible(false);
    AddItem(settings_, QStringLiteral("mnuStart"), QStringLiteral("Start all Robots"),
            [this] { simulation_.Command1_Click(1); });
    AddItem(settings_, QStringLiteral("mnuStop"), QStringLiteral("Stop all Robots"),
            [this] { simulation_.Command1_Click(0); });
    struct OpenAll {
        const char* caption;
        Tiled kind;
    };
    // The order matters: the place in this table becomes the number in the item's name, so
    // "mnuOpenAll(0)" is the I/O panels and "mnuOpenAll(1)" the programmers. Refresh clears the
    // ticks by these same names.
    const OpenAll openAll[] = {{"Open/Close all IOs", Tiled::IOs},
                               {"Open/Close all Programmers", Tiled::Programmers},
                               {"Open/Close all Cell Histories", Tiled::CellHistories}};
    for (int k = 0; k < 3; ++k) {
        const QString name = QStringLiteral("mnuOpenAll(%1)").arg(k);
        const Tiled kind = openAll[k].kind;
        QAction* a = AddItem(settings_, name, QString::fromLatin1(openAll[k].caption), {});
        a->setCheckable(true);
        // For a checkable item, triggered carries the new state: a tick just set opens the
        // windows, a tick just removed hides them.
        connect(a, &QAction::triggered, this, [this, name, kind](bool checked) {
            Guard(qPrintable(name), [this, kind, checked] { ShowHideAllWindows(kind, checked); });
        });
        // The emulator has no window of its cells' history.
        a->setVisible(kind != Tiled::CellHistories);
    }
    help_ = menu_->addMenu(Translate(QStringLiteral("Help")));
    AddItem(help_, QStringLiteral("mnuShortcuts"), QStringLiteral("Show Shortcuts"), [this] { gShowShortCuts(this); });
    QMenu* tools = menu_->addMenu(Translate(QStringLiteral("Tools")));
    AddItem(tools, QStringLiteral("mnuClearWatches"), QStringLiteral("Clear all Watches"),
            [this] { simulation_.ClearAllWatches(); });
    cycle_ = menu_->addMenu(Translate(QStringLiteral("Cycle Time")));
    // The hooks are read at the click and not while the menu is built, so a hook set later is
    // still found. With no hook set, the item does nothing.
    AddItem(cycle_, QStringLiteral("mnuCycleSettings"), QStringLiteral("Settings"), [] {
        const CycleChartHooks& hooks = gCycleChartHooks();
        if (CycleChartActive() && gSimulation && hooks.showChart) hooks.showChart();
    });
    AddItem(cycle_, QStringLiteral("mnuCycleBitmaps"), QStringLiteral("Bitmaps"), [] {
        const CycleChartHooks& hooks = gCycleChartHooks();
        if (!gEmulatorMode && hooks.showCycleTime) hooks.showCycleTime();
    });
    // Comes last, when every item of the fixed menus exists.
    ApplyShortcuts(this);
}

// Hides whole menus through their menu actions. HandleKey looks at the same visibility, so the
// keys of a hidden menu's items run nothing either. The Tools menu is not touched and stays in
// both cases.
void frmSimulation::SetSimulationMenus() {
    // The Logger follows real units: no stacks, no speed settings, no help.
    stacks_->menuAction()->setVisible(!gLoggerRunning);
    settings_->menuAction()->setVisible(!gLoggerRunning);
    help_->menuAction()->setVisible(!gLoggerRunning);
    cycle_->menuAction()->setVisible(gSimulation && !gLoggerRunning && CycleChartActive());
}

// Robots count from 1 and the vector from 0, so i = 1 reads place 0. Zero, a negative number or
// one beyond the last row gives null; the other row getters follow the same rule.
QPushButton* frmSimulation::IosButton(int i) const {
    if (i < 1 || i > static_cast<int>(iosButtons_.size())) return nullptr;
    return iosButtons_[static_cast<std::size_t>(i) - 1];
}

QPushButton* frmSimulation::StatusButton(int i) const {
    if (i < 1 || i > static_cast<int>(statusButtons_.size())) return nullptr;
    return statusButtons_[static_cast<std::size_t>(i) - 1];
}

QLabel* frmSimulation::MessageLabel(int i) const {
    if (i < 1 || i > static_cast<int>(messageLabels_.size())) return nullptr;
    return messageLabels_[static_cast<std::size_t>(i) - 1];
}

// Null also when the panel has not been opened yet or has been deleted since, as the QPointer then
// reads null.
frmIOs* frmSimulation::IosWindow(int i) const {
    if (i < 1 || i > static_cast<int>(ios_.size())) return nullptr;
    return ios_[static_cast<std::size_t>(i) - 1].data();
}

// Throws away all rows and I/O panels and makes them anew, one row per robot in the order of
// gRobots. Pointers got earlier from the row getters are invalid afterwards. Each robot adds one
// entry to every row vector, which keeps the same place pointing at the same robot in all of them.
void frmSimulation::Refresh() {
    setWindowTitle(simulation_.Caption());
    // Emulation Mode shows yellow, a simulation light grey.
    QPalette p = palette();
    p.setColor(QPalette::Window, gEmulatorMode ? QColor(255, 255, 0) : QColor(224, 224, 224));
    setPalette(p);
    setAutoFillBackground(true);
    // Deleting a row also deletes the labels and buttons inside it. The other vectors then hold
    // dead pointers until they are cleared just below, so nothing may read them in between.
    for (QWidget* w : rowWidgets_)
        delete w;
    rowWidgets_.clear();
    statusButtons_.clear();
    iosButtons_.clear();
    messageLabels_.clear();
    infoLabels_.clear();
    shown_.clear();
    for (QPointer<frmIOs>& w : ios_)
        delete w.data();
    ios_.clear();
    // setChecked does not emit triggered, so removing the ticks here does not run
    // ShowHideAllWindows.
    for (const char* name : {"mnuOpenAll(0)", "mnuOpenAll(1)", "mnuOpenAll(2)"})
        if (QAction* a = Action(QString::fromLatin1(name))) a->setChecked(false);
    if (QAction* a = Action(QStringLiteral("mnuMaxResidTime")))
        a->setText(simulation_.ResidenceCaption.isEmpty() ? Translate(QStringLiteral("Limit Residence Time to"))
                                                          : simulation_.ResidenceCaption);
    const std::vector<clsRobot*> robots = gRobots.Objects();
    for (std::size_t k = 0; k < robots.size(); ++k) {
        // The click handlers below capture this number and not a pointer to the unit, so the unit
        // is looked up at the moment of the click.
        const int i = static_cast<int>(k) + 1;
        auto* row = new QWidget(this);
        auto* v = new QVBoxLayout(row);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        auto* top = new QHBoxLayout;
        auto* label = new QLabel(robots[k]->Text(), row);
        label->setObjectName(QStringLiteral("lblBox"));
        label->setToolTip(robots[k]->Text());
        top->addWidget(label, 1);
        // Only the Logger follows real units, which may not yet match the program file.
        auto* info = new QLabel(Translate(QStringLiteral("Not synchronized with qve")), row);
        info->setObjectName(QStringLiteral("lblInfo"));
        info->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0); color: white; font: bold;"));
        info->setVisible(gLoggerRunning);
        top->addWidget(info);
        v->addLayout(top);
        auto* h = new QHBoxLayout;
        // This caption lasts until UpdateButtons writes the unit's numbers over it. A robot
        // without an emulator keeps it.
        auto* box = new QPushButton(
            Translate(QStringLiteral("Show Programmer")) + QLatin1Char(' ') + robots[k]->Text(), row);
        box->setObjectName(QStringLiteral("cmdBox"));
        auto* ios = new QPushButton(QStringLiteral("IOs"), row);
        ios->setObjectName(QStringLiteral("cmdIOS"));
        h->addWidget(box, 1);
        h->addWidget(ios);
        v->addLayout(h);
        rows_->addWidget(row);
        rowWidgets_.push_back(row);
        statusButtons_.push_back(box);
        iosButtons_.push_back(ios);
        messageLabels_.push_back(label);
        infoLabels_.push_back(info);
        // Only the place is reserved, so that ios_ stays in step with the other vectors. ShowIOs
        // makes the panel at its first opening.
        ios_.push_back(nullptr);
        shown_.emplace_back();
        connect(box, &QPushButton::clicked, this, [this, i] {
            // A robot without emulator does nothing.
            if (EmulatedUnit* e = simulation_.Emulator(i)) EmulatedUnit::showRequested(e);
        });
        connect(ios, &QPushButton::clicked, this, [this, i] { ShowIOs(i); });
    }
    // These three calls need the new state: the last one walks the rows just made and fills them
    // at once, without waiting for the timer.
    SetSimulationMenus();
    RebuildStacks();
    UpdateButtons();
}

// Runs four times a second for every row while the window is shown, so each property is compared
// with shown_ before it is set. Setting a style sheet makes Qt work out the widget's style again,
// even when the text is the same.
void frmSimulation::UpdateButtons() {
    for (std::size_t k = 0; k < statusButtons_.size(); ++k) {
        EmulatedUnit* e = simulation_.Emulator(static_cast<int>(k) + 1);
        // A robot without a unit keeps the texts that Refresh gave its row.
        if (!e) continue;
        Shown& shown = shown_[k];
        QPushButton* box = statusButtons_[k];
        // The caption and its tooltip tell the unit's three numbers: made only when one of
        // them has changed, not at every refresh of every unit.
        const int cp = e->CurrentProgram();
        const int np = e->NextProgram();
        const int cd = e->Code();
        // The captioned flag makes the first pass write the caption whatever the numbers are, even
        // if a unit should report -1, the value the stored numbers start with.
        if (!shown.captioned || cp != shown.cp || np != shown.np || cd != shown.cd) {
            shown.captioned = true;
            shown.cp = cp;
            shown.np = np;
            shown.cd = cd;
            const QString caption = e->ButtonCaption();
            // Numbers that changed but give the same caption leave the button alone.
            if (caption != shown.caption) {
                shown.caption = caption;
                box->setText(caption);
                box->setToolTip(e->ButtonToolTip());
            }
        }
        // The button takes the colour the unit's window has in its run state.
        const int color = ProgrammerDebugger::ButtonColor(e->Status());
        // The colour is a number with red in its lowest byte, so Rgb turns it round for the style
        // sheet: 65535 becomes "#ffff00".
        if (color != shown.color) {
            shown.color = color;
            box->setStyleSheet(QStringLiteral("background-color: %1").arg(Rgb(color).name()));
        }
        const clsRobot* robot = e->Robot();
        // The message is followed only while the unit has a current node; otherwise the label
        // keeps its last text. The stored message starts empty, so a robot that has sent none yet
        // goes on showing its name from Refresh.
        if (e->CurrentNode() && robot && robot->Message != shown.message) {
            shown.message = robot->Message;
            messageLabels_[k]->setText(robot->Message);
        }
    }
}

QLabel* frmSimulation::InfoLabel(int i) const {
    if (i < 1 || i > static_cast<int>(infoLabels_.size())) return nullptr;
    return infoLabels_[static_cast<std::size_t>(i) - 1];
}

// Replaces both the text and the visibility that Refresh gave the label, so an empty text also
// takes away the "Not synchronized" notice.
void frmSimulation::ShowLabelInfo(int i) {
    QLabel* info = InfoLabel(i);
    if (!info) return;
    const QString text = simulation_.LabelInfo(i);
    info->setText(text);
    info->setVisible(!text.isEmpty());
}

// Makes the panel at the first opening, and again if it was deleted since. Its parent is this
// window's parent, so it does not belong to this window in Qt's sense; Refresh and the destructor
// delete it.
void frmSimulation::ShowIOs(int i) {
    EmulatedUnit* e = simulation_.Emulator(i);
    if (!e || i > static_cast<int>(ios_.size())) return;
    QPointer<frmIOs>& w = ios_[static_cast<std::size_t>(i) - 1];
    if (!w) {
        w = new frmIOs(e->IOs(), parentWidget());
        OpenedBySimulation(w);
    }
    w->show();
    w->raise();
}

// Empties and refills the menu. Hidden stacks are left out, but the index sent with a click is the
// place in the full list: when entry 1 is hidden, entry 2 still sends 2.
void frmSimulation::RebuildStacks() {
    stacks_->clear();
    const auto& items = simulation_.Stacks();
    stacks_->setEnabled(simulation_.StackMenuEnabled());
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!items[k].visible) continue;
        QAction* a = stacks_->addAction(items[k].caption);
        // Entry 0 may be shown but can never be chosen.
        a->setEnabled(k > 0 && items[k].enabled);
        const int index = static_cast<int>(k);
        connect(a, &QAction::triggered, this, [this, index] {
            Guard("mnuBasketStack", [this, index] { simulation_.mnuBasketStack_Click(index); });
        });
    }
}

// QRect::right() is the last pixel inside, hence the steps of 1. Take a main frame from 100 to 899
// and a window 300 wide. On a screen ending at 1279, x is 900 and the window ends at 1199. On one
// ending at 1023 it does not fit, the left side would give -200, and so x becomes 1024 - 300 =
// 724.
QPoint frmSimulation::PlaceBeside(const QRect& mainFrame, const QRect& menuBar, const QSize& size,
                                  const QRect& screen) {
    int x = mainFrame.right() + 1;
    if (x + size.width() - 1 > screen.right()) x = mainFrame.left() - size.width();
    if (x < screen.left()) x = std::max(screen.left(), screen.right() + 1 - size.width());
    // Below the menu bar: a window beside the main one never hides its menus.
    int y = std::max(screen.top(), menuBar.isValid() ? menuBar.bottom() + 1 : mainFrame.top());
    // A window that would reach below the screen is pulled up, but not above the top edge: if it
    // is taller than the screen, its lower part is cut off and not its title.
    if (y + size.height() - 1 > screen.bottom()) y = std::max(screen.top(), screen.bottom() + 1 - size.height());
    // A screen too small for both: the window goes below the menu bar, whatever it covers.
    if (menuBar.isValid() && QRect(QPoint(x, y), size).intersects(menuBar)) y = menuBar.bottom() + 1;
    return {x, y};
}

// Collects the rectangles in global coordinates for the static function. Without a visible menu
// bar the rectangle stays invalid, and the top of the main frame is used in its place.
void frmSimulation::PlaceBeside(const QWidget& main) {
    const QRect screenArea = main.screen() ? main.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect menuBar;
    if (const QMenuBar* bar = main.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible()) menuBar = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    move(PlaceBeside(main.frameGeometry(), menuBar, frameGeometry().size(), screenArea));
}

// Works in three passes: gather the windows of that kind, collect the menu bars that must stay
// free, then place or hide each window. The place in the list is the unit's number less one, so a
// unit without a window leaves its tile empty and does not shift the others.
void frmSimulation::ShowHideAllWindows(Tiled kind, bool visible) {
    const int n = simulation_.EmulatorCount();
    if (n == 0 || kind == Tiled::CellHistories) return;
    const int margin = Px(kind == Tiled::IOs ? 300 : 100);
    std::vector<QWidget*> windows;
    for (int i = 1; i <= n; ++i) {
        EmulatedUnit* e = simulation_.Emulator(i);
        QWidget* w = nullptr;
        if (e && kind == Tiled::IOs) {
            // Panels are opened only when showing. When hiding, a panel that was not opened comes
            // back as null and is skipped later.
            if (visible) ShowIOs(i);
            w = IosWindow(i);
        } else if (e) {
            // The emulator window is made at its first showing, as "Show Programmer" makes it.
            if (visible && !frmProgrammer::Existing(e)) EmulatedUnit::showRequested(e);
            w = frmProgrammer::Existing(e);
        }
        windows.push_back(w);
    }
    // The tiles start below the menus of the windows open at the top (the main window's, this
    // window's beside it, the robot messages).
    std::vector<QRect> menuBars;
    // The windows about to be tiled are left out, because their menu bars are going to move. Each
    // of them adds its bar further down, once it has its place.
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (!other->isVisible() || std::find(windows.begin(), windows.end(), other) != windows.end()) continue;
        if (const QMenuBar* bar = other->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            bar && bar->isVisible())
            menuBars.emplace_back(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }
    const QRect area =
        AreaBelowMenuBars(screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768), menuBars);
    QSize size = Simulation::TileSize(n, area, margin);
    if (kind == Tiled::IOs) {
        // The I/O panels keep the size of the first one, frame and all.
        size = windows.front() ? windows.front()->frameGeometry().size() : QSize();
        if (size.isEmpty()) return;
    }
    const std::vector<QRect> places = Simulation::TileGeometry(n, area, margin, size);
    for (std::size_t k = 0; k < windows.size(); ++k) {
        QWidget* w = windows[k];
        if (!w) continue;
        // Shown before it is placed, because a menu bar counts as visible only when its window is,
        // and the test at the end of this loop relies on that.
        w->setVisible(visible);
        if (!visible) continue;
        // A tile beyond the screen (panels too large for the grid) stays on it, over the
        // tiles before it but clear of their menu bars and of any other window's.
        // A tile is the window's whole place, frame included: tiles beside each other
        // never overlap, so a window never covers the menu bar of the one before it.
        const QMargins margins = FrameMargins(w);
        QRect frame = places[k];
        if (!area.contains(frame) || CoversMenuBar(frame, menuBars))
            frame = PlaceClearOfMenuBars(frame, area, menuBars);
        // setGeometry takes the inner area without the frame, so the frame is taken off the tile
        // first. A tile of 400 by 300 with margins of 8 at the sides and bottom and 31 at the top
        // leaves 384 by 261.
        w->setGeometry(frame.marginsRemoved(margins));
        // The bar at its new place joins the list, so that the tiles still to come are checked
        // against it too.
        if (const QMenuBar* bar = w->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
            bar && bar->isVisible())
            menuBars.emplace_back(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        w->raise();
    }
    // The windows just raised may have taken the focus; this asks for it back, so that the keys
    // reach this window again.
    activateWindow();
}

// Returns true when the key is used up. The first item with that shortcut decides: if it is
// disabled or its menu is hidden, nothing runs, yet the key still goes no further.
bool frmSimulation::HandleKey(QKeyEvent* e) {
    const QKeySequence pressed(e->keyCombination());
    for (QAction* a : findChildren<QAction*>()) {
        if (a->shortcut().isEmpty() || a->shortcut() != pressed) continue;
        // An item of a hidden menu (the Logger's window) takes no key.
        bool shown = true;
        // Climbs from the item to this window and looks at each menu on the way, so one hidden
        // menu above the item is enough to block it.
        for (QObject* p = a->parent(); p && p != this; p = p->parent())
            if (auto* m = qobject_cast<QMenu*>(p); m && !m->menuAction()->isVisible()) shown = false;
        if (a->isEnabled() && shown) a->trigger();
        return true;
    }
    // Tested after the items, so an item that has F1 as its shortcut comes before the help page.
    if (e->key() == Qt::Key_F1 && e->modifiers() == Qt::NoModifier) {
        ShowHelpTopic(QStringLiteral("simulation form.htm"));
        return true;
    }
    return false;
}

// Qt sends ShortcutOverride before it tries a key as a shortcut. Accepting it makes the key arrive
// as an ordinary key press, and so in keyPressEvent and HandleKey. Without this, an item of the
// main window with the same shortcut could take it.
bool frmSimulation::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // The window's own keys are not shortcuts of the main window.
        auto* key = static_cast<QKeyEvent*>(e);
        const QKeySequence pressed(key->keyCombination());
        bool own = key->key() == Qt::Key_F1;
        for (QAction* a : findChildren<QAction*>())
            if (!a->shortcut().isEmpty() && a->shortcut() == pressed) own = true;
        if (own) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

// Refreshes at once, as the rows may be out of date after a time hidden and the first tick comes
// only 250 ms later.
void frmSimulation::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    UpdateButtons();
    tmrView.SetInterval(kViewIntervalMs);
    tmrView.SetEnabled(true);
}

void frmSimulation::hideEvent(QHideEvent* e) {
    tmrView.SetEnabled(false);
    QWidget::hideEvent(e);
}

// QueryUnload answers true to refuse the close. Its argument is true when the program closes the
// window and false when the close comes from the window system, which is what spontaneous() tells.
// If Unload closes this window again, unloading_ lets that close through without a second
// question.
void frmSimulation::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    if (simulation_.QueryUnload(!event->spontaneous())) {
        event->ignore();
        return;
    }
    event->accept();
    unloading_ = true;
    Guard("Form_Unload", [this] { simulation_.Unload(); });
    unloading_ = false;
}

// Escape takes the same steps as closeEvent but ends with hide(), so that closeEvent is not
// entered for it. The false passed to QueryUnload marks it as the user's own wish. The menu
// shortcuts are tried first.
void frmSimulation::keyPressEvent(QKeyEvent* event) {
    if (HandleKey(event)) return;
    if (event->key() == Qt::Key_Escape) {
        if (simulation_.QueryUnload(false)) return;
        unloading_ = true;
        Guard("Form_Unload", [this] { simulation_.Unload(); });
        hide();
        unloading_ = false;
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orbel
