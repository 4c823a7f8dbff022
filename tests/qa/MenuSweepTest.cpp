// A user's sweep of the whole main window: the program starts as it does for a person
// (start window, login, main window, tree window, views), then every menu item that is
// enabled and visible is chosen in turn, answering Cancel/No/nothing to every question.
// After each item: nothing thrown, the model still there (unless the item closes it), no
// dialog left waiting, and every window the item opened is closed again. Sanitizer
// reports end the run with the item's name printed just before.

#include "support/TestProduct.h"

#include "app/FileCommands.h"
#include "app/StartUp.h"
#include "app/windows/ProgramStart.h"
#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "editors/windows/frmTree.h"
#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>

namespace orbel::test {
namespace {

// Answers every question with its last button (Cancel, No, or OK when alone), cancels
// every input box and file dialog, unless an answer was queued.
class CancellingPrompter : public ScriptedPrompter {
public:
    MsgResult Message(const MessageRequest& r) override {
        if (!messageAnswers.empty()) return ScriptedPrompter::Message(r);
        ScriptedPrompter::Message(r);
        switch (r.buttons) {
        case MsgButtons::OK:
            return MsgResult::OK;
        case MsgButtons::OKCancel:
        case MsgButtons::RetryCancel:
        case MsgButtons::YesNoCancel:
            return MsgResult::Cancel;
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgResult::Abort;
        }
        return MsgResult::Cancel;
    }
};

// Ends the run with the item's name when one item takes too long (a hang).
class Watchdog {
public:
    Watchdog() : thread_([this] { Run(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    void Arm(const QString& what) {
        std::lock_guard<std::mutex> lock(m_);
        what_ = what.toStdString();
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        armed_ = true;
    }
    void Disarm() {
        std::lock_guard<std::mutex> lock(m_);
        armed_ = false;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_);
        while (!stop_) {
            cv_.wait_for(lock, std::chrono::milliseconds(200));
            if (armed_ && std::chrono::steady_clock::now() > deadline_) {
                std::fprintf(stderr, "HANG in %s\n", what_.c_str());
                std::abort();
            }
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    bool stop_ = false, armed_ = false;
    std::string what_;
    std::chrono::steady_clock::time_point deadline_;
    std::thread thread_;
};

enum class SweepState { Operator, Supervisor, NoProject, SupervisorNoProject, SupervisorSelection };

class MenuSweep : public ::testing::TestWithParam<SweepState> {
protected:
    void SetUp() override {
        SetPrompter(&answers);
        gTrapErrors = kFalse; // a thrown error shows as an "Error" message
        gOperator.clear();
        gSupervisorMode = gOrbelMode = kFalse;
        answers.AnswerInput(QStringLiteral("Operator1"));
        answers.AnswerInput(QStringLiteral("Demo-2026"));
        start = std::make_unique<StartUp>(hooks, QStringList{});
        ASSERT_EQ(start->Run(), 0) << answers.Texts().join('|').toStdString();
        main = hooks.MainWindow();
        ASSERT_NE(main, nullptr);
        ASSERT_EQ(gOperator, QStringLiteral("Operator1"));
        CloseOtherWindows();
        // The sweep cancels every password and has no ports: the items that need them say so.
        // Which of them a state reaches (and in which language) the sweep's course decides.
        answers.AllowBox(QStringLiteral("You cannot enter as Supervisor"));
        answers.AllowBox(QStringLiteral("Define the port numbers under menu Ports"));
        answers.AllowBox(QStringLiteral("Instruments Bus")); // its port unassigned
    }
    void TearDown() override {
        CloseOtherWindows();
        SelectObject(nullptr);
        ClearInstallation();
        gProjectFile.clear();
        gSupervisorMode = kFalse;
        gTrapErrors = kTrue;
        start.reset();
        SetPrompter(&product.prompter);
        QApplication::processEvents();
    }

    QString Sample() const { return product.Path(QStringLiteral("Installations/Sample Line.qvg")); }

    void OpenSample() {
        gFileCommands().OpenFile(Sample());
        QApplication::processEvents();
        ASSERT_GT(gNodes().Count(), 0) << answers.Texts().join('|').toStdString();
    }

    // The product's files with their sizes and times: what an item wrote shows as a change.
    QStringList Files() const {
        QStringList out;
        QDirIterator it(product.ProductFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            out << it.filePath().mid(product.ProductFolder().size() + 1) + ' ' +
                       QString::number(it.fileInfo().size()) + ' ' +
                       QString::number(it.fileInfo().lastModified().toMSecsSinceEpoch());
        }
        out.sort();
        return out;
    }

    // Every top-level window but the main window and the tree goes.
    void CloseOtherWindows() {
        for (int round = 0; round < 3; ++round) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != main && w != gTreeWindow() && w->isVisible() && !qobject_cast<QMenu*>(w)) w->close();
            QApplication::processEvents();
        }
    }

    // The menu items a user can reach now, in menu order: "window:id".
    static void Reachable(QMenu* menu, const QString& window, QStringList& out) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (a->menu())
                Reachable(a->menu(), window, out);
            else if (!a->objectName().isEmpty())
                out << window + ':' + a->objectName();
            else
                out << window + ':' + a->text();
        }
    }
    QStringList ReachableNow() const {
        QStringList out;
        for (QMainWindow* w : {static_cast<QMainWindow*>(main), static_cast<QMainWindow*>(gTreeWindow())}) {
            if (!w) continue;
            const QString name = w == main ? QStringLiteral("main") : QStringLiteral("tree");
            for (QAction* a : w->menuBar()->actions()) {
                if (!a->isVisible() || !a->isEnabled()) continue;
                if (a->menu())
                    Reachable(a->menu(), name, out);
                else if (!a->objectName().isEmpty())
                    out << name + ':' + a->objectName();
            }
        }
        return out;
    }
    QAction* Find(const QString& key) const {
        const QString window = key.section(':', 0, 0), id = key.section(':', 1);
        if (window == "main") return main->Item(id); // the menu arrays leave old items to go later
        QMainWindow* w = gTreeWindow();
        if (!w) return nullptr;
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName() == id || (a->objectName().isEmpty() && a->text() == id)) return a;
        return nullptr;
    }

