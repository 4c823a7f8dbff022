/*
 * Shows one emulated unit as a program tree, a historic list, five buttons and menus, and turns
 * clicks and keys into calls on the unit or its ProgrammerDebugger. State flows back two ways:
 * FollowUnit polls the unit on tmrView while the window is shown, and static events of
 * EmulatedUnit and RealUnitView push program loads, show requests and a real unit's progress. Tree
 * items and program nodes are tied by items_ and nodes_, which LoadTree rebuilds together, so a
 * new program must go through LoadTree before a node is selected or marked. Of keeps one window
 * per unit in a shared table and deletes it when the unit announces its end.
 */
#include "emulator/windows/frmProgrammer.h"

#include "emulator/RealUnitView.h"
#include "emulator/Simulation.h"
#include "emulator/windows/frmIOs.h"
#include "model/objects/clsRobot.h"
#include "shell/HelpService.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmShortcuts.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QEvent>
#include <QHideEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {
// Splits a colour number with red in the low byte, then green, then blue: 255 gives pure red, and
// 0xFF0000 gives pure blue rather than red.
QColor Rgb(int classic) {
    return QColor(classic & 0xFF, (classic >> 8) & 0xFF, (classic >> 16) & 0xFF);
}
// The table is keyed by the unit's address. QPointer turns null by itself when Qt deletes a window
// through its owner, so a lookup never yields a dead window.
QHash<const EmulatedUnit*, QPointer<frmProgrammer>>& Windows() {
    static QHash<const EmulatedUnit*, QPointer<frmProgrammer>> windows;
    return windows;
}
// The position here is the unit's button index, as used for cmdBox_ and cmdBox_Click. The order on
// screen is set apart, in the constructor, so moving a name here would put it on the wrong button.
const char* const kButtons[] = {"PROGR", "START", "STEP", "STOP", "EDIT"};
} // namespace

// The function-local static connects the clean-up handler once, at the first call, for all units.
// A later call for the same unit returns the window already there and ignores owner.
frmProgrammer* frmProgrammer::Of(EmulatedUnit& unit, QWidget* owner) {
    static const EventConnection going = EmulatedUnit::destroying.Connect(
        [](EmulatedUnit* u) {
            // The entry is taken out before the window is deleted, so the destructor's own sweep
            // of the table finds nothing left for it. The unit must still be readable here,
            // because the destructor may ask it for its robot's name.
            QPointer<frmProgrammer> w = Windows().take(u);
            delete w.data();
        },
        QStringLiteral("emulator"));
    (void)going;
    // This is a reference into the hash, and an insertion may move the entries. The constructor
    // called on the next line must therefore not open another unit's window through Of.
    QPointer<frmProgrammer>& w = Windows()[&unit];
    if (!w) w = new frmProgrammer(unit, owner);
    return w.data();
}

// Looks up with value(), which adds no empty entry for an unknown unit as operator[] would; the
// answer is then nullptr.
frmProgrammer* frmProgrammer::Existing(const EmulatedUnit* unit) {
    return Windows().value(unit).data();
}

