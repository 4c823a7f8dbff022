#pragma once
// The connections window in one of its modes ("Outputs", "Inputs", "Instruments"): sources
// in the left tree, connectable objects in the right tree, one list row per connection. It
// only shows and drives the wiring logic of editors/Connections.

#include "editors/Connections.h"

#include <QMainWindow>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace orbel {

class HookList;
class clsInstrument;
class MainWindowHost;

// What the list of instruments offers for its instrument rows, provided by the instruments'
// windows: the instrument dialog (double click) and the Instrument menu (right press).
struct ConnectInstrumentHooks {
    std::function<void(clsInstrument& instrument, QWidget* owner)> openInstrument;
    std::function<void(clsInstrument& instrument, const QPoint& globalPos)> popupMenu;
};
ConnectInstrumentHooks& gConnectInstrumentHooks();

class frmConnect : public QMainWindow {
public:
    frmConnect(ConnectMode mode, MainWindowHost* main, QWidget* parent = nullptr);
    ~frmConnect() override;

    ConnectMode Mode() const { return mode_; }
    QString ModeName() const { return ModeText(mode_); }
    const std::vector<ConnectionListRow>& Rows() const { return rows_; }

    void RefreshList();
    void SetLabels();
    void SelectList(int row);
    void DeselectList();
    bool SelectListByObject(const WeakTarget* source, const WeakTarget* target);
    // Selects the tree items that stand for these objects (nullptr: no change).
    bool SelectLeft(const WeakTarget* source);
    bool SelectRight(const WeakTarget* target);
    void ConnectSelected(bool ask);
    void RemoveSelected();
    void EditAction();
    void ChangeSelected();
    void AddOutputResponse();
    void EditOutputResponse(OutputBase* output, clsResponseObject* ro);
    void SynchronizeTrees(bool fromLeft);
    void EnableCommands();
    void ShowDPUInputsOnNodes();
    int SelectedRow() const;
    // The instrument of a row of the instruments list, or nullptr.
    clsInstrument* InstrumentOfRow(int row) const;

    QTreeWidget* tvwOuts;
    QTreeWidget* tvwAccs;
    QTreeWidget* lstBox;
    QLabel* lblOuts;
    QLabel* lblAccs;
    QLabel* lblCons;
    QPushButton* cmdAdd;
    QPushButton* cmdRem;
    QPushButton* cmdOK;
    QAction* mnuTable;
    QAction* mnuResponses;
    QAction* mnuChange;
    QAction* mnuAddOR;
    QAction* mnuAction;
    QAction* mnuAsk;
    QAction* mnuSynch;
    QAction* mnuExportDPU;
    QAction* mnuImportDPU;
    QAction* mnuDPUinput;
    QMenu* mnuTools;   // the popup "Edit" menu of the list
    QMenu* mnuEditORS; // response objects of the selected accessory
    QMenu* mnuRemove;  // DPU IDs of the selected node
    QMenu* mnuDPU;     // the DPU popup
    // The last notice shown ("Multiple Connections", "The connection already exists").
    QString lastNotice;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildOutputsTree();
    void RebuildAccessoriesTree();
    void PrepareDPUMenu(QTreeWidgetItem* item);
    void ShowLabel(bool left);
    QTreeWidgetItem* FindItem(QTreeWidget* tree, const WeakTarget* target) const;
    bool IsOk(QTreeWidgetItem* item) const;
    WeakTarget* Target(QTreeWidgetItem* item) const;
    void RowChecked(QTreeWidgetItem* item);

    ConnectMode mode_;
    MainWindowHost* main_;
    std::vector<ConnectionListRow> rows_;
    std::map<QTreeWidgetItem*, WeakTarget*> targets_;
    bool filling_ = false;
};

// Opens the connections window of the mode, closing the one open in that mode.
frmConnect* ShowConnections(ConnectMode mode, MainWindowHost* main);
// The open connections window of a mode, or nullptr.
frmConnect* OpenConnectionsWindow(ConnectMode mode);

// The program's wiring commands and hooks.
void AttachConnections(MainWindowHost& main);
// The connections' hooks by name, with whether each is set (the composition root's listing).
void ListConnectionHooks(HookList& list);

} // namespace orbel
