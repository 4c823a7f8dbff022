/*
 * Shows alarms in a checkable list where ticking a row acknowledges its alarm, and connects this
 * and the related windows to the main menu and the alarm hooks. LoadAlarms rebuilds the list from
 * Collection() and the two hide options; the toggles, both refresh commands and the reload hook
 * all end there. While the code itself changes items, filling_ is set so that the change is not
 * taken for the operator's tick. One shared window is tracked by a guarded pointer, and reopening
 * it closes the old one first. Positions and column layout are stored in closeEvent and read back
 * by the next window.
 */
#include "records/windows/AlarmWindows.h"

#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "platform/SettingsStore.h"
#include "records/AlarmList.h"
#include "records/BasketRecord.h"
#include "records/Interventions.h"
#include "records/ListExport.h"
#include "records/windows/BasketWindows.h"
#include "records/windows/InterventionWindows.h"
#include "shell/DateTimeText.h"
#include "shell/HelpService.h"
#include "shell/HookStatus.h"
#include "shell/ShellGlobals.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmReport.h"
#include "shell/windows/frmShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

namespace orbel {

namespace {

// Section of the hide and flash options; the column order and widths are kept under "Alarms" and
// "Alarms widths".
const QString kSection = QStringLiteral("frmAlarms");
constexpr int kTwip = 15; // twips per pixel

QColor RgbColor(int rgb) {
    // Red is in the lowest byte and blue in the third: 0x0000FF gives QColor(255, 0, 0), the
    // reverse of Qt's own QRgb order.
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

bool StoredCheck(const QString& key, int defaultValue) {
    return GetSettingNumber(kSection, key, defaultValue) != 0;
}

QPointer<frmAlarms>& SharedWindow() {
    // The window deletes itself on close, and QPointer then turns null by itself, so a window
    // closed by the operator needs no clearing here.
    static QPointer<frmAlarms> window;
    return window;
}

} // namespace

frmAlarms::frmAlarms(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmAlarms"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    lstBox = new QTreeWidget(central);
    lstBox->setObjectName(QStringLiteral("lstBox"));
    lstBox->setRootIsDecorated(false);
    lstBox->setColumnCount(static_cast<int>(kAlarmColumns.size()));
    lstBox->header()->setSectionsMovable(true);
    lstBox->header()->setSectionsClickable(true);
    cmdAck = new QPushButton(central);
    cmdRefresh = new QPushButton(central);
    cmdClose = new QPushButton(central);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    mnuSaveAs = file->addAction(QStringLiteral("Save As"));
    mnuSaveAs->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    mnuExit = file->addAction(QStringLiteral("Exit"));
    mnuExit->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    QMenu* options = menuBar()->addMenu(QStringLiteral("Options"));
    mnuFlash = options->addAction(QStringLiteral("Flash"));
    mnuHideRes = options->addAction(QStringLiteral("Hide Resetted"));
    mnuHideRes->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    mnuHideAck = options->addAction(QStringLiteral("Hide Acknowledged"));
    mnuHideAck->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    for (QAction* a : {mnuFlash, mnuHideRes, mnuHideAck})
        a->setCheckable(true);
    mnuRefresh = options->addAction(QStringLiteral("Refresh"));
    mnuRefresh->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    mnuRefreshRate = options->addAction(QStringLiteral("Refresh Rate"));
    mnuRefreshRate->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    mnuRefreshRate->setVisible(false);
    mnuFont = options->addAction(QStringLiteral("Font"));
    mnuFont->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    mnuShortCuts = options->addAction(QStringLiteral("Show Shortcuts"));
    const CaptureActions capture = AddCaptureMenu(this);
    mnuWhole = capture.whole;
    mnuCapture = capture.capture;

    // These handlers hang on triggered, which setChecked() does not emit. Setting the check marks
    // from the stored options further down therefore neither writes settings nor reloads the list.
    connect(mnuSaveAs, &QAction::triggered, this, [this] { SaveAs(); });
    connect(mnuExit, &QAction::triggered, this, [this] { close(); });
    connect(mnuFlash, &QAction::triggered, this, [this] { ToggleFlash(); });
    connect(mnuHideRes, &QAction::triggered, this, [this] { ToggleHideResetted(); });
    connect(mnuHideAck, &QAction::triggered, this, [this] { ToggleHideAcknowledged(); });
    connect(mnuRefresh, &QAction::triggered, this, [this] {
        if (gAlertTimerWork) gAlertTimerWork();
        // The alert work reloads the shared window only: this one is reloaded in any case.
        LoadAlarms();
    });
    connect(mnuFont, &QAction::triggered, this, [this] { ChooseFormFont(lstBox); });
    connect(mnuShortCuts, &QAction::triggered, this, [this] { gShowShortCuts(this); });
    connect(cmdAck, &QPushButton::clicked, this, [this] { AcknowledgeAll(); });
    // The button only rebuilds the list; the menu's Refresh runs gAlertTimerWork first.
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { LoadAlarms(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(lstBox, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // Only column 0 has a check box. Without the filling_ test, putting a tick back in
        // RowChecked would call RowChecked again.
        if (column == 0 && !filling_) RowChecked(item);
    });
    connect(lstBox->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortListViewByColumn(lstBox, column); });

    // Loading: the options apply only while something runs.
    const bool running = AlarmHidingApplies();
    // When hiding does not apply, all three start unchecked, but the stored choices stay as they
    // are for a later window.
    mnuHideAck->setChecked(running && StoredCheck(QStringLiteral("Hide Acknowledged"), 0));
    mnuHideRes->setChecked(running && StoredCheck(QStringLiteral("Hide Resetted"), 0));
    mnuFlash->setChecked(running && StoredCheck(QStringLiteral("Flash"), 1));
    SetLabels();
    // Must be read before the first flash tick, since it is the colour the list returns to after
    // red.
    normalBack_ = lstBox->palette().color(QPalette::Base);
    tmrFlash.SetHandler([this] { FlashTick(); });
    tmrFlash.SetInterval(1500);
    tmrFlash.SetEnabled(mnuFlash->isChecked());
    resize(640, 320);
    RestoreFormPosition(this);
    RestoreFormFont(lstBox);
    QHeaderView* header = lstBox->header();
    for (int i = 0; i < kAlarmColumns.size(); ++i) {
        // A column without a stored place keeps its own index, and a place outside the columns is
        // ignored. The visual index is read anew for each column because every move shifts others.
        const int position =
            static_cast<int>(GetSettingNumber(QStringLiteral("Alarms"), kAlarmColumns.at(i), i));
        const int from = header->visualIndex(i);
        if (position >= 0 && position < kAlarmColumns.size() && from != position)
            header->moveSection(from, position);
    }
    // Comes last, as it needs the check marks, labels and columns set above.
    LoadAlarms();
}

frmAlarms::~frmAlarms() {
    // The timer's handler holds this window, so no tick may come once destruction begins.
    tmrFlash.SetEnabled(false);
}

void frmAlarms::SetLabels() {
    cmdAck->setText(Translate(QStringLiteral("Acknowledge all Alarms")));
    cmdRefresh->setText(Translate(QStringLiteral("Refresh")));
    cmdClose->setText(Translate(QStringLiteral("Close")));
    QStringList headers;
    // The untranslated keys also name the stored places and widths, so these do not depend on the
    // language shown.
    for (const QString& key : kAlarmColumns)
        headers << Translate(key);
    lstBox->setHeaderLabels(headers);
    for (QAction* a :
         {mnuSaveAs, mnuExit, mnuFlash, mnuHideRes, mnuHideAck, mnuRefresh, mnuFont, mnuShortCuts})
        a->setText(Translate(a->text()));
}

// Only stores the alarms and the title; the list shows them after the next LoadAlarms, because the
// constructor has already filled it from gAlarms().
void frmAlarms::SetCollection(const std::vector<clsAlarm*>& alarms, const QString& title) {
    ObjectRefList<clsAlarm> list;
    for (clsAlarm* a : alarms)
        list.Add(a);
    collection_ = list;
    title_ = title;
}

std::vector<clsAlarm*> frmAlarms::Collection() const {
    // Once a collection is set it is used even when empty, giving an empty list rather than a
    // return to gAlarms().
    return collection_ ? collection_->Objects() : gAlarms().Objects();
}

void frmAlarms::LoadAlarms() {
    filling_ = true;
    // The selection is remembered as a row number, since clear() deletes the items. If another
    // alarm takes that row, it becomes the selected one.
    const int selected = lstBox->currentItem() ? lstBox->indexOfTopLevelItem(lstBox->currentItem()) : -1;
    lstBox->clear();
    const bool running = AlarmHidingApplies();
    for (const AlarmListRow& row :
         AlarmListRows(Collection(), mnuHideRes->isChecked(), mnuHideAck->isChecked())) {
        auto* item = new QTreeWidgetItem(row.cells);
        // The bare pointer only identifies the alarm. The list does not keep the alarm alive, so
        // RowChecked looks it up in Collection() before using it.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(row.alarm)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
        item->setIcon(0, SymbolIcon(row.icon));
        const QColor color = RgbColor(row.rgb);
        for (int c = 0; c < row.cells.size(); ++c) {
            item->setForeground(c, color);
            item->setToolTip(c, row.toolTip);
            if (row.bold) {
                QFont f = item->font(c);
                f.setBold(true);
                item->setFont(c, f);
            }
        }
        lstBox->addTopLevelItem(item);
    }
    const int count = lstBox->topLevelItemCount();
    if (count > 0) {
        // With nothing selected before, or the old row now past the end, the last row is chosen:
        // row 7 of a list shrunk to 5 becomes row 4.
        const int row = selected < 0 || selected >= count ? count - 1 : selected;
        lstBox->setCurrentItem(lstBox->topLevelItem(row));
        lstBox->scrollToItem(lstBox->topLevelItem(row));
    }
    // The options are disabled while hiding does not apply; this is renewed on each load, so they
    // follow a run that starts or stops while the window is open.
    for (QAction* a : {mnuFlash, mnuHideRes, mnuHideAck})
        a->setEnabled(running);
    setWindowTitle(AlarmListCaption(title_, mnuHideRes->isChecked(), mnuHideAck->isChecked()));
    filling_ = false;
}

void frmAlarms::RowChecked(QTreeWidgetItem* item) {
    auto* alarm = static_cast<clsAlarm*>(item->data(0, Qt::UserRole).value<void*>());
    bool found = false;
    // Compares addresses only. An alarm that has left the collection since the list was filled is
    // never dereferenced, and its tick has no effect.
    for (clsAlarm* a : Collection())
        found = found || a == alarm;
    if (!found) return;
    if (item->checkState(0) != Qt::Checked) {
        // An acknowledgement cannot be withdrawn.
        if (alarm->Acknowledged()) {
            // Putting the tick back changes the item again, hence the guard around it.
            filling_ = true;
            item->setCheckState(0, Qt::Checked);
            filling_ = false;
        }
        return;
    }
    if (alarm->Acknowledged()) return;
    alarm->SetAcknowledged(true);
    // With acknowledged alarms hidden the row has to vanish. LoadAlarms deletes the item, so it
    // must not be touched afterwards.
    if (mnuHideAck->isChecked() && AlarmHidingApplies()) {
        LoadAlarms();
        return;
    }
    filling_ = true;
    // Updates just the acknowledgement time instead of rebuilding the list. The 5 is the column's
    // logical number, which holds even after the operator has moved columns.
    item->setText(5, TimeText(alarm->AckknowledgedDate));
    filling_ = false;
}

void frmAlarms::AcknowledgeAll() {
    // Goes through gAlarms(), whatever collection the window shows; alarms already acknowledged
    // are left alone, so their time is not set anew.
    for (clsAlarm* a : gAlarms().Objects())
        if (!a->Acknowledged()) a->SetAcknowledged(true);
    close();
}

void frmAlarms::ToggleFlash() {
    SaveSettingNumber(kSection, QStringLiteral("Flash"), mnuFlash->isChecked() ? 1 : 0);
    // A checkable action flips before triggered is emitted, so isChecked() is already the new
    // state here.
    tmrFlash.SetEnabled(mnuFlash->isChecked());
    // No further tick will come to undo a red background, so the normal colour is put back here,
    // and flashing later starts from it.
    if (!mnuFlash->isChecked()) {
        QPalette p = lstBox->palette();
        p.setColor(QPalette::Base, normalBack_);
        lstBox->setPalette(p);
        red_ = false;
    }
}

void frmAlarms::ToggleHideResetted() {
    SaveSettingNumber(kSection, QStringLiteral("Hide Resetted"), mnuHideRes->isChecked() ? 1 : 0);
    LoadAlarms();
}

void frmAlarms::ToggleHideAcknowledged() {
    SaveSettingNumber(kSection, QStringLiteral("Hide Acknowledged"), mnuHideAck->isChecked() ? 1 : 0);
    LoadAlarms();
}

void frmAlarms::FlashTick() {
    if (!mnuFlash->isChecked()) {
        tmrFlash.SetEnabled(false);
        return;
    }
    // Alternates on each tick while an alarm is active: false, true, false. With none active it
    // becomes false, so the list returns to its normal colour at the next tick and the timer goes
    // on waiting.
    red_ = AnyActiveAlarm() && !red_;
    QPalette p = lstBox->palette();
    p.setColor(QPalette::Base, red_ ? QColor(255, 0, 0) : normalBack_);
    lstBox->setPalette(p);
}

void frmAlarms::SaveAs() {
    if (lstBox->topLevelItemCount() == 0) return;
    ExportTabDelimited(*lstBox, *this);
}

void frmAlarms::ApplyColumnWidths() {
    const int width = lstBox->viewport()->width();
    for (int i = 0; i < kAlarmColumns.size(); ++i) {
        // The column weights are shares of 72: a weight of 9 in a viewport 720 pixels wide gives
        // 720 * 9 / 72 = 90. A stored width of 0 or less also falls back to this share, so no
        // column is left without width.
        const int proportional = width * kAlarmColumnWidths[i] / 72;
        const int stored = static_cast<int>(
            GetSettingNumber(QStringLiteral("Alarms widths"), kAlarmColumns.at(i), proportional));
        lstBox->setColumnWidth(i, stored > 0 ? stored : proportional);
    }
}

void frmAlarms::LayOut() {
    QWidget* area = centralWidget();
    // Whole division: 50 / 15 gives 3 pixels, and the 100 / 15 between the buttons gives 6.
    const int margin = 50 / kTwip;
    const int buttonHeight = cmdAck->sizeHint().height();
    const int w = area->width();
    const int h = area->height();
    // Three margins are taken off: above the list, between list and buttons, and below the
    // buttons. With h 300 and buttons 24 high, the list is 267 high and ends at 270, and the
    // buttons start at 273.
    lstBox->setGeometry(margin, margin, w - 2 * margin, h - 3 * margin - buttonHeight);
    const int top = h - margin - buttonHeight;
    cmdAck->setGeometry(margin, top, cmdAck->sizeHint().width(), buttonHeight);
    cmdRefresh->setGeometry(cmdAck->geometry().right() + 100 / kTwip, top, cmdRefresh->sizeHint().width(),
                            buttonHeight);
    cmdClose->setGeometry(w - margin - cmdClose->sizeHint().width(), top, cmdClose->sizeHint().width(),
                          buttonHeight);
}

void frmAlarms::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // At least 6000 by 3000 twips: a smaller size is enlarged and nothing else happens.
    if (width() < 6000 / kTwip || height() < 3000 / kTwip) {
        resize(std::max(width(), 6000 / kTwip), std::max(height(), 3000 / kTwip));
        return;
    }
    LayOut();
    // Before the window is shown the viewport does not have its final width; showEvent sets the
    // columns then.
    if (isVisible()) ApplyColumnWidths();
}

void frmAlarms::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    LayOut();
    ApplyColumnWidths();
}