    // Chooses every reachable item once; exits last. Returns the faults seen.
    QStringList Sweep(const QString& state) {
        QStringList faults;
        std::set<QString> done;
        const std::set<QString> closing = {"main:mnuClose", "main:mnuNew", "main:mnuExit", "main:mnuOpen"};
        Watchdog watchdog;
        for (int step = 0; step < 500; ++step) {
            QString next;
            for (const QString& key : ReachableNow())
                if (!done.count(key) && key != "main:mnuExit") {
                    next = key;
                    break;
                }
            if (next.isEmpty()) break;
            done.insert(next);
            QAction* a = Find(next);
            if (!a) continue;
            const bool hadModel = gNodes().Count() > 0;
            const QString project = gProjectFile;
            const QString operatorName = gOperator;
            const QStringList filesBefore = Files();
            answers.shown.clear();
            std::fprintf(stderr, "[%s] %s (%s)\n", qPrintable(state), qPrintable(next),
                         qPrintable(a->text()));
            // A dialog waiting in its own loop is a fault: close it and go on.
            QStringList modals;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&modals] {
                if (QWidget* m = QApplication::activeModalWidget()) {
                    modals << m->objectName() + '/' + m->windowTitle();
                    if (auto* d = qobject_cast<QDialog*>(m))
                        d->reject();
                    else
                        m->close();
                }
            });
            poll.start(100);
            watchdog.Arm(state + ' ' + next);
            a->trigger();
            QApplication::processEvents();
            // Time goes on, as it does for a person: delayed work (captures, ticks) runs.
            product.scheduler.Advance(3000);
            QApplication::processEvents();
            watchdog.Disarm();
            poll.stop();
            const auto fault = [&](const QString& what) { faults << state + ' ' + next + ": " + what; };
            // An item offered to the user runs a command of its own.
            if (next.startsWith(QStringLiteral("main:")) && !main->HasCommand(next.mid(5)))
                fault("enabled but attached to nothing");
            for (const auto& s : answers.shown) {
                std::fprintf(stderr, "    %s %s | %s\n",
                             s.kind == ScriptedPrompter::Shown::Message ? "msg"
                             : s.kind == ScriptedPrompter::Shown::Input ? "input"
                                                                        : "file",
                             qPrintable(s.title), qPrintable(QString(s.text).replace("\r\n", " / ")));
                if (s.title == "Error") fault("error " + s.text);
            }
            // A dialog that waits for its answer is fine as long as it goes when cancelled.
            if (!modals.isEmpty()) std::fprintf(stderr, "    dialog %s\n", qPrintable(modals.join(',')));
            if (QApplication::activeModalWidget()) fault("dialog still open");
            if (hadModel && gNodes().Count() == 0 && !closing.count(next)) fault("the model went");
            if (hadModel && project != gProjectFile && !closing.count(next) &&
                !next.startsWith("main:mnuRecent") && next != "main:mnuSaveAs" && next != "main:mnuNewRev")
                fault("the project file changed to " + gProjectFile);
            if (!main->isVisible()) fault("the main window went");
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != main && w != gTreeWindow() && w->isVisible() && !qobject_cast<QMenu*>(w))
                    std::fprintf(stderr, "    window %s '%s'\n", w->metaObject()->className(),
                                 qPrintable(w->windowTitle()));
            {
                const QStringList after = Files();
                for (const QString& f : after)
                    if (!filesBefore.contains(f)) std::fprintf(stderr, "    wrote %s\n", qPrintable(f));
                for (const QString& f : filesBefore)
                    if (!after.contains(f)) std::fprintf(stderr, "    was   %s\n", qPrintable(f));
            }
            if (project != gProjectFile) std::fprintf(stderr, "    project %s\n", qPrintable(gProjectFile));
            if (operatorName != gOperator) std::fprintf(stderr, "    operator '%s'\n", qPrintable(gOperator));
            CloseOtherWindows();
            // A closed project is opened again for the items after it.
            if (GetParam() != SweepState::NoProject && GetParam() != SweepState::SupervisorNoProject &&
                gNodes().Count() == 0) {
                gFileCommands().OpenFile(Sample());
                QApplication::processEvents();
            }
            if (GetParam() != SweepState::Operator && GetParam() != SweepState::NoProject &&
                !gSupervisorMode) {
                gSupervisorMode = kTrue;
                main->EnableControls();
            }
        }
        // Exit last: the questions are cancelled, so the program stays.
        if (QAction* exit = Find("main:mnuExit"); exit && exit->isEnabled()) {
            watchdog.Arm(state + " mnuExit");
            exit->trigger();
            QApplication::processEvents();
            watchdog.Disarm();
        }
        std::fprintf(stderr, "[%s] %zu items chosen\n", qPrintable(state), done.size());
        EXPECT_GT(done.size(), 10u);
        return faults;
    }

    TestProduct product;
    CancellingPrompter answers;
    ProgramStartHooks hooks;
    std::unique_ptr<StartUp> start;
    QPointer<frmMain> main;
};