frmProgrammer::frmProgrammer(EmulatedUnit& unit, QWidget* owner)
    : QWidget(owner, Qt::Window), debugger_(unit) {
    setObjectName(QStringLiteral("frmProgrammer"));
    setWindowTitle(Title(unit));
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    bar_ = new QMenuBar(this);
    layout->setMenuBar(bar_);
    auto* middle = new QHBoxLayout;
    lstBox_ = new QTreeWidget(this);
    lstBox_->setColumnCount(3);
    lstBox_->setHeaderHidden(true);
    lstBox_->setRootIsDecorated(false);
    lstBox_->setMouseTracking(true);
    tvwBox_ = new QTreeWidget(this);
    tvwBox_->setHeaderHidden(true);
    tvwBox_->setContextMenuPolicy(Qt::CustomContextMenu);
    middle->addWidget(lstBox_, 1);
    middle->addWidget(tvwBox_, 4);
    layout->addLayout(middle, 1);
    auto* buttons = new QHBoxLayout;
    const int order[] = {EmulatedUnit::EDIT, EmulatedUnit::PROGR, EmulatedUnit::START, EmulatedUnit::STEP,
                         EmulatedUnit::STOP};
    for (int i : order) {
        auto* b = new QPushButton(QString::fromLatin1(kButtons[i]), this);
        // The buttons take no focus, so after a click the keys still go to the tree, the list or
        // the window, where HandleKey sees them.
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(
            QStringLiteral("background-color: %1").arg(Rgb(ProgrammerDebugger::ButtonColor(i)).name()));
        cmdBox_[static_cast<std::size_t>(i)] = b;
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] {
            Unit().cmdBox_Click(i);
            EnableControls();
            RefreshMarks();
        });
    }
    layout->addLayout(buttons);
    BuildMenus();
    tvwBox_->installEventFilter(this);
    lstBox_->installEventFilter(this);

    // A current item of nullptr maps to a nullptr node. While the logger runs, selections made in
    // the tree are not passed on; SelectNode still reaches the debugger because it calls Select
    // itself.
    connect(tvwBox_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!gLoggerRunning) debugger_.Select(nodes_.value(item));
    });
    // The line under the pointer becomes current before the menu opens, so the menu's commands act
    // on that line. A click below the last line keeps the earlier selection.
    connect(tvwBox_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (gLoggerRunning) return;
        if (QTreeWidgetItem* item = tvwBox_->itemAt(at)) tvwBox_->setCurrentItem(item);
        mnuOptions_->popup(tvwBox_->viewport()->mapToGlobal(at));
    });
    // The row's position serves as the cell number, which holds because RefreshList adds its rows
    // in order.
    connect(lstBox_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        debugger_.EditHistoricCell(lstBox_->indexOfTopLevelItem(item));
        RefreshList();
    });
    // The tip is worked out when the mouse enters a row and set on its three columns. Qt sends
    // itemEntered only with mouse tracking on, which is why it is enabled above.
    connect(lstBox_, &QTreeWidget::itemEntered, this, [this](QTreeWidgetItem* item) {
        const QString tip = debugger_.HistoricToolTip(lstBox_->indexOfTopLevelItem(item));
        for (int c = 0; c < 3; ++c)
            item->setToolTip(c, tip);
    });
    tmrView.SetHandler([this] { FollowUnit(); });
    tmrView.SetInterval(kViewIntervalMs);
    // Works as a one-shot: the timer is switched off first, then the node is looked up from
    // BreakLineTag. If a second stop line is reported before the tick, the later tag wins and the
    // window is shown once.
    tmrBreakLine.SetHandler([this] {
        tmrBreakLine.SetInterval(0);
        tmrBreakLine.SetEnabled(false);
        SelectNode(debugger_.NodeOfIndex(BreakLineTag));
        show();
    });
    // The unit asks for its window at a stop line it reached.
    reloaded_ = EmulatedUnit::programLoaded.Connect(
        [this](EmulatedUnit* u) {
            if (u == &Unit()) LoadTree();
        },
        QStringLiteral("emulator"));
    shown_ = EmulatedUnit::showRequested.Connect(
        [this](EmulatedUnit* u) {
            if (u != &Unit()) return;
            EnableControls();
            RefreshMarks();
            if (ProgramNode* current = Unit().CurrentNode()) SelectNode(current);
            show();
        },
        QStringLiteral("emulator"));
    // A real unit followed in debug mode.
    following_[0] = RealUnitView::lineReached.Connect(
        [this](EmulatedUnit* u, ProgramNode* node) {
            if (u == &Unit() && isVisible()) SelectNode(node);
        },
        QStringLiteral("emulator"));
    following_[1] = RealUnitView::stopLineReached.Connect(
        [this](EmulatedUnit* u, int next) {
            if (u != &Unit()) return;
            BreakLineTag = next;
            tmrBreakLine.SetInterval(200);
            tmrBreakLine.SetEnabled(true);
        },
        QStringLiteral("emulator"));
    following_[2] = RealUnitView::callStackChanged.Connect(
        [this](EmulatedUnit* u, const QString& keys) {
            if (u == &Unit() && isVisible()) RefreshCallStackMenus(keys);
        },
        QStringLiteral("emulator"));
    // What the real unit reported of its cells, code, programs and countdown.
    following_[3] = RealUnitView::mirrored.Connect(
        [this](EmulatedUnit* u) {
            if (u != &Unit()) return;
            RefreshList();
            cmdBox_[EmulatedUnit::START]->setText(Unit().StartCaption());
        },
        QStringLiteral("emulator"));
    // Needs BuildMenus to have run, because LoadTree also fills the message, procedure,
    // description and historic menus.
    LoadTree();
    EnableControls();
    resize(640, 480);
    // Each robot's window comes back where its user left it.
    RestoreFormPosition(this, PlacementSection());
}

