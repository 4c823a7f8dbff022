/*
 * Runs the window that wires inputs or outputs to the installation's objects, or lists the
 * instruments on their buses, in one of three modes. The left tree shows the sources, the right
 * tree the objects and the list below them the made connections; targets_ leads from a tree item
 * to its model object, and rows_ holds the connections in the order the list was filled. A command
 * changes the model through the shared wiring functions, then RefreshList rebuilds the rows and
 * the bold marks, and EnableCommands fits buttons and menus to the selection. ShowConnections
 * replaces an open window of the same mode, and AttachConnections ties the windows to the main
 * menu and the hooks.
 */
#include "editors/windows/frmConnect.h"

#include "editors/windows/frmIOaction.h"
#include "editors/windows/frmOutputResponse.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsInstrumentsBus.h"
#include "model/objects/clsPanel.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "shell/HelpService.h"
#include "shell/HookStatus.h"
#include "shell/ReportText.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/HelpToolsMenu.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {

// A window's entry stays in the map after the window is gone, but its QPointer is then null, so a
// lookup must test the pointer as well as the key.
std::map<ConnectMode, QPointer<frmConnect>>& OpenWindows() {
    static std::map<ConnectMode, QPointer<frmConnect>> windows;
    return windows;
}

// The image key also decides what an item can do: IsOk accepts only "ok" items as the end of a
// connection, while "no" and "tree" items just give the tree its structure.
const QString kOk = QStringLiteral("ok");
const QString kNo = QStringLiteral("no");
const QString kTree = QStringLiteral("tree");

QIcon ImageIcon(const QString& key) {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (key == kOk) {
        p.setBrush(QColor(0, 160, 0));
        p.drawEllipse(1, 1, 10, 10);
    } else if (key == kNo) {
        p.setBrush(QColor(160, 160, 160));
        p.drawRect(2, 2, 8, 8);
    } else {
        p.setBrush(QColor(0, 90, 200));
        p.drawRect(1, 1, 10, 10);
    }
    return QIcon(pm);
}

// The tree is used only when parent is null, for a top-level item. The image key is stored under
// Qt::UserRole because IsOk reads it from there; the icon alone could not be asked.
QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, QTreeWidget* tree, const QString& text, const QString& image) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, text);
    item->setData(0, Qt::UserRole, image);
    item->setIcon(0, ImageIcon(image));
    return item;
}

// The loop stops at the item without a parent, so the root's text is left out: root, "Robot 1",
// "Output 3" gives "Robot 1\Output 3". The root itself and a null item give an empty string.
QString PathWithoutRoot(QTreeWidgetItem* item) {
    QStringList parts;
    for (QTreeWidgetItem* i = item; i && i->parent(); i = i->parent())
        parts.prepend(i->text(0));
    return parts.join('\\');
}

void SetBold(QTreeWidgetItem* item, bool bold) {
    QFont f = item->font(0);
    f.setBold(bold);
    item->setFont(0, f);
}

// Visits a parent before its children. The visitor may change an item's text or font, but must not
// delete it, since its children are read right after the visit.
void ForEachItem(QTreeWidget* tree, const std::function<void(QTreeWidgetItem*)>& visit) {
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* i) {
        visit(i);
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c));
    };
    for (int t = 0; t < tree->topLevelItemCount(); ++t)
        walk(tree->topLevelItem(t));
}

} // namespace

