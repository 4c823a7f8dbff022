// The operator's help page "Starting the Logger" followed to the letter, as an operator beside an
// installed line reads it: the robots' units given their ports by the Ports menu's lines in
// Supervisor Mode, the ports' devices named in GlobalSettings.txt, the project saved, Supervisor
// Mode left, the Logger started from the status bar with the page's answers to its boxes, a
// basket sent by robot A's unit over a pseudo-terminal recorded, and the Logger stopped as the
// page says. Every menu the page names, in each of its three languages, is a menu of the
// program in that language.
#include "support/HelpPages.h"
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "link/PtyPair.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "shell/GlobalSettings.h"
#include "shell/HelpService.h"
#include "records/Alarms.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace orbel::test {
namespace {

// A page of the help ("English/Ports Menu.htm").
QString ReadPage(const QString& page) {
    return ReadHelpPage(HelpRoot() + page);
}

// The captions of the Ports menu's lines, one per device on a serial line.
QStringList PortMenuLines(const RunningProgram& program) {
    QStringList out;
    for (int i = 1; QAction* item = program.Main().Item(QStringLiteral("mnuPort(%1)").arg(i)); ++i)
        out << item->text();
    return out;
}

class StartingTheLogger : public ::testing::Test {
protected:
    void TearDown() override {
        gLoggerRunning = kFalse;
        gSupervisorMode = kFalse;
        gSessionID = 0;
    }
    // The Ports menu's line whose caption is text, or empty.
    QString PortLine(const QString& text) const {
        for (int i = 1; QAction* item = program.Main().Item(QStringLiteral("mnuPort(%1)").arg(i)); ++i)
            if (item->text() == text) return item->objectName();
        return {};
    }
    QString PortLines() const { return PortMenuLines(program).join(QLatin1Char('|')); }
    QString Shown() const { return answers.Texts().join(QLatin1Char('|')); }
    int Baskets() const { return gBasketsDatabase()->Scalar(QStringLiteral("SELECT count(*) FROM Baskets")).toInt(); }

