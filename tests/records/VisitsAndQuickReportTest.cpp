// A stored basket's visits as the visits window lists them (positions found by key, by line
// index or by their Objects row; instrument values against their limits; accessories sharing
// rows), and the basket quick report of a simulated run.
#include "RecordsFixture.h"

#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "records/BasketQuickReport.h"
#include "records/ProjectDatabase.h"
#include "records/VisitsList.h"
#include "records/windows/frmAnalyzer.h"
#include "shell/NameTables.h"

#include <QComboBox>

#include <QFile>
#include <QTreeWidget>

namespace orbel::test {
namespace {

// Stores the visits by SQL instead of running a line, so a test can write cases a run would hardly
// give, such as a visit to a position that is gone. Visit, Value and the exposure rows carry the
// constant basket ID 1, so a test stores one basket and its rows belong to that one.
class VisitsWindow : public RecordsFixture {
protected:
    // The database is closed first, while the folder its file was created in still belongs to a
    // live fixture.
    void TearDown() override {
        CloseBasketsDatabase();
        RecordsFixture::TearDown();
    }
    static void Exec(const QString& sql, const QVariantList& values) {
        gBasketsDatabase()->Exec(sql, values);
    }
    // Residence is stored as a fraction of a day, so 75 s goes in as 75 / 86400. Entered is the
    // same constant for each visit, so it cannot tell the visits apart; the tests give rising
    // counters instead.
    static void Visit(int counter, int post, qint64 postIndex, double seconds) {
        Exec(QStringLiteral(
                 "INSERT INTO Visits (BasketsID, Counter, Name, Entered, Residence, Post, PostIndex) "
                 "VALUES (1, ?, 'x', 46000, ?, ?, ?)"),
             {counter, seconds / 86400.0, post, postIndex});
    }
    // One number serves as average, minimum and maximum. A null QVariant is bound as NULL in the
    // three columns, which is how a visit without a reading is made. The instrument is linked by
    // its KeyNumber, so it must exist in the model before the row is written.
    static void Value(int visit, const clsInstrument* instrument, const QVariant& average) {
        Exec(QStringLiteral(
                 "INSERT INTO \"Visit Values\" (BasketID, VisitID, InstrumentID, Average, \"Min\", \"Max\") "
                 "VALUES (1, ?, ?, ?, ?, ?)"),
             {visit, qint64(instrument->KeyNumber()), average, average, average});
    }
};

// The model objects are built first, because the stored rows refer to their keys. Then four visits
// are written, one for each way of finding the position, and the list is compared both as data and
// as shown by the window.
TEST_F(VisitsWindow, EveryVisitIsListedWithItsValuesAgainstTheLimits) {
    BuildLine(1, 6);
    ASSERT_TRUE(CreateProjectDatabase(product.Path(QStringLiteral("Installations/Line.qvg"))));
    clsPosition* tank = Pos(2);
    // The first visit lasts 75 s, below this minimum, so its residence and its minimum must both
    // turn red.
    tank->SetMinProcess(90);
    auto* gauge = Add<clsInstrument>(tank, clsInstrument::kClassName, QString());
    gauge->Decimals = 2;
    gauge->Unit = QStringLiteral("C");
    gauge->Min = 10;
    gauge->max = 20;
    // These two keep their default limits. The second gets a NULL average and must read "(empty)"
    // in red; the third gets 150, above its maximum of 100.
    auto* second = Add<clsInstrument>(tank, clsInstrument::kClassName, QString());
    auto* third = Add<clsInstrument>(tank, clsInstrument::kClassName, QString());
    auto* pump = Add<clsAccessory>(tank, clsAccessory::kClassName, QStringLiteral("Ultrasound"));
    Exec(QStringLiteral(
             "INSERT INTO Baskets (Counter, SessionID, Name, Code, Entered) VALUES (1, 1, '1', 0, 46000)"),
         {});
    // Both the line index and the key are given here, as for a position that still exists.
    Visit(1, tank->LineIndex, tank->KeyNumber(), 75);
    Value(1, gauge, 12.3);
    Value(1, second, QVariant());
    Value(1, third, 150);
    // The exposure total is a fraction of a day too: 30 / 86400 must come back as "00:30".
    Exec(QStringLiteral(
             "INSERT INTO \"Visit Exposures\" (BasketsID, VisitID, AccessoryID, Total) VALUES (1, 1, ?, ?)"),
         {qint64(pump->KeyNumber()), 30 / 86400.0});
    // No model object has the key 999, so the name can come from this row alone.
    Exec(QStringLiteral("INSERT INTO Objects (ix, Name, Removed) VALUES (999, 'Old Rinse', 46000)"), {});
    Visit(2, 0, 999, 40); // a removed position with its Objects row
    Visit(3, 0, 998, 40); // a removed position without one
    Visit(4, 3, 0, 40);   // an old row without PostIndex

    // Visit 1 takes three rows for its three instruments and visits 2 to 4 take one each, 3 + 3 =
    // 6. Visit 2 is therefore at index 3 and visit 4 at index 5.
    const std::vector<VisitsRow> rows = LoadVisitRows(*gBasketsDatabase(), 1);
    ASSERT_EQ(rows.size(), 6u) << "three rows for the three instruments, one per further visit";
    const VisitsRow& first = rows[0];
    EXPECT_EQ(first.cells[vcPosition], tank->Text());
    EXPECT_EQ(first.cells[vcResidence], QStringLiteral("01:15"));
    EXPECT_EQ(first.cells[vcMinRes], QStringLiteral("01:30"));
    // The set is compared whole, so it also shows that the gauge's 12.30 adds no red cell.
    EXPECT_EQ(first.red, (QSet<int>{vcMinRes, vcResidence})) << "75 s against a minimum of 90 s";
    EXPECT_TRUE(first.bold);
    EXPECT_EQ(first.cells[vcInstrument], gauge->Text());
    EXPECT_EQ(first.cells[vcUnit], QStringLiteral("C "));
    EXPECT_EQ(first.cells[vcAverage], QStringLiteral("12.30"));
    EXPECT_EQ(first.cells[vcMinProcess], QStringLiteral("10.00"));
    EXPECT_EQ(first.cells[vcAccessory], pump->Text()) << "the accessory shares the visit's row";
    EXPECT_EQ(first.cells[vcActivation], QStringLiteral("00:30"));
    EXPECT_EQ(rows[1].cells[vcAverage], QStringLiteral("(empty)"));
    EXPECT_TRUE(rows[1].red.contains(vcAverage));
    EXPECT_EQ(rows[2].cells[vcInstrument], third->Text());
    // A broken limit marks a pair, the value and the limit it breaks, just as the short residence
    // does in the first row.
    EXPECT_EQ(rows[2].red, (QSet<int>{vcMax, vcAverage})) << "150 above the maximum of 100";
    EXPECT_TRUE(first.red.size() == 2) << "12.30 within 10 to 20";
    EXPECT_EQ(rows[3].cells[vcPosition], QStringLiteral("Old Rinse"));
    EXPECT_EQ(rows[4].cells[vcPosition], QStringLiteral("Unidentified Position"));
    // With neither a model object nor an Objects row there is no minimum to show, so the cell
    // stays blank.
    EXPECT_TRUE(rows[4].cells[vcMinRes].isEmpty());
    EXPECT_EQ(rows[5].cells[vcPosition], Pos(3)->Text());
    // The visit had PostIndex 0, so the position was found by its Post, 3, and the tag carries
    // that line index.
    EXPECT_EQ(rows[5].tag, 3);

    // The window shows the same rows, the red cells in red.
    frmVisits window;
    window.LoadValues(1, QStringLiteral("Basket 1"));
    ASSERT_EQ(window.lstBox->topLevelItemCount(), 6);
    EXPECT_EQ(window.lstBox->topLevelItem(0)->foreground(vcMinRes).color(), QColor(255, 0, 0));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Basket 1 - Visits"));
}

// The report keeps state between calls, so it is reset both before and after a test, and the
// simulation switch is on just for the test's duration.
class QuickReport : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        ResetBasketQuickReport();
        // A file left by an earlier run would add lines to the count and spoil the test that
        // expects to read nothing.
        QFile::remove(BasketQuickReportPath());
        gSimulation = kTrue;
    }
    void TearDown() override {
        gSimulation = kFalse;
        ResetBasketQuickReport();
        RecordsFixture::TearDown();
    }
    // Splitting at CR LF gives an extra empty entry when the text ends with a line break, so the
    // line counts in the tests also fix how the file ends.
    static QStringList ReportLines() {
        return ReadTextFile(BasketQuickReportPath()).split(QStringLiteral("\r\n"));
    }
};