frmConnect::frmConnect(ConnectMode mode, MainWindowHost* main, QWidget* parent)
    : QMainWindow(parent), mode_(mode), main_(main) {
    setObjectName(QStringLiteral("frmConnect"));
    // Closing deletes the window, so whoever keeps a pointer to it needs a QPointer, as
    // OpenWindows does.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* labels = new QHBoxLayout;
    lblOuts = new QLabel(central);
    lblAccs = new QLabel(central);
    labels->addWidget(lblOuts, 1);
    labels->addWidget(lblAccs, 2);
    layout->addLayout(labels);
    auto* splitter = new QSplitter(Qt::Vertical, central);
    auto* trees = new QSplitter(Qt::Horizontal, splitter);
    tvwOuts = new QTreeWidget(trees);
    tvwAccs = new QTreeWidget(trees);
    for (QTreeWidget* t : {tvwOuts, tvwAccs}) t->setHeaderHidden(true);
    trees->setStretchFactor(0, 1);
    trees->setStretchFactor(1, 2);
    auto* bottom = new QWidget(splitter);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    lblCons = new QLabel(bottom);
    lstBox = new QTreeWidget(bottom);
    lstBox->setRootIsDecorated(false);
    lstBox->setColumnCount(3);
    lstBox->setContextMenuPolicy(Qt::CustomContextMenu);
    bottomLayout->addWidget(lblCons);
    bottomLayout->addWidget(lstBox);
    layout->addWidget(splitter, 1);
    // The trees take the stored share of the height ("Connect Divisor", at most 90 %).
    const int divisor = qBound(10, GetSetting(QStringLiteral("Options"), QStringLiteral("Connect Divisor"),
                                                   QStringLiteral("67"))
                                       .toInt(),
                               90);
    // The two numbers act as proportions, not pixels: the default of 67 gives the trees 67 parts
    // and the list 33, and the splitter scales them to the height it has.
    splitter->setSizes({divisor, 100 - divisor});
    connect(splitter, &QSplitter::splitterMoved, this, [splitter] {
        const QList<int> s = splitter->sizes();
        const int total = s.value(0) + s.value(1);
        // Both parts can be 0 high, which would divide by zero. Otherwise the trees' share is
        // stored in percent: heights of 300 and 100 save 75.
        if (total > 0)
            SaveSetting(QStringLiteral("Options"), QStringLiteral("Connect Divisor"),
                            QString::number(qMin(90, qRound(100.0 * s.value(0) / total))));
    });
    auto* buttons = new QHBoxLayout;
    cmdAdd = new QPushButton(Translate(QStringLiteral("Connect")), central);
    cmdRem = new QPushButton(Translate(QStringLiteral("Remove")), central);
    cmdOK = new QPushButton(Translate(QStringLiteral("OK")), central);
    buttons->addWidget(cmdAdd);
    buttons->addWidget(cmdRem);
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    setCentralWidget(central);
    // The menus come first because SetLabels writes the texts of mnuTable and mnuResponses. Both
    // trees must be filled before RefreshList, which looks up their items to make the connected
    // ones bold.
    BuildMenus();
    SetLabels();
    BuildOutputsTree();
    RebuildAccessoriesTree();
    RefreshList();
    cmdAdd->setEnabled(false);
    cmdRem->setEnabled(false);

    // The button connects without a question; the double-clicks in the trees pass true and ask
    // first.
    connect(cmdAdd, &QPushButton::clicked, this, [this] { ConnectSelected(false); });
    connect(cmdRem, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { close(); });
    // SynchronizeTrees goes first because it can move the selection in the other tree and in the
    // list, and EnableCommands judges by the selection it finds.
    connect(tvwOuts, &QTreeWidget::itemClicked, this, [this] {
        SynchronizeTrees(true);
        EnableCommands();
        ShowLabel(true);
    });
    connect(tvwAccs, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        PrepareDPUMenu(item);
        SynchronizeTrees(false);
        EnableCommands();
        ShowLabel(false);
    });
    connect(tvwOuts, &QTreeWidget::itemDoubleClicked, this, [this] { ConnectSelected(true); });
    connect(tvwAccs, &QTreeWidget::itemDoubleClicked, this, [this] { ConnectSelected(true); });
    connect(tvwAccs, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QTreeWidgetItem* item = tvwAccs->itemAt(p);
        if (!item) return;
        // The handlers of the DPU menu work on the tree's current item, so the item under the
        // pointer is made current before the menu opens.
        tvwAccs->setCurrentItem(item);
        PrepareDPUMenu(item);
        // The menu opens only for an object that takes DPU inputs. An item without a model object
        // gives null here.
        if (TakesDPUInputs(dynamic_cast<ModelObject*>(Target(item)))) mnuDPU->popup(tvwAccs->viewport()->mapToGlobal(p));
    });
    tvwAccs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstBox, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const int row = lstBox->indexOfTopLevelItem(item);
        if (row >= 0 && row < static_cast<int>(rows_.size())) {
            // Setting a current item in code does not emit itemClicked, so selecting both ends
            // here does not start SynchronizeTrees and the clicked row stays selected.
            SelectLeft(rows_[static_cast<std::size_t>(row)].from);
            SelectRight(rows_[static_cast<std::size_t>(row)].to);
            ShowLabel(true);
            ShowLabel(false);
        }
        cmdRem->setEnabled(true);
        EnableCommands();
    });
    connect(lstBox, &QTreeWidget::itemDoubleClicked, this, [this] { EditAction(); });
    // itemChanged also fires for changes made in code, such as a new text, font or check state;
    // filling_ tells RowChecked to ignore those made while the list is filled.
    connect(lstBox, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { RowChecked(item); });
    connect(lstBox, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The row under the pointer becomes current first, so that EnableCommands sets the
        // captions and states of the menu for that row.
        if (QTreeWidgetItem* item = lstBox->itemAt(p)) lstBox->setCurrentItem(item);
        EnableCommands();
        const QPoint global = lstBox->viewport()->mapToGlobal(p);
        if (mode_ != ConnectMode::Instruments) {
            mnuTools->popup(global);
        } else if (auto* instrument = InstrumentOfRow(SelectedRow())) {
            // The instrument's menu belongs to another window and is reached through a hook; while
            // the hook is empty a right-click opens nothing.
            if (gConnectInstrumentHooks().popupMenu) gConnectInstrumentHooks().popupMenu(*instrument, global);
        }
    });
    lstBox->header()->setSectionsClickable(true);
    connect(lstBox->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortListViewByColumn(lstBox, column); });
    RestoreFormPosition(this);
    // A restored size below 267 pixels in either direction is raised to at least 640 by 520, each
    // side on its own: 200 by 700 becomes 640 by 700.
    if (width() < 267 || height() < 267) resize(qMax(width(), 640), qMax(height(), 520));
    EnableCommands();
}

frmConnect::~frmConnect() = default;