void frmAlarms::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("current alerts report.htm"));
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmAlarms::closeEvent(QCloseEvent* event) {
    // Stopped first, so that no tick reaches a window that is closing.
    tmrFlash.SetEnabled(false);
    SaveFormPosition(this);
    QHeaderView* header = lstBox->header();
    for (int i = 0; i < kAlarmColumns.size(); ++i) {
        // Stores the visual place under the logical column's key, the form in which the
        // constructor reads it back.
        SaveSettingNumber(QStringLiteral("Alarms"), kAlarmColumns.at(i), header->visualIndex(i));
        SaveSettingNumber(QStringLiteral("Alarms widths"), kAlarmColumns.at(i), lstBox->columnWidth(i));
    }
    if (QWidget* main = gMainWindowHost()) main->activateWindow();
    QMainWindow::closeEvent(event);
}

// Proposes a file beside the project file, asks for the path and writes headers and rows there.
// Gives true also when no project is open or the dialog is cancelled, so the result does not tell
// that a file was written.
bool ExportTabDelimited(QTreeWidget& list, QWidget& window, const QString& heading) {
    const QString title = heading.isEmpty() ? window.windowTitle() : heading;
    if (gProjectFile.isEmpty()) return true;
    const QString tag = window.property("tag").toString();
    // The file name comes from the window's "tag" property when it has one, otherwise from its
    // title; the title inside the file is chosen separately, from heading.
    const QString name = tag.isEmpty() ? window.windowTitle() : Translate(tag);
    const QString proposed = ProposedExportFile(gProjectFile, name);
    const QString filter = Translate(QStringLiteral("Tab delimited File")) + QStringLiteral(" *.qvt|*.qvt|") +
                           Translate(QStringLiteral("All Files")) + QStringLiteral(" *.*|*.*");
    int index = 1;
    const QString path = ShowFileDialog(
        QStringLiteral("Save"), filter, QFileInfo(proposed).absolutePath(), proposed,
        Translate(QStringLiteral("Tab delimited File")) + QStringLiteral(" (") + proposed + ')', &index,
        QStringLiteral("qvt"));
    if (path.isEmpty()) return true;
    QStringList captions;
    // Columns are taken in logical order, for captions and cells alike, so columns moved on screen
    // do not change the order in the file.
    for (int c = 0; c < list.columnCount(); ++c)
        captions << list.headerItem()->text(c);
    QList<QStringList> rows;
    for (int r = 0; r < list.topLevelItemCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c)
            cells << list.topLevelItem(r)->text(c);
        rows << cells;
    }
    WriteTabDelimitedFile(path, TabDelimitedText(title, captions, rows));
    return true;
}

