/*
 * Builds the main window from the menu and panel tables and runs what its menus, keys and status
 * panels ask for. A menu click reaches RunCommand through Triggered, a call from the program
 * through Click; RunCommand handles three numbered arrays itself and looks other ids up among the
 * commands given to SetCommand. Keys and panel clicks come in by the application-wide eventFilter.
 * EnableControls works the other way: it gathers the running state, has the rules work out a
 * FrameState and writes that onto the window. Items, tags and panels are found by id, so the
 * tables are built before anything is applied to them.
 */
#include "app/windows/frmMain.h"

#include "app/FileCommands.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/HelpToolsMenu.h"
#include "editors/GraphicShapes.h"
#include "app/windows/OptionMenus.h"
#include "shell/windows/frmHelp.h"
#include "app/windows/frmSettings.h"

#include "generator/ProgrammerVersions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "shell/Folders.h"
#include "shell/HelpService.h"
#include "shell/MainMenuTree.h"
#include "shell/RecentFiles.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "shell/UserSettings.h"
#include "shell/VersionText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColor>
#include <QDate>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QEvent>
#include <QSizePolicy>
#include <QStatusBar>
#include <QTime>
#include <algorithm>
#include <set>

namespace orbel {

namespace {

// The window that gMainWindow hands out: set first thing in the constructor, null again once that
// window is destroyed.
frmMain* mainWindow = nullptr;

// The enabled state the menu states gave a submenu, kept on its action.
constexpr const char* kRuleEnabled = "ruleEnabled";

// The array name of an id: "mnuRecent(3)" gives "mnuRecent", an id without a parenthesis comes
// back whole.
QString NameOf(const QString& id) {
    const qsizetype paren = id.indexOf('(');
    return paren > 0 ? id.left(paren) : id;
}

// The number in an array id: for "mnuRecent(3)" the part after the parenthesis is "3)", and
// dropping the last character leaves 3. An id without a parenthesis gives -1, which no array
// element has.
int IndexOf(const QString& id) {
    const qsizetype paren = id.indexOf('(');
    return paren > 0 ? id.mid(paren + 1).chopped(1).toInt() : -1;
}

// The status bar at least its classic height, and as high as its panels' texts ask: the
// simulation's hint in "Source" has three lines. A panel's new text makes the bar measure its
// panels anew, but the window would go on giving it the height it had; its minimum height
// follows what it now needs, so the window lays it out anew (and lower again after).
class PanelsStatusBar : public QStatusBar {
public:
    static constexpr int kClassicHeight = 32;
    explicit PanelsStatusBar(QWidget* parent) : QStatusBar(parent) {
        // As the window's own status bar: its panels never widen the window.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumHeight(kClassicHeight);
    }

protected:
    // The base class handles the event first, so that sizeHint already reflects the panels' new
    // texts. The height is set only when it differs; once it has settled, a further layout request
    // changes nothing and starts no new round of layout.
    bool event(QEvent* e) override {
        const bool handled = QStatusBar::event(e);
        if (e->type() == QEvent::LayoutRequest) {
            const int needed = std::max(kClassicHeight, sizeHint().height());
            if (needed != minimumHeight()) setMinimumHeight(needed);
        }
        return handled;
    }
};

} // namespace

frmMain* gMainWindow() {
    return mainWindow;
}

frmMain::frmMain(QWidget* parent) : MainWindowHost(parent) {
    // Set before the rest of the set-up, so that code called from this constructor already finds
    // the window through gMainWindow.
    mainWindow = this;
    // The file commands show and hide the tree window through the window, whose showTree
    // the installation views fill.
    gFileCommands().hooks.showTree = [this](bool show) {
        // The member is read when the hook is called, not now, so the tree window may be attached
        // after this constructor; until then the call does nothing.
        if (showTree) showTree(show);
    };
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orbel Logger"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    resize(881, 588);
    move(29, 57);

    picBox_ = new QWidget(this);
    picBox_->setObjectName(QStringLiteral("picBox"));
    setCentralWidget(picBox_);
    imgSplash_ = new QLabel(picBox_);
    imgSplash_->setObjectName(QStringLiteral("imgSplash"));
    lblDebug_ = new QLabel(QStringLiteral("Debug"), this);
    lblDebug_->setObjectName(QStringLiteral("lblDebug"));
    lblDebug_->setStyleSheet(QStringLiteral("background: red; color: white;"));
    lblDebug_->setFont(QFont(QStringLiteral("Verdana"), 12));
    lblDebug_->hide();
    cmdDebug_ = new QPushButton(QStringLiteral("START DEBUG"), this);
    cmdDebug_->setObjectName(QStringLiteral("cmdDebug"));
    cmdDebug_->setStyleSheet(QStringLiteral("background: red;"));
    cmdDebug_->hide();

    BuildMenus();
    BuildStatusBar();
    // The commands go in before the first pass over the menu states, because ApplyFrameState
    // disables an item that has no command.
    AttachOwnCommands();

    // The window's own set-up at load.
    Menu("mnuView")->menuAction()->setVisible(false);
    Menu("mnuInstrument")->menuAction()->setVisible(false);
    LoadOptions();
    // The language items get only their tags here; their visible texts come from the
    // TranslateMenus call that follows, so the two must stay in this order.
    LoadLanguageMenu();
    TranslateMenus(false);
    // After the translation, because this sets captions of its own, the chosen version among them,
    // which TranslateMenus would overwrite with the plain translated tags.
    SetControls();
    RestoreFormPosition(this);
    RefreshCaption();
    UpdateRecentMenus();
    Guard("default looks", [] {
        DefaultImages();
        DefaultColors();
        DefaultActivationColors();
    });
    // The validation item shows when error trapping is off or when the marker file lies in the
    // installation folder.
    const bool validation =
        !gTrapErrors || QFileInfo::exists(InstallationPath() + QStringLiteral("/OrbelValidate.txt"));
    Item("mnuValidation")->setVisible(validation);
    // Kept so that a later frame state with restoreIcon can put this icon back.
    myIcon_ = windowIcon();

    // On the application rather than on the window, so that keys are seen whichever child has the
    // focus and the panel labels, which have no click signal, can answer the mouse.
    qApp->installEventFilter(this);
}

// A stored "0" turns the tips off; with nothing stored the default "1" shows them. After a help
// page, the tip hangs on the page's destroyed signal, so hiding the page is not enough. This
// window is the connection's context, so the link is dropped if the window goes first.
void frmMain::ShowTipsAtStart(bool afterHelpPage) {
    if (GetSetting(QStringLiteral("Options"), QStringLiteral("ShowTips"), QStringLiteral("1")).trimmed() == "0")
        return;
    const auto show = [this] { Guard("tips", [this] { mnuTips_Click(this); }); };
    if (!afterHelpPage) return show();
    // One window at a time, never one under the other: the page the start showed (the Quick
    // Tour of a first login) is read first. In the program's own help window the tip follows
    // once the page is closed; a page in the desktop's browser stands over the program's
    // windows where nothing here can see it close, so the page comes instead of the tip.
    if (QWidget* page = ShownHelpPageWindow()) connect(page, &QObject::destroyed, this, show);
}

frmMain::~frmMain() {
    qApp->removeEventFilter(this);
    // The pointer and the hook are cleared only while they belong to this window, so that
    // destroying an older one does not cut off its successor.
    if (mainWindow == this) {
        mainWindow = nullptr;
        gFileCommands().hooks.showTree = nullptr;
    }
}

// Turns the flat table into menus in two passes. The first collects the ids that others name as
// parent, as these become a QMenu and the rest plain actions. The second creates them in table
// order, so a parent must stand before its children: menus_.at throws for a parent not yet made.
void frmMain::BuildMenus() {
    std::set<QString> parents;
    for (const MenuDef& d : MainMenuTree())
        if (!d.parent.isEmpty()) parents.insert(d.parent);
    for (const MenuDef& d : MainMenuTree()) {
        QMenu* container = d.parent.isEmpty() ? nullptr : menus_.at(d.parent);
        // An entry without an id is a separator. It needs a parent, since there is no container to
        // add it to on the menu bar.
        if (d.id.isEmpty()) {
            container->addSeparator();
            continue;
        }
        // The caption as designed is kept as the key for translation; the visible text changes
        // with the language and cannot serve for that.
        tags_[d.id] = d.caption;
        if (parents.count(d.id)) {
            QMenu* menu = container ? container->addMenu(d.caption) : menuBar()->addMenu(d.caption);
            menu->setObjectName(d.id);
            menu->menuAction()->setObjectName(d.id);
            // Starts as true, so that a popup menu counts as enabled until a frame state says
            // otherwise.
            menu->menuAction()->setProperty(kRuleEnabled, true);
            menus_[d.id] = menu;
            actions_[d.id] = menu->menuAction();
            continue;
        }
        QAction* a = container ? container->addAction(d.caption) : menuBar()->addAction(d.caption);
        a->setObjectName(d.id);
        a->setCheckable(d.checkable);
        a->setChecked(d.checked);
        a->setVisible(!d.hidden);
        if (!d.shortcut.isEmpty()) a->setShortcut(QKeySequence(d.shortcut, QKeySequence::PortableText));
        actions_[d.id] = a;
        // The action carries its id as object name, so one handler serves all items, those added
        // later by RebuildArray included.
        connect(a, &QAction::triggered, this, [this, a] { Triggered(a); });
    }
}

void frmMain::BuildStatusBar() {
    // At least its classic height; a panel's text of several lines (the simulation's hint in
    // "Source") makes it taller, so that no line is cut.
    setStatusBar(new PanelsStatusBar(this));
    statusBar()->setSizeGripEnabled(false);
    for (const PanelDef& p : MainStatusPanels()) {
        auto* label = new QLabel(p.text, this);
        label->setObjectName(p.key);
        // The designed text stays in the "tag" property, from which TranslateMenus makes the
        // label's text again in another language.
        label->setProperty("tag", p.text);
        label->setToolTip(p.text);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMargin(2);
        // "Source" has stretch 1 and takes the width the other panels leave; these keep the width
        // of their text.
        statusBar()->addWidget(label, p.key == "Source" ? 1 : 0);
        panels_[p.key] = label;
    }
    // Without this mark TranslateMenus would put the designed captions over the running date and
    // time.
    panels_["Date"]->setProperty("tag", "NoTrans");
    panels_["Clock"]->setProperty("tag", "NoTrans");
    // Every second: the clock read without a conversion to local time (LocalClock), and each
    // panel given its text only when that has changed (the date once a day, or with the
    // language's format).
    auto tick = [this, date = panels_["Date"], clock = panels_["Clock"], shownDate = QDate(),
                 shownLocale = QLocale::c(), shownTime = QTime()]() mutable {
        const LocalClock::Reading now = localClock_.Now(); // one read: date and clock agree at midnight
        const QLocale locale;
        if (now.date != shownDate || locale != shownLocale) {
            shownDate = now.date;
            shownLocale = locale;
            date->setText(locale.toString(now.date, QLocale::ShortFormat));
        }
        // Milliseconds are cut off, so two ticks that fall in the same second compare equal and
        // leave the label alone.
        const QTime second(now.time.hour(), now.time.minute(), now.time.second());
        if (second != shownTime) {
            shownTime = second;
            // "HH:mm:ss", written digit by digit.
            QString text(8, QLatin1Char(':'));
            for (const auto& [at, value] : {std::pair{0, second.hour()}, std::pair{3, second.minute()},
                                            std::pair{6, second.second()}}) {
                // The text starts as eight colons and the digits overwrite six of them. For
                // 09:05:30 the hour puts 0 and 9 at places 0 and 1, the minute 0 and 5 at 3 and 4,
                // the second 3 and 0 at 6 and 7; the colons at 2 and 5 stay.
                text[at] = QLatin1Char(static_cast<char>('0' + value / 10));
                text[at + 1] = QLatin1Char(static_cast<char>('0' + value % 10));
            }
            clock->setText(text);
        }
    };
    // Run once by hand, so that the panels are filled before the first second has passed. The
    // timer then gets a copy of the lambda with the values already shown.
    tick();
    clock_ = std::make_unique<Timer>(tick);
    clock_->SetInterval(1000);
    clock_->SetEnabled(true);
}

void frmMain::AttachOwnCommands() {
    SetCommand("mnuExit", [this] { ExitProgram(); });
    SetCommand("mnuLogin", [this] {
        // Three outcomes: the program is to end, a database is there and the login runs on it, or
        // neither. In the last case no login takes place, and the panel and menus are just brought
        // up to date with the present operator.
        MasterDatabaseOpen master = OpenMasterDatabase();
        if (master.endProgram) {
            QApplication::exit(1);
            return;
        }
        if (master.db) {
            MasterOperatorTable operators(std::move(master.db));
            LoginOperator(operators);
        }
        Panel("Operator")->setText(' ' + gOperator);
        EnableControls();
    });
    SetCommand("mnuEnter", [this] {
        ToggleSupervisorMode(SupervisorPasswordVerifier());
        // The check mark follows the mode itself, not the click, so it stays right when the toggle
        // did not take place.
        Item("mnuEnter")->setChecked(gSupervisorMode != 0);
        activateWindow();
        EnableControls();
    });
    for (const QString& option : kOptionMenus) {
        if (option == "mnuMarkTransfer") continue; // the graphic's command
        SetCommand(option, [this, option] {
            QAction* a = Item(option);
            // Toggled before the hooks are called, because they are given the item's new check
            // state.
            ToggleMenuOption(a);
            if (option == "mnuShowMaintenances" && onShowMaintenanceObjects)
                onShowMaintenanceObjects(a->isChecked());
            if (option == "mnuShowMessages" && onShowRobotMessages) onShowRobotMessages(a->isChecked());
        });
    }
    // Help and Tools commands of the shell's own windows and helpers.
    SetCommand("mnuHelpContents", [this] {
        if (onHelpTopic) onHelpTopic(QString());
    });
    SetCommand("mnuOperatorsQuick", [] { mnuOperatorsQuick_Click(); });
    SetCommand("mnuTips", [this] { mnuTips_Click(this); });
    SetCommand("mnuSymbols", [this] { mnuSymbols_Click(this); });
    SetCommand("mnuSettings", [this] { ShowProjectSettings(this); });
    SetCommand("mnuAbout", [this] { mnuAbout_Click(this); });
    SetCommand("mnuShortcuts", [this] { mnuShortcuts_Click(this); });
    SetCommand("mnuAllShortcuts",
               [] { mnuAllShortcuts_Click(FrameInputsFromRunningState().installationExists); });
    SetCommand("mnuWhole", [] { mnuWhole_Click(); });
    SetCommand("mnuCapture", [this] { mnuCapture_Click(this); });
    SetCommand("mnuStructure", [] { mnuStructure_Click(); });
    SetCommand("mnuDisappeared", [this] { mnuDisappeared_Click(Item("mnuDisappeared")->text()); });
}

QAction* frmMain::Item(const QString& id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* frmMain::Menu(const QString& id) const {
    auto it = menus_.find(id);
    return it == menus_.end() ? nullptr : it->second;
}

QLabel* frmMain::Panel(const QString& key) const {
    auto it = panels_.find(key);
    return it == panels_.end() ? nullptr : it->second;
}

// Replaces a command set earlier under the same id. An empty function counts as no command, both
// here in the map and for HasCommand.
void frmMain::SetCommand(const QString& id, std::function<void()> command) {
    commands_[id] = std::move(command);
}

bool frmMain::HasCommand(const QString& id) const {
    const QString name = NameOf(id);
    // These three arrays are handled by name in RunCommand and never looked up in commands_. A
    // further array handled there must be named here too, or ApplyFrameState disables its items.
    if (name == "mnuRecent" || name == "mnuLanguage" || name == "mnuUsedVersion") return true;
    auto it = commands_.find(id);
    return it != commands_.end() && it->second;
}

// The ids that a click can run: submenus open but do nothing themselves, so they are left out.
QStringList frmMain::CommandItems() const {
    QStringList out;
    for (const auto& [id, action] : actions_)
        if (!action->menu() && !action->isSeparator()) out << id;
    return out;
}

QString frmMain::Tag(const QString& id) const {
    auto it = tags_.find(id);
    return it == tags_.end() ? QString() : it->second;
}

// Looks for the language by its tag, which does not change with the display language, and ignores
// case. A match takes the full path of ChangeLanguage; a language without a menu item is only set
// on the translator, with no retranslation or saving here.
void frmMain::SelectLanguage(const QString& language) {
    for (int i = 1; Item(MenuArrayId("mnuLanguage", i)); ++i)
        if (tags_[MenuArrayId("mnuLanguage", i)].compare(language, Qt::CaseInsensitive) == 0) {
            ChangeLanguage(i);
            return;
        }
    if (gTranslator) gTranslator->SetCurrentLanguage(language);
}

// The mark is put back before the command runs, so the command sees the state from before the
// click and decides itself. setChecked emits toggled, not triggered, so this does not come back
// here.
void frmMain::Triggered(QAction* action) {
    // Check marks are the commands' to set, as in the classic menus: undo Qt's own flip.
    if (action->isCheckable()) action->setChecked(!action->isChecked());
    // Qt triggers enabled items only, by the menu or by their key.
    RunCommand(action->objectName());
}

// Tells whether a user could choose the item now, and if not fills why, which may be null. It
// checks the item and then each menu above it, and the first hidden or disabled step gives the
// reason.
bool frmMain::Offered(const QString& id, QString* why) const {
    const auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return false;
    };
    QAction* item = Item(id);
    if (!item) return refuse(QStringLiteral("there is no such item"));
    // From the item up through the menus that hold it to the menu bar.
    for (QAction* step = item; step;) {
        const QString name = step->objectName();
        const bool self = step == item;
        // The Edit and Instrument menus are hidden on the bar: they pop up on the graphic.
        const bool graphicPopup = name == "mnuView" || name == "mnuInstrument";
        if (!step->isVisible() && !graphicPopup)
            return refuse(self ? QStringLiteral("it is hidden")
                               : QStringLiteral("its menu %1 is hidden").arg(name));
        // Qt reports a hidden action as disabled, so for the two popup menus the state is read
        // from the property that ApplyFrameState keeps.
        if (graphicPopup ? !step->property(kRuleEnabled).toBool() : !step->isEnabled())
            return refuse(self ? QStringLiteral("it is disabled")
                               : QStringLiteral("its menu %1 is disabled").arg(name));
        // The menu that holds this step, if any. A top menu's action belongs to the menu bar,
        // which is no QMenu, so holder stays null and the loop ends there.
        QMenu* holder = nullptr;
        for (QObject* o : step->associatedObjects())
            if ((holder = qobject_cast<QMenu*>(o))) break;
        step = holder ? holder->menuAction() : nullptr;
    }
    return true;
}

// A click made by the program, under the same conditions as one by the user. True means that the
// command was run, not that it succeeded; a refusal is reported with its reason. An unknown id has
// no caption, so the report shows an empty one.
bool frmMain::Click(const QString& id) {
    QString why;
    if (!Offered(id, &why)) {
        const QAction* item = Item(id);
        ReportRefusedClick(QStringLiteral("A click on %1 (\"%2\") was refused: %3.")
                               .arg(id, item ? item->text() : QString(), why));
        return false;
    }
    RunCommand(id);
    return true;
}

void frmMain::RunCommand(const QString& id) {
    const QString name = NameOf(id);
    const int index = IndexOf(id);
    Guard(id.toUtf8().constData(), [&] {
        if (name == "mnuRecent") {
            // The rebuild can remove the very item whose click is being handled, which is why
            // RebuildArray deletes old items later and not at once. The caption is refreshed
            // whether or not the file was opened.
            if (OpenRecentFile(index, Item(id)->text())) UpdateRecentMenus();
            RefreshCaption();
            return;
        }
        if (name == "mnuLanguage") {
            QAction* a = Item(id);
            if (index == 0 || !gTranslator) return;
            // Taken before the change, because the question below shows both names, as in "English
            // > German".
            const QString oldLanguage = gTranslator->CurrentLanguage();
            // Choosing the language already in use ends here, without closing the help window or
            // asking about the objects.
            if (a->text() == Translate(oldLanguage)) return;
            ChangeLanguage(index);
            const QString newLanguage = gTranslator->CurrentLanguage();
            // The help window is rebuilt in the new language when next asked for.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (dynamic_cast<frmHelp*>(w)) w->close();
            if (InstallationLoaded() &&
                MsgBox(Translate(QStringLiteral("Rename all Objects?")), MsgButtons::YesNo, MsgIcon::Question,
                       oldLanguage + QStringLiteral(" > ") + newLanguage, 2) == MsgResult::Yes &&
                onRenameAllObjects)
                onRenameAllObjects();
            return;
        }
        if (name == "mnuUsedVersion") {
            mnuUsedVersion_Click(index);
            return;
        }
        auto it = commands_.find(id);
        if (it != commands_.end() && it->second) it->second();
    });
}

// --- states ------------------------------------------------------------------------------

void frmMain::EnableControls() {
    // Array items are counted up to the first missing number: with mnuRecent(1) to mnuRecent(4)
    // present, recent is 4. Item 0 is not counted.
    int recent = 0, ports = 0;
    while (Item(MenuArrayId("mnuRecent", recent + 1)))
        ++recent;
    while (Item(MenuArrayId("mnuPort", ports + 1)))
        ++ports;
    FrameInputs in = FrameInputsFromRunningState();
    // The panel's frame is itself the state: sunken means pressed in. SetControls raises it at the
    // start, before its own call that leads here.
    in.instrumentsPanelInset = Panel("Instruments")->frameShadow() == QFrame::Sunken;
    in.acceptMoreThanOneBasket = Item("mnuAcceptMoreThanOneBasket")->isChecked();
    for (int i = 1; Item(MenuArrayId("mnuClosePort", i)); ++i)
        in.anyPortClosed = in.anyPortClosed || Item(MenuArrayId("mnuClosePort", i))->isChecked();
    // The free function with the rules, qualified because the plain name would find this method.
    ApplyFrameState(orbel::EnableControls(in, {recent, ports}));
    menusRecomputed();
    // Takes one override cursor off Qt's stack; with none set it does nothing.
    QApplication::restoreOverrideCursor();
}

// Writes a computed state onto the window. The fields are optional, and one that is not set leaves
// the control as it is, so a state may describe just a part. Ids without an item or panel are
// passed over.
void frmMain::ApplyFrameState(const FrameState& st) {
    for (const auto& [id, s] : st.items) {
        QAction* a = Item(id);
        if (!a) continue;
        if (s.enabled) a->setEnabled(*s.enabled);
        // A hidden action reads as disabled: the graphic's popups, hidden on the bar, keep
        // the state their rule gives beside it.
        if (s.enabled && a->menu()) a->setProperty(kRuleEnabled, *s.enabled);
        if (s.visible) a->setVisible(*s.visible);
        if (s.checked) a->setChecked(*s.checked);
        if (s.caption) a->setText(*s.caption);
    }
    mSimulationInSourceRun = st.simulationInSourceRun;
    if (st.restoreIcon) setWindowIcon(myIcon_);
    if (st.positionNodeLightRed && onSelectedNodeBackground)
        onSelectedNodeBackground(*st.positionNodeLightRed ? QColor(255, 200, 200) : QColor(Qt::white));
    for (const auto& [key, s] : st.panels) {
        QLabel* p = Panel(key);
        if (!p) continue;
        if (s.enabled) p->setEnabled(*s.enabled);
        if (s.visible) p->setVisible(*s.visible);
        if (s.text) p->setText(*s.text);
    }
    if (st.statusBarVisible) statusBar()->setVisible(*st.statusBarVisible);
    if (st.debugLabelVisible) {
        lblDebug_->setVisible(*st.debugLabelVisible);
        if (*st.debugLabelVisible) lblDebug_->setText(st.debugLabelText);
    }
    if (st.barcodeReaderVisibility)
        SaveSetting(QStringLiteral("Reports"), QStringLiteral("Barcode Reader"),
                    *st.barcodeReaderVisibility ? QStringLiteral("-1") : QStringLiteral("0"));
    // One rotation-time item per robot; without robots the designed item stands alone.
    const auto& rotations = st.rotationItems;
    // The designed item counts as the first robot's, so one less is added: three robots give count
    // 2 and items 1 to 3. With none, the size is turned to int before 1 is taken off, giving -1
    // and so 0, where an unsigned size would wrap; item 1 then gets its designed caption back,
    // enabled.
    RebuildArray("mnuRotationTime", "mnuSpecial", std::max(0, static_cast<int>(rotations.size()) - 1),
                 [&](QAction* a, int i) {
                     const bool robot = i <= static_cast<int>(rotations.size());
                     a->setText(robot ? rotations[static_cast<size_t>(i - 1)].first
                                      : Translate(tags_["mnuRotationTime(1)"]));
                     a->setEnabled(!robot || rotations[static_cast<size_t>(i - 1)].second);
                 });
    // Cleared before the value menus are worked out, since they read these flags.
    if (st.resetConfigFlags) gConfigFlags = 0;
    UpdateValueMenus();
    // An item that would do nothing is never offered.
    for (const auto& [id, a] : actions_)
        if (!a->menu() && !HasCommand(id)) a->setEnabled(false);
}

// Replaces the elements of a menu array after its designed first one. With a first element 0,
// count is the number of items added and that element is not filled; with a first element 1, it is
// filled as number 1 and count more follow it. The parent menu and the first element must exist.
// Fill is called with the element's number, so callers read their lists at i - 1.
void frmMain::RebuildArray(const QString& name, const QString& parent, int count,
                           const std::function<void(QAction*, int)>& fill) {
    QMenu* menu = Menu(parent);
    // The designed first element (index 0, or 1 for arrays that start at 1) stays.
    const int first = Item(MenuArrayId(name, 0)) ? 0 : 1;
    for (int i = first + 1; Item(MenuArrayId(name, i)); ++i) {
        QAction* old = Item(MenuArrayId(name, i));
        actions_.erase(MenuArrayId(name, i));
        menu->removeAction(old);
        // Deleted only when control is back in the event loop: the rebuild may run inside this
        // action's own triggered signal.
        old->deleteLater();
    }
    QAction* anchor = Item(MenuArrayId(name, first));
    if (first == 1 && count >= 0) fill(anchor, 1);
    // Taken after the old items are gone and not refreshed below: each new item goes before the
    // same follower of the anchor, so they end up in rising order. If the anchor is the last item,
    // before is null and they are appended.
    const QList<QAction*> all = menu->actions();
    qsizetype at = all.indexOf(anchor);
    for (int i = first + 1; i <= first + count; ++i) {
        const QString id = MenuArrayId(name, i);
        auto* a = new QAction(menu);
        // Named before fill is called, as LoadLanguageMenu finds the tag's key through the object
        // name.
        a->setObjectName(id);
        a->setCheckable(anchor->isCheckable());
        QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
        menu->insertAction(before, a);
        actions_[id] = a;
        fill(a, i);
        connect(a, &QAction::triggered, this, [this, a] { Triggered(a); });
    }
}

void frmMain::SetControls() {
    Panel("X")->hide();
    Panel("Y")->hide();
    statusBar()->show();
    for (const char* key : {"Start", "Instruments"})
        Panel(QString::fromLatin1(key))->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Menu("mnuInstrument")->menuAction()->setVisible(false);
    // The version list depends on the programmer files found and on whether the product folder has
    // a "Codes" folder.
    const SetControlsResult r = orbel::SetControls(
        gProgrammerVersionFiles, QFileInfo(ProductFolder() + QStringLiteral("/Codes")).isDir());
    for (const auto& [id, caption] : r.captions)
        if (QAction* a = Item(id)) a->setText(caption);
    Item("mnuUsedVersion(0)")->setVisible(true);
    RebuildArray("mnuUsedVersion", "mnuUseVersion", static_cast<int>(r.versionItems.size()),
                 [&](QAction* a, int i) {
                     a->setText(r.versionItems[i - 1]);
                     a->setVisible(true);
                 });
    // Needs the items rebuilt above, since it checks one of them and takes its text. It also runs
    // a full EnableControls.
    if (r.chosenVersion > 0) mnuUsedVersion_Click(r.chosenVersion);
    // Set last, so that the menu pass started by the choice above cannot change it again.
    Item("mnuUsedVersion(0)")->setVisible(r.showNoVersionItem);
}

void frmMain::mnuUsedVersion_Click(int index) {
    // The items act as one group: index 2 checks element 2 and clears the others. An index without
    // an item clears them all and changes nothing else.
    for (int i = 0; QAction* a = Item(MenuArrayId("mnuUsedVersion", i)); ++i)
        a->setChecked(i == index);
    QAction* chosen = Item(MenuArrayId("mnuUsedVersion", index));
    if (!chosen) return;
    // Built from the designed caption each time, not from the present text, so that a second
    // choice does not add another " = " to the first.
    Item("mnuUseVersion")
        ->setText(Translate(tags_["mnuUseVersion"]) + QStringLiteral(" = ") + chosen->text());
    // The one version choice: flags, the unit's counts and the configured flags, which show.
    SelectProgrammerVersion(chosen->text());
    Item("mnuCF")->setVisible(true);
    EnableControls();
}

// Collects the globals, check marks and present captions into one input, lets the free function
// work out the captions and writes them back. It runs at the end of each ApplyFrameState and after
// a language change.
void frmMain::UpdateValueMenus() {
    ValueMenuInputs in;
    in.logger = gLoggerRunning != 0;
    for (const char* id : {"mnuLidsResponseTime", "mnuExternalLiftoutResponseTime",
                           "mnuExtLiftoutImmersionTime", "mnuChainStepTime", "mnuSprayRampTime"})
        in.currentCaptions[QString::fromLatin1(id)] = Item(QString::fromLatin1(id))->text();
    for (const char* array : {"mnuCheckUS", "mnuPosWidths"})
        for (int i = 0; QAction* a = Item(MenuArrayId(QString::fromLatin1(array), i)); ++i)
            if (a->isChecked()) {
                (QString::fromLatin1(array) == "mnuCheckUS" ? in.checkedCheckUS : in.checkedPosWidths) =
                    a->text();
                break;
            }
    in.twipsPerPixelX = kTwipsPerPixel; // the scale the graphic is drawn at
    in.configOutputs = gConfigOutputs;
    in.configInputs = gConfigInputs;
    in.configFlags = gConfigFlags;
    for (int i = 0; i < 6; ++i)
        in.graphicsLayout[static_cast<size_t>(i)] = GraphicsLayout(i);
    // An invalid time is not passed on, so the input keeps its default instead of an empty text.
    if (gDefaultResidenceTime.isValid()) in.defaultResidenceTime = gDefaultResidenceTime.toString("HH:mm:ss");
    in.lineDivisor = gLineDivisor;
    in.margin = gMargin;
    // Called after the fields above are filled, so the hook can add to them or replace them.
    if (valueInputs) valueInputs(in);
    const ValueMenuResult r = orbel::UpdateValueMenus(in);
    for (const auto& [id, caption] : r.captions)
        if (QAction* a = Item(id)) a->setText(caption);
    if (r.checkMargin)
        if (QAction* a = Item(MenuArrayId("mnuMargin", *r.checkMargin))) a->setChecked(true);
    Panel("Start")->setText(r.startPanelText);
}

void frmMain::UpdateRecentMenus() {
    const QStringList files = UpdateRecentFiles();
    RebuildArray("mnuRecent", "mnuFile", static_cast<int>(files.size()),
                 [&](QAction* a, int i) { a->setText(RecentCaption(i - 1, files[i - 1])); });
    // Element 0 stands in for an empty list and disappears as soon as there is a file.
    Item("mnuRecent(0)")->setVisible(files.isEmpty());
}

void frmMain::RefreshCaption() {
    setWindowTitle(MainWindowCaption(VersionText(true, false, true)));
}

void frmMain::LoadOptions() {
    for (const QString& option : kOptionMenus)
        ReadMenuOption(Item(option));
}

// Without a translator the list is empty and the current language is taken as English. The tags
// set here are what SelectLanguage and ChangeLanguage later compare and look up.
void frmMain::LoadLanguageMenu() {
    QStringList languages;
    QString current = QStringLiteral("English");
    if (gTranslator) {
        languages = gTranslator->Languages();
        current = gTranslator->CurrentLanguage();
    }
    const LanguageMenu m = orbel::LoadLanguageMenu(languages, current);
    tags_["mnuLanguage(0)"] = m.item0Tag;
    RebuildArray("mnuLanguage", "mnuLanguages", static_cast<int>(m.items.size()), [&](QAction* a, int i) {
        const LanguageItem& item = m.items[static_cast<size_t>(i - 1)];
        tags_[a->objectName()] = item.tag;
        a->setCheckable(true);
        a->setChecked(item.checked);
    });
    Item("mnuLanguage(0)")->setVisible(m.showItem0);
}

// Changes the language and everything that shows it. The translator is switched first, because the
// captions made after it are translated through it. Element 0 is no language and is ignored.
void frmMain::ChangeLanguage(int index) {
    if (index == 0) return;
    // The marks are set before the early returns, so they show the chosen element even when the
    // language turns out to be the current one.
    for (int i = 1; QAction* a = Item(MenuArrayId("mnuLanguage", i)); ++i)
        a->setChecked(i == index);
    const QString language = tags_[MenuArrayId("mnuLanguage", index)];
    if (language.isEmpty() || !gTranslator) return;
    if (language.compare(gTranslator->CurrentLanguage(), Qt::CaseInsensitive) == 0) return;
    gTranslator->SetCurrentLanguage(language);
    SaveSetting(QStringLiteral("Menus"), QStringLiteral("CurrentLanguage"), language);
    TranslateMenus(true);
    // After TranslateMenus, since these captions carry values that a plain translation does not
    // know.
    UpdateValueMenus();
    if (onPortMenus) onPortMenus();
    if (onLanguageChanged) onLanguageChanged();
    // The status panels that show state (the operator, Supervisor Mode) are made again in
    // the new language, not left with their translated captions.
    EnableControls();
}

// At the start the texts come straight from the tags. On a change, RetranslatedCaption also sees
// the present text and may give nothing, which leaves the caption alone. Items without a tag are
// passed over; RebuildArray itself writes none.
void frmMain::TranslateMenus(bool languageChange) {
    for (auto& [id, action] : actions_) {
        auto tag = tags_.find(id);
        if (tag == tags_.end()) continue;
        if (!languageChange) {
            action->setText(Translate(tag->second));
            continue;
        }
        Guard("ChangeLanguage", [&] {
            if (auto caption = RetranslatedCaption(id, tag->second, action->text()))
                action->setText(*caption);
        });
    }
    for (auto& [key, label] : panels_) {
        const QString tag = label->property("tag").toString();
        if (tag != "NoTrans" && !tag.isEmpty()) label->setText(Translate(tag));
    }
}

// --- keys and exit -----------------------------------------------------------------------

void frmMain::ClickIfAllowed(const QString& id) {
    // A key does what its menu item does, and only when the item may be chosen: an operator
    // does not move objects the menus keep to Supervisor Mode.
    QAction* a = Item(id);
    if (a && a->isEnabled() && a->isVisible()) RunCommand(id);
}

// True means that the key is used up and goes no further. Some keys are used up even if nothing
// happens, such as Ctrl+Shift+F11 while its item is disabled.
bool frmMain::HandleKey(QKeyEvent* key) {
    // Other modifiers are dropped, so that arrows on the numeric keypad, which carry one of their
    // own, work like the others.
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Escape:
        ExitProgram();
        return true;
    case Qt::Key_F11:
    case Qt::Key_F12:
        if (ctrl && shift) {
            ClickIfAllowed(key->key() == Qt::Key_F11 ? QStringLiteral("mnuSmallerIns")
                                                     : QStringLiteral("mnuLargerIns"));
            return true;
        }
        return false;
    case Qt::Key_F1:
        if (ctrl && shift) return false;
        if (onHelpTopic) onHelpTopic(QString());
        return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (!ctrl) return false;
        if (onTwipCurrentObject) {
            // The hook takes numbers, not Qt's key values: Ctrl+Left arrives as 37, Ctrl+Down as
            // 40. The lookup cannot miss, since the case labels are the same four keys.
            static const std::map<int, int> codes = {
                {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40}};
            onTwipCurrentObject(codes.at(key->key()));
        }
        return true;
    case Qt::Key_F:
        // Ctrl alone: with Shift or Alt held as well, the key passes on.
        if (mods != Qt::ControlModifier) return false;
        ClickIfAllowed(QStringLiteral("mnuFixed"));
        return true;
    default:
        return false;
    }
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys typed in a dialog or other window are left to it, and an open popup keeps its own,
        // so Escape closes a menu and does not end the program. The cast also skips the native
        // window object, which gets the key before the widget does.
        if (w && w->window() == this && !QApplication::activePopupWidget() &&
            HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // The release is acted on but not used up; it goes on to the label as usual. A disabled
        // panel does not answer.
        if (watched == Panel("Start") && Panel("Start")->isEnabled() && onStartPanel) onStartPanel();
        if (watched == Panel("Instruments") && Panel("Instruments")->isEnabled() && onInstrumentsPanel)
            onInstrumentsPanel();
    }
    return MainWindowHost::eventFilter(watched, event);
}