void frmConnect::BuildMenus() {
    QMenu* file = menuBar()->addMenu(Translate(QStringLiteral("File")));
    mnuTable = file->addAction(QString(), this, [this] {
        ExportTable(mode_ == ConnectMode::Instruments ? TableKind::Instruments : TableKind::Connections,
                    mnuTable->text());
    });
    mnuResponses = file->addAction(Translate(QStringLiteral("Export Response Objects Table")), this,
                                   [this] { ExportTable(TableKind::ResponseObjects, mnuResponses->text()); });
    QMenu* view = menuBar()->addMenu(Translate(QStringLiteral("View")));
    // Works on the tree that has the keyboard focus and does nothing when neither has it. After
    // collapsing, the root is opened again so that its direct children stay in view.
    auto expand = [this](bool on) {
        QTreeWidget* tree = tvwOuts->hasFocus() ? tvwOuts : tvwAccs->hasFocus() ? tvwAccs : nullptr;
        if (!tree) return;
        on ? tree->expandAll() : tree->collapseAll();
        if (tree->topLevelItemCount()) {
            tree->expandItem(tree->topLevelItem(0));
            tree->setCurrentItem(tree->topLevelItem(0));
        }
        // The current item has moved to the root, so the selected row no longer matches the trees
        // and is given up.
        DeselectList();
        EnableCommands();
    };
    view->addAction(Translate(QStringLiteral("Expand all")), QKeySequence(QStringLiteral("Ctrl+A")), this,
                    [expand] { expand(true); });
    view->addAction(Translate(QStringLiteral("Contract All")), QKeySequence(QStringLiteral("Ctrl+Q")), this,
                    [expand] { expand(false); });
    // This menu is not put in the menu bar; it opens only as the popup of the connections list.
    mnuTools = new QMenu(Translate(QStringLiteral("Edit")), this);
    mnuChange = mnuTools->addAction(QString(), this, [this] { ChangeSelected(); });
    mnuAddOR = mnuTools->addAction(Translate(QStringLiteral("Add Response Object")), this, [this] { AddOutputResponse(); });
    mnuEditORS = mnuTools->addMenu(Translate(QStringLiteral("Edit Response Object")));
    mnuAction = mnuTools->addAction(Translate(QStringLiteral("Edit Action")), this, [this] { EditAction(); });
    mnuAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    // The action sits in a menu outside the menu bar, so it is also added to the window itself for
    // Ctrl+E to work while the popup is closed.
    addAction(mnuAction);
    mnuDPU = new QMenu(QStringLiteral("DPU"), this);
    mnuDPUinput = mnuDPU->addAction(Translate(QStringLiteral("DPU Input")), this, [this] {
        QTreeWidgetItem* item = tvwAccs->currentItem();
        // The nodes are written again only when AskDPUInput reports success; a null object is
        // passed on when no item is current.
        if (AskDPUInput(dynamic_cast<ModelObject*>(Target(item)), mnuDPUinput->text())) ShowDPUInputsOnNodes();
    });
    mnuRemove = mnuDPU->addMenu(Translate(QStringLiteral("Remove DPU Input")));
    QMenu* tools = menuBar()->addMenu(Translate(QStringLiteral("Tools")));
    mnuExportDPU = tools->addAction(Translate(QStringLiteral("Export DPU list")), this,
                                    [this] { ExportDPUList(mnuExportDPU->text()); });
    mnuImportDPU = tools->addAction(Translate(QStringLiteral("Import DPU list")), this, [this] {
        // A negative result leaves the nodes as they are; 0 and above has them written again.
        if (ImportDPUList(mnuImportDPU->text()) >= 0) ShowDPUInputsOnNodes();
    });
    tools->addSeparator();
    tools->addAction(Translate(QStringLiteral("Print/Save Whole Screen")), QKeySequence(QStringLiteral("Ctrl+F9")), this,
                     [] { mnuWhole_Click(); });
    tools->addAction(Translate(QStringLiteral("Print/Save Active Screen")), QKeySequence(QStringLiteral("F9")), this,
                     [this] { mnuCapture_Click(this); });
    QMenu* options = menuBar()->addMenu(Translate(QStringLiteral("Options")));
    mnuAsk = options->addAction(Translate(QStringLiteral("Ask for confirmation before deletions")));
    mnuAsk->setCheckable(true);
    // The stored state is read back: a user who switched the question off keeps it off.
    mnuAsk->setChecked(GetSetting(QStringLiteral("Menus"), QStringLiteral("mnuAsk"), QStringLiteral("1")) !=
                       QLatin1String("0"));
    connect(mnuAsk, &QAction::toggled, this, [](bool on) {
        SaveSetting(QStringLiteral("Menus"), QStringLiteral("mnuAsk"), on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    // Unlike the question before deletions, this choice is not stored: each new window starts with
    // the trees synchronized.
    mnuSynch = options->addAction(Translate(QStringLiteral("Synchronize Left and Right Tree")));
    mnuSynch->setCheckable(true);
    mnuSynch->setChecked(true);
}

void frmConnect::SetLabels() {
    const QString suffix = QStringLiteral(" (") + Translate(QStringLiteral("RED = Common")) + ')';
    // Takes the caption from the main menu's own entry, so the window and the menu read alike. The
    // '&' that marks the access key is removed, and the fallback text is used without a main
    // window or such an entry.
    auto mainCaption = [this](const QString& id, const QString& fallback) {
        QAction* a = main_ ? main_->Item(id) : nullptr;
        QString t = a ? a->text() : Translate(fallback);
        return t.remove('&');
    };
    QString cons;
    switch (mode_) {
    case ConnectMode::Outputs:
        setWindowTitle(mainCaption(QStringLiteral("mnuConnectOutputs"), QStringLiteral("Physical Output Connections")) +
                       suffix);
        lblOuts->setText(Translate(QStringLiteral("Outputs")));
        lblAccs->setText(Translate(QStringLiteral("Accessories")));
        cons = Translate(QStringLiteral("(Check to include in Basket Report)")) + ' ' +
               Translate(QStringLiteral("Made Connections"));
        break;
    case ConnectMode::Inputs:
        setWindowTitle(mainCaption(QStringLiteral("mnuConnectInputs"), QStringLiteral("Physical Input Connections")) +
                       suffix);
        lblOuts->setText(Translate(QStringLiteral("Inputs")));
        lblAccs->setText(Translate(QStringLiteral("Accessories")));
        cons = Translate(QStringLiteral("Made Connections"));
        break;
    case ConnectMode::Instruments:
        setWindowTitle(mainCaption(QStringLiteral("mnuConnectInstruments"), QStringLiteral("Instruments Summary")));
        lblOuts->setText(Translate(QStringLiteral("Instrument Bus")));
        lblAccs->setText(Translate(QStringLiteral("Instruments")));
        cons = Translate(QStringLiteral("(Check to have the instrument to generate alarms)")) + ' ' +
               Translate(QStringLiteral("Made Connections"));
        break;
    }
    lblCons->setText(cons);
    lstBox->setToolTip(mode_ == ConnectMode::Instruments ? QString() : Translate(QStringLiteral("Right-click for popup menu")));
    QString to = Translate(QStringLiteral("To"));
    // An empty translation is left alone, since it has no first character to raise.
    if (!to.isEmpty()) to[0] = to[0].toUpper();
    lstBox->setHeaderLabels({Translate(QStringLiteral("From")), to,
                             Translate(mode_ == ConnectMode::Instruments ? QStringLiteral("Instrument Data")
                                                                         : QStringLiteral("Action"))});
    mnuTable->setText(Translate(mode_ == ConnectMode::Instruments ? QStringLiteral("Export Instruments Table")
                                                                  : QStringLiteral("Export Connections Table")));
    // Response objects concern outputs only, so their export is hidden in the other two modes.
    mnuResponses->setVisible(mode_ == ConnectMode::Outputs);
}

void frmConnect::BuildOutputsTree() {
    tvwOuts->clear();
    for (auto it = targets_.begin(); it != targets_.end();)
        it = it->first->treeWidget() == tvwOuts || !it->first->treeWidget() ? targets_.erase(it) : std::next(it);
    const bool outputs = mode_ == ConnectMode::Outputs;
    QTreeWidgetItem* root = NewItem(nullptr, tvwOuts,
                                    Translate(mode_ == ConnectMode::Instruments ? QStringLiteral("Instruments")
                                                                                : ModeText(mode_)),
                                    kTree);
    if (mode_ == ConnectMode::Instruments) {
        // Here the left tree has three levels, the root, the panels and their buses. Only a bus
        // gets an entry in targets_ and the "ok" key, so a panel can never be one end of a
        // connection.
        for (clsPanel* panel : GetControlPanels()) {
            QTreeWidgetItem* p = NewItem(root, nullptr, panel->Text(), kNo);
            p->setExpanded(true);
            for (ModelObject* c : panel->Children())
                if (auto* bus = dynamic_cast<clsInstrumentsBus*>(c)) {
                    QTreeWidgetItem* b = NewItem(p, nullptr, bus->Text(), kOk);
                    targets_[b] = bus;
                    SetBold(b, bus->Connections.Count() > 0);
                }
        }
        root->setExpanded(true);
        return;
    }
    const QString word = Translate(outputs ? QStringLiteral("Output") : QStringLiteral("Input")) + ' ';
    const auto robots = gRobots.Objects();
    for (clsRobot* robot : robots) {
        QTreeWidgetItem* r = NewItem(root, nullptr, robot->Text(), kNo);
        // The branch of a lone robot starts open; with two or more robots they all start closed.
        r->setExpanded(robots.size() == 1);
        clsProgrammer* unit = robot->Programmer();
        // A robot without a programmer keeps its line in the tree but has nothing below it.
        if (!unit) continue;
        for (int i = 1; i <= gUnitIOs; ++i) {
            // Output and Input give pointers of different types; the casts bring them to the
            // common base that the conditional operator needs and targets_ stores.
            WeakTarget* io = outputs ? static_cast<WeakTarget*>(unit->Output(i)) : static_cast<WeakTarget*>(unit->Input(i));
            // A missing output or input is passed over without renumbering the rest: if number 3
            // is absent, 2 is followed by 4.
            if (!io) continue;
            targets_[NewItem(r, nullptr, word + QString::number(i), kOk)] = io;
        }
    }
    for (clsIOModule* m : PanelIOModules()) {
        QTreeWidgetItem* mi =
            NewItem(root, nullptr, Translate(QStringLiteral("External Module")) + ' ' + QString::number(m->id), kNo);
        // The label shows IONumberOf for the object and not k, which counts only within this
        // module.
        for (int k = 1; k <= clsIOModule::kIOs; ++k) {
            WeakTarget* io = outputs ? static_cast<WeakTarget*>(m->Output(k)) : static_cast<WeakTarget*>(m->Input(k));
            if (!io) continue;
            QTreeWidgetItem* item = NewItem(mi, nullptr, word + QString::number(IONumberOf(io)), kOk);
            item->setForeground(0, kCommonColor);
            targets_[item] = io;
        }
    }
    root->setExpanded(true);
}

void frmConnect::RebuildAccessoriesTree() {
    tvwAccs->clear();
    for (auto it = targets_.begin(); it != targets_.end();)
        it = it->first->treeWidget() == tvwAccs || !it->first->treeWidget() ? targets_.erase(it) : std::next(it);
    ModelObject* root = gInstallation;
    if (!root) return;
    static const QStringList kLeftOut{QStringLiteral("Maintenance"), QStringLiteral("Instruments Bus"),
                                      QStringLiteral("Liquid"), QStringLiteral("Master Basket")};
    // Names the class that can be connected on the right side. Inputs mode does not use it,
    // because there every object below the root qualifies.
    const QString target = mode_ == ConnectMode::Outputs ? QStringLiteral("Accessory") : QStringLiteral("Instrument");
    std::function<void(ModelObject*, QTreeWidgetItem*)> add = [&](ModelObject* node, QTreeWidgetItem* parent) {
        // Returning before the children are reached leaves out the whole branch below such an
        // object, not just the object itself.
        if (kLeftOut.contains(node->ClassName())) return;
        // The root has no parent and is therefore never connectable, in whichever mode.
        const bool ok = parent && (mode_ == ConnectMode::Inputs || node->ClassName() == target);
        QTreeWidgetItem* item = NewItem(parent, parent ? nullptr : tvwAccs, node->Text(), parent ? (ok ? kOk : kNo) : kTree);
        targets_[item] = node;
        // Opens all ancestors of a connectable item, so each of them is in view at the start while
        // branches without one stay closed.
        if (ok)
            for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
                p->setExpanded(true);
        for (ModelObject* c : node->Children())
            add(c, item);
    };
    // A null parent marks the root: it becomes the top-level item and gets the "tree" image.
    add(root, nullptr);
    if (tvwAccs->topLevelItemCount()) tvwAccs->setCurrentItem(tvwAccs->topLevelItem(0));
    if (mode_ == ConnectMode::Inputs) ShowDPUInputsOnNodes();
}

// Rewrites the text and colour of every object below the root from its present DPU keys. Black is
// set explicitly, so a node whose last key was removed loses the colour it had before.
void frmConnect::ShowDPUInputsOnNodes() {
    ForEachItem(tvwAccs, [this](QTreeWidgetItem* item) {
        auto* node = dynamic_cast<ModelObject*>(Target(item));
        if (!node || !item->parent()) return;
        const bool has = !KeysOfNode(node).isEmpty();
        item->setText(0, NodeTextWithDPUs(node));
        item->setForeground(0, has ? kCommonColor : QColor(Qt::black));
    });
}

void frmConnect::RefreshList() {
    // Filling the list emits itemChanged for each item. Without this flag RowChecked would take
    // those changes for the user's and write them back to the model.
    filling_ = true;
    lstBox->clear();
    CollectResponseObjects();
    rows_ = ConnectionRows(mode_);
    // The list items are added in the order of rows_, so that a list index can be used as an index
    // into rows_.
    for (const ConnectionListRow& r : rows_) {
        auto* item = new QTreeWidgetItem(lstBox, {r.fromText, r.toText, r.actionText});
        // Only rows that carry a check get a box.
        if (r.hasCheck) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, r.checked ? Qt::Checked : Qt::Unchecked);
        }
        for (int c = 0; c < 3; ++c) {
            if (r.color.isValid()) item->setForeground(c, r.color);
            QFont f = item->font(c);
            f.setBold(r.bold);
            item->setFont(c, f);
        }
    }
    // All bold marks are taken off before the new ones are set; otherwise the ends of a removed
    // connection would stay bold. SynchronizeTrees relies on bold meaning "connected".
    for (QTreeWidget* t : {tvwOuts, tvwAccs})
        ForEachItem(t, [](QTreeWidgetItem* i) { SetBold(i, false); });
    for (const ConnectionListRow& r : rows_) {
        if (!SourceIsConnected(mode_, r.from)) continue;
        if (QTreeWidgetItem* left = FindItem(tvwOuts, r.from)) SetBold(left, true);
        for (WeakTarget* o : ConnectedObjects(mode_, r.from))
            if (QTreeWidgetItem* right = FindItem(tvwAccs, o)) SetBold(right, true);
    }
    filling_ = false;
    // The refreshed list starts without a selection, so a caller that wants to keep its row must
    // note the number before and call SelectList afterwards.
    DeselectList();
}

// Passes the user's tick on to the model and keeps what the model answers. rows_ stores the answer
// and not the wish, so it agrees with the box even when the change was refused.
void frmConnect::RowChecked(QTreeWidgetItem* item) {
    if (filling_) return;
    const int row = lstBox->indexOfTopLevelItem(item);
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    ConnectionListRow& r = rows_[static_cast<std::size_t>(row)];
    const bool wanted = item->checkState(0) == Qt::Checked;
    const bool shown = SetRowChecked(r, wanted);
    r.checked = shown;
    if (shown != wanted) {
        // Setting the box back emits itemChanged again; the flag stops that from coming in here a
        // second time.
        filling_ = true;
        item->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
    }
}

// Gives -1 when nothing is selected. The current item alone is not enough, because in Qt an item
// can stay current after its selection was cleared.
int frmConnect::SelectedRow() const {
    QTreeWidgetItem* item = lstBox->currentItem();
    if (!item || !item->isSelected()) return -1;
    return lstBox->indexOfTopLevelItem(item);
}

// A row outside the list is ignored and the present selection stays, so callers may pass a number
// noted before the list was refreshed.
void frmConnect::SelectList(int row) {
    if (row < 0 || row >= lstBox->topLevelItemCount()) return;
    QTreeWidgetItem* item = lstBox->topLevelItem(row);
    lstBox->setCurrentItem(item);
    item->setSelected(true);
    lstBox->scrollToItem(item);
    cmdRem->setEnabled(true);
}

void frmConnect::DeselectList() {
    lstBox->clearSelection();
    lstBox->setCurrentItem(nullptr);
    cmdRem->setEnabled(false);
}

// Selects the first row that joins exactly these two objects and tells whether there was one;
// without a match the selection is untouched.
bool frmConnect::SelectListByObject(const WeakTarget* source, const WeakTarget* target) {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].from == source && rows_[i].to == target) {
            SelectList(static_cast<int>(i));
            return true;
        }
    return false;
}

