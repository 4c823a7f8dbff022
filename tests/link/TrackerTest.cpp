// The units' record streams through the receive buffer into the trackers, on virtual time.
#include "LinkFixture.h"

#include "emulator/EmulatorGlobals.h"
#include "generator/ProgramText.h"
#include "link/PreparedRecord.h"
#include "platform/TextFile.h"
#include "shell/ShellGlobals.h"

#include <stdexcept>

namespace orbel::test {
namespace {

using Tracker = LinkFixture;

struct Append {
    int robot;
    const char* bytes;
};

// Interleaved blocks of two units: a record split over two blocks, two records in one block,
// a SYN that drops an unfinished record, a block holding a broken block of robot 1 in front of
// robot 2's data, an empty append, records of one character and records that fail their pattern.
TEST_F(Tracker, InterleavedBlocksGiveEachUnitItsRecordsInOrder) {
    BuildLine(2);
    StartReading();
    const Append appends[] = {
        {1, "\x02#0"}, // first half of "#01"
        {2, "\x02"
            "C01\r\x02J\r"},   // two records in one block
        {1, "1\r"},            // "#01" complete
        {2, "\x02=04xy\r"},    // a procedure start keeps three characters
        {1, "\x02X\r"},        // one character that is not interpreted
        {1, "\x02R\r\x02!\r"}, // one character that is
        {2, "\x02O5\r\x02X1\r\x02"
            "c01'00\r"},       // records that fail their pattern
        {1, "junk\x02#0\x16"}, // a SYN drops the text before it
        {1, "5\r"},            // so no record ends here
        {1, "ab\x06"
            "2\x07"
            "cd"}, // Chr(6) 1 Chr(7) ab Chr(6) 2 Chr(7) cd Chr(8)
        {1, ""},   // an empty append
    };
    for (const Append& a : appends)
        buffer.AddToBuffer(QByteArray(a.bytes), a.robot);
    const QByteArray before = buffer.Buffer();
    const std::uint32_t received = buffer.LastReceiveTime(1);
    buffer.AddToBuffer(QByteArray(), 1);
    EXPECT_EQ(buffer.Buffer(), before) << "an empty append adds no block";
    EXPECT_EQ(buffer.LastReceiveTime(1), received);
    EXPECT_TRUE(before.endsWith("\x06"
                                "1\x07"
                                "ab\x06"
                                "2\x07"
                                "cd\x08"));

    Ticks(10);
    EXPECT_TRUE(buffer.Buffer().isEmpty());
    EXPECT_EQ(Interpreted(1), (QStringList{"#01", "R", "!"}));
    EXPECT_EQ(Interpreted(2), (QStringList{"C01", "J", "=04"}));
    EXPECT_EQ(Unit(1).PendingText, QByteArray()) << "robot 1 never sees \"ab\"";
    EXPECT_EQ(Unit(2).PendingText, QByteArray("cd")) << "robot 2 receives \"cd\" only";
    EXPECT_EQ(Unit(1).PreviousInstruction.Text(), "!");
    EXPECT_EQ(Unit(2).PreviousInstruction.Text(), "=04")
        << "records failing their pattern never become the previous one";

    // The next block ends robot 2's "cd" (no opening character: dropped) and brings a move.
    buffer.AddToBuffer(QByteArray("\r\x02Y07\r"), 2);
    Ticks(10);
    EXPECT_EQ(Interpreted(2), (QStringList{"C01", "J", "=04", "Y07"}));
    EXPECT_EQ(Unit(2).PendingText, QByteArray());
}

// Blocks are framed as they were appended wherever they stand: after a cleared buffer, around
// a block whose data holds a block end, for numbers no robot has, and when an effect appends
// a record in the middle of an analysis (it is analysed in the same tick, after the others).
TEST_F(Tracker, BlocksAreFramedAsAppendedAroundBrokenOnesAndAfterAClear) {
    struct AppendingEffects : RecordingEffects {
        ReceiveBuffer* buffer = nullptr;
        void OtherInstruction(TrackedUnit& u, const QString& instruction) override {
            RecordingEffects::OtherInstruction(u, instruction);
            if (instruction == QStringLiteral("!"))
                buffer->AddToBuffer(QByteArray("\x02"
                                               "C04\r"),
                                    2);
        }
    } appending;
    appending.buffer = &buffer;
    SetTrackerEffects(&appending);
    BuildLine(2);
    StartReading();
    buffer.AddToBuffer(QByteArray("\x02R\r"), 2);
    buffer.ClearBuffer(); // never analysed
    const Append appends[] = {
        {1, "\x02J\r"},
        {2, "\x02"
            "C01\r\x08\x02"
            "C02\r"},    // the data's Chr(8) ends the block: "C02" has no block start
        {1, "\x02!\r"},  // read after the broken block; its effect appends "C04"
        {0, "\x02R\r"},  // numbers no robot has
        {-4, "\x02R\r"}, //
        {3, "\x02R\r"},  //
        {2, "\x02"
            "C03\r"},
        {1, "\x02R\r\x02J\r\x02R\r\x02J\r"}, // longer blocks: a block end and a block start
        {2, "\x02"                           // in their second eight bytes
            "C05\r\x02"
            "C06\r\x08\x02"
            "C07\r"},
        {2, "\x02"
            "C08\r\x02"
            "C09\r\x02"
            "C10\r\x06"}, // a block start last: no number follows, the block goes
    };
    for (const Append& a : appends)
        buffer.AddToBuffer(QByteArray(a.bytes), a.robot);
    Ticks(10);
    EXPECT_TRUE(buffer.Buffer().isEmpty());
    EXPECT_EQ(appending.interpreted[1], (QStringList{"J", "!", "R", "J", "R", "J"}));
    EXPECT_EQ(appending.interpreted[2], (QStringList{"C01", "C03", "C05", "C06", "C04"}));
    EXPECT_EQ(appending.interpreted.count(0) + appending.interpreted.count(3), 0u);

    // The same blocks again, now in a buffer that the analysis has used.
    appending.interpreted.clear();
    for (const Append& a : appends)
        buffer.AddToBuffer(QByteArray(a.bytes), a.robot);
    Ticks(10);
    EXPECT_EQ(appending.interpreted[1], (QStringList{"J", "!", "R", "J", "R", "J"}));
    EXPECT_EQ(appending.interpreted[2], (QStringList{"C01", "C03", "C05", "C06", "C04"}));
}
// Run reports set the robot's state; a report without a known letter keeps the colour.
TEST_F(Tracker, RunReportsSetTheRobotsState) {
    BuildLine(1);
    StartReading();
    struct Row {
        const char* status;
        int state; // robot state afterwards (starting from Step)
        int code;  // the tracker's state code
        const char* image;
    } rows[] = {
        {"G sR", 3, 3, "RobotRun"}, // "R" is tested first
        {"G0105s", 2, 2, "RobotStep"}, {"G01!", 1, 1, "RobotStop"},
        {"G01B", 4, 4, "RobotIdle"},   {"G0105", 2, -1, "RobotStep"}, // no known letter
        {"e", 2, -2, "RobotStep"},                                    // edit mode
        {"{E", 2, -2, "RobotStep"},                                   // ready for editing
    };
    for (const Row& r : rows) {
        Robot(1)->SetBackcolor(2);
        Robot(1)->SetNodeImage(QStringLiteral("RobotStep"));
        const std::int32_t colour = Robot(1)->Backcolor();
        buffer.AddToBuffer(QByteArray("\x1b") + r.status + "\r", 1);
        Ticks(10);
        EXPECT_EQ(Robot(1)->State(), r.state) << r.status;
        EXPECT_EQ(Unit(1).backcolor, r.code) << r.status;
        EXPECT_EQ(Robot(1)->NodeImage(), QString::fromLatin1(r.image)) << r.status;
        if (r.code == -1) {
            EXPECT_EQ(Robot(1)->Backcolor(), colour) << "the colour stays";
        }
    }
    EXPECT_TRUE(Interpreted(1).isEmpty()) << "status records are not instructions";
}

// Several opening characters in one record: the last STX counts before any ESC, the last ESC
// before any SOH, wherever they stand; a robot carrying baskets keeps "Bask" in its image.
TEST_F(Tracker, TheRecordsOpeningDecidesWhatItIs) {
    BuildLine(1);
    StartReading();
    gEmulatorMode = kTrue;
    struct Row {
        const char* record;
        const char* interpreted; // the instruction, or "" for none
        int state;               // robot state afterwards (starting from Stop)
    } rows[] = {
        {"\x1bGR\x02X12\r", "X12", 1},      // a status in front of an instruction goes with it
        {"\x02X12\x1bGR\r", "", 1},         // the instruction takes the status letters along
        {"x\x02\x02J\r", "J", 1},           // the last STX opens
        {"\x01H\x1bGs\r", "", 2},           // ESC before SOH
        {"\x1bGs\x01H\r", "", 2},           // also when SOH comes later
        {"\x1bG\x1bGR\r", "", 3},           // the last ESC opens
        {"\x01G\x01H\r", "", 3},            // the last SOH opens
        {"\x02\r", "", 1},                   // an empty instruction
        {"\x1b\r", "", 1},                   // an empty status
    };
    for (const Row& r : rows) {
        Robot(1)->SetBackcolor(1);
        const qsizetype before = Interpreted(1).size();
        buffer.AddToBuffer(QByteArray(r.record), 1);
        Ticks(10);
        const QStringList interpreted = Interpreted(1).mid(before);
        EXPECT_EQ(interpreted, *r.interpreted ? QStringList{QString::fromLatin1(r.interpreted)} : QStringList())
            << QByteArray(r.record).toHex().toStdString();
        EXPECT_EQ(Robot(1)->State(), r.state) << QByteArray(r.record).toHex().toStdString();
    }
    gSimulation = kTrue;
    Robot(1)->SetNodeImage(QStringLiteral("RobotStepBask"));
    buffer.AddToBuffer(QByteArray("\x1bG01!\r"), 1);
    Ticks(10);
    EXPECT_EQ(Robot(1)->NodeImage(), "RobotStopBask");
    buffer.AddToBuffer(QByteArray("\x1bG01B\r"), 1);
    Ticks(10);
    EXPECT_EQ(Robot(1)->NodeImage(), "RobotIdleBask");
    Robot(1)->SetNodeImage(QStringLiteral("RobotStep"));
    buffer.AddToBuffer(QByteArray("\x1bG sR\r"), 1);
    Ticks(10);
    EXPECT_EQ(Robot(1)->NodeImage(), "RobotRun");
    gSimulation = kFalse;
}

// "!" at 0 s and "R" at 30 s of virtual time with the factor 0.5: 60 s of step/stop time.
TEST_F(Tracker, StepStopTimeIsDividedByTheSimulationFactor) {
    BuildLine(1);
    StartReading();
    gSimFactor = 0.5;
    buffer.AddToBuffer(QByteArray("\x1bG!\r"), 1);
    Ticks(10);
    EXPECT_TRUE(Robot(1)->StepStopStarted.has_value());
    Ticks(30000);
    buffer.AddToBuffer(QByteArray("\x1bGR\r"), 1);
    Ticks(10);
    EXPECT_EQ(Robot(1)->StepStop, 60);
    EXPECT_FALSE(Robot(1)->StepStopStarted.has_value());
}

// The records of robot A's program, as its unit sends them while it runs the program: STX,
// the instruction, CR.
QByteArray RobotARecords() {
    const QString file = ReadTextFile(FixturePath(QStringLiteral("make/TwoRobotsTransfer.qve")));
    const qsizetype open = file.indexOf(QLatin1Char('{'));
    const qsizetype messages = file.indexOf(kMessageTableSeparator, open);
    QByteArray records;
    // Program lines end with CR alone.
    for (const QString& line : file.mid(open + 1, messages - open - 1).split(QLatin1Char('\r'))) {
        // Program lines open with STX; the text lines of a remark do not.
        if (!line.startsWith(kLineStart)) continue;
        const QString instruction = StripComment(line.mid(1));
        if (!instruction.isEmpty()) records += '\x02' + instruction.toLatin1() + '\r';
    }
    return records;
}

TEST_F(Tracker, AProgramCutIntoSmallBlocksIsInterpretedAsWhole) {
    BuildLine(2);
    StartReading();
    const QByteArray records = RobotARecords();
    ASSERT_GT(records.count('\r'), 200);
    buffer.AddToBuffer(records, 1);
    Ticks(10);
    const QStringList whole = Interpreted(1);
    ASSERT_GT(whole.size(), 200);
    EXPECT_TRUE(whole.contains("J"));
    for (int size = 1; size <= 7; ++size) {
        effects.interpreted.clear();
        // Robot 2 talks in between; robot 1's stream stays its own.
        for (qsizetype at = 0; at < records.size(); at += size) {
            buffer.AddToBuffer(records.mid(at, size), 1);
            if (at % 97 == 0) buffer.AddToBuffer(QByteArray("\x1bGR\r"), 2);
            if (at % 50 == 0) Ticks(10);
        }
        Ticks(10);
        EXPECT_EQ(Interpreted(1), whole) << "blocks of " << size;
        EXPECT_TRUE(Interpreted(2).isEmpty());
    }
}

// The run states the tracker gives the units' emulator windows.
struct WindowStates : RecordingEffects {
    void EnableEmulatorControls(TrackedUnit&, int status) override { statuses.push_back(status); }
    std::vector<int> statuses;
};

// A unit command after SOH counts only in Emulation Mode: the robot takes its colour and the
// unit's emulator window its run state (F edit 4, G step 2, H run 1, I stop 3).
TEST_F(Tracker, UnitCommandsCountInEmulationModeOnly) {
    WindowStates window;
    SetTrackerEffects(&window);
    BuildLine(1);
    StartReading();
    Robot(1)->SetBackcolor(3);
    buffer.AddToBuffer(QByteArray("\x01I\r"), 1);
    Ticks(10);
    EXPECT_EQ(Robot(1)->State(), 3);
    EXPECT_TRUE(window.statuses.empty());
    gEmulatorMode = kTrue;
    const struct {
        const char* letter;
        int state, status;
    } commands[] = {{"I", 1, 3}, {"G", 2, 2}, {"H", 3, 1}, {"Q", 3, -1}, {"F", 3, 4}};
    for (const auto& c : commands) {
        window.statuses.clear();
        buffer.AddToBuffer(QByteArray("\x01") + c.letter + "\r", 1);
        Ticks(10);
        EXPECT_EQ(Robot(1)->State(), c.state) << c.letter;
        const std::vector<int> given = c.status < 0 ? std::vector<int>{} : std::vector<int>{c.status};
        EXPECT_EQ(window.statuses, given) << c.letter;
    }
    EXPECT_EQ(Unit(1).backcolor, -2) << "edit mode";
}

// With the debug switch on, a run report gives the emulator window its run state (running 1,
// stepping 2, stopped 3, idle: the state it has); with it off, none.
TEST_F(Tracker, RunReportsSetTheWindowsRunStateInDebugMode) {
    WindowStates window;
    SetTrackerEffects(&window);
    BuildLine(1);
    StartReading();
    buffer.AddToBuffer(QByteArray("\x1bGR\r"), 1);
    Ticks(10);
    EXPECT_TRUE(window.statuses.empty()) << "debug off";
    gDebugActive = true;
    buffer.AddToBuffer(QByteArray("\x1bGR\r\x1bGs\r\x1bG!\r\x1bGB\r\x1bGx\r"), 1);
    Ticks(10);
    gDebugActive = false;
    EXPECT_EQ(window.statuses, (std::vector<int>{1, 2, 3, -1}));
}

// A run report the debug view cannot place holds the rest of its block: those records are
// applied, in order, with the unit's next block.
TEST_F(Tracker, ARunReportNotPlacedHoldsTheRestOfItsBlock) {
    struct View : RecordingEffects {
        bool FollowStatus(TrackedUnit&, const QString& status) override { return status != "G!#99"; }
    } view;
    SetTrackerEffects(&view);
    BuildLine(1);
    StartReading();
    buffer.AddToBuffer(QByteArray("\x02O05\r\x1bG!#99\r\x02O06\r\x02O07\r"), 1);
    Ticks(10);
    EXPECT_EQ(view.interpreted[1], QStringList{"O05"});
    EXPECT_EQ(Robot(1)->State(), 1) << "the report itself is applied";
    buffer.AddToBuffer(QByteArray("\x02O08\r"), 1);
    Ticks(10);
    EXPECT_EQ(view.interpreted[1], (QStringList{"O05", "O06", "O07", "O08"}));
}

// A failing effect ends its own record only: the record still counts as the previous
// instruction and the next records go on.
TEST_F(Tracker, AFailingEffectEndsOnlyItsRecord) {
    struct Failing : RecordingEffects {
        void CodeCells(TrackedUnit&, const QString& instruction) override {
            if (instruction == "C01") throw std::runtime_error("no cell");
        }
        void RobotRunning(TrackedUnit&) override { throw std::runtime_error("no alarm service"); }
    } failing;
    SetTrackerEffects(&failing);
    BuildLine(1);
    StartReading();
    buffer.AddToBuffer(QByteArray("\x02"
                                  "C01\r"),
                       1);
    Ticks(10);
    EXPECT_EQ(Unit(1).PreviousInstruction.Text(), "C01");
    buffer.AddToBuffer(QByteArray("\x1bGR\r\x02J\r"), 1);
    Ticks(10);
    EXPECT_EQ(failing.interpreted[1], QStringList{"J"});
    EXPECT_EQ(Robot(1)->State(), 3) << "the state is applied before the alarm service fails";
    EXPECT_TRUE(buffer.Buffer().isEmpty());
    Ticks(10);
    EXPECT_EQ(failing.interpreted[1], QStringList{"J"}) << "analysed blocks never come back";
}

// Unframed text cannot grow without end.
TEST_F(Tracker, TextWithoutRecordEndIsBounded) {
    BuildLine(1);
    StartReading();
    for (int i = 0; i < 100; ++i)
        buffer.AddToBuffer(QByteArray(100, 'x'), 1);
    Ticks(10);
    EXPECT_LE(Unit(1).PendingText.size(), kMaxUnframedText);
    buffer.AddToBuffer(QByteArray("\x02J\r"), 1);
    Ticks(10);
    EXPECT_EQ(Interpreted(1), QStringList{"J"});
}

// The resets of a unit.
TEST_F(Tracker, ClearBeforeSimulationEmptiesTheUnit) {
    BuildLine(1);
    Unit(1).PendingText = "\x02#0";
    Unit(1).CodeNumber = 7;
    Unit(1).TookBasket = 1;
    Unit(1).InitializeDescriptions();
    ClearBeforeSimulation(Unit(1));
    EXPECT_TRUE(Unit(1).PendingText.isEmpty());
    EXPECT_EQ(Unit(1).CodeNumber, 0);
    EXPECT_EQ(Unit(1).TookBasket, 0);
    EXPECT_EQ(Unit(1).backcolor, 3);
    EXPECT_TRUE(Unit(1).PrgItems().IsEmpty());
    Unit(1).Synchronized = true;
    ClearDebugVariables(Unit(1));
    EXPECT_FALSE(Unit(1).Synchronized);
    EXPECT_EQ(Robot(1)->Baskets.Count(), 0);
}

// The chosen version's table filters, not the newest file's.
TEST_F(Tracker, TheChosenVersionsTableFilters) {
    BuildLine(1);
    const QString codes = product.Path(QStringLiteral("Codes/"));
    QString older = ReadTextFile(codes + QStringLiteral("Ver 11.04.qvs"));
    const QString dashes = QStringLiteral("\r\n") + QString(20, QLatin1Char('-'));
    ASSERT_TRUE(older.contains(dashes + QStringLiteral("J\r\n")));
    older.replace(dashes + QStringLiteral("J\r\n"), dashes + QStringLiteral("J##\r\n"));
    WriteTextFile(codes + QStringLiteral("Ver 11.04.qvs"), older);
    const auto passes = [](const char* text) {
        QString instruction = QString::fromLatin1(text);
        return PassesInstructionFilter(instruction);
    };
    EXPECT_TRUE(passes("J"));
    SelectProgrammerVersion(QStringLiteral("Ver 11.04.qvs"));
    EXPECT_FALSE(passes("J"));
    EXPECT_TRUE(passes("J07"));
    SelectProgrammerVersion(QStringLiteral("Ver 12.01.qvs"));
    EXPECT_TRUE(passes("J"));
    gProgrammerCodes.Clear();
    EXPECT_FALSE(passes("J")) << "a key without a pattern fails";
}

// The steps of an executed instruction its text takes part in, as the effects read them from
// a prepared record instead of the text: code cells, messages, a move with its coordinate
// index, the other instructions; an index the route cannot hold is left to the other step.
TEST(InstructionRoutes, TheRouteIsWhatTheTextTells) {
    using R = InstructionRoute;
    const struct {
        const char* text;
        std::uint8_t steps;
        int axis, index;
    } cases[] = {
        {"l00-00", R::kCodeCell | R::kOther, 0, 0},
        {"|12", R::kCodeCell, 0, 0},
        {"abcdRC", R::kCodeCell | R::kOther, 0, 0},
        {"*12[T1]Take here", R::kMessage, 0, 0},
        {"=04", R::kMessage, 0, 0},
        {"O05[P1]", R::kMessage | R::kOther, 0, 0},
        {"X12[P1]Put", R::kMessage, 0, 0},
        {"X12", R::kMove, 0, 12},
        {"Y 7", R::kMove, 1, 7},
        {"X-3", R::kMove, 0, -3},
        {"X99999", R::kOther, 0, 0},
        {"Xa", 0, 0, 0},
        {"J", 0, 0, 0},
        {"", 0, 0, 0},
        {"T01 00'05\"0", R::kOther, 0, 0},
    };
    for (const auto& c : cases) {
        const InstructionRoute route = RouteInstruction(QString::fromLatin1(c.text));
        EXPECT_EQ(route.steps, c.steps) << c.text;
        EXPECT_EQ(route.axis, c.axis) << c.text;
        EXPECT_EQ(route.index, c.index) << c.text;
    }
}

// An emulated unit hands its program lines' records over prepared: the tracker reads each as
// it would read the record's bytes. Robot 1 receives every record prepared, robot 2 the same
// bytes alone: a procedure start cut by the filter, records failing their pattern, a position
// ID beyond ASCII, a character Windows-1252 lacks, a record joined to text waiting before it,
// and the same records again after the syntax table changed.
TEST_F(Tracker, APreparedRecordIsReadAsItsBytes) {
    BuildLine(2);
    StartReading();
    const auto framed = [](const QString& text) { return "\x02" + EncodeCp1252(text) + "\r"; };
    const auto both = [&](const QString& text) {
        const PreparedRecordRef prepared = PreparedRecord::Make(text);
        ASSERT_TRUE(prepared) << text.toStdString();
        buffer.AddToBuffer(framed(text), 1, prepared);
        buffer.AddToBuffer(framed(text), 2);
    };
    const QString texts[] = {QStringLiteral("#01"),         QStringLiteral("=04xy"),
                             QStringLiteral("X"),           QStringLiteral("O5"),
                             QStringLiteral("C01"),         QStringLiteral("c01'00"),
                             QStringLiteral("T01\u20AC"),   QStringLiteral("Y0\u0100"),
                             QStringLiteral("R")};
    for (const QString& text : texts)
        both(text);
    Ticks(10);
    EXPECT_EQ(Interpreted(1), Interpreted(2));
    EXPECT_EQ(Interpreted(1).mid(0, 3), (QStringList{"#01", "=04", "C01"}));
    // What a passing record keeps of its text's steps is what the text itself tells.
    for (const QString& text : texts) {
        const PreparedRecordRef prepared = PreparedRecord::Make(text);
        if (prepared->Passes()) {
            EXPECT_EQ(prepared->Route(), RouteInstruction(prepared->AfterFilter())) << text.toStdString();
        }
    }
    const PreparedRecordRef start = PreparedRecord::Make(QStringLiteral("=04xy"));
    ASSERT_TRUE(start->Passes());
    EXPECT_EQ(start->Route().steps, InstructionRoute::kMessage);
    EXPECT_EQ(Unit(1).PreviousInstruction.Text(), Unit(2).PreviousInstruction.Text());

    // Unframed text waits on each unit: the prepared record that follows is framed with it.
    buffer.AddToBuffer(QByteArray("\x02#0"), 1);
    buffer.AddToBuffer(QByteArray("\x02#0"), 2);
    both(QStringLiteral("J"));
    Ticks(10);
    EXPECT_EQ(Interpreted(1), Interpreted(2));
    EXPECT_EQ(Interpreted(1).back(), "J");
    EXPECT_EQ(Unit(1).PendingText, Unit(2).PendingText);

    // Without a syntax table nothing passes, prepared or not.
    gProgrammerCodes.Clear();
    const qsizetype before = Interpreted(1).size();
    for (const QString& text : texts)
        both(text);
    Ticks(10);
    EXPECT_EQ(Interpreted(1).size(), before);
    EXPECT_EQ(Interpreted(1), Interpreted(2));

    // The record's own bytes, as an emulated unit hands them over, go into the buffer as they
    // are, short ones (copied from the record's first cache line alone) and long ones.
    ASSERT_LE(PreparedRecord::FramedOffset() + PreparedRecord::kShortRoom, std::size_t{64});
    buffer.ClearBuffer();
    QByteArray expected;
    for (int length = 1; length + 2 <= static_cast<int>(PreparedRecord::kFramedRoom); ++length) {
        const QString text = (QStringLiteral("*01") + QString(64, QLatin1Char('m'))).left(length);
        const PreparedRecordRef prepared = PreparedRecord::Make(text);
        ASSERT_TRUE(prepared);
        buffer.AddToBuffer(prepared->Framed(), 1, prepared);
        expected += "\x06"
                    "1\x07" +
                    framed(text) + "\x08";
    }
    EXPECT_EQ(buffer.BufferView(), QByteArrayView(expected));

    // A record mark in the text: no prepared record, the line is read from its bytes.
    EXPECT_FALSE(PreparedRecord::Make(QStringLiteral("C0\r1")));
    EXPECT_FALSE(PreparedRecord::Make(QStringLiteral("\x02"
                                                     "C01")));
}

// A unit's whole frame prepared (an instruction with the value it read back, a status, an
// instruction alone) is read as its bytes: robot 1 receives each frame prepared, robot 2 the
// same bytes alone, on a simulated line where one instruction starts a move that holds the
// value after it until the move ends. Other frames are not prepared.
TEST_F(Tracker, AWholeFramePreparedIsReadAsItsBytes) {
    struct MovingEffects : RecordingEffects {
        void OtherInstruction(TrackedUnit& u, const QString& instruction) override {
            RecordingEffects::OtherInstruction(u, instruction);
            if (instruction == QStringLiteral("X01")) u.robot.PerformingMovement = true;
        }
    } moving;
    SetTrackerEffects(&moving);
    BuildLine(2);
    gSimulation = kTrue;
    StartReading();
    const QByteArray frames[] = {
        QByteArray("\x02l01-01\r\x02|0065\r"),
        QByteArray("\x1BGR\r"),
        QByteArray("\x02J\r"),
        QByteArray("\x02R\r\x02|1\r"),
        QByteArray("\x1BG!\r"),
        QByteArray("\x02\r\x02|7\r"),
        QByteArray("\x02#01\r\x02|2\r"),
        QByteArray("\x02X01\r\x02|0065\r"),
    };
    const auto both = [&](const QByteArray& frame) {
        const PreparedRecordRef prepared = PreparedRecord::ForFrame(frame);
        ASSERT_TRUE(prepared) << frame.toStdString();
        EXPECT_EQ(prepared->Framed(), QByteArrayView(frame));
        EXPECT_EQ(PreparedRecord::ForFrame(frame).get(), prepared.get()) << "the same frame, the same record";
        buffer.AddToBuffer(prepared->Framed(), 1, prepared);
        buffer.AddToBuffer(frame, 2);
    };
    const auto same = [&] {
        EXPECT_EQ(moving.interpreted[1], moving.interpreted[2]);
        EXPECT_EQ(Unit(1).PreviousInstruction.Text(), Unit(2).PreviousInstruction.Text());
        EXPECT_EQ(Unit(1).PendingText, Unit(2).PendingText);
        EXPECT_EQ(Unit(1).backcolor, Unit(2).backcolor);
        EXPECT_EQ(Robot(1)->Backcolor(), Robot(2)->Backcolor());
    };
    for (const QByteArray& frame : frames) {
        both(frame);
        Ticks(10);
        same();
    }
    EXPECT_EQ(moving.interpreted[1].mid(0, 3), (QStringList{"l01-01", "|0065", "J"}));
    // The move holds the value read after it, as text waiting on both units.
    EXPECT_EQ(moving.interpreted[1].back(), "X01");
    EXPECT_EQ(Unit(1).PendingText, QByteArray("\x02|0065\r"));
    // While the robot moves, a prepared frame waits as its bytes too.
    both(frames[0]);
    Ticks(10);
    same();
    Robot(1)->PerformingMovement = Robot(2)->PerformingMovement = false;
    both(frames[2]);
    Ticks(10);
    same();
    EXPECT_EQ(moving.interpreted[1].mid(moving.interpreted[1].size() - 5),
              (QStringList{"X01", "|0065", "l01-01", "|0065", "J"}));
    EXPECT_TRUE(Unit(1).PendingText.isEmpty());

    // Frames the tracker would read otherwise than as these records are not prepared.
    const QByteArray others[] = {
        QByteArray("\x02J"),
        QByteArray("J\r"),
        QByteArray("\x02J\r\x02"),
        QByteArray("\x1BGR\r\x02J\r"),
        QByteArray("\x02J\rK\r"),
        QByteArray("\x02J\r\x02K\r\x02L\r"),
        QByteArray("\x02J\x06\r"),
        QByteArray("\x01H\r"),
        QByteArray("\x02") + QByteArray(63, 'm') + "\r",
    };
    for (const QByteArray& frame : others)
        EXPECT_FALSE(PreparedRecord::ForFrame(frame)) << frame.toStdString();
    EXPECT_TRUE(PreparedRecord::ForFrame(QByteArray("\x02") + QByteArray(62, 'm') + "\r"));
}

} // namespace
} // namespace orbel::test