// The simulated time between the messages is what the report must show: the first basket stands 30
// s in the tank and leaves, the second is still there after 40 s when the report is made.
TEST_F(QuickReport, ARunWritesRulesOfTheLineWidthAndOneLinePerBasket) {
    BuildLine(1, 10);
    ASSERT_EQ(gASSP.size(), 10) << "a line of 10 positions";
    StartReading();
    AddTreatment(QStringLiteral("01-03"));
    // One basket dips and leaves; another stays in the line.
    Unit(1).CodeNumber = 2;
    // Code 2 lies in the treatment's range 01-03 and must reappear in the second cell of the
    // basket's line.
    Unit(1).CodeKnown = true;
    // Line indexes count from 1, so the number of positions is also the index of the last one.
    const int last = static_cast<int>(gLinePositions.Objects().size());
    Send(QStringLiteral("*17[T%1]Take from 01 Loading").arg(Id(1)));
    Seconds(20);
    Send(QStringLiteral("*18[P%1]Put Basket on 02 Tank").arg(Id(2)));
    // These seconds lie between the put and the next take, and give the 30 of the tank cell.
    Seconds(30);
    Send(QStringLiteral("*14[T%1]Take from 02 Tank").arg(Id(2)));
    Seconds(15);
    Send(QStringLiteral("*15[P%1]Put Basket on Unloading").arg(Id(last)));
    Seconds(5);
    Send(QStringLiteral("*16[U%1]Unload").arg(Id(last)));
    Seconds(5);
    Send(QStringLiteral("*17[T%1]Take from 01 Loading").arg(Id(1)));
    Seconds(20);
    Send(QStringLiteral("*18[P%1]Put Basket on 02 Tank").arg(Id(2)));
    Seconds(40);
    ASSERT_EQ(gBaskets().Count(), 1) << "one basket left the line";

    MakeBasketQuickReport(nullptr, true);
    const QStringList lines = ReportLines();
    EXPECT_TRUE(lines.contains(QString(80, '='))) << ReadTextFile(BasketQuickReportPath()).toStdString();
    EXPECT_TRUE(lines.contains(QString(80, '-')));
    const int header = int(lines.indexOf(QString(80, '-')));
    // indexOf gives -1 when the rule is missing, and the title row is read at header - 1, so the
    // index must be at least 1 before going on.
    ASSERT_GE(header, 1);
    EXPECT_TRUE(lines.at(header - 1).startsWith(QStringLiteral("Nr Cod| ")))
        << lines.at(header - 1).toStdString();
    // The rule is at header and the baskets at header + 1 and header + 2, so a size of header + 3
    // means nothing follows, not even an empty last line.
    ASSERT_EQ(lines.size(), header + 3) << "two basket lines";
    const QString left = lines.at(header + 1);
    const QString staying = lines.at(header + 2);
    EXPECT_TRUE(left.startsWith(QStringLiteral("  1| 2| X | 30|")))
        << "number, code, loading, tank: " << left.toStdString();
    // The basket still in the line: the seconds since its entry (40 s in the tank so far, and
    // the loading before).
    const int cells = 2 + int(gASSP.size());
    // Cells 0 and 1 hold number and code and the 10 positions take 2 to 11, so cell 12 is the
    // first after them. The test asks for at least 40 because the time before the tank counts as
    // well.
    EXPECT_GE(staying.section('|', cells, cells).trimmed().toInt(), 40) << staying.toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Quick Report Baskets    Opened:  ")));
}