// Looks through the whole tree and keeps the first match in tree order. The cost grows with the
// tree, as each item is also looked up in targets_.
QTreeWidgetItem* frmConnect::FindItem(QTreeWidget* tree, const WeakTarget* target) const {
    QTreeWidgetItem* found = nullptr;
    ForEachItem(tree, [&](QTreeWidgetItem* i) {
        if (!found && Target(i) == target) found = i;
    });
    return found;
}

// Null for an item that stands for no model object, such as a robot's line on the left, and for a
// null item. Callers can therefore pass currentItem() directly and test only the result.
WeakTarget* frmConnect::Target(QTreeWidgetItem* item) const {
    auto it = targets_.find(item);
    return it == targets_.end() ? nullptr : it->second;
}

bool frmConnect::IsOk(QTreeWidgetItem* item) const {
    return item && item->data(0, Qt::UserRole).toString() == kOk;
}

// False when the source has no item in the tree; the current item then stays as it was.
bool frmConnect::SelectLeft(const WeakTarget* source) {
    QTreeWidgetItem* item = FindItem(tvwOuts, source);
    if (!item) return false;
    tvwOuts->setCurrentItem(item);
    tvwOuts->scrollToItem(item);
    return true;
}

bool frmConnect::SelectRight(const WeakTarget* target) {
    QTreeWidgetItem* item = FindItem(tvwAccs, target);
    if (!item) return false;
    tvwAccs->setCurrentItem(item);
    tvwAccs->scrollToItem(item);
    return true;
}