// The word is left untranslated, unlike in Title, so the saved place is found again under another
// language. Units without a robot share the section "Programmer ".
QString frmProgrammer::PlacementSection() {
    const clsRobot* robot = Unit().Robot();
    return QStringLiteral("Programmer ") + (robot ? robot->Text() : QString());
}

// Without a robot the title is the translated word alone, and the simulation suffix is left out
// too.
QString frmProgrammer::Title(EmulatedUnit& unit) {
    const QString programmer = Translate(QStringLiteral("Programmer"));
    const clsRobot* robot = unit.Robot();
    if (!robot) return programmer;
    return programmer + QLatin1Char(' ') + robot->Text() + gSimulationWindow().Suffix();
}

// The place is saved here because, once this destructor has ended, QWidget's own destructor can no
// longer reach this class's hideEvent. A window already hidden by the program was saved there. The
// handlers capture this, so each one must be disconnected before the object goes.
frmProgrammer::~frmProgrammer() {
    // Going with its unit: a window still shown keeps its place for the next run.
    if (isVisible()) SaveFormPosition(this, PlacementSection());
    tmrView.SetEnabled(false);
    EmulatedUnit::showRequested.Disconnect(shown_);
    EmulatedUnit::programLoaded.Disconnect(reloaded_);
    RealUnitView::lineReached.Disconnect(following_[0]);
    RealUnitView::stopLineReached.Disconnect(following_[1]);
    RealUnitView::callStackChanged.Disconnect(following_[2]);
    RealUnitView::mirrored.Disconnect(following_[3]);
    // Removes this window's entry when the window goes through its Qt owner rather than its unit,
    // along with entries whose window is already gone.
    for (auto it = Windows().begin(); it != Windows().end();) {
        if (it.value() == this || !it.value())
            it = Windows().erase(it);
        else
            ++it;
    }
}

// The name is the key for Action, Caption and EnableControls, so it must be unique: a second item
// with the same name would replace the first in actions_. Every command is followed by
// EnableControls and RefreshMarks, so a command need not refresh these itself.
QAction* frmProgrammer::AddItem(QMenu* menu, const QString& name, const QString& caption,
                                const QKeySequence& key, std::function<void()> command) {
    QAction* a = menu->addAction(Translate(caption));
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The window sees its keys first (keyPressEvent): no shortcut of its own.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    connect(a, &QAction::triggered, this, [this, command] {
        command();
        EnableControls();
        RefreshMarks();
    });
    actions_.insert(name, a);
    return a;
}

QAction* frmProgrammer::Action(const QString& name) const {
    return actions_.value(name);
}

// Gives the text as it now stands, translated and with later changes such as those FollowUnit
// makes to mnuCodeCell. Commands hand this text to the debugger.
QString frmProgrammer::Caption(const QString& name) const {
    QAction* a = Action(name);
    return a ? a->text() : QString();
}

