#pragma once
// The robot messages window: a small pale yellow window, owned by the main window, that
// shows every robot's present message while a simulation or the Logger runs and "Show Robot
// Messages" is ticked. It grows to fit its text and never shrinks by itself.

#include <QWidget>

class QLabel;

namespace orbel {

class MainWindowHost;

class frmRobotSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmRobotSplash(MainWindowHost* main);
    ~frmRobotSplash() override;

    QLabel* lblBox = nullptr;

    // Sets the text and shows the window without taking the focus; the window grows to fit
    // at once when it was hidden, else at the next turn of the event loop.
    void SetRobotMessagesText(const QString& text);
    // Grows the window when it is narrower or lower than its text needs.
    void Resize();
    // The label sized to its text and the window grown to the label.
    void FitText();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool fitPending_ = false;
    void ChooseFont();
    MainWindowHost* main_;
};

// The window while it exists.
frmRobotSplash* RobotSplash();
// Shows the robots' messages; nothing unless a simulation or the Logger runs and "Show
// Robot Messages" is ticked.
void ShowRobotMessages();
// Closes the window, if open.
void UnloadRobotMessages();
// A progress text of a start shown in the window when "Show Robot Messages" is ticked.
void ShowRobotMessagesProgress(const QString& text);

} // namespace orbel
