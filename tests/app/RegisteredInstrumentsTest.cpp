// Registered instruments in the running program: the section's lines as the project reader
// takes them, the timers that instrument polling starts for bus instruments only, the rows
// of table Values they write inside a session (virtual time), and the section kept by a
// save made before any timer ran.
#include "support/RunningProgram.h"

#include "app/FileCommands.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmSettings.h"
#include "emulator/RunTimeClock.h"
#include "link/InstrumentPolling.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/RegisterInstruments.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "records/RegisteredInstruments.h"
#include "records/Sessions.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// Feeds the section reader one line at a time and compares the global list it fills with the
// expected entry, or with an empty list for a line that is passed over.
TEST(RegisterInstrumentsSection, EachLineGivesANumberWithAPointAndAPeriodFrom5To60Seconds) {
    struct Case {
        const char* line;
        const char* number; // nullptr: the line is passed over
        int intervalMs;
    };
    // The period is held within its limits: 2 seconds become 5000 ms and 90 become 60000 ms. A
    // decimal comma turns into a point, blanks around both fields are dropped and text after an
    // apostrophe is ignored. A line lacking either the number or a numeric period gives no entry.
    const Case cases[] = {
        {"7\t2", "7", 5000},       {"7\t90", "7", 60000}, {"4,1\t20\t' comment", "4.1", 20000},
        {" 3 \t 15 ", "3", 15000}, {"7 abc", nullptr, 0}, {"7\tabc", nullptr, 0},
        {"\t10", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The line before the section and the word after its heading check that neither disturbs
        // the reading.
        ReadRegisterInstrumentsFromText(QStringLiteral("x\r\n[Register Instruments] note\r\n") +
                                        QString::fromLatin1(c.line) +
                                        QStringLiteral("\r\n[End Instruments]\r\n"));
        if (!c.number) {
            // The case before may have left an entry, so an empty list also shows that each
            // reading replaces the former list.
            EXPECT_TRUE(gRegisterInstruments.empty());
            continue;
        }
        ASSERT_EQ(gRegisterInstruments.size(), 1u);
        EXPECT_EQ(gRegisterInstruments[0].instrument, QString::fromLatin1(c.number));
        EXPECT_EQ(gRegisterInstruments[0].intervalMs, c.intervalMs);
    }
    // The list is global and would otherwise carry the last case into later tests.
    gRegisterInstruments.clear();
}

class RegisteredInstruments : public ::testing::Test {
protected:
    // The registration timers, the Logger flag and the session number are global, so they are put
    // back while the program still exists.
    void TearDown() override {
        gRegistrationTimers().Reload(true);
        gLoggerRunning = kFalse;
        gSessionID = 0;
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(RegisteredInstruments, PollingStartsTimersForBusInstrumentsThatWriteValuesInsideASession) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    const std::vector<ModelObject*> bus = GetBusInstruments();
    ASSERT_FALSE(bus.empty());
    auto* instrument = dynamic_cast<clsInstrument*>(bus.front());
    ASSERT_NE(instrument, nullptr);
    // Timers are matched to instruments by this text, so the test takes it from the same function
    // instead of writing a number itself.
    const QString number = RegisteredNumberText(*instrument);
    // Sets the list in memory directly, without going through the project file; the second number
    // belongs to no instrument.
    gRegisterInstruments = {{number, 5000}, {QStringLiteral("999.5"), 5000}};

    ASSERT_TRUE(gInstrumentPolling().hooks.registerValues);
    // Calls the hook that instrument polling uses, so the polling itself need not run: true starts
    // the timers and false stops them.
    gInstrumentPolling().hooks.registerValues(true);
    const std::vector<InstrumentRegistration> loaded = gRegistrationTimers().Loaded();
    ASSERT_EQ(loaded.size(), 1u) << "an unknown number gets no timer";
    EXPECT_EQ(loaded[0].instrument, number);
    // The timers are the run-time clock's: element 0 is the idle design element.
    RunTimeClock& clock = gRunTimeClock();
    // One element for the single known instrument, besides element 0.
    ASSERT_EQ(clock.tmrRegInstr.size(), 2u);
    EXPECT_FALSE(clock.tmrRegInstr[0]->Enabled());
    EXPECT_TRUE(clock.tmrRegInstr[1]->Enabled());
    EXPECT_EQ(clock.tmrRegInstr[1]->Interval(), 5000);
    EXPECT_EQ(clock.tmrRegInstrTag[1], number);
    // The help gives the period in seconds as the file does, so 5000 ms reads as 5.
    EXPECT_TRUE(gRegistrationTimers().HelpText().contains(
        QStringLiteral("[Register Instruments]\r\n") + number + QStringLiteral("\t5\r\n[End Instruments]")));

    Database* db = gBasketsDatabase();
    ASSERT_NE(db, nullptr);
    // Values is an SQL keyword, so the table's name has to be quoted.
    const auto rows = [db] { return db->Scalar(QStringLiteral("SELECT count(*) FROM \"Values\"")).toInt(); };
    // Within 12 seconds the 5 second timer is due twice, at 5 and 10, so the missing rows come
    // from the missing session and not from a timer that never fired.
    program.Product().scheduler.Advance(12000);
    EXPECT_EQ(rows(), 0) << "outside a session nothing is written";

    gLoggerRunning = kTrue;
    WriteSessionRecord(true, false);
    ASSERT_NE(gSessionID, 0);
    instrument->SetValue(0.0);
    // Virtual time goes from 12 to 17 seconds and holds one tick, at 15; the next advance, to 22,
    // holds the one at 20. Each value set beforehand is therefore written exactly once.
    program.Product().scheduler.Advance(5000);
    instrument->SetValue(21.456);
    program.Product().scheduler.Advance(5000);
    ASSERT_EQ(rows(), 2);
    std::vector<QVariant> values;
    std::vector<double> times;
    // Ordering by rowid returns the rows as they were inserted, so the reading of 0 comes first.
    db->Query(
        QStringLiteral("SELECT \"Value\", \"Time\", \"InstrumentNumber\", \"InstrumentID\", \"SessionID\" "
                       "FROM \"Values\" ORDER BY rowid"),
        {}, [&](const Statement& row) {
            values.push_back(row.Value(0));
            times.push_back(row.Value(1).toDouble());
            EXPECT_EQ(row.Value(2).toString(), number);
            EXPECT_EQ(row.Value(3).toLongLong(), instrument->KeyNumber());
            EXPECT_EQ(row.Value(4).toInt(), gSessionID);
        });
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[0].isNull()) << "a reading of 0 leaves Value empty";
    // The tolerance admits a value rounded to one decimal: 21.5 is 0.044 away, while 21.4 would be
    // 0.056 away and fail.
    EXPECT_NEAR(values[1].toDouble(), 21.456, 0.051);
    // Time is counted in days, so the difference is multiplied by the 86400 seconds of a day.
    EXPECT_NEAR((times[1] - times[0]) * 86400.0, 5.0, 0.01);

    gInstrumentPolling().hooks.registerValues(false);
    EXPECT_TRUE(gRegistrationTimers().Loaded().empty());
    EXPECT_EQ(clock.tmrRegInstr.size(), 1u);
    // Long enough for two more ticks, had the timer been left running.
    program.Product().scheduler.Advance(10000);
    EXPECT_EQ(rows(), 2) << "stopped timers write nothing";
}

TEST_F(RegisteredInstruments, ASaveBeforeAnyTimerRanKeepsTheSection) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    // With no timer loaded, the saved section cannot have been built from the timers; it must
    // still come out as the sample has it.
    ASSERT_TRUE(gRegistrationTimers().Loaded().empty());
    ASSERT_TRUE(gFileCommands().Save());
    QString text;
    ASSERT_TRUE(TryReadTextFile(program.Sample(), &text));
    EXPECT_TRUE(text.contains(QStringLiteral("[Register Instruments]\r\n1\t10\r\n[End Instruments]")));
}