void frmConnect::ShowLabel(bool left) {
    QTreeWidget* tree = left ? tvwOuts : tvwAccs;
    QLabel* label = left ? lblOuts : lblAccs;
    const QString title = left ? (mode_ == ConnectMode::Instruments ? QStringLiteral("Instrument Bus")
                                  : mode_ == ConnectMode::Outputs   ? QStringLiteral("Outputs")
                                                                    : QStringLiteral("Inputs"))
                               : (mode_ == ConnectMode::Instruments ? QStringLiteral("Instruments")
                                                                    : QStringLiteral("Accessories"));
    QTreeWidgetItem* item = tree->currentItem();
    // Joins the title and the path of the current item, for example "Outputs: Robot 1\Output 3".
    // Without a current item the title stands alone.
    label->setText(Translate(title) + (item ? QStringLiteral(": ") + PathWithoutRoot(item) : QString()));
}

// Carries a click in one tree over to the other tree and the list. Of several connections the
// first row decides: an output in rows 4 and 7 has both partners named in the notice, but row 4
// and its partner are selected.
void frmConnect::SynchronizeTrees(bool fromLeft) {
    if (!mnuSynch->isChecked()) return;
    QTreeWidget* clicked = fromLeft ? tvwOuts : tvwAccs;
    QTreeWidget* other = fromLeft ? tvwAccs : tvwOuts;
    QTreeWidgetItem* source = clicked->currentItem();
    // An item that is not bold has no connection to follow, so the other tree and the list keep
    // their selection.
    if (!source || !source->font(0).bold()) return;
    WeakTarget* object = Target(source);
    std::vector<QTreeWidgetItem*> collected;
    int firstRow = -1;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const ConnectionListRow& r = rows_[i];
        if ((fromLeft ? r.from : r.to) != object) continue;
        // A row counts only when its other end has an item in the other tree, so firstRow and the
        // first collected item belong to the same connection.
        if (QTreeWidgetItem* counterpart = FindItem(other, fromLeft ? r.to : r.from)) {
            collected.push_back(counterpart);
            if (firstRow < 0) firstRow = static_cast<int>(i);
        }
    }
    if (collected.size() > 1) {
        QString text = Translate(QStringLiteral("Multiple Connections")) + QStringLiteral("\n\n") + source->text(0) +
                       QStringLiteral(" -> ") + '\n';
        for (QTreeWidgetItem* c : collected)
            text += '\n' + (fromLeft && c->parent() ? c->parent()->text(0) + QStringLiteral(", ") + c->text(0)
                                                    : !fromLeft && c->parent()
                                                          ? c->parent()->text(0) + QStringLiteral(", ") + c->text(0)
                                                          : c->text(0));
        text += QStringLiteral("\n\n") + Translate(QStringLiteral("The first connection has been selected"));
        // The status bar has one line, so simplified() turns the line breaks into spaces;
        // lastNotice keeps the text with its breaks.
        statusBar()->showMessage(text.simplified(), 8000);
        lastNotice = text;
    }
    if (!collected.empty()) {
        other->setCurrentItem(collected.front());
        other->scrollToItem(collected.front());
    }
    if (firstRow >= 0)
        SelectList(firstRow);
    else
        DeselectList();
    ShowLabel(!fromLeft);
}