frmAlarms* SessionAlarmWindow() {
    // Null when no shared window is open; callers must test it.
    return SharedWindow().data();
}

frmAlarms* ReopenAlarmWindow(QWidget* owner) {
    // Closing comes before creating: closeEvent stores position and columns, and the new window's
    // constructor reads them.
    CloseAlarmWindow();
    auto* window = new frmAlarms(owner);
    SharedWindow() = window;
    window->show();
    // A window left beyond the screen's edge (a screen since made smaller) comes back into sight.
    KeepFormOnScreen(window);
    return window;
}

void CloseAlarmWindow() {
    if (frmAlarms* open = SharedWindow().data()) {
        open->close();
        // Deletion after close() is deferred, so the pointer would still lead to the closed window
        // until the event loop runs; clearing it lets SessionAlarmWindow() give null at once.
        SharedWindow() = nullptr;
    }
}

namespace {

// A new intervention on the selected object in the dialog, owned by the main window.
void OpenInterventionDialog(QWidget* owner) {
    ModelObject* node = gCurrentNode.get();
    // Without a selected object the command does nothing.
    if (!node) return;
    auto intervention = std::make_shared<clsIntervention>();
    intervention->Object = ObjectRef<ModelObject>(node);
    auto* dialog = new frmIntervention(owner);
    dialog->SetObject(intervention);
    // show() returns at once, unlike exec(), so the dialog lives on the heap and the intervention
    // is passed to it as a shared pointer.
    dialog->setModal(true);
    dialog->show();
}

} // namespace

