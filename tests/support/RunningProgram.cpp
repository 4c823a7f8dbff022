#include "support/RunningProgram.h"

#include "app/FileCommands.h"
#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "editors/windows/frmTree.h"
#include "link/PtyPair.h"
#include "emulator/RunTimeClock.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"
#include "platform/DesktopOpen.h"
#include "shell/MessageHelpers.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSerialPort>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace orbel::test {

RunningProgram::RunningProgram(ScriptedPrompter& answers, bool sampleAtStart, DesktopLauncher* desktop,
                               bool keepStartWindows)
    : answers_(answers) {
    Start(sampleAtStart ? QStringList{Sample()} : QStringList{}, desktop, keepStartWindows);
}

RunningProgram::RunningProgram(ScriptedPrompter& answers, const TestProduct::Folders& kept)
    : product_(kept), answers_(answers) {
    Start({}, nullptr, false);
}

void RunningProgram::Start(const QStringList& arguments, DesktopLauncher* desktop, bool keepStartWindows) {
    SetPrompter(&answers_);
    if (desktop) SetDesktopLauncher(desktop);
    gOperator.clear();
    gSupervisorMode = gOrbelMode = kFalse;
    // A program starts with no instrument registered yet: a simulation an earlier program
    // left loaded does not lend it its registration timers.
    gRunTimeClock().UnloadRegistrationTimers();
    // Nor has it shown any message yet that it shows once: an earlier program's boxes (a
    // random line's oven in a FIFO) would keep this one's from showing.
    gShownMessages.clear();
    answers_.AnswerInput(QStringLiteral("Operator1"));
    answers_.AnswerInput(QStringLiteral("Demo-2026"));
    start_ = std::make_unique<StartUp>(hooks_, arguments);
    started_ = start_->Run() == 0 && hooks_.MainWindow();
    main_ = hooks_.MainWindow();
    if (started_ && !keepStartWindows) CloseOtherWindows();
}

RunningProgram::~RunningProgram() {
    CloseOtherWindows();
    SelectObject(nullptr);
    ClearInstallation();
    gProjectFile.clear();
    gSupervisorMode = gOrbelMode = kFalse;
    start_.reset();
    // The program's translation database stays open for its run only: texts made after it
    // (the next test's) are the phrases themselves, as before it started.
    gTranslator = nullptr;
    SetPrompter(&product_.prompter);
    QApplication::processEvents();
}

bool RunningProgram::OpenSample() {
    gFileCommands().OpenFile(Sample());
    QApplication::processEvents();
    return gNodes().Count() > 0;
}

void RunningProgram::EnterSupervisorMode() {
    gSupervisorMode = kTrue;
    if (main_) main_->EnableControls();
}

void RunningProgram::EnterServiceMode() {
    gOrbelMode = kTrue;
    if (main_) main_->EnableControls();
}

void RunningProgram::Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (!main_) return;
    // Shortcuts answer in the active window only.
    if (!main_->isVisible()) main_->show();
    QApplication::setActiveWindow(main_);
    QTest::keyClick(main_.data(), key, modifiers);
    QApplication::processEvents();
}

void RunningProgram::ClickOffered(const QString& id) {
    ASSERT_TRUE(main_) << id.toStdString();
    main_->EnableControls();
    QAction* item = main_->Item(id);
    ASSERT_NE(item, nullptr) << id.toStdString();
    ASSERT_TRUE(item->isVisible() && item->isEnabled()) << id.toStdString() << " is not offered";
    main_->Click(id);
    QApplication::processEvents();
}

void RunningProgram::ClickPanel(const QString& name) {
    if (!main_) return;
    QLabel* panel = main_->Panel(name);
    if (!panel) return;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), panel->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &release);
}

void RunningProgram::CloseOtherWindows() {
    for (int round = 0; round < 3; ++round) {
        // Closing one window may delete others (a simulation takes its emulator windows along).
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            windows.emplace_back(w);
        for (const QPointer<QWidget>& w : windows)
            if (w && w != main_ && w != gTreeWindow() && w->isVisible() && !qobject_cast<QMenu*>(w.data()))
                w->close();
        QApplication::processEvents();
    }
}

bool RunningProgram::SendOneBasket(QSerialPort& unit, const std::function<int()>& baskets) {
    const int before = baskets();
    const QStringList records = UnitRecordsOfOneBasket();
    if (records.isEmpty()) return false;
    for (const QString& record : records) {
        unit.write(QByteArray("\x02") + record.toLatin1() + "\r");
        if (!unit.waitForBytesWritten(1000)) return false;
        // The line's bytes reach the receive buffer through the event loop; its timer reads them.
        WaitFor([] { return false; }, 100);
        product_.scheduler.Advance(5000);
    }
    return WaitFor(
        [&] {
            product_.scheduler.Advance(1000);
            return baskets() > before;
        },
        10000);
}

QStringList UnitRecordsOfOneBasket() {
    const std::vector<clsPosition*> line = gLinePositions.Objects();
    if (line.size() < 3) return {};
    const auto id = [](std::size_t k) { return gASSP.at(static_cast<qsizetype>(k)); };
    const std::size_t last = line.size() - 1;
    return {QStringLiteral("*17[T%1]Take from %2").arg(id(0)).arg(line[0]->Text()),
            QStringLiteral("*18[P%1]Put Basket on %2").arg(id(1)).arg(line[1]->Text()),
            QStringLiteral("*14[T%1]Take from %2").arg(id(1)).arg(line[1]->Text()),
            QStringLiteral("*15[P%1]Put Basket on %2").arg(id(last)).arg(line[last]->Text()),
            QStringLiteral("*16[U%1]Unload").arg(id(last))};
}

} // namespace orbel::test
