// The shipped sample, end to end, as a new user runs it: opened fresh, Supervisor Mode,
// Program > Automatic Program with every question left at its default, Simulation >
// Simulate, a stack of six code 1 baskets and "Start all Robots". Every basket goes through
// the sample's treatment to the unloading, is written with its visits in the treatment's
// order, and no message box interrupts the run.
#include "support/ModalAcceptor.h"
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWiring.h"
#include "emulator/windows/frmSimulation.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/windows/frmConfirm.h"
#include "model/BasketsDatabase.h"
#include "model/ModelGlobals.h"
#include "model/ModelQueries.h"
#include "model/clsMasterBasket.h"
#include "model/clsPosition.h"
#include "model/clsRobot.h"
#include "platform/Database.h"
#include "platform/DesktopOpen.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// A user who presses Enter at every question: a message box takes its default button, an
// input box its proposed text, a file dialog its proposed file. Queued answers come first.
class DefaultAnswers : public ScriptedPrompter {
public:
    MsgResult Message(const MessageRequest& request) override {
        if (!messageAnswers.empty()) return ScriptedPrompter::Message(request);
        ScriptedPrompter::Message(request);
        return DefaultButton(request);
    }
    std::optional<QString> Input(const InputRequest& request) override {
        if (!inputAnswers.empty()) return ScriptedPrompter::Input(request);
        ScriptedPrompter::Input(request);
        return request.defaultText;
    }
    QString FileDialog(const FileDialogRequest& request) override {
        if (!fileAnswers.empty()) return ScriptedPrompter::FileDialog(request);
        ScriptedPrompter::FileDialog(request);
        return request.initialDir + QLatin1Char('/') + request.fileName;
    }

private:
    static MsgResult DefaultButton(const MessageRequest& r) {
        const int k = std::clamp(r.defaultButton, 1, 3) - 1;
        switch (r.buttons) {
        case MsgButtons::OK:
            return MsgResult::OK;
        case MsgButtons::OKCancel:
            return k == 0 ? MsgResult::OK : MsgResult::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return k == 0 ? MsgResult::Abort : k == 1 ? MsgResult::Retry : MsgResult::Ignore;
        case MsgButtons::YesNoCancel:
            return k == 0 ? MsgResult::Yes : k == 1 ? MsgResult::No : MsgResult::Cancel;
        case MsgButtons::YesNo:
            return k == 0 ? MsgResult::Yes : MsgResult::No;
        case MsgButtons::RetryCancel:
            return k == 0 ? MsgResult::Retry : MsgResult::Cancel;
        }
        return MsgResult::OK;
    }
};

// A desktop without an application for program files: the program shows the file itself.
class NoDesktop : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl&) override { return false; }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
};

class SampleRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started()) << Shown();
        SetDesktopLauncher(&desktop);
        ResetProgrammingToolLink();
    }
    void TearDown() override {
        SetDesktopLauncher(nullptr);
    }
    void Click(const QString& id) { program.ClickOffered(id); }
    std::string Shown() const { return answers.Texts().join(QStringLiteral(" | ")).toStdString(); }
    int BasketRows() const {
        Database* db = gBasketsDatabase();
        return db ? db->Scalar(QStringLiteral("SELECT COUNT(*) FROM \"Baskets\"")).toInt() : -1;
    }
    // Where the baskets stand: on which positions and robots, and what each robot says.
    static std::string WhereTheBasketsStand() {
        QStringList where;
        for (clsPosition* p : gLinePositions.Objects())
            if (p->Baskets.Count() > 0) where << p->Text() + QStringLiteral(": ") + QString::number(p->Baskets.Count());
        for (clsRobot* r : gRobots.Objects())
            where << r->Text() + QStringLiteral(" carries ") + QString::number(r->Baskets.Count()) +
                         QStringLiteral(", says \"") + r->Message + QLatin1Char('"');
        return where.join(QStringLiteral("; ")).toStdString();
    }
    // The positions a basket of the sample's treatment visits, in order: each position of its
    // sequence once (a transfer position is one visit), those that register visits.
    static QStringList TreatmentVisits(const clsMasterBasket& treatment) {
        QStringList names;
        QChar previous;
        for (QChar id : treatment.Sequence()) {
            if (id == QLatin1Char('-') || id == previous) continue;
            previous = id;
            clsPosition* p = gLinePositions.Item(QString(id));
            if (p && p->RegisterVisit) names << p->Text();
        }
        return names;
    }

    DefaultAnswers answers;
    RunningProgram program{answers};
    NoDesktop desktop;
    // The confirmation of the settings and a grid the user is sent to are left with OK.
    ModalAcceptor acceptor;
};

