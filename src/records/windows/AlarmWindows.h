#pragma once
// The alarm list window (frmAlarms), the tab-delimited export of list windows, and the
// attachment of the records' alarm, intervention, residence and basket windows to the main
// window's menus and to the records' hooks.

#include "platform/Scheduler.h"
#include "records/Alarms.h"

#include <QMainWindow>
#include <QPointer>
#include <optional>

class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class HookList;
class MainWindowHost;

class frmAlarms : public QMainWindow {
public:
    explicit frmAlarms(QWidget* parent = nullptr);
    ~frmAlarms() override;

    // The alarms to show instead of the session's; a non-empty title goes after the caption.
    void SetCollection(const std::vector<clsAlarm*>& alarms, const QString& title);
    void SetLabels();
    void LoadAlarms();
    // The alarms shown: the given collection, else the session's.
    std::vector<clsAlarm*> Collection() const;

    // Commands of the buttons and menus.
    void AcknowledgeAll();
    void ToggleFlash();
    void ToggleHideResetted();
    void ToggleHideAcknowledged();
    void FlashTick();
    void SaveAs();

    QTreeWidget* lstBox;
    QPushButton* cmdAck;
    QPushButton* cmdRefresh;
    QPushButton* cmdClose;
    QAction* mnuSaveAs;
    QAction* mnuExit;
    QAction* mnuFlash;
    QAction* mnuHideRes;
    QAction* mnuHideAck;
    QAction* mnuRefresh;
    QAction* mnuRefreshRate;
    QAction* mnuFont;
    QAction* mnuShortCuts;
    QAction* mnuWhole;
    QAction* mnuCapture;
    Timer tmrFlash;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RowChecked(QTreeWidgetItem* item);
    void ApplyColumnWidths();
    void LayOut();
    std::optional<ObjectRefList<clsAlarm>> collection_;
    QString title_;
    QColor normalBack_;
    bool red_ = false;
    bool filling_ = false;
};

// Exports a list window's rows as a tab-delimited file (the heading: the window's caption
// when empty). Nothing is written without an open project or when the dialog is cancelled.
bool ExportTabDelimited(QTreeWidget& list, QWidget& window, const QString& heading = {});

// The session's alarm window, when open.
frmAlarms* SessionAlarmWindow();
// Closes the session's alarm window when open and shows it again, modeless.
frmAlarms* ReopenAlarmWindow(QWidget* owner);
// Closes the session's alarm window when open.
void CloseAlarmWindow();

void AttachAlarmWindows(MainWindowHost& main);
void ListAlarmWindowsHooks(HookList& list);

} // namespace orbel