// Sets buttons and menus from the current tree items and the selected row alone, so it can be
// called again after any change. Code that moves the selection without a click has to call it
// itself, since only the click handlers do so.
void frmConnect::EnableCommands() {
    QTreeWidgetItem* left = tvwOuts->currentItem();
    QTreeWidgetItem* right = tvwAccs->currentItem();
    // Connecting needs an item marked "ok" on both sides; ConnectSelected reads this button's
    // state as its own permission.
    cmdAdd->setEnabled(IsOk(left) && IsOk(right));
    const bool outputs = mode_ == ConnectMode::Outputs;
    mnuAddOR->setEnabled(outputs);
    mnuEditORS->setEnabled(outputs);
    // The submenu is built anew at each call, because its entries belong to the accessory now
    // selected on the right.
    mnuEditORS->clear();
    if (outputs && IsOk(right)) {
        if (auto* acc = dynamic_cast<clsAccessory*>(Target(right))) {
            mnuEditORS->addAction(ResponseMenuHeader())->setEnabled(false);
            for (const auto& [k, text] : ResponseMenuItems(*acc)) {
                const int index = k;
                mnuEditORS->addAction(text, this, [this, acc, index] {
                    // The response objects are read again at the moment of the click and the index
                    // is checked against them, as their number may have changed since the menu was
                    // built. Menu numbers start at 1, so entry 1 is ros[0].
                    const auto ros = acc->ResponseObjects();
                    if (index < 1 || index > static_cast<int>(ros.size())) return;
                    const auto outs = acc->Outputs();
                    if (outs.empty()) return;
                    EditOutputResponse(outs.front(), ros[static_cast<std::size_t>(index - 1)]);
                });
            }
            // With a source chosen on the left, the submenu is usable only if the accessory has a
            // response object to edit.
            if (IsOk(left)) mnuEditORS->setEnabled(!acc->ResponseObjects().empty());
        }
    }
    mnuAction->setEnabled(IsOk(left));
    mnuResponses->setVisible(outputs);
    const int row = SelectedRow();
    mnuChange->setVisible(mode_ != ConnectMode::Instruments);
    if (row >= 0 && row < static_cast<int>(rows_.size()) && mode_ != ConnectMode::Instruments)
        mnuChange->setText(ChangeCaption(mode_, rows_[static_cast<std::size_t>(row)]));
    else
        mnuChange->setText(Translate(mode_ == ConnectMode::Inputs ? QStringLiteral("Change Input")
                                                                  : QStringLiteral("Change Output")));
    // SelectedRow gives -1 for no selection, so row 0 must count as selected.
    mnuChange->setEnabled(row >= 0);
    cmdRem->setEnabled(row >= 0);
    if (mode_ == ConnectMode::Instruments && right && main_) main_->EnableControls();
}

