#pragma once
// The program started the way main starts it (start window, login, main window, tree window,
// every hook and command wired), in a private product folder, with an operator logged in.

#include "support/TestProduct.h"

#include "app/windows/ProgramStart.h"

#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QSerialPort;

namespace orbel {
class DesktopLauncher;
class frmMain;
} // namespace orbel

namespace orbel::test {

class RunningProgram {
public:
    // The prompter answers the questions of the start (login) and then whatever a test
    // queues; it must outlive the program. sampleAtStart: the sample project is the program's
    // argument, opened at start.
    // desktop: what opens pages and documents from the start on (none: nothing opens, all
    // succeed). keepStartWindows: the windows the start opened (a help page, the tip) stay as
    // the start left them; otherwise they are closed, so that a test begins with the main
    // window and the tree window only.
    explicit RunningProgram(ScriptedPrompter& answers, bool sampleAtStart = false,
                            DesktopLauncher* desktop = nullptr, bool keepStartWindows = false);
    // The program started over folders an earlier program left (a start after the end of
    // another run, or after its kill): without arguments, so that it opens the last project.
    RunningProgram(ScriptedPrompter& answers, const TestProduct::Folders& kept);
    ~RunningProgram();

    bool Started() const { return started_; }
    frmMain& Main() const { return *main_; }
    TestProduct& Product() { return product_; }
    QString Sample() const { return product_.Path(QStringLiteral("Installations/Sample Line.qvg")); }
    // Opens the sample project as File > Open would; false when no installation came.
    bool OpenSample();
    // Supervisor Mode without its password question.
    void EnterSupervisorMode();
    // The maker's service mode, as its marker file gives it at start.
    void EnterServiceMode();
    // Every window but the main window and the tree window closed.
    void CloseOtherWindows();
    // A key pressed on the main window as a user presses it: through the menus' shortcuts
    // (an item whose menu is disabled takes no key) and the window's own keys.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A menu item clicked as a user clicks it: only when it is there and enabled (the test
    // fails naming the item otherwise); the events it posts are handled.
    void ClickOffered(const QString& id);
    // A user's click on the status bar's panel of that name ("Start", "Instruments").
    void ClickPanel(const QString& name);
    // Robot A's unit reports one basket through the open line (UnitRecordsOfOneBasket) on the
    // far end of its cable, the program's time going on as the records come; true once
    // baskets() (the rows of the database's baskets) has grown, within ten seconds.
    bool SendOneBasket(QSerialPort& unit, const std::function<int()>& baskets);

private:
    void Start(const QStringList& arguments, DesktopLauncher* desktop, bool keepStartWindows);

    TestProduct product_;
    ScriptedPrompter& answers_;
    ProgramStartHooks hooks_;
    std::unique_ptr<StartUp> start_;
    QPointer<frmMain> main_;
    bool started_ = false;
};

// What robot A's unit reports for one basket through the open line (at least three positions):
// taken from the loading position, put on the next, taken from there, put on the last position
// and unloaded there.
QStringList UnitRecordsOfOneBasket();

} // namespace orbel::test