void frmProgrammer::BuildMenus() {
    QMenu* debug = bar_->addMenu(Translate(QStringLiteral("Debug")));
    AddItem(debug, QStringLiteral("mnuShowCurrent"), QStringLiteral("Show Current Instruction"),
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2), [this] { SelectNode(debugger_.Current()); });
    AddItem(debug, QStringLiteral("mnuStart"), QStringLiteral("Start/Continue"), QKeySequence(Qt::Key_F5),
            [this] { debugger_.Start(); });
    AddItem(debug, QStringLiteral("mnuToggleStopLine"), QStringLiteral("Toggle Stop Line"),
            QKeySequence(Qt::Key_F9), [this] { debugger_.ToggleStopLine(); });
    AddItem(debug, QStringLiteral("mnuSetNext"), QStringLiteral("Set Next Instruction"),
            QKeySequence(Qt::CTRL | Qt::Key_F9),
            [this] { debugger_.SetNextInstruction(Caption(QStringLiteral("mnuSetNext"))); });
    AddItem(debug, QStringLiteral("mnuStepInto"), QStringLiteral("Step Into"), QKeySequence(Qt::Key_F8),
            [this] { debugger_.StepInto(); });
    AddItem(debug, QStringLiteral("mnuStepOver"), QStringLiteral("Step Over"),
            QKeySequence(Qt::SHIFT | Qt::Key_F8),
            [this] { debugger_.StepOver(Caption(QStringLiteral("mnuStepOver"))); });
    AddItem(debug, QStringLiteral("mnuRunTo"), QStringLiteral("Run to Selected Line"),
            QKeySequence(Qt::CTRL | Qt::Key_F8),
            [this] { debugger_.RunToSelectedLine(Caption(QStringLiteral("mnuRunTo"))); });
    AddItem(debug, QStringLiteral("mnuImmediate"), QStringLiteral("Execute immediate Instruction"),
            QKeySequence(Qt::CTRL | Qt::Key_G), [this] { debugger_.ExecuteImmediateInstruction(); });

    mnuCallStack_ = bar_->addMenu(Translate(QStringLiteral("Call Stack")));
    RefreshCallStackMenus(QString());

    mnuOptions_ = bar_->addMenu(Translate(QStringLiteral("Options")));
    AddItem(mnuOptions_, QStringLiteral("mnuCodeCell"), QStringLiteral("Code Cell"),
            QKeySequence(Qt::CTRL | Qt::Key_D),
            [this] { debugger_.CodeCell(Caption(QStringLiteral("mnuCodeCell"))); });
    AddItem(mnuOptions_, QStringLiteral("mnuNextProgram"), QStringLiteral("Next Program"),
            QKeySequence(Qt::CTRL | Qt::Key_N), [this] { Unit().cmdBox_Click(EmulatedUnit::PROGR); });
    // The program may have new nodes after the refresh, so the tree is rebuilt before anything
    // else uses items_ or nodes_.
    QAction* refresh =
        AddItem(mnuOptions_, QStringLiteral("mnuRefresh"), QStringLiteral("Refresh Program"), QKeySequence(),
                [this] {
                    debugger_.RefreshProgram(Caption(QStringLiteral("mnuRefresh")));
                    LoadTree();
                });
    // The robot's name is added after the item is made, so for a robot R1 the untranslated text
    // reads "Refresh Program for R1".
    if (const clsRobot* robot = Unit().Robot())
        refresh->setText(refresh->text() + QLatin1Char(' ') + Translate(QStringLiteral("for")) + QLatin1Char(' ') +
                         robot->Text());
    AddItem(mnuOptions_, QStringLiteral("mnuShowIOs"), QStringLiteral("Show IOs Interface"),
            QKeySequence(Qt::CTRL | Qt::Key_O), [this] { ShowIOs(); });
    QAction* historic =
        AddItem(mnuOptions_, QStringLiteral("mnuShowHistoric"), QStringLiteral("Show Historic Register"),
                QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
                    // Qt flips a checkable action before it emits triggered, so isChecked() is
                    // already the new state, both for a mouse click and for Ctrl+R through
                    // HandleKey.
                    QAction* a = Action(QStringLiteral("mnuShowHistoric"));
                    lstBox_->setVisible(a->isChecked());
                });
    historic->setCheckable(true);
    historic->setChecked(true);
    mnuHistoric_ = mnuOptions_->addMenu(Translate(QStringLiteral("Historic Register")));

    mnuMessages_ = bar_->addMenu(Translate(QStringLiteral("Messages")));
    mnuProcedures_ = bar_->addMenu(Translate(QStringLiteral("Procedure Names")));
    QMenu* descriptions = bar_->addMenu(Translate(QStringLiteral("Descriptions")));
    // Indexed by the same k as DescriptionMenus' items and EmptyItems, so the captions must stay
    // in that order and number kMenus.
    static const char* const kDescriptionMenus[] = {
        "Input Descriptions",        "Outut Descriptions",         "Timers Descriptions",
        "X Coordinates Description", "Y Coordinates Descriptions", "Historic Register Cells Description",
        "Flag Descriptions"};
    for (int k = 0; k < DescriptionMenus::kMenus; ++k)
        descriptions_[static_cast<std::size_t>(k)] =
            descriptions->addMenu(Translate(QString::fromLatin1(kDescriptionMenus[k])));

    QMenu* tools = bar_->addMenu(Translate(QStringLiteral("Tools")));
    AddItem(tools, QStringLiteral("mnuWhole"), QStringLiteral("Print/Save Whole Screen"), QKeySequence(),
            [] { CaptureForm(nullptr); });
    AddItem(tools, QStringLiteral("mnuCapture"), QStringLiteral("Print/Save Active Screen"), QKeySequence(),
            [this] { CaptureForm(this); });
    AddItem(tools, QStringLiteral("mnuSynchronize"), QStringLiteral("Synchronize with PU"), QKeySequence(),
            [this] { debugger_.SynchronizeWithPU(); });
    QMenu* help = bar_->addMenu(Translate(QStringLiteral("Help")));
    AddItem(help, QStringLiteral("mnuShortcuts"), QStringLiteral("Show Shortcuts"), QKeySequence(),
            [this] { gShowShortCuts(this); });
}