void frmMain::ExitProgram() {
    if (!ExitCommand(*this)) return;
    // Set before close, so that closeEvent does not ask again what ExitCommand has already
    // settled.
    leaving_ = true;
    close();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The question is asked only when the window system closes the window, as by its close box,
    // and not after ExitProgram or a close from code. A true answer from QueryUnload keeps the
    // window open.
    if (!leaving_ && event->spontaneous() && QueryUnload(UnloadCause::CloseBox, *this)) {
        event->ignore();
        return;
    }
    // From here on every failure is passed over: the program ends.
    Guard("unload", [&] { onUnload(); });
    Guard("placement", [&] { SaveFormPosition(this); });
    gHelpHooks().showProgress = nullptr;
    // Hidden first and closed in a second round, so that the windows leave the screen before any
    // of them does its closing work. The second round also reaches those that were not visible.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->hide();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this) w->close();
    event->accept();
    // Asked for outright, so that the end does not depend on Qt noticing that the last window has
    // closed.
    QApplication::quit();
}

void frmMain::resizeEvent(QResizeEvent* event) {
    MainWindowHost::resizeEvent(event);
    Guard("Form_Resize", [&] {
        // Half the spare room on each side: a 400 wide splash in an 880 wide box goes to x = 240.
        // A splash larger than the box gets a negative offset and is cut evenly on both sides.
        imgSplash_->move((picBox_->width() - imgSplash_->width()) / 2,
                         (picBox_->height() - imgSplash_->height()) / 2);
        const int bar = statusBar()->height();
        // The debug label lies over the status bar and the button just above it: at a height of
        // 588 with a bar of 32, the label starts at 556, and a button 24 high at 532.
        lblDebug_->setGeometry(0, height() - bar, width(), bar);
        cmdDebug_->move(0, height() - bar - cmdDebug_->height());
    });
}

bool frmMain::SimulateInstrumentsChecked() {
    return Item("mnuSimulateInstruments")->isChecked();
}
void frmMain::ToggleSimulateInstruments() {
    // Goes through the item itself, so it takes the same way as a user's click and does nothing
    // while the item is disabled.
    Item("mnuSimulateInstruments")->trigger();
}
void frmMain::BringSimulationToFront() {
    if (bringSimulationToFront) bringSimulationToFront();
}
void frmMain::ClickStartPanel() {
    // Calls the hook directly, without the enabled check that eventFilter makes for a mouse click.
    if (onStartPanel) onStartPanel();
}
bool frmMain::InstallationLoaded() {
    // Judged by the nodes of the model: an installation without any counts as not loaded, and
    // RunCommand then does not ask about renaming.
    return gNodes().Count() > 0;
}
MsgResult frmMain::AskSaveChanges() {
    // With no hook set nobody is asked, and the answer is No.
    return askSaveChanges ? askSaveChanges() : MsgResult::No;
}

} // namespace orbel
