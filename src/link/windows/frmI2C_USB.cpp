/*
 * Gives the receive buffer a window with settings, a text view and a few commands. The check boxes
 * write straight into the buffer, and the buffer reports text, clearing and beeps through three
 * callbacks that the constructor installs and the destructor removes. Closing takes one of two
 * paths: a close from the window system only minimises, while Esc or a close from code unloads the
 * buffer and deletes the window later. One shared pointer holds the program's window and is
 * emptied before an unload by UnloadBufferWindow.
 */
#include "link/windows/frmI2C_USB.h"

#include "link/ReceiveBuffer.h"
#include "link/windows/frmTimers.h"
#include "shell/NumericInput.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orbel {

namespace {

// The note on the buffer's design; words of the window, not behaviour.
const char* const kInformation =
    "Testing Unique Buffer\n"
    "Every programming unit, real or emulated, appends what it sends to one buffer, marked with "
    "its robot's number. Nothing else happens when characters arrive.\n\n"
    "Rx-event handler\n"
    "A port raises its receive event when a record end (CR) arrives; the handler reads all waiting "
    "characters and appends them as one block.\n\n"
    "Buffer Analysis\n"
    "A timer (10 ms unless set otherwise) cuts the buffer into blocks and hands each block to the "
    "tracker of its unit, which joins the blocks into records.\n\n"
    "Rx-event trigger order\n"
    "The receive events of different ports come in no fixed order, within about 100 ms of each "
    "other: the order of records between robots is not kept, each robot's own stream stays in "
    "order.\n\n"
    "Note on 'Tick Counter'\n"
    "Run times are measured with the millisecond clock.\n\n"
    "More accurate Timer\n"
    "The analysis measures itself and adds its time to the profiling counter \"Reads\".\n\n"
    "Observations at different Emulation Rates\n"
    "At very fast emulation rates many units on one computer send more than one analysis takes in; "
    "the buffer then grows.\n\n"
    "Notes on too fast Emulation\n"
    "Lower the emulation rate when analyses keep exceeding the beep threshold.\n\n"
    "Savng of baskets\n"
    "Writing a basket to the database takes 10 to 50 ms, during which the buffer fills.\n\n"
    "Conclusions\n"
    "One buffer analysed on a timer keeps each unit's records in order and costs the receive "
    "events nothing.\n";

} // namespace

frmI2C_USB::frmI2C_USB(ReceiveBuffer& buffer, QWidget* owner) : QWidget(owner, Qt::Window), buffer_(buffer) {
    setObjectName(QStringLiteral("frmI2C_USB"));
    txtBox = new QTextEdit(this);
    txtBox->setReadOnly(true);
    txtBox->setLineWrapMode(QTextEdit::NoWrap);
    chkShow = new QCheckBox(Translate(QStringLiteral("Show Buffer before analyzing")), this);
    chkLog = new QCheckBox(Translate(QStringLiteral("Create Logfile for Buffer")), this);
    chkBeep = new QCheckBox(Translate(QStringLiteral("Beep when analyze buffer exceeds 20 ms")), this);
    chkDebug = new QCheckBox(Translate(QStringLiteral("Show debug lines (not available in exe)")), this);
    lblMS = new QLabel(this);
    lblMS->installEventFilter(this);
    cmdFrequency = new QPushButton(Translate(QStringLiteral("Analyze Frequency")), this);
    cmdClear = new QPushButton(Translate(QStringLiteral("Clear Text Box")), this);
    cmdTimers = new QPushButton(Translate(QStringLiteral("Analyze Timers")), this);
    cmdInfo = new QPushButton(Translate(QStringLiteral("Information")), this);
    connect(cmdTimers, &QPushButton::clicked, this, [this] { ShowTimersWindow(buffer_, this); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtBox, 1);
    layout->addWidget(chkShow);
    layout->addWidget(chkLog);
    auto* beepRow = new QHBoxLayout;
    beepRow->addWidget(chkBeep);
    beepRow->addWidget(lblMS);
    for (QPushButton* b : {cmdFrequency, cmdClear, cmdTimers, cmdInfo})
        beepRow->addWidget(b);
    layout->addLayout(beepRow);
    layout->addWidget(chkDebug);

    RestoreFormPosition(this);
    // Loading comes before the reads below, which fill the controls from the buffer. A buffer that
    // is already loaded is left as it is, so opening the window does not load it twice.
    if (!buffer_.Loaded()) buffer_.Load();
    setWindowTitle(QFileInfo(gProjectFile).fileName() + QStringLiteral(" - ") + QStringLiteral("I2C USB"));
    chkShow->setChecked(buffer_.ShowBufferBeforeAnalyzing);
    chkLog->setChecked(buffer_.CreateLogfile());
    chkBeep->setChecked(buffer_.BeepOverThreshold);
    chkDebug->setEnabled(buffer_.DebugLinesOffered());
    chkDebug->setChecked(buffer_.ShowDebugLines);
    lblMS->setText(QString::number(buffer_.BeepThresholdMs));
    txtBox->setPlainText(buffer_.TextBox());

    // The handlers are connected after the boxes got their first state. Connected earlier, filling
    // the boxes would already write back to the buffer and call SetCreateLogfile during
    // construction.
    QObject::connect(chkShow, &QCheckBox::toggled, this,
                     [this](bool on) { buffer_.ShowBufferBeforeAnalyzing = on; });
    QObject::connect(chkLog, &QCheckBox::toggled, this, [this](bool on) { buffer_.SetCreateLogfile(on); });
    QObject::connect(chkBeep, &QCheckBox::toggled, this, [this](bool on) { buffer_.BeepOverThreshold = on; });
    QObject::connect(chkDebug, &QCheckBox::toggled, this, [this](bool on) { buffer_.ShowDebugLines = on; });
    QObject::connect(cmdFrequency, &QPushButton::clicked, this, [this] { cmdFrequency_Click(); });
    QObject::connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClear_Click(); });
    QObject::connect(cmdInfo, &QPushButton::clicked, this, [this] { cmdInfo_Click(); });
    // The buffer has one slot for each of these callbacks, so the window built last receives them.
    // They capture this and must not outlast the window.
    buffer_.onTextAppended = [this](const QString& text) {
        // insertPlainText writes at the cursor and replaces a selection. A click of the user may
        // have moved the cursor or selected text, so it goes to the end first.
        txtBox->moveCursor(QTextCursor::End);
        txtBox->insertPlainText(text);
        txtBox->moveCursor(QTextCursor::End);
    };
    buffer_.onTextCleared = [this] { txtBox->clear(); };
    buffer_.onBeep = [] { QApplication::beep(); };
}