// Clearing a menu deletes the actions it owns and their connections with them, so repeated calls
// do not pile up handlers. An empty list gets one item saying so.
void frmProgrammer::BuildDescriptionMenus() {
    const DescriptionMenus& menus = Unit().Menus();
    for (int k = 0; k < DescriptionMenus::kMenus; ++k) {
        QMenu* menu = descriptions_[static_cast<std::size_t>(k)];
        menu->clear();
        const QStringList& items = menus.items[static_cast<std::size_t>(k)];
        if (items.isEmpty())
            menu->addAction(Translate(DescriptionMenus::EmptyItems()[static_cast<std::size_t>(k)]));
        const bool watch = k == DescriptionMenus::Cells || k == DescriptionMenus::Flags;
        for (const QString& caption : items) {
            QAction* a = menu->addAction(caption);
            if (!watch) continue;
            a->setCheckable(true);
            const QSet<QString>& watches =
                k == DescriptionMenus::Cells ? Unit().WatchCells : Unit().WatchFlags;
            // The watch key comes from the number in the caption's first two characters, without
            // leading zero: a caption starting with "07" gives "K7", one starting with "12" gives
            // "K12".
            a->setChecked(watches.contains(QStringLiteral("K") + QString::number(caption.left(2).toInt())));
            const auto kind = static_cast<DescriptionMenus::Menu>(k);
            // Connected after setChecked, so restoring a stored watch does not count as the user
            // toggling it.
            connect(a, &QAction::toggled, this,
                    [this, kind, caption](bool on) { debugger_.ToggleWatch(kind, caption, on); });
        }
    }
    const auto fill = [](QMenu* menu, const QStringList& items, const QString& none) {
        menu->clear();
        if (items.isEmpty()) menu->addAction(Translate(none));
        for (const QString& caption : items)
            menu->addAction(caption);
    };
    fill(mnuMessages_, menus.messages, QStringLiteral("No Messages defined"));
    fill(mnuProcedures_, menus.procedures, QStringLiteral("No procedure names defined"));
    mnuHistoric_->clear();
    const auto& cells = Unit().Historic();
    // Each item shows the cell number and its value padded to two digits: cell 3 holding 5 reads
    // "3 = 05". The number i is captured by value, so a click edits that same cell.
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        QAction* a = mnuHistoric_->addAction(
            QString::number(i) + QStringLiteral(" = ") +
            QString::number(cells[static_cast<std::size_t>(i)]).rightJustified(2, '0'));
        connect(a, &QAction::triggered, this, [this, a, i] {
            debugger_.EditHistoricCell(i);
            // The item is rewritten from the unit at once, so it shows the value the cell has
            // after the edit without waiting for FollowUnit.
            a->setText(
                QString::number(i) + QStringLiteral(" = ") +
                QString::number(Unit().Historic()[static_cast<std::size_t>(i)]).rightJustified(2, '0'));
            RefreshList();
        });
    }
}