// Tools > Settings reads the section of the saved project: the group "Instruments" shows it
// as the file holds it, and a double click on it shows the help with the registrations.
TEST_F(RegisteredInstruments, TheSettingsWindowShowsTheSectionAndItsHelp) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    const std::vector<ModelObject*> bus = GetBusInstruments();
    ASSERT_FALSE(bus.empty());
    const QString number = RegisteredNumberText(*dynamic_cast<clsInstrument*>(bus.front()));
    // The changed project is written to a file of its own, so the sample stays as it is.
    const QString copy = program.Product().Path(QStringLiteral("Installations/Registered Line.qvg"));
    QString text;
    ASSERT_TRUE(TryReadTextFile(program.Sample(), &text));
    const QString section = QStringLiteral("[Register Instruments]\r\n1\t10\r\n[End Instruments]");
    ASSERT_TRUE(text.contains(section));
    // Writes the number with a decimal comma and a trailing comment, and adds a line for an
    // unknown instrument, to see what the window makes of each.
    text.replace(section, QStringLiteral("[Register Instruments]\r\n") + QString(number).replace('.', ',') +
                              QStringLiteral("\t20 ' line 4\r\n999\t5\r\n[End Instruments]"));
    WriteTextFile(copy, text);
    ASSERT_TRUE(LoadEquipment(copy));
    // Loading the project starts no timers, so the count at the end of the test shows what the
    // window and its help have loaded.
    ASSERT_TRUE(gRegistrationTimers().Loaded().empty());

    QStringList lines;
    QString parent;
    bool helped = false;
    QTimer settings;
    // The key press below blocks while the settings window is open, so this timer reads the window
    // from inside its modal loop.
    QObject::connect(&settings, &QTimer::timeout, [&] {
        auto* window = dynamic_cast<frmSettings*>(QApplication::activeModalWidget());
        if (!window) return;
        QTreeWidgetItem* node = window->RegistrationNode();
        if (node) {
            parent = node->parent() ? node->parent()->data(0, Qt::UserRole).toString() : QString();
            // The section's heading is the node's own text; its lines and the end mark are its
            // children.
            lines << node->text(0);
            for (int i = 0; i < node->childCount(); ++i)
                lines << node->child(i)->text(0);
            // Leaves only the help among the boxes shown, which the count of one below relies on.
            answers.shown.clear();
            // Stands for the double click on the section's first line.
            window->EditSetting(node->child(0));
            helped = true;
        }
        // Closes the window even when the section's node is missing; otherwise the key press would
        // never return and the test would hang instead of failing.
        window->close();
    });
    settings.start(20);
    program.Key(Qt::Key_Backspace, Qt::AltModifier); // Tools > Settings
    settings.stop();
    EXPECT_EQ(parent, QStringLiteral("Instruments"));
    // The comma is a point again, the comment is gone and the line for 999 is left out.
    EXPECT_EQ(lines, QStringList({QStringLiteral("[Register Instruments]"), number + QStringLiteral("\t20"),
                                  QStringLiteral("[End Instruments]")}))
        << "an unknown number gets no line";
    // Without this check, a missing node would leave no help text to look at in the lines that
    // follow.
    ASSERT_TRUE(helped);
    ASSERT_EQ(answers.shown.size(), 1u);
    const QString help = answers.shown.front().text;
    EXPECT_TRUE(
        help.startsWith(QStringLiteral("\r\nYou can register values of individual Instruments.\r\n")));
    EXPECT_TRUE(help.contains(QStringLiteral("The following instruments are defined for registration:\r\n\r\n"
                                             "[Register Instruments]\r\n") +
                              number + QStringLiteral("\t20\r\n[End Instruments]\r\n\r\nDO NOT ABUSE")))
        << help.toStdString();
    // The list was empty before the window opened; it now holds the one known instrument, and the
    // unknown number has no entry here either.
    EXPECT_EQ(gRegistrationTimers().Loaded().size(), 1u);
}

} // namespace
} // namespace orbel::test