// Without this the buffer would keep calling into a destroyed window. It also means that the
// buffer must still exist when the window is destroyed.
frmI2C_USB::~frmI2C_USB() {
    buffer_.onTextAppended = nullptr;
    buffer_.onTextCleared = nullptr;
    buffer_.onBeep = nullptr;
}

// Asks for 1 to 3000 ms and offers the current interval. A result of 0 or less leaves the timer as
// it is.
void frmI2C_USB::cmdFrequency_Click() {
    const int ms =
        InputNumericValue(cmdFrequency->text(), 1, 3000, buffer_.tmrRead.Interval(),
                          Translate(QStringLiteral("Set the interval for analyzing the buffer of Robots.")));
    if (ms > 0) buffer_.tmrRead.SetInterval(ms);
}

void frmI2C_USB::lblMS_Click() {
    const int ms = InputNumericValue(chkBeep->text(), 1, 1000, buffer_.BeepThresholdMs,
                                     Translate(QStringLiteral("Enter number of milliseconds")));
    // Nothing is stored for a result of 0 or less, so the threshold and the label that shows it
    // keep agreeing.
    if (ms <= 0) return;
    buffer_.BeepThresholdMs = ms;
    lblMS->setText(QString::number(ms));
}

void frmI2C_USB::cmdClear_Click() {
    // The text is cleared through the buffer and not only in the box, because the buffer has a
    // text of its own, from which a new window is filled.
    buffer_.ClearTextBox();
    txtBox->setFont(QFont(QStringLiteral("Courier New")));
    // Tab stops every 20 mm from 30 mm on: one even distance is what the box offers.
    txtBox->setTabStopDistance(screen() ? screen()->logicalDotsPerInchX() * 20 / 25.4 : 80);
    if (IsSourceRun()) buffer_.ResetStatistics();
}

// The note replaces only what the box shows; the buffer's own text is not touched. Unchecking
// chkShow fires its toggled handler, which also turns ShowBufferBeforeAnalyzing off in the buffer.
void frmI2C_USB::cmdInfo_Click() {
    txtBox->setPlainText(QString::fromUtf8(kInformation));
    txtBox->moveCursor(QTextCursor::Start);
    chkShow->setChecked(false);
}

void frmI2C_USB::UnloadWindow() {
    // Set before close() so that closeEvent takes the unloading path and not the minimising one.
    unloading_ = true;
    close();
}

void frmI2C_USB::closeEvent(QCloseEvent* event) {
    // Spontaneous events come from the window system, as with the close box. A close() called in
    // code is not spontaneous and goes on to the unload below, even with unloading_ unset.
    if (!unloading_ && event->spontaneous()) {
        // The close box only minimises.
        event->ignore();
        showMinimized();
        return;
    }
    SaveFormPosition(this);
    buffer_.Unload();
    event->accept();
    // The window is still inside its own event handler here, so it is deleted later from the event
    // loop and not at once.
    deleteLater();
}

void frmI2C_USB::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        UnloadWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A QLabel has no clicked signal, so the release of a mouse button over the threshold label stands
// in for one.
bool frmI2C_USB::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblMS && event->type() == QEvent::MouseButtonRelease) {
        lblMS_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// Returned by reference so that callers can set the pointer as well as read it. It turns null by
// itself when the window is deleted.
QPointer<frmI2C_USB>& Window() {
    static QPointer<frmI2C_USB> window;
    return window;
}
} // namespace

// The owner matters only when a window is made. For one that exists, showNormal brings it back
// from the minimised state its close box leaves it in.
frmI2C_USB* ShowBufferWindow(QWidget* owner) {
    QPointer<frmI2C_USB>& window = Window();
    if (!window) window = new frmI2C_USB(gReceiveBuffer(), owner);
    window->showNormal();
    return window;
}

frmI2C_USB* BufferWindow() {
    return Window().data();
}

void UnloadBufferWindow() {
    // The window goes at the next turn of the event loop: it is no longer the program's.
    if (frmI2C_USB* window = Window().data()) {
        // Emptied before the unload because the old object lives on until its deferred deletion.
        // Otherwise ShowBufferWindow, called in between, would hand out a window that is about to
        // go.
        Window() = nullptr;
        window->UnloadWindow();
    }
}

} // namespace orbel