// Made at first use and kept afterwards. It has two owners, ios_ and this window as Qt parent;
// ios_ is destroyed before QWidget deletes its children, and the panel then leaves the parent's
// list, so it is deleted once.
void frmProgrammer::ShowIOs() {
    if (!ios_) ios_ = std::make_unique<frmIOs>(Unit().IOs(), this);
    ios_->show();
    ios_->raise();
}

void frmProgrammer::LoadTree() {
    // The old tree's nodes are gone: nothing shown of them is compared again.
    shownCurrent_ = nullptr;
    shownStack_.clear();
    // Deletes the items that items_ and nodes_ point to, so both maps are emptied with it.
    tvwBox_->clear();
    items_.clear();
    nodes_.clear();
    // Adds a node and then its children, depth first, in the program's order. It is a
    // std::function because a plain lambda cannot call itself by name; a null parent makes a
    // top-level item.
    const std::function<void(QTreeWidgetItem*, ProgramNode*)> add = [&](QTreeWidgetItem* parent,
                                                                        ProgramNode* node) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvwBox_);
        item->setText(0, node->text);
        items_.insert(node, item);
        nodes_.insert(item, node);
        for (ProgramNode* child : node->children)
            add(item, child);
    };
    for (ProgramNode* root : Unit().Nodes().Roots())
        add(nullptr, root);
    RefreshMarks();
    RefreshList();
    BuildDescriptionMenus();
}

// Repaints colours and weight of the whole tree but leaves the texts alone. FollowUnit uses
// MarkItem instead, so that a tick touches just the lines that changed.
void frmProgrammer::RefreshMarks() {
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        const ProgramNode* node = it.key();
        QTreeWidgetItem* item = it.value();
        item->setBackground(0, QBrush(Rgb(debugger_.BackColorOf(node))));
        item->setForeground(0, QBrush(Rgb(node->foreColor)));
        QFont f = item->font(0);
        f.setBold(node->bold);
        item->setFont(0, f);
    }
}

void frmProgrammer::MarkItem(const ProgramNode* node) {
    // A null node, or one not in the present tree, is left out before anything is read from it.
    QTreeWidgetItem* item = node ? items_.value(node) : nullptr;
    if (!item) return;
    // An item takes a value only when it differs: the same colours cost no repaint.
    item->setText(0, node->text);
    item->setBackground(0, QBrush(Rgb(debugger_.BackColorOf(node))));
    item->setForeground(0, QBrush(Rgb(node->foreColor)));
    QFont f = item->font(0);
    if (f.bold() != node->bold) {
        f.setBold(node->bold);
        item->setFont(0, f);
    }
}

// Compares the unit with what was last shown and updates just the differences. It runs at each
// tmrView tick and once from showEvent.
void frmProgrammer::FollowUnit() {
    EmulatedUnit& unit = Unit();
    if (unit.Status() != shownStatus_) {
        shownStatus_ = unit.Status();
        EnableControls();
    }
    // Takes buttons and actions alike. The null test covers an action name that Action does not
    // find.
    const auto text = [](auto* control, const QString& caption) {
        if (control && control->text() != caption) control->setText(caption);
    };
    text(cmdBox_[EmulatedUnit::START], unit.StartCaption());
    text(cmdBox_[EmulatedUnit::EDIT], unit.EditCaption());
    text(Action(QStringLiteral("mnuNextProgram")), unit.NextProgramMenuCaption());
    text(Action(QStringLiteral("mnuCodeCell")), unit.CodeMenuCaption());
    if (unit.HistoricChanged()) {
        RefreshList();
        const QList<QAction*> cells = mnuHistoric_->actions();
        const QStringList& captions = unit.Menus().historicItems;
        // Items and captions are matched by position, and the loop stops at the shorter list.
        for (int i = 0; i < cells.size() && i < captions.size(); ++i)
            text(cells[i], captions[i]);
    }
    // A real unit's line and calls are followed by its tracker.
    if (gLoggerRunning || gDebugActive) return;
    const std::vector<ProgramNode*> stack = unit.CallStack();
    if (stack != shownStack_) {
        // Both the old and the new entries are repainted: a line that left the stack must lose its
        // colour as well as a new one gain it.
        for (const ProgramNode* node : shownStack_)
            MarkItem(node);
        shownStack_ = stack;
        for (const ProgramNode* node : shownStack_)
            MarkItem(node);
        RefreshOwnCallStack();
    }
    ProgramNode* current = unit.CurrentNode();
    // Returning here also leaves the scroll position alone, so a user can look elsewhere in the
    // tree while the unit stays on one line.
    if (current == shownCurrent_) {
        // A pause counts down on its own line.
        MarkItem(current);
        return;
    }
    MarkItem(shownCurrent_);
    shownCurrent_ = current;
    MarkItem(current);
    // With no current node the lookup gives nullptr and the selection stays. Otherwise
    // setCurrentItem also tells the debugger, through the currentItemChanged handler.
    if (QTreeWidgetItem* item = items_.value(current)) {
        tvwBox_->setCurrentItem(item);
        tvwBox_->scrollToItem(item);
    }
}