// Joins the two current tree items after checking that the pair is allowed and new. With ask set
// the user must agree first.
void frmConnect::ConnectSelected(bool ask) {
    // Brings cmdAdd up to date with the present selection before its state is used as the test
    // below.
    EnableCommands();
    QTreeWidgetItem* left = tvwOuts->currentItem();
    QTreeWidgetItem* right = tvwAccs->currentItem();
    if (!cmdAdd->isEnabled() || !left || !right) return;
    WeakTarget* l = Target(left);
    auto* r = dynamic_cast<ModelObject*>(Target(right));
    if (!l || !r) return;
    const QString pair = (left->parent() ? left->parent()->text(0) : QString()) + QStringLiteral(", ") + left->text(0) +
                         QStringLiteral(" > ") + right->text(0);
    // A pair that already has a row is refused with a notice, so the same connection is not made
    // twice.
    for (const ConnectionListRow& row : rows_)
        if (row.from == l && row.to == r) {
            statusBar()->showMessage(pair + QStringLiteral(" - ") + Translate(QStringLiteral("The connection already exists")),
                                     5000);
            lastNotice = pair + '\n' + Translate(QStringLiteral("The connection already exists"));
            return;
        }
    if (ask && MsgBox(pair, MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Do you want to connect?")) !=
                   MsgResult::Yes)
        return;
    // When the connection was not made, the list and the selection stay as they are.
    if (!ConnectPair(mode_, l, r)) return;
    RefreshList();
    // This selects the first row of the object on the right, which may be an older connection. The
    // new row is therefore selected after it, and EditAction then works on the new one.
    SynchronizeTrees(false);
    if (SelectListByObject(l, r)) EditAction();
    EnableCommands();
}

// Deletes the selected connection, after a question if the option asks for one, and selects a
// neighbouring row so that several can be removed in turn.
void frmConnect::RemoveSelected() {
    int row = SelectedRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // A copy, so the connection's data does not depend on rows_ while the model is being changed.
    const ConnectionListRow r = rows_[static_cast<std::size_t>(row)];
    const QString text = r.fromText + QStringLiteral(" > ") + r.toText + '\n' + Translate(QStringLiteral("Delete?"));
    if (mnuAsk->isChecked() && MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, text) != MsgResult::Yes) return;
    // After the last row is gone its number would lie past the end, so the one above is chosen: of
    // 5 rows, row 4 leads to row 3. For a single row this gives -1 and nothing is selected.
    if (row == static_cast<int>(rows_.size()) - 1) --row;
    if (!RemoveConnection(mode_, r)) return;
    RefreshList();
    if (row >= 0) SelectList(row);
    EnableCommands();
}

// Null for a row outside the list and for a row whose target is not an instrument, as in the other
// modes.
clsInstrument* frmConnect::InstrumentOfRow(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return dynamic_cast<clsInstrument*>(rows_[static_cast<std::size_t>(row)].to);
}

// The hooks are empty until the owner of the instrument windows fills them, so each one is tested
// before it is called.
ConnectInstrumentHooks& gConnectInstrumentHooks() {
    static ConnectInstrumentHooks hooks;
    return hooks;
}

// In Instruments mode this opens the instrument of the selected row. In the other modes it edits
// the action of the row's source in a dialog and changes nothing if the dialog is cancelled.
void frmConnect::EditAction() {
    const int row = SelectedRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // A reference on purpose: the new action text is written into rows_ at the end.
    ConnectionListRow& r = rows_[static_cast<std::size_t>(row)];
    if (mode_ == ConnectMode::Instruments) {
        auto* instrument = InstrumentOfRow(row);
        if (instrument && gConnectInstrumentHooks().openInstrument) {
            gConnectInstrumentHooks().openInstrument(*instrument, this);
            return;
        }
        // Without an instrument or a hook to open it, the list is only refreshed; the refresh
        // clears the selection, so the row is selected again.
        RefreshList();
        SelectList(row);
        return;
    }
    if (!mnuAction->isEnabled() || !CanEditWiring()) return;
    frmIOaction dialog(this);
    dialog.Mode = ModeText(mode_);
    // The source is either an output or an input; the cast that fits tells where the present
    // action is read, and the dialog starts with it.
    auto* out = dynamic_cast<OutputBase*>(r.from);
    auto* in = dynamic_cast<InputBase*>(r.from);
    dialog.Action = out ? out->Action : in ? in->Action : QString();
    dialog.FillActionList();
    QTreeWidgetItem* left = tvwOuts->currentItem();
    dialog.setWindowTitle(dialog.windowTitle() + ' ' + (left ? left->text(0) : QString()));
    if (dialog.exec() != QDialog::Accepted) return;
    SetSourceAction(r.from, dialog.Action);
    // The cell and rows_ are updated together instead of refilling the list, which would drop the
    // selection.
    if (QTreeWidgetItem* item = lstBox->topLevelItem(row)) item->setText(2, TranslateMake(dialog.Action, true));
    r.actionText = TranslateMake(dialog.Action, true);
}

void frmConnect::ChangeSelected() {
    const int row = SelectedRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) return;
    // A copy is needed here: RefreshList replaces rows_, and r is still compared with the new rows
    // afterwards.
    const ConnectionListRow r = rows_[static_cast<std::size_t>(row)];
    if (!ChangeConnection(mode_, r, rows_, ChangeCaption(mode_, r))) return;
    RefreshList();
    // The target stays the same while its source changes, so the search is for the first row that
    // reaches this target from another source.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].to == r.to && rows_[i].from != r.from) {
            SelectList(static_cast<int>(i));
            SelectRight(r.to);
            SynchronizeTrees(false);
            break;
        }
}

// Adds a response object to the accessory on the right and opens its editor. The output comes from
// the selected row of the list, while the left tree only has to have a current item.
void frmConnect::AddOutputResponse() {
    QTreeWidgetItem* left = tvwOuts->currentItem();
    QTreeWidgetItem* right = tvwAccs->currentItem();
    const int row = SelectedRow();
    if (!left || !IsOk(right) || row < 0 || !CanEditWiring()) return;
    auto* acc = dynamic_cast<clsAccessory*>(Target(right));
    auto* out = dynamic_cast<OutputBase*>(rows_[static_cast<std::size_t>(row)].from);
    if (!acc || !out) return;
    auto made = NewUserResponseObject(out, acc);
    // The plain pointer is taken before the move, because made is empty afterwards. From then on
    // the accessory owns the object.
    clsResponseObject* ro = made.get();
    acc->AddResponseObject(std::move(made));
    EditOutputResponse(out, ro);
}

// Needs a response object that already has a parent, which is why AddOutputResponse hands it to
// the accessory before calling this.
void frmConnect::EditOutputResponse(OutputBase* output, clsResponseObject* ro) {
    if (!output || !ro || !ro->Parent.get()) return;
    const int row = SelectedRow();
    frmOutputResponse editor(ro, true, this);
    editor.exec();
    // An editor that ends without a current response object means that it is to go, so it is
    // removed from the model; ro must not be used after this.
    if (!editor.CurrentIRO) RemoveUserResponseObject(ro);
    RefreshList();
    if (row >= 0) SelectList(row);
}

