#pragma once
// "I2C USB": the receive buffer's window. It shows the buffer before each analysis, writes
// the buffer log, beeps over a threshold, sets the analysis interval and shows a note on
// the buffer's design. Its close box only minimises it; Esc unloads it.

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace orbel {

class ReceiveBuffer;

class frmI2C_USB : public QWidget {
public:
    explicit frmI2C_USB(ReceiveBuffer& buffer, QWidget* owner = nullptr);
    ~frmI2C_USB() override;

    QTextEdit* txtBox;
    QCheckBox* chkShow;
    QCheckBox* chkLog;
    QCheckBox* chkBeep;
    QCheckBox* chkDebug;
    QLabel* lblMS;
    QPushButton* cmdFrequency;
    QPushButton* cmdClear;
    QPushButton* cmdTimers;
    QPushButton* cmdInfo;

    void cmdFrequency_Click();
    void lblMS_Click();
    void cmdClear_Click();
    void cmdInfo_Click();
    // Esc (and any close but the close box): the window goes and the buffer is unloaded
    // with it (timer off, log closed).
    void UnloadWindow();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ReceiveBuffer& buffer_;
    bool unloading_ = false;
};

// The buffer window of the program, made on first use, owned by owner.
frmI2C_USB* ShowBufferWindow(QWidget* owner);
// The buffer window while it exists.
frmI2C_USB* BufferWindow();
// Unloads the buffer window, if it exists.
void UnloadBufferWindow();

} // namespace orbel
