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
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReadChoices();
    // The buffer reports to the window and the handlers measure their time, from now on.
    void Follow();

    ReceiveBuffer& buffer_;
    TimerProfiler profiler_;
    // The counters are measured only while the window is open.
    CpuTimeReader reader_;
    bool building_ = false;
};

// The profiler window of the program, made on first use, owned by owner.
frmTimers* ShowTimersWindow(ReceiveBuffer& buffer, QWidget* owner);

} // namespace orbel