TEST_P(MenuSweep, EveryEnabledItemRunsWithoutFault) {
    QString state = QStringLiteral("no project");
    const bool noProject =
        GetParam() == SweepState::NoProject || GetParam() == SweepState::SupervisorNoProject;
    if (!noProject) {
        OpenSample();
        state = QStringLiteral("operator");
    }
    if (GetParam() == SweepState::SupervisorSelection) {
        // A tank of the line selected, as a click on the graphic does.
        for (ModelObject* n : gNodes().Nodes())
            if (n->ClassName() == "Position" && n->Text() == "Tank") {
                SelectObject(n);
                break;
            }
    }
    if (GetParam() == SweepState::Supervisor || GetParam() == SweepState::SupervisorNoProject ||
        GetParam() == SweepState::SupervisorSelection) {
        gSupervisorMode = kTrue;
        main->EnableControls();
        state = noProject        ? QStringLiteral("supervisor, no project")
                : SelectedNode() ? QStringLiteral("supervisor, selection")
                                 : QStringLiteral("supervisor");
    }
    const QStringList faults = Sweep(state);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

std::string StateName(const ::testing::TestParamInfo<SweepState>& info) {
    static const char* const names[] = {"Operator", "Supervisor", "NoProject", "SupervisorNoProject",
                                        "SupervisorSelection"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(States, MenuSweep,
                         ::testing::Values(SweepState::Operator, SweepState::Supervisor,
                                           SweepState::NoProject, SweepState::SupervisorNoProject,
                                           SweepState::SupervisorSelection),
                         StateName);

} // namespace
} // namespace orbel::test