TEST_F(QuickReport, ACellKeepsItsWidthAndARunWithoutVisitsWritesNothing) {
    BuildLine(1, 8);
    clsPosition* oven = Pos(3);
    // The type widens the position's cell: 1234 s fits there as " 1234", while the tank's three
    // places cut it to "123".
    oven->SetTyp(QStringLiteral("Oven"));
    clsBasket* basket = gBaskets().Add();
    basket->SetCode(4);
    // The caption has two lines and just the first, "7", may reach the report, padded to three
    // places.
    basket->SetCaption(QStringLiteral("7\r\nP 04"));
    clsVisit* inTank = basket->Visits().Add(Pos(2));
    clsVisit* inOven = basket->Visits().Add(oven);
    ASSERT_TRUE(inTank && inOven);
    inTank->SetResidence(1234);
    inOven->SetResidence(1234);
    const QString line = BasketReportLine(*basket, QString());
    EXPECT_TRUE(line.startsWith(QStringLiteral("  7| 4|   |123| 1234|"))) << line.toStdString();
    // After the 8 position cells, cell 10 is the time since entry, and cells 11 and 12 are the
    // longest and the shortest stay. They are five wide, so 1234 is not cut here.
    EXPECT_EQ(line.section('|', 2 + int(gASSP.size()) + 1, 2 + int(gASSP.size()) + 2),
              QStringLiteral(" 1234| 1234"))
        << "longest outside ovens, shortest of all";

    // The basket itself stays in the collection; a basket without visits must not be enough to
    // start a file.
    basket->Visits().Remove();
    MakeBasketQuickReport(nullptr, true);
    EXPECT_TRUE(ReadTextFile(BasketQuickReportPath()).isEmpty());
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

using AnalyzerLists = RecordsFixture;

// A code that two master baskets' ranges cover keeps the first one's sequence, and the lists
// after the codes are still filled.
TEST_F(AnalyzerLists, ACodeOfTwoMasterBasketsTakesTheFirstAndTheListsStillFill) {
    BuildLine(1, 4);
    FillEnums();
    gLoadingInstallation = kTrue;
    clsMasterBasket* first = AddMasterBasket(true);
    first->SetCodes(QStringLiteral("01-05"));
    first->SetSequence(QStringLiteral("first"));
    clsMasterBasket* second = AddMasterBasket(true);
    // Codes 03 to 05 now lie in both ranges. They are set directly, since ChangeCode refuses a
    // code that another master basket has reserved.
    second->SetCodes(QStringLiteral("03-08"));
    second->SetSequence(QStringLiteral("second"));
    gLoadingInstallation = kFalse;
    // Building the window is enough to fill its lists; the test calls no load method.
    frmAnalyzer window;
    ASSERT_EQ(window.lstCode->topLevelItemCount(), 64);
    // Row n - 1 stands for code n. Code 3 is in both ranges and takes the first sequence, 6 is in
    // the second range alone, and 9 is in neither and stays blank.
    EXPECT_EQ(window.lstCode->topLevelItem(3 - 1)->text(1), first->Sequence());
    EXPECT_EQ(window.lstCode->topLevelItem(6 - 1)->text(1), second->Sequence());
    EXPECT_TRUE(window.lstCode->topLevelItem(9 - 1)->text(1).isEmpty());
    EXPECT_GT(window.lstAlarms->topLevelItemCount(), 0);
    EXPECT_EQ(window.cboMax->currentText(), QStringLiteral("1000"));
}

} // namespace
} // namespace orbel::test