    ScriptedPrompter answers;
    RunningProgram program{answers};
};

// What the page tells the operator to do or answer, and the words of the page that say so.
constexpr const char* kPageSays[] = {
    "<code>Serial Port 3==/dev/ttyUSB0</code>",
    "<span class=\"menu\">File &gt; Supervisor Mode</span>, then the supervisor password, and \"You are now "
    "entering Supervisor Mode\": OK",
    "These lines are enabled in Supervisor Mode only.",
    "Choose the line of robot LQ03W A in the <span class=\"menu\">Ports</span> menu, \"LQ03W A = Unassigned\"",
    "The box \"Change Port Number\" shows the present number (999 means none): type the unit's port, for "
    "example 3, and press OK. The line then reads \"LQ03W A = 3\"",
    "\"LQ03W B = Unassigned\", port 4",
    "<span class=\"menu\">File &gt; Save</span>",
    "there the status bar's \"Start Logger\" is greyed",
    "<span class=\"menu\">File &gt; Supervisor Mode</span> again; \"You are now leaving Supervisor Mode\": OK",
    "Click \"Start Logger\" in the status bar",
    "\"Port Unassigned\", titled \"Instruments Bus\": the instruments bus has no port. OK: the Logger runs",
    "The button then reads \"Stop Logger\"",
    "Click \"Stop Logger\" in the status bar. The program asks for the password of the operator logged in",
    "Are you sure to stop?\": Yes stops the Logger",
    "The button then reads \"Start Logger\" again",
};

TEST_F(StartingTheLogger, AsTheOperatorsHelpPageSaysAndABasketIsRecorded) {
    const QString page = ReadPage(QStringLiteral("English/Starting the Logger.htm"));
    ASSERT_FALSE(page.isEmpty());
    for (const char* said : kPageSays)
        EXPECT_TRUE(page.contains(QString::fromUtf8(said))) << said;
    ASSERT_TRUE(program.Started()) << Shown().toStdString();
    ASSERT_TRUE(program.OpenSample()) << "the installed line's project";
    ASSERT_NE(gBasketsDatabase(), nullptr);
    QTemporaryDir dir;
    PtyPair unitA(dir, QStringLiteral("unitA")), unitB(dir, QStringLiteral("unitB"));
    ASSERT_TRUE(unitA.ready && unitB.ready) << "socat is installed by scripts/setup";

    // The units' devices, as the page's lines of GlobalSettings.txt name them.
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 3"), unitA.a));
    ASSERT_TRUE(SaveGlobalSetting(QStringLiteral("Serial Port 4"), unitB.a));
    EXPECT_TRUE(ReadTextFile(program.Product().Path(QStringLiteral("GlobalSettings.txt")))
                    .contains(QStringLiteral("Serial Port 3==") + unitA.a));

    // The robots' lines in the Ports menu, each unassigned and enabled in Supervisor Mode only.
    const QStringList robots = {QStringLiteral("LQ03W A"), QStringLiteral("LQ03W B")};
    ASSERT_EQ(gRobots.Count(), 2);
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(gRobots.Objects()[static_cast<std::size_t>(k)]->Text(), robots[k]);
        const QString line = PortLine(robots[k] + QStringLiteral(" = Unassigned"));
        ASSERT_FALSE(line.isEmpty()) << robots[k].toStdString() << " in " << PortLines().toStdString();
        program.Main().EnableControls();
        EXPECT_FALSE(program.Main().Item(line)->isEnabled()) << "an operator cannot change a port";
    }
    answers.AnswerInput(QStringLiteral("wimbrox"));
    program.ClickOffered(QStringLiteral("mnuEnter"));
    ASSERT_TRUE(gSupervisorMode);
    EXPECT_TRUE(answers.Saw(QStringLiteral("You are now entering Supervisor Mode")));
    const std::size_t pageStart = answers.shown.size();
    const QStringList ports = {QStringLiteral("3"), QStringLiteral("4")};
    for (int k = 0; k < 2; ++k) {
        const QString line = PortLine(robots[k] + QStringLiteral(" = Unassigned"));
        ASSERT_FALSE(line.isEmpty());
        answers.AnswerInput(ports[k]);
        program.ClickOffered(line);
        EXPECT_FALSE(PortLine(robots[k] + QStringLiteral(" = ") + ports[k]).isEmpty()) << Shown().toStdString();
    }
    program.ClickOffered(QStringLiteral("mnuSave"));
    EXPECT_FALSE(program.Main().Panel(QStringLiteral("Start"))->isEnabled()) << "greyed in Supervisor Mode";
    program.ClickOffered(QStringLiteral("mnuEnter"));
    ASSERT_FALSE(gSupervisorMode);
    EXPECT_TRUE(answers.Saw(QStringLiteral("You are now leaving Supervisor Mode")));

    // Start Logger, in the status bar.
    QLabel* start = program.Main().Panel(QStringLiteral("Start"));
    ASSERT_TRUE(start->isEnabled());
    ASSERT_EQ(start->text(), QStringLiteral("Start Logger"));
    QSerialPort unit;
    unit.setPortName(unitA.b);
    ASSERT_TRUE(unit.open(QIODevice::ReadWrite));
    answers.ExpectBox(QStringLiteral("Instruments Bus"));
    const std::size_t beforeStart = answers.shown.size();
    program.ClickPanel(QStringLiteral("Start"));
    ASSERT_TRUE(gLoggerRunning) << Shown().toStdString();
    EXPECT_EQ(start->text(), QStringLiteral("Stop Logger"));
    for (std::size_t k = beforeStart; k < answers.shown.size(); ++k) {
        const ScriptedPrompter::Shown& box = answers.shown[k];
        EXPECT_TRUE(box.text == QStringLiteral("Port Unassigned") && box.title == QStringLiteral("Instruments Bus"))
            << "a box the page does not answer: " << box.title.toStdString() << ": " << box.text.toStdString();
    }

    // One basket through robot A's line, as its unit reports it, recorded in the database.
    const int before = Baskets();
    EXPECT_TRUE(program.SendOneBasket(unit, [this] { return Baskets(); }))
        << "the basket was not recorded: " << Shown().toStdString();
    EXPECT_EQ(Baskets(), before + 1);

