// The shipped sample as a new user meets it, pressing Return at every question: Program >
// Automatic Program, then Simulation > Simulate. Return in "Confirm settings" takes its default
// button, Cancel, and the user is told that nothing was written; confirmed with OK, the make
// writes a program whose every number the unit has, and neither the make nor the start of
// the simulation shows an error box (the programming tool does not exist here).
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "emulator/Simulation.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/windows/frmConfirm.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// A user who presses Return: each box takes its default button, each input box its proposal
// and each file dialog the file it proposes (unless the test queued an answer).
class ReturnPresser : public ScriptedPrompter {
public:
    MsgResult Message(const MessageRequest& r) override {
        const bool queued = !messageAnswers.empty();
        const MsgResult answer = ScriptedPrompter::Message(r);
        return queued ? answer : Button(r.buttons, r.defaultButton);
    }
    std::optional<QString> Input(const InputRequest& r) override {
        const bool queued = !inputAnswers.empty();
        const std::optional<QString> answer = ScriptedPrompter::Input(r);
        return queued ? answer : std::optional<QString>(r.defaultText);
    }
    QString FileDialog(const FileDialogRequest& r) override {
        const bool queued = !fileAnswers.empty();
        const QString answer = ScriptedPrompter::FileDialog(r);
        return queued ? answer : QDir(r.initialDir).filePath(r.fileName);
    }

private:
    static MsgResult Button(MsgButtons buttons, int index) {
        using R = MsgResult;
        const std::vector<R> order = [buttons]() -> std::vector<R> {
            switch (buttons) {
            case MsgButtons::OK:
                return {R::OK};
            case MsgButtons::OKCancel:
                return {R::OK, R::Cancel};
            case MsgButtons::AbortRetryIgnore:
                return {R::Abort, R::Retry, R::Ignore};
            case MsgButtons::YesNoCancel:
                return {R::Yes, R::No, R::Cancel};
            case MsgButtons::YesNo:
                return {R::Yes, R::No};
            case MsgButtons::RetryCancel:
                return {R::Retry, R::Cancel};
            }
            return {R::OK};
        }();
        const auto at = static_cast<std::size_t>(std::clamp(index, 1, static_cast<int>(order.size())) - 1);
        return order[at];
    }
};

class SampleByDefaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        ResetProgrammingToolLink(); // this run has not looked for the tool yet
        ASSERT_TRUE(program.OpenSample());
        program.EnterSupervisorMode();
        answers.shown.clear();
        // "Confirm settings": Return (its default button) or OK, as the test says.
        confirmer.setInterval(20);
        QObject::connect(&confirmer, &QTimer::timeout, [this] {
            auto* confirm = dynamic_cast<frmConfirm*>(QApplication::activeModalWidget());
            if (!confirm) return;
            ++confirmations;
            if (!pressReturn) {
                confirm->cmdOK->click();
                return;
            }
            QWidget* focus = confirm->focusWidget() ? confirm->focusWidget() : confirm;
            QTest::keyClick(focus, Qt::Key_Return);
        });
        confirmer.start();
    }
    void TearDown() override { confirmer.stop(); }

    QString ProgramFile() const { return QFileInfo(program.Sample()).absolutePath() + "/Sample Line.qve"; }
    // The boxes shown with an error or exclamation icon, and any about the programming tool.
    QStringList ErrorBoxes() const {
        QStringList out;
        for (const auto& s : answers.shown)
            if (s.kind == ScriptedPrompter::Shown::Message &&
                (s.icon == MsgIcon::Critical || s.icon == MsgIcon::Exclamation || s.text.contains("ActiveX")))
                out << s.title + ": " + s.text;
        return out;
    }

    ReturnPresser answers;
    RunningProgram program{answers};
    QTimer confirmer;
    bool pressReturn = false;
    int confirmations = 0;
};

TEST_F(SampleByDefaults, ReturnInConfirmSettingsCancelsAndSaysNothingWasWritten) {
    QFile::remove(ProgramFile());
    pressReturn = true;
    program.Key(Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(confirmations, 1);
    EXPECT_FALSE(QFileInfo::exists(ProgramFile()));
    ASSERT_FALSE(answers.shown.empty());
    const auto& last = answers.shown.back();
    EXPECT_EQ(last.text, Translate("The settings were not confirmed: no program was written."));
    EXPECT_EQ(last.title, Translate("Automatic Program"));
    EXPECT_EQ(last.icon, MsgIcon::Information);
    EXPECT_TRUE(ErrorBoxes().isEmpty()) << ErrorBoxes().join(" | ").toStdString();
}

TEST_F(SampleByDefaults, MadeWithDefaultAnswersItsProgramHasEveryNumberAndItsSimulationStarts) {
    QFile::remove(ProgramFile());
    program.Key(Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(confirmations, 1);
    ASSERT_TRUE(QFileInfo::exists(ProgramFile())) << answers.Texts().join(" | ").toStdString();
    // The sample keeps its cell associations (Return answers No to recreating them): every
    // position has its cell, and no minimum time waits on timer 00.
    EXPECT_TRUE(answers.Saw(Translate("Recreate Position cell associations?")));
    QString text;
    ASSERT_TRUE(TryReadTextFile(ProgramFile(), &text));
    QStringList outOfRange;
    for (const RefusedLine& r : OutOfRangeProgramLines(text, gMaxCells, gRobots.Count()))
        outOfRange << r.unit + " " + r.line + " " + r.reason;
    EXPECT_TRUE(outOfRange.isEmpty()) << outOfRange.join(" | ").toStdString();
    for (const ProgramBlock& block : ReadProgramBlocks(text))
        for (const ProgramRoutine& routine : block.routines)
            for (const ProgramLine& line : routine.lines)
                EXPECT_FALSE(line.instruction.startsWith("c00") || line.instruction == "W00" ||
                             line.instruction == "w00")
                    << block.unit.toStdString() << " " << line.text.toStdString();
    EXPECT_TRUE(ErrorBoxes().isEmpty()) << ErrorBoxes().join(" | ").toStdString();

    // Simulation > Simulate: the program just made starts in the emulated units.
    answers.shown.clear();
    bool registers = false;
    for (clsPosition* p : gLinePositions.Objects())
        registers = registers || (p->RegisterVisit && (p->Typ() == "Loading" || p->Typ() == "Unloading"));
    if (registers) answers.AnswerMessage(MsgResult::No); // the loadings' visits stay registered
    program.Main().Click("mnuSimulate");
    QApplication::processEvents();
    EXPECT_TRUE(gSimulation) << answers.Texts().join(" | ").toStdString();
    EXPECT_EQ(gSimulationWindow().EmulatorCount(), gRobots.Count());
    EXPECT_TRUE(ErrorBoxes().isEmpty()) << ErrorBoxes().join(" | ").toStdString();
    program.Main().Click("mnuSimulate");
    QApplication::processEvents();
    EXPECT_FALSE(gSimulation);
}

} // namespace
} // namespace orbel::test