void frmProgrammer::RefreshOwnCallStack() {
    mnuCallStack_->clear();
    QAction* none = mnuCallStack_->addAction(Translate(QStringLiteral("No Calls made")));
    // The menu lists the first nineteen calls: a stack beyond sixteen ends the run.
    constexpr std::size_t kListed = 19;
    for (std::size_t i = 0; i < shownStack_.size() && i < kListed; ++i) {
        ProgramNode* node = shownStack_[i];
        QAction* a = mnuCallStack_->addAction(node->text);
        // The action keeps the node's index, not its pointer, and looks the node up at the click.
        // The menu can outlive a LoadTree, after which an old pointer could be dead.
        a->setData(debugger_.IndexOfNode(node));
        connect(a, &QAction::triggered, this,
                [this, a] { SelectNode(debugger_.NodeOfIndex(a->data().toInt())); });
    }
    // The "No Calls made" item is always added and merely hidden when there are calls.
    none->setVisible(shownStack_.empty());
}

void frmProgrammer::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Brings the window up to date at once; otherwise it would show old state until the first
    // tick, 250 ms later.
    FollowUnit();
    tmrView.SetInterval(kViewIntervalMs);
    tmrView.SetEnabled(true);
}

void frmProgrammer::hideEvent(QHideEvent* e) {
    // The close box and Esc only hide the window: its place is kept.
    if (!e->spontaneous()) SaveFormPosition(this, PlacementSection());
    tmrView.SetEnabled(false);
    QWidget::hideEvent(e);
}

void frmProgrammer::RefreshList() {
    const std::vector<DescriptionMenus::Row>& rows = Unit().Menus().historic;
    // A running unit changes its cells' values: the rows are written over in place.
    if (lstBox_->topLevelItemCount() != static_cast<int>(rows.size())) lstBox_->clear();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DescriptionMenus::Row& row = rows[k];
        QTreeWidgetItem* item = lstBox_->topLevelItem(static_cast<int>(k));
        if (!item) item = new QTreeWidgetItem(lstBox_);
        item->setText(0, row.number);
        item->setText(1, row.value);
        item->setText(2, row.description);
        for (int c = 0; c < 3; ++c) {
            item->setForeground(c, QBrush(Rgb(row.color)));
            QFont f = item->font(c);
            f.setBold(row.bold);
            item->setFont(c, f);
        }
    }
}

// Ignores nullptr and nodes outside the tree, so callers may pass the result of NodeOfIndex
// unchecked.
void frmProgrammer::SelectNode(ProgramNode* node) {
    QTreeWidgetItem* item = items_.value(node);
    if (!item) return;
    tvwBox_->setCurrentItem(item);
    tvwBox_->scrollToItem(item);
    // Called directly because Qt sends no change signal when the item is already current, and the
    // handler does nothing while the logger runs.
    debugger_.Select(node);
    RefreshMarks();
}