// Fills the submenu with the DPU keys of one object. It has to run for the clicked item before the
// menu opens, or the keys of the item before it would be offered.
void frmConnect::PrepareDPUMenu(QTreeWidgetItem* item) {
    mnuRemove->clear();
    auto* node = dynamic_cast<ModelObject*>(Target(item));
    const QStringList ids = TakesDPUInputs(node) ? KeysOfNode(node) : QStringList();
    for (const QString& id : ids)
        mnuRemove->addAction(id, this, [this, id] {
            if (RemoveDPUInput(id)) ShowDPUInputsOnNodes();
        });
    // Hides the whole submenu when the object has no key to remove.
    mnuRemove->menuAction()->setVisible(!ids.isEmpty());
}

void frmConnect::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter: close(); return;
    case Qt::Key_F1:
        ShowHelpTopic(mode_ == ConnectMode::Outputs  ? QStringLiteral("outputs connections.htm")
                      : mode_ == ConnectMode::Inputs ? QStringLiteral("inputs connections.htm")
                                                     : QStringLiteral("Instruments Connections.htm"));
        return;
    case Qt::Key_Delete:
        // Delete removes a connection only while the list has the focus; elsewhere in the window
        // the key is taken and does nothing.
        if (lstBox->hasFocus() && cmdRem->isEnabled()) RemoveSelected();
        return;
    default: break;
    }
    if (event->modifiers() == Qt::ControlModifier && main_) {
        // Returns at once because the command may lead to ShowConnections, which deletes this very
        // window when its own mode is asked for. Nothing of the window may be used after the call.
        if (event->key() == Qt::Key_I) return main_->RunCommand(QStringLiteral("mnuConnectInputs"));
        if (event->key() == Qt::Key_O) return main_->RunCommand(QStringLiteral("mnuConnectOutputs"));
        if (event->key() == Qt::Key_W) return main_->RunCommand(QStringLiteral("mnuConnectInstruments"));
    }
    QMainWindow::keyPressEvent(event);
}

void frmConnect::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this);
    if (main_) main_->activateWindow();
    QMainWindow::closeEvent(event);
}

// Null both for a mode never opened and for one whose window has since been closed.
frmConnect* OpenConnectionsWindow(ConnectMode mode) {
    auto it = OpenWindows().find(mode);
    return it == OpenWindows().end() ? nullptr : it->second.data();
}

// Opens a fresh window for the mode, so its trees and list are read from the present model; an
// open one of the same mode is replaced and not merely raised.
frmConnect* ShowConnections(ConnectMode mode, MainWindowHost* main) {
    if (frmConnect* open = OpenConnectionsWindow(mode)) {
        // close() runs closeEvent, which saves the position that the new window restores. With
        // WA_DeleteOnClose the deletion would wait for the event loop, so the old window is
        // deleted here before its successor is made.
        open->close();
        delete open;
    }
    auto* window = new frmConnect(mode, main, main);
    window->setWindowFlag(Qt::Window);
    OpenWindows()[mode] = window;
    window->show();
    return window;
}

// Call once at the start, with a main window that outlives the commands and hooks, since they keep
// a plain pointer to it.
void AttachConnections(MainWindowHost& main) {
    MainWindowHost* m = &main;
    auto open = [m](ConnectMode mode) {
        // With an empty object tree there is nothing to connect, so no window opens.
        if (gNodes().Count() == 0) return;
        ShowConnections(mode, m);
    };
    main.SetCommand(QStringLiteral("mnuIOSConnections"), [m] {
        if (!gInstallation) return;
        QAction* a = m->Item(QStringLiteral("mnuIOSConnections"));
        // The caption is copied before the '&' is removed, which leaves the menu's own text as it
        // is.
        const QString caption = a ? QString(a->text()).remove('&') : QString();
        IOSConnections(true, false, caption);
        m->EnableControls();
    });
    main.SetCommand(QStringLiteral("mnuConnectOutputs"), [open] { open(ConnectMode::Outputs); });
    main.SetCommand(QStringLiteral("mnuConnectInputs"), [open] { open(ConnectMode::Inputs); });
    main.SetCommand(QStringLiteral("mnuConnectInstruments"), [open] { open(ConnectMode::Instruments); });
    main.SetCommand(QStringLiteral("mnuTestOutputs"), [] { mnuTestOutputs_Click(); });
    gClearInstallationHooks().clearUserDefinedIOActions = [] { ClearUserDefinedActions(); };
    // The structure report lists the rows of the connections list in each mode.
    gStructureReportSource().connections = [](const QString& mode) {
        // The rows are collected for the mode asked for, so no connections window needs to be open
        // for the report.
        std::vector<ConnectionRow> rows;
        for (const ConnectionListRow& r : ConnectionRows(ModeFromText(mode)))
            rows.push_back({r.fromText, r.toText, r.actionText});
        return rows;
    };
    WiringHooks& hooks = gWiringHooks();
    hooks.repaint = [m] { m->repaint(); };
    hooks.waitWithoutYielding = [](int ms) {
        // The test shows the outputs on for a moment; the window is not usable meanwhile.
        // The moment is measured on the scheduler, whose clock may be a virtual one.
        const std::uint32_t start = gScheduler().Now();
        while (gScheduler().Now() - start < static_cast<std::uint32_t>(ms)) {
            // Painting and timers go on during the wait, while clicks and keys are held back, so
            // the user cannot start another command in the middle of the test.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            gScheduler().Sleep(10);
        }
    };
}

// Enters each hook under a readable name. A hook added to either group shows up in this list only
// if it gets its own line here.
void ListConnectionHooks(HookList& list) {
    const WiringHooks& hooks = gWiringHooks();
    list.Add("Wiring.waitWithoutYielding", hooks.waitWithoutYielding);
    list.Add("Wiring.repaint", hooks.repaint);
    list.Add("Wiring.resetTreeIcons", hooks.resetTreeIcons);
    list.Add("Connect.openInstrument", gConnectInstrumentHooks().openInstrument);
    list.Add("Connect.popupMenu", gConnectInstrumentHooks().popupMenu);
}

} // namespace orbel