    // Stop Logger: the operator's password; the baskets still in the line, if any, saved as they are.
    answers.AnswerInput(QStringLiteral("Demo-2026"));
    answers.AnswerMessage(MsgResult::Yes);
    program.ClickPanel(QStringLiteral("Start"));
    EXPECT_FALSE(gLoggerRunning) << Shown().toStdString();
    EXPECT_EQ(start->text(), QStringLiteral("Start Logger"));
    EXPECT_TRUE(answers.Saw(QStringLiteral("You need to supply the password for"))) << Shown().toStdString();

    // Every box that asked something since Supervisor Mode is one the page answers.
    for (std::size_t k = pageStart; k < answers.shown.size(); ++k) {
        const ScriptedPrompter::Shown& box = answers.shown[k];
        if (box.kind == ScriptedPrompter::Shown::Message && box.buttons == MsgButtons::OK) continue;
        const QString text = box.title + QLatin1Char('\n') + box.text;
        bool onThePage = false;
        for (const char* fragment : {"Change Port Number", "You need to supply the password for", "Are you sure to stop?"})
            onThePage = onThePage || text.contains(QString::fromLatin1(fragment));
        EXPECT_TRUE(onThePage) << "a box the page does not answer: " << text.toStdString();
    }
}

// A caption as the user reads it: without its access key's mark and its shortcut.
QString Read(const QString& caption) {
    return QString(caption).remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0).trimmed();
}

// The main window's menu path, when every item of it is there and shown.
bool HasMenuPath(const QMenuBar& bar, const QStringList& path) {
    QList<QAction*> items = bar.actions();
    for (const QString& name : path) {
        QAction* found = nullptr;
        for (QAction* a : items)
            if (a->isVisible() && Read(a->text()) == name) found = a;
        if (!found) return false;
        items = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return true;
}

// The operator's page in every language names the main window's menus as the program shows
// them in that language, the Ports menu's among them.
TEST_F(StartingTheLogger, EveryMenuTheOperatorsPageNamesIsAMenuOfTheProgramInThePagesLanguage) {
    ASSERT_TRUE(program.Started()) << Shown().toStdString();
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode(); // the language menu is a supervisor's
    struct Case {
        const char* language;
        const char* folder;
    };
    for (const Case& c : {Case{"Italiano", "Italian"}, Case{"Deutsch", "German"}, Case{"English", "English"}}) {
        SCOPED_TRACE(c.language);
        QString language;
        for (int i = 1; QAction* item = program.Main().Item(QStringLiteral("mnuLanguage(%1)").arg(i)); ++i)
            if (Read(item->text()) == QLatin1String(c.language)) language = item->objectName();
        ASSERT_FALSE(language.isEmpty());
        program.ClickOffered(language);
        ASSERT_EQ(gTranslator->CurrentLanguage(), QLatin1String(c.language));
        const std::vector<QStringList> paths =
            MenuPathsOf(ReadPage(QLatin1String(c.folder) + QStringLiteral("/Starting the Logger.htm")));
        ASSERT_GE(paths.size(), 8u);
        for (const QStringList& path : paths)
            EXPECT_TRUE(HasMenuPath(*program.Main().menuBar(), path)) << path.join(QStringLiteral(" > ")).toStdString();
    }
}

// A project opened shows its own ports in the Ports menu, not those of a project open before it
// (which "Check Defined Ports" would test): a program gives the sample's robot A port 3 and
// ends; the next one opens its own copy of the sample, whose robots have no port.
TEST(PortsMenu, AProjectOpenedShowsItsOwnPortsNotThoseOfTheProjectBefore) {
    const auto lines = [](const RunningProgram& program) { return PortMenuLines(program); };
    for (const bool first : {true, false}) {
        ScriptedPrompter answers;
        RunningProgram program(answers);
        ASSERT_TRUE(program.Started()) << answers.Texts().join('|').toStdString();
        ASSERT_TRUE(program.OpenSample());
        EXPECT_TRUE(lines(program).contains(QStringLiteral("LQ03W A = Unassigned")))
            << lines(program).join('|').toStdString();
        if (first) {
            program.EnterSupervisorMode();
            answers.AnswerInput(QStringLiteral("3"));
            program.ClickOffered(QStringLiteral("mnuPort(1)"));
            ASSERT_TRUE(lines(program).contains(QStringLiteral("LQ03W A = 3")))
                << lines(program).join('|').toStdString();
            gSupervisorMode = kFalse;
        }
    }
}

} // namespace
} // namespace orbel::test