// The debugger decides what is allowed and this method applies it. The names must match those
// given to AddItem; one that is not found is silently passed over.
void frmProgrammer::EnableControls(int status) {
    const ProgrammerDebugger::Controls& c = debugger_.EnableControls(status);
    const auto enable = [this](const char* name, bool on) {
        if (QAction* a = Action(QString::fromLatin1(name))) a->setEnabled(on);
    };
    enable("mnuStepInto", c.stepInto);
    enable("mnuRunTo", c.runToSelected);
    enable("mnuToggleStopLine", c.toggleStopLine);
    enable("mnuRefresh", c.refreshProgram);
    enable("mnuSetNext", c.setNext);
    enable("mnuStepOver", c.stepOver);
    enable("mnuImmediate", c.immediate);
    enable("mnuCodeCell", c.codeCell);
    enable("mnuSynchronize", c.synchronize);
    enable("mnuShortcuts", c.help);
    QPalette p = palette();
    p.setColor(QPalette::Window, Rgb(c.backColor));
    setPalette(p);
    setAutoFillBackground(true);
    cmdBox_[EmulatedUnit::START]->setText(Unit().StartCaption());
    cmdBox_[EmulatedUnit::EDIT]->setText(Unit().EditCaption());
}

void frmProgrammer::RefreshCallStackMenus(const QString& keys) {
    mnuCallStack_->clear();
    QAction* none = mnuCallStack_->addAction(Translate(QStringLiteral("No Calls made")));
    std::vector<ProgramNode*> nodes;
    // Items and nodes run in parallel: the node at position i belongs to the caption at position i
    // and supplies the index stored in its action.
    const QStringList items = debugger_.CallStackItems(keys, &nodes);
    for (int i = 0; i < items.size(); ++i) {
        ProgramNode* node = nodes[static_cast<std::size_t>(i)];
        QAction* a = mnuCallStack_->addAction(items[i]);
        a->setData(debugger_.IndexOfNode(node));
        connect(a, &QAction::triggered, this,
                [this, a] { SelectNode(debugger_.NodeOfIndex(a->data().toInt())); });
    }
    none->setVisible(items.isEmpty());
}

bool frmProgrammer::event(QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride) {
        // The window's own keys are not shortcuts of the main window.
        e->accept();
        return true;
    }
    if (e->type() == QEvent::WindowActivate) EnableControls();
    return QWidget::event(e);
}

// Returns true when the key is used up. Menu shortcuts are tried first, then the fixed keys.
bool frmProgrammer::HandleKey(QKeyEvent* e) {
    const QKeySequence pressed(e->keyCombination());
    for (QAction* a : std::as_const(actions_)) {
        if (!a->shortcut().isEmpty() && a->shortcut() == pressed) {
            // A disabled item still uses up its key: F8 while Step Into is disabled does nothing
            // and goes no further.
            if (a->isEnabled()) a->trigger();
            return true;
        }
    }
    // The modifiers are compared as a whole: S and Shift+S pass, Ctrl+S does not. The keypad
    // modifier is let through so that the keypad's Enter reaches the case below.
    if (e->modifiers() != Qt::NoModifier && e->modifiers() != Qt::ShiftModifier &&
        e->modifiers() != Qt::KeypadModifier)
        return false;
    switch (e->key()) {
    case Qt::Key_S:
        // The hook may be unset; the key is used up all the same.
        if (gProgrammerWindowHooks().startAll) gProgrammerWindowHooks().startAll();
        return true;
    case Qt::Key_Z:
        if (gProgrammerWindowHooks().stopAll) gProgrammerWindowHooks().stopAll();
        return true;
    case Qt::Key_F1:
        ShowHelpTopic(QStringLiteral("Program debugger.htm"));
        return true;
    case Qt::Key_Escape:
        hide();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return and Enter are used up without effect, so they do not reach the tree or the list.
        return true;
    default:
        return false;
    }
}

void frmProgrammer::keyPressEvent(QKeyEvent* e) {
    if (HandleKey(e)) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool frmProgrammer::eventFilter(QObject* watched, QEvent* e) {
    // The window sees the keys before its tree and list (whose type-ahead would take letters).
    if (e->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(e))) return true;
    return QWidget::eventFilter(watched, e);
}

} // namespace orbel