TEST_F(SampleRun, SixBasketsGoThroughTheTreatmentWithoutABox) {
    ASSERT_TRUE(program.OpenSample()) << Shown();
    ASSERT_NE(gBasketsDatabase(), nullptr) << "the sample's logging database is made at its first opening";
    answers.AnswerInput(QStringLiteral("wimbrox"));
    Click(QStringLiteral("mnuEnter"));
    ASSERT_TRUE(gSupervisorMode);

    // Program > Automatic Program, every question at its default.
    const QString made = QFileInfo(program.Sample()).absolutePath() + QStringLiteral("/Sample Line.qve");
    Click(QStringLiteral("mnuAutomaticProgram"));
    ASSERT_TRUE(QFileInfo::exists(made)) << Shown();

    // Simulation > Simulate, at its defaults too.
    Click(QStringLiteral("mnuSimulate"));
    ASSERT_TRUE(gSimulation) << Shown();
    frmSimulation* window = SimulationWindow();
    ASSERT_NE(window, nullptr);
    Simulation& simulation = gSimulationWindow();
    ASSERT_EQ(simulation.EmulatorCount(), gRobots.Count());
    const std::size_t before = answers.shown.size();

    // A stack of six code 1 baskets on the loading, then "Start all Robots".
    QMenu* stacks = window->StacksMenu();
    ASSERT_TRUE(stacks->isEnabled());
    ASSERT_FALSE(stacks->actions().isEmpty());
    answers.AnswerInput(QStringLiteral("1,1,1,1,1,1"));
    stacks->actions().front()->trigger();
    window->StartAll()->click();

    // Until every basket is unloaded and written, on virtual time (bounded).
    const int bound = 4 * 3600; // simulated seconds at most
    int seconds = 0;
    for (; seconds < bound && BasketRows() < 6; ++seconds)
        program.Product().scheduler.Advance(1000);
    ASSERT_EQ(BasketRows(), 6) << "after " << seconds << " s: " << WhereTheBasketsStand() << "\nshown: " << Shown();

    // The status bar's "Source" shows the time between the robot's last two unloadings, as
    // the last basket's record keeps it.
    const QString source = program.Main().Panel(QStringLiteral("Source"))->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d+:\\d\\d:\\d\\d$")).match(source).hasMatch())
        << source.toStdString();
    const double difference =
        gBasketsDatabase()
            ->Scalar(QStringLiteral("SELECT \"Difference\" FROM \"Baskets\" ORDER BY \"Counter\" DESC LIMIT 1"))
            .toDouble() *
        86400.0;
    EXPECT_GT(difference, 0);
    const QStringList hms = source.split(QLatin1Char(':'));
    ASSERT_EQ(hms.size(), 3);
    EXPECT_NEAR(hms[0].toInt() * 3600 + hms[1].toInt() * 60 + hms[2].toInt(), difference, 1.0)
        << source.toStdString();

    // No box during the run: only the stack's own input box was shown.
    std::vector<QString> boxes;
    for (std::size_t k = before; k < answers.shown.size(); ++k)
        if (answers.shown[k].kind == ScriptedPrompter::Shown::Message) boxes.push_back(answers.shown[k].text);
    EXPECT_TRUE(boxes.empty()) << boxes.front().toStdString();

    // Each basket's visits are the treatment's positions, in order.
    const auto treatments = ObjectsOfClass<clsMasterBasket>(QStringLiteral("Master Basket"), nullptr, true);
    const clsMasterBasket* treatment = nullptr;
    for (clsMasterBasket* m : treatments)
        if (m->GetCodesCollection().contains(1)) treatment = m;
    ASSERT_NE(treatment, nullptr);
    const QStringList expected = TreatmentVisits(*treatment);
    ASSERT_FALSE(expected.isEmpty());
    Database& db = *gBasketsDatabase();
    std::vector<qint64> baskets;
    db.Query(QStringLiteral("SELECT \"Counter\", \"Code\" FROM \"Baskets\" ORDER BY \"Counter\""), {},
             [&baskets](const Statement& row) {
                 EXPECT_EQ(row.Value(QStringLiteral("Code")).toInt(), 1);
                 baskets.push_back(row.Value(QStringLiteral("Counter")).toLongLong());
             });
    ASSERT_EQ(baskets.size(), 6u);
    for (qint64 basket : baskets) {
        QStringList visited;
        db.Query(QStringLiteral("SELECT \"Name\" FROM \"Visits\" WHERE \"BasketsID\" = ? ORDER BY \"Counter\""),
                 {basket}, [&visited](const Statement& row) { visited << row.Value(QStringLiteral("Name")).toString(); });
        EXPECT_EQ(visited, expected) << "basket " << basket;
    }
    Click(QStringLiteral("mnuSimulate"));
    EXPECT_FALSE(gSimulation);
}

} // namespace
} // namespace orbel::test