void AttachAlarmWindows(MainWindowHost& main) {
    // The handlers below keep this guarded pointer instead of a reference, so after the main
    // window is gone they see null rather than a dangling address.
    QPointer<MainWindowHost> window(&main);
    frmReport::ExportTabDelimited() = [](QTreeWidget& list, QWidget& owner) {
        ExportTabDelimited(list, owner);
    };
    AlarmHooks& alarms = gAlarmHooks();
    // This hook, like the reload hook and gShowBasket, is set only while empty, so a handler
    // installed earlier stays in force.
    if (!alarms.showAlarmWindow) alarms.showAlarmWindow = [window] { ReopenAlarmWindow(window); };
    if (!alarms.reloadAlarmWindow)
        alarms.reloadAlarmWindow = [] {
            // Reloads an open window but never opens one.
            if (frmAlarms* open = SessionAlarmWindow()) open->LoadAlarms();
        };
    if (!gShowBasket) gShowBasket = [window](clsBasket* basket) { ShowBasketWindow(basket, window); };
    main.SetCommand(QStringLiteral("mnuAlerts"), [window] { ReopenAlarmWindow(window); });
    main.SetCommand(QStringLiteral("mnuShowAlerts"), [window] {
        // Takes back the check mark that the click gave the entry: it acts as a command, not as a
        // state.
        if (window) window->Item(QStringLiteral("mnuShowAlerts"))->setChecked(false);
        ReopenAlarmWindow(window);
    });
    main.SetCommand(QStringLiteral("mnuResidenceAlarms"), [window] {
        // From the position properties (a modal window) it is modal over it; from the main menu modeless.
        QWidget* modal = QApplication::activeModalWidget();
        auto* residence = new frmResidenceAlarms(modal ? modal : window.data());
        // Set before show(), because a change of modality has no effect on a window already
        // visible.
        residence->setModal(modal != nullptr);
        residence->show();
    });
    main.SetCommand(QStringLiteral("mnuIntervention"), [window] { OpenInterventionDialog(window); });
    main.SetCommand(QStringLiteral("mnuInstrIntervention"), [window] { OpenInterventionDialog(window); });
    main.SetCommand(QStringLiteral("mnuInterventions"), [window] {
        if (!gBasketsDatabase()) return;
        // With no interventions stored, a message appears in place of an empty list.
        if (InterventionCount() == 0) {
            MsgBox(Translate(QStringLiteral("No interventions found")), MsgButtons::OK, MsgIcon::Information,
                   Translate(QStringLiteral("Interventions Report")));
            return;
        }
        (new frmInterventions(window))->show();
    });
}

// Enters the hooks under fixed names together with their current handlers; the first two are
// filled by AttachAlarmWindows unless set before, while gAlertTimerWork is not set there.
void ListAlarmWindowsHooks(HookList& list) {
    list.Add(QStringLiteral("Records.showAlarmWindow"), gAlarmHooks().showAlarmWindow);
    list.Add(QStringLiteral("Records.reloadAlarmWindow"), gAlarmHooks().reloadAlarmWindow);
    list.Add(QStringLiteral("Records.alertTimerWork"), gAlertTimerWork);
}

} // namespace orbel
