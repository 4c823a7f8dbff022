#pragma once
// "Analyze Timers": the timer profiler's table over the profiling counters, fed by the
// receive buffer's analysis while the window is open.

#include "link/TimerProfiler.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTextEdit;

namespace orbel {

class ReceiveBuffer;

class frmTimers : public QWidget {
public:
    explicit frmTimers(ReceiveBuffer& buffer, QWidget* owner = nullptr);
    ~frmTimers() override;

    // One analysis of the receive buffer (length 0: an empty read).
    void SendData(std::uint32_t elapsed, qsizetype length);
    // The counters cleared and the table made again with the chosen columns.
    void Reload();
    void cmdAll_Click();

    TimerProfiler& Profiler() { return profiler_; }
    QTableWidget* table;
    QListWidget* lstInclude;
    QPushButton* cmdAll;
    QComboBox* cboFrequency;
    QComboBox* cboDecimals;
    QTextEdit* txtExplanation;
    QCheckBox* chkClear;
    QPushButton* cmdReload;
    QPushButton* cmdClose;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReadChoices();

    ReceiveBuffer& buffer_;
    TimerProfiler profiler_;
    bool building_ = false;
};

// The profiler window of the program, made on first use, owned by owner.
frmTimers* ShowTimersWindow(ReceiveBuffer& buffer, QWidget* owner);

} // namespace orbel
