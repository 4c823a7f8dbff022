// The baskets analyzer over a hand-written set of production records: the search criteria as
// a user sets them, the listing limit, the session repair at load, the alarms of a search,
// productivity, and the user's own and saved queries (read-only, saved under free names).
#include "support/TestProduct.h"

#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/AnalyzerSearch.h"
#include "records/ProjectDatabase.h"
#include "records/windows/frmAnalyzer.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/frmDesc.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace orbel::test {
namespace {

// Runs the baskets analyzer window, and the query functions beneath it, against a new project
// database filled from an SQL script. SetUp creates the database, loads and names the records and
// only then opens the window, because the window repairs and lists the sessions as it loads. Most
// tests then choose a session, set the window's controls and search, and compare the listed rows,
// the stored rows and the messages the prompter recorded. Answers and timers for a dialog are
// queued before the call that opens it, since that call returns only when the dialog is done.
class Analyzer : public ::testing::Test {
protected:
    void SetUp() override {
        gOperator = QStringLiteral("Operator1");
        FillEnums(); // the alarm type names
        // The project database must exist before anything uses gBasketsDatabase(), which the
        // statements below and every helper go through.
        ASSERT_TRUE(CreateProjectDatabase(product.Path(QStringLiteral("Installations/Analyzer.qvg"))));
        const QByteArray sql =
            ReadTextFile(FixturePath(QStringLiteral("analyzer/Analyzer Records.sql"))).toUtf8();
        char* error = nullptr;
        // The script goes straight to sqlite3_exec, which runs a text of many statements in one
        // call and hands back the message of the one that failed.
        ASSERT_EQ(sqlite3_exec(gBasketsDatabase()->Handle(), sql.constData(), nullptr, nullptr, &error),
                  SQLITE_OK)
            << (error ? error : "");
        // Names as the logger stores them: the label's caption, number CR LF "P " code.
        gBasketsDatabase()->Exec(QStringLiteral(
            "UPDATE Baskets SET Name = Counter || char(13, 10) || 'P ' || printf('%02d', Code)"));
        // The window comes after the records: its load works on the sessions already stored, so
        // one opened earlier would have listed none of them.
        window = new frmAnalyzer;
        // With confirming on, choosing a session does not search and each search asks first; off,
        // a test gets its rows directly.
        window->mnuConfirm->setChecked(false);
        // Forgets what was said while the window loaded, so that a test judges only the messages
        // it causes itself.
        product.prompter.shown.clear();
    }
    void TearDown() override {
        // The window goes before the database it reads from is closed.
        delete window;
        CloseBasketsDatabase();
        gOperator.clear();
        // The operator and the supervisor mode are globals, so a test that sets them must not pass
        // them on to the next one.
        gSupervisorMode = kFalse;
    }
    // Reads one value as a number; a NULL would come back as 0, so a check against 0 does not tell
    // the two apart.
    static double Scalar(const QString& sql, const QVariantList& params = {}) {
        return gBasketsDatabase()->Scalar(sql, params).toDouble();
    }
    // The numbers of the listed rows, in order.
    QStringList Listed() const {
        // Takes the text of column 0, so a basket that fills two result rows appears twice here.
        QStringList out;
        for (int i = 0; i < window->lstBox->topLevelItemCount(); ++i)
            out << window->lstBox->topLevelItem(i)->text(0);
        return out;
    }
    // The list of codes starts at code 1, so code 3 is row 2; code 0 has no row and is governed by
    // its own check box.
    void CheckCode(int code) { window->lstCode->topLevelItem(code - 1)->setCheckState(0, Qt::Checked); }
    // The description editor, accepted as shown as soon as it opens.
    static void AcceptEditorWhenShown() {
        // A timer of 0 fires when an event loop next runs, which is the editor's own while it is
        // open. Call this before the action that opens the editor, or nobody accepts it and the
        // test hangs.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* editor = dynamic_cast<frmDesc*>(w); editor && editor->isVisible()) editor->Ok();
        });
    }
    bool Saw(const QString& text) const { return product.prompter.Saw(text); }

    TestProduct product;
    // Owned by the fixture and deleted in TearDown; a test that replaces the window must delete
    // the old one first.
    frmAnalyzer* window = nullptr;
};

// One search: its name for the failure trace, the controls to set once the session is chosen, and
// the numbers expected in column 0, in order.
struct SearchCase {
    const char* name;
    std::function<void(frmAnalyzer&)> set;
    QStringList listed;
};

// Each case starts from session 1 chosen, "Use Session ID" checked and nothing else set.
TEST_F(Analyzer, TheCriteriaListExactlyTheMatchingBaskets) {
    // OLE dates count days, so 1/64 is 22.5 minutes and 7/64 is 02:37:30. Sixty-fourths are exact
    // in binary, so a bound can equal a stored time exactly, which the test of exclusive bounds
    // needs.
    const QDateTime enteredOf7 = FromOleDate(46000 + 7 / 64.0);
    const QDateTime enteredOf9 = FromOleDate(46000 + 9 / 64.0);
    const std::vector<SearchCase> cases = {
        {"codes 3 and 5 without code 0",
         [this](frmAnalyzer& w) {
             CheckCode(3);
             CheckCode(5);
             // Baskets of code 0 are listed along with the checked codes unless this box is
             // checked: code 3 alone, without it, gives 12 rows in the confirmation test below.
             w.chkExclude0->setChecked(true);
         },
         {"07", "08", "09", "10", "11", "12", "13", "14", "15", "16", "17", "18"}},
        {"the session number ignores the dates",
         [&](frmAnalyzer& w) {
             // These dates alone would leave only basket 08, as the next case shows; the seven
             // rows expected here prove that the session number overrides them. Basket 20 is there
             // twice because it has two alarms and the result holds a row for each.
             w.datFrom->setDateTime(enteredOf7);
             w.datTo->setDateTime(enteredOf9);
             CheckCode(7);
             w.chkExclude0->setChecked(true);
         },
         {"19", "20", "20", "21", "22", "23", "24"}},
        {"without it the dates bound exclusively",
         [&](frmAnalyzer& w) {
             // Now the dates decide. The bounds are the times of baskets 7 and 9 themselves, and
             // neither is listed, so only 08, strictly between them, remains.
             w.chkUseID->setChecked(false);
             w.datFrom->setDateTime(enteredOf7);
             w.datTo->setDateTime(enteredOf9);
         },
         {"08"}},
        {"a barcode pattern with case",
         [](frmAnalyzer& w) { w.txtBarCode->setText(QStringLiteral("AB*")); },
         {"07"}},
        {"a barcode pattern without case",
         [](frmAnalyzer& w) {
             w.txtBarCode->setText(QStringLiteral("AB*"));
             // The same pattern as in the case before, which found only 07; without case 08
             // matches too.
             w.chkCase->setChecked(false);
         },
         {"07", "08"}},
        {"a pattern holding a quote",
         [](frmAnalyzer& w) { w.txtBarCode->setText(QStringLiteral("O'K*")); },
         {"10"}},
        {"a pattern of one digit",
         [](frmAnalyzer& w) { w.txtBarCode->setText(QStringLiteral("??#")); },
         {"08", "09"}},
        {"an alarm type",
         [](frmAnalyzer& w) {
             // Finds the row by the type number stored in its user data, so the case does not
             // depend on the order of the alarm types. Basket 20 is then listed once, as only its
             // alarm of this type counts.
             for (int i = 0; i < w.lstAlarms->topLevelItemCount(); ++i)
                 if (w.lstAlarms->topLevelItem(i)->data(0, Qt::UserRole).toInt() == 7)
                     w.lstAlarms->topLevelItem(i)->setCheckState(0, Qt::Checked);
         },
         {"20"}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so that no criterion set by one case narrows the search of
        // the next.
        delete window;
        window = new frmAnalyzer;
        window->mnuConfirm->setChecked(false);
        // The window opens with the last session chosen; index 0 is session 1.
        window->cboSession->setCurrentIndex(0);
        window->ChooseSession(0);
        c.set(*window);
        // Choosing the session has already searched, so its messages are dropped and only those of
        // the click below are judged.
        product.prompter.shown.clear();
        window->cmdSearch->click();
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_TRUE(product.prompter.shown.empty()) << product.prompter.Texts().join('|').toStdString();
    }
}

TEST_F(Analyzer, ADescriptionChangeIsWrittenByTheBasketsCounter) {
    gSupervisorMode = kTrue; // the editor edits only then
    window->cboSession->setCurrentIndex(0);
    window->ChooseSession(0);
    // Row 2 is the third basket, Counter 3, which the statements below look up.
    window->lstBox->setCurrentItem(window->lstBox->topLevelItem(2));
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* editor = dynamic_cast<frmDesc*>(w); editor && editor->isVisible()) {
                // The semicolon and the quotes would break or end a statement that had the text
                // pasted into it; the text must come back unchanged.
                editor->txtBox->setPlainText(QStringLiteral("Scratched; 'checked'"));
                editor->Ok();
            }
    });
    // The question to save comes from inside EditDescription, so its answer is queued beforehand.
    product.prompter.AnswerMessage(MsgResult::Yes);
    window->EditDescription();
    EXPECT_TRUE(Saw(QStringLiteral("Do you want to save the modified description?")));
    EXPECT_EQ(gBasketsDatabase()
                  ->Scalar(QStringLiteral("SELECT Description FROM Baskets WHERE Counter = 3"))
                  .toString(),
              QStringLiteral("Scratched; 'checked'"));
    // The new text no longer matches the pattern; an update that missed its condition would have
    // brought this count to 0.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Baskets WHERE Description LIKE 'Basket %'")), 23)
        << "no other row changed";
    EXPECT_EQ(window->lstBox->topLevelItem(2)->text(6), QStringLiteral("Scratched; 'checked'"));
}

TEST_F(Analyzer, AskingToConfirmShowsTheCriteriaAndCancelSearchesNothing) {
    // Set before the session is chosen, because it also stops the search that choosing would
    // start.
    window->mnuConfirm->setChecked(true);
    window->cboSession->setCurrentIndex(0);
    window->ChooseSession(0);
    EXPECT_EQ(window->lstBox->topLevelItemCount(), 0) << "choosing a session does not search then";
    CheckCode(3);
    // Only this one answer is queued, and the first click uses it up; the second click finds none
    // waiting, and its search goes ahead.
    product.prompter.AnswerMessage(MsgResult::Cancel);
    window->cmdSearch->click();
    EXPECT_TRUE(Saw(QStringLiteral("Selected Codes: 3")));
    EXPECT_EQ(window->lstBox->topLevelItemCount(), 0);
    product.prompter.shown.clear();
    window->cmdSearch->click();
    EXPECT_EQ(window->lstBox->topLevelItemCount(), 12) << "codes 3 and 0";
    EXPECT_TRUE(Saw(QStringLiteral("12 baskets were listed")));
}

TEST_F(Analyzer, TheRenderedQueryQuotesEveryValueAndRunsAsBound) {
    Database& db = *gBasketsDatabase();
    AnalyzerCriteria c;
    c.sessionId = 1;
    // The quote in the pattern is the point of the test: bound it stays out of the SQL text,
    // rendered it must be doubled to 'O''K*'.
    c.barcode = QStringLiteral("O'K*");
    c.operators = {QStringLiteral("Alice")};
    const BoundQuery bound = BuildAnalyzerQuery(c);
    EXPECT_FALSE(bound.sql.contains(QStringLiteral("O'K")));
    const QString text = RenderQuery(db, bound);
    EXPECT_TRUE(text.contains(QStringLiteral("JETLIKE(Baskets.Barcode, 'O''K*')"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Session.Operator = 'Alice'")));
    // The rendered text, run as an own query, finds what the bound one finds.
    EXPECT_EQ(RunAnalyzerQuery(db, {text, {}}).Count(), RunAnalyzerQuery(db, bound).Count());
    // Equal counts alone would also hold if both queries found nothing.
    EXPECT_EQ(RunAnalyzerQuery(db, bound).Count(), 1);
}

TEST_F(Analyzer, ALimitOfTenStopsTheListWhileTheAlarmsCoverEveryRowFound) {
    window->cboSession->setCurrentIndex(0);
    window->ChooseSession(0);
    EXPECT_EQ(window->Result().Count(), 25) << "24 baskets, one of them with two alarms";
    // The limit cuts only the list. The result keeps all 25 rows, and the alarms window is filled
    // from it, which is how it shows 3 alarms though the list ends at the tenth row.
    window->cboMax->setCurrentText(QStringLiteral("10"));
    product.prompter.shown.clear();
    window->cmdSearch->click();
    EXPECT_EQ(window->lstBox->topLevelItemCount(), 10);
    EXPECT_TRUE(Saw(QStringLiteral("The listing was stopped at Basket number 10")));

    window->ShowAlarms();
    ASSERT_NE(window->AlarmsWindow(), nullptr);
    EXPECT_EQ(window->AlarmsWindow()->Count(), 3) << "the alarms of rows beyond the tenth";
    EXPECT_EQ(window->AlarmsWindow()->lstAlarms->topLevelItemCount(), 3);

    product.prompter.shown.clear();
    window->Productivity();
    EXPECT_TRUE(product.prompter.shown.empty()) << "differences of 0 give no productivity";
    // The mean of 1 and 3 minutes is 2 minutes; the empty difference counts neither as a basket
    // nor as a time of zero.
    EXPECT_EQ(ProductivityText({QStringLiteral("00:01:00"), QStringLiteral("00:03:00"), QString()}),
              QStringLiteral("2 baskets\r\nAverage difference in exit times.\r\n02:00"));
}

TEST_F(Analyzer, OpeningTheWindowRepairsTheSessions) {
    // The window of SetUp repaired them at its load.
    const double minute = 1.0 / 1440.0;
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT \"End\" FROM Session WHERE Counter = 1")), 46000.5)
        << "kept";
    // A minute is no exact fraction of a day in binary, so this end is compared within 1e-9 days,
    // under a tenth of a millisecond. The other two ends, .5 and .375, are exact.
    EXPECT_NEAR(Scalar(QStringLiteral("SELECT \"End\" FROM Session WHERE Counter = 2")), 46001.0 + minute,
                1e-9);
    EXPECT_DOUBLE_EQ(Scalar(QStringLiteral("SELECT \"End\" FROM Session WHERE Counter = 3")), 46002.375);
    // The baskets of sessions 1 to 5 after the repair; they add up to the 25 rows of the table.
    const QList<int> counts = {24, 0, 1, 0, 0};
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(Scalar(QStringLiteral("SELECT Baskets FROM Session WHERE Counter = ?"), {s}),
                  counts.at(s - 1))
            << "session " << s;
    }
    EXPECT_EQ(window->cboSession->count(), 5);
    EXPECT_TRUE(window->cboSession->currentText().startsWith(QStringLiteral("005 | ")))
        << "the last one chosen";
}

TEST_F(Analyzer, SavedQueriesTakeTheNextFreeNameAndOnlyReadingOnesRun) {
    const QString folder = frmAnalyzer::SavedQueryFolder();
    // The folder need not exist yet, and the files below are written straight into it.
    QDir().mkpath(folder);
    // The first name has no number; once it is taken the numbering goes on with 001, 002 and so
    // forth.
    EXPECT_EQ(QFileInfo(NextSavedQueryPath(folder)).fileName(), QStringLiteral("MyQuery.sql.txt"));
    WriteTextFile(
        QDir(folder).filePath(QStringLiteral("MyQuery.sql.txt")),
        QStringLiteral(
            "SELECT Baskets.Counter AS \"Baskets.Counter\", Name, Code FROM Baskets WHERE Code = 7"));
    EXPECT_EQ(QFileInfo(NextSavedQueryPath(folder)).fileName(), QStringLiteral("MyQuery001.sql.txt"));

    // Opened and run unchanged: saved again under the next name, then run.
    window->ListSavedSQLs();
    // Two things wait for OpenSavedSQL: this answer for the question and, from the next line, the
    // timer that accepts the editor.
    product.prompter.AnswerMessage(MsgResult::Yes); // "Run SQL now?"
    AcceptEditorWhenShown();
    window->OpenSavedSQL(QStringLiteral("MyQuery.sql.txt"));
    EXPECT_EQ(ReadTextFile(QDir(folder).filePath(QStringLiteral("MyQuery001.sql.txt"))),
              ReadTextFile(QDir(folder).filePath(QStringLiteral("MyQuery.sql.txt"))));
    // The seven baskets of code 7, which shows that the query was run and not only saved.
    EXPECT_EQ(window->lstBox->topLevelItemCount(), 7);
    EXPECT_TRUE(Saw(QStringLiteral("The interface inputs are not updated with your SQL")));
    EXPECT_EQ(QFileInfo(NextSavedQueryPath(folder)).fileName(), QStringLiteral("MyQuery002.sql.txt"));
    EXPECT_EQ(window->mnuSQLs->actions().size(), 3) << "the entry for none and the two files";

    // A query that would change the database is refused and the table keeps its rows.
    WriteTextFile(QDir(folder).filePath(QStringLiteral("MyQuery002.sql.txt")),
                  QStringLiteral("SELECT * FROM Baskets; DELETE FROM Baskets"));
    product.prompter.shown.clear();
    product.prompter.AnswerMessage(MsgResult::Yes);
    AcceptEditorWhenShown();
    // The refusal arrives as a message box, announced to the prompter here. The query starts with
    // a SELECT, so looking at its first word would not be enough to refuse it.
    product.prompter.ExpectBox(QStringLiteral("Only queries that read are run."));
    window->OpenSavedSQL(QStringLiteral("MyQuery002.sql.txt"));
    EXPECT_TRUE(Saw(QStringLiteral("Could not open recordset")));
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Baskets")), 25);
    EXPECT_EQ(window->lstBox->topLevelItemCount(), 7) << "the list stays";
}

TEST_F(Analyzer, OwnQueriesAreSavedAndTheNoticeIsShownThreeTimes) {
    gSupervisorMode = kTrue;
    int notices = 0;
    // Four runs of the same query: each saves a file of its own, even though the text is the same,
    // while the notice stops after the third.
    for (int i = 0; i < 4; ++i) {
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* editor = dynamic_cast<frmDesc*>(w); editor && editor->isVisible()) {
                    // The heading line "SQL:" and the trailing blanks belong to the editor's text,
                    // not to the query; the file checked at the end holds neither.
                    editor->txtBox->setPlainText(
                        QStringLiteral("SQL:\r\nSELECT * FROM Baskets WHERE Code = 5  "));
                    editor->Ok();
                }
        });
        product.prompter.shown.clear();
        product.prompter.AnswerMessage(MsgResult::Yes);
        window->EditSavedSQL({});
        notices += Saw(QStringLiteral("The interface inputs are not updated with your SQL")) ? 1 : 0;
        EXPECT_EQ(window->lstBox->topLevelItemCount(), 6);
    }
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(SavedQueryFiles(frmAnalyzer::SavedQueryFolder()).size(), 4);
    // MyQuery003 is the fourth file, as the first one has no number.
    EXPECT_EQ(
        ReadTextFile(QDir(frmAnalyzer::SavedQueryFolder()).filePath(QStringLiteral("MyQuery003.sql.txt"))),
        QStringLiteral("SELECT * FROM Baskets WHERE Code = 5"));
}

// The "N" column shows the basket's number, read from its stored name (the label's caption:
// number, CR LF, "P " and the code), and so does the visits window's title.
TEST_F(Analyzer, TheNumberColumnShowsEachBasketsNumberFromItsStoredName) {
    // The number is what stands before the line break, so the 03 of the code plays no part. A name
    // of one line is read whole, and an empty name gives 0.
    EXPECT_EQ(BasketNumberOfName(QStringLiteral("12\r\nP 03")), 12);
    EXPECT_EQ(BasketNumberOfName(QStringLiteral("7")), 7);
    EXPECT_EQ(BasketNumberOfName(QString()), 0);
    window->cboSession->setCurrentIndex(0);
    window->ChooseSession(0);
    const QStringList listed = Listed();
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first(), QStringLiteral("01"));
    // A name that yielded no number would show up as 0, hence the check for "00".
    EXPECT_FALSE(listed.contains(QStringLiteral("00"))) << listed.join(',').toStdString();
    for (int i = 0; i < window->lstBox->topLevelItemCount(); ++i) {
        // Each list item carries the index of its result row, and the result is read through that
        // index, not through the item's place in the list.
        const int row = window->lstBox->topLevelItem(i)->data(0, Qt::UserRole).toInt();
        EXPECT_EQ(listed.at(i).toInt(),
                  window->Result().Value(row, QStringLiteral("Baskets.Counter")).toInt())
            << "row " << i;
    }
}

// A typed query whose result is huge is read only up to the bound: the program goes on at
// once, the list shows the first rows and says that the query found more.
TEST_F(Analyzer, AHugeTypedResultIsReadOnlyUpToItsBoundAndSaysSo) {
    // Makes a million rows without any table. The columns carry the names the window looks for,
    // and each name has the stored form, such as "50", line break, "P 01".
    const QString million = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) "
        "SELECT x AS \"Baskets.Counter\", x || char(13, 10) || 'P 01' AS \"Baskets.Name\", 1 AS Code FROM n");
    const AnalyzerResult read = RunAnalyzerQuery(*gBasketsDatabase(), {million, {}});
    EXPECT_EQ(read.Count(), kAnalyzerResultRows);
    EXPECT_TRUE(read.truncated);
    const QString five =
        QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 5) "
                       "SELECT x FROM n");
    // The edge of the bound: five rows with a bound of 5 are complete, with a bound of 4 they are
    // cut. Reaching the bound is therefore not enough to set truncated; there must be a further
    // row.
    const AnalyzerResult exact = RunAnalyzerQuery(*gBasketsDatabase(), {five, {}}, 5);
    EXPECT_EQ(exact.Count(), 5);
    EXPECT_FALSE(exact.truncated) << "as many rows as the bound are all the rows";
    EXPECT_TRUE(RunAnalyzerQuery(*gBasketsDatabase(), {five, {}}, 4).truncated);

    // The window with a small bound: listing thousands of rows is not what is shown here.
    window->maxResultRows = 50;
    // Far above the 50 rows read, so that here the bound of the result ends the list and not the
    // listing limit.
    window->cboMax->setCurrentText(QStringLiteral("1000000"));
    QString query = million;
    product.prompter.shown.clear();
    window->SearchBaskets(query, false);
    EXPECT_EQ(window->Result().Count(), 50);
    EXPECT_EQ(window->lstBox->topLevelItemCount(), 50);
    EXPECT_EQ(window->lstBox->topLevelItem(49)->text(0), QStringLiteral("50"));
    EXPECT_TRUE(Saw(QStringLiteral("Listed are the first 50 of more.")))
        << product.prompter.Texts().join('|').toStdString();

    // Now the listing limit of 10 is met before the 50 rows read are used up, and only its message
    // may appear.
    window->cboMax->setCurrentText(QStringLiteral("10"));
    product.prompter.shown.clear();
    window->SearchBaskets(query, false);
    EXPECT_EQ(window->lstBox->topLevelItemCount(), 10);
    EXPECT_TRUE(Saw(QStringLiteral("The listing was stopped at Basket number 10")));
    EXPECT_FALSE(Saw(QStringLiteral("of more.")));
}

TEST_F(Analyzer, TwentySixSavedQueriesBringTheReminderUntilItIsDeclined) {
    const QString folder = frmAnalyzer::SavedQueryFolder();
    QDir().mkpath(folder);
    // Each name is asked for after the file before it was written; asked for all at once, they
    // would be the same name.
    for (int i = 0; i < 26; ++i)
        WriteTextFile(NextSavedQueryPath(folder), QStringLiteral("SELECT * FROM Baskets"));
    product.prompter.shown.clear();
    product.prompter.AnswerMessage(MsgResult::No);
    window->ListSavedSQLs();
    EXPECT_TRUE(Saw(QStringLiteral("Maybe you can clean up some SQLs?")));
    // The No is stored as a setting, which is why the second listing below says nothing although
    // the 26 files are still there.
    EXPECT_EQ(GetSetting(QStringLiteral("Options"), QStringLiteral("RemindSQLLater")), QStringLiteral("0"));
    product.prompter.shown.clear();
    window->ListSavedSQLs();
    EXPECT_TRUE(product.prompter.shown.empty());
    EXPECT_FALSE(window->mnuNoSQLs->isVisible());
    // Undoes the refusal, so that a later reading of this setting does not find the reminder
    // declined.
    SaveSetting(QStringLiteral("Options"), QStringLiteral("RemindSQLLater"), QStringLiteral("1"));
}

TEST_F(Analyzer, PatternsFollowTheDatabaseWildcards) {
    struct Case {
        const char* text;
        const char* pattern;
        bool matchCase;
        bool matches;
    };
    // The wildcards: * is any run of characters, ? one character, # one digit, [A-C] one of a
    // range and [!A-C] one outside it. Everything else stands for itself, so the dot in "a.b" does
    // not match the x of "axb", as it would in a regular expression.
    const Case cases[] = {
        {"AB12", "AB*", true, true},   {"ab1", "AB*", true, false},   {"ab1", "AB*", false, true},
        {"XY9", "??#", true, true},    {"XYZ", "??#", true, false},   {"O'K1", "O'K*", true, true},
        {"a.b", "a.b", true, true},    {"axb", "a.b", true, false},   {"B7", "[A-C]#", true, true},
        {"D7", "[!A-C]#", true, true}, {"A7", "[!A-C]#", true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(JetPatternMatches(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), c.matchCase),
                  c.matches)
            << c.text << " ~ " << c.pattern;
    }
}

} // namespace
} // namespace orbel::test

namespace orbel::test {
namespace {

// A typed query runs on a connection that can only read: every statement that is not a plain
// read is refused by name, and the logger's connection keeps its journal, its full
// synchronisation and no open transaction, so that the next basket is still written.
TEST_F(Analyzer, TypedStatementsThatAreNotPlainReadsAreRefusedByName) {
    // The connection that records baskets. The cases hand it to RunAnalyzerQuery, and the checks
    // after the loop look at its state, which none of the attempts may have changed.
    Database& logger = *gBasketsDatabase();
    const QString other = product.Path(QStringLiteral("Installations/Other.qvb"));
    // The text as typed, and the statement the refusal must name; for "BEGIN IMMEDIATE; SELECT
    // ..." that is BEGIN alone, since the SELECT after it is a plain read.
    struct Case {
        QString sql;
        QString named;
    };
    const Case cases[] = {
        {QStringLiteral("PRAGMA synchronous=OFF"), QStringLiteral("PRAGMA synchronous")},
        {QStringLiteral("PRAGMA journal_mode=DELETE"), QStringLiteral("PRAGMA journal_mode")},
        {QStringLiteral("PRAGMA query_only=0"), QStringLiteral("PRAGMA query_only")},
        {QStringLiteral("BEGIN"), QStringLiteral("BEGIN")},
        {QStringLiteral("BEGIN IMMEDIATE; SELECT * FROM Baskets"), QStringLiteral("BEGIN")},
        {QStringLiteral("SAVEPOINT s1"), QStringLiteral("SAVEPOINT")},
        {QStringLiteral("ATTACH DATABASE '%1' AS other").arg(other), QStringLiteral("ATTACH")},
        {QStringLiteral("DETACH DATABASE other"), QStringLiteral("DETACH")},
        {QStringLiteral("SELECT * FROM Baskets; DELETE FROM Baskets"), QStringLiteral("DELETE")},
        {QStringLiteral("UPDATE Session SET Operator = 'X'"), QStringLiteral("UPDATE")},
        {QStringLiteral("INSERT INTO Session (Operator) VALUES ('X')"), QStringLiteral("INSERT")},
        {QStringLiteral("CREATE TABLE Other (x)"), QStringLiteral("CREATE")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        try {
            RunAnalyzerQuery(logger, {c.sql, {}});
            // Reached only when the statement ran instead of throwing.
            ADD_FAILURE() << "run";
        } catch (const DatabaseError& e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(QStringLiteral("Not run: ") + c.named)) << message.toStdString();
        }
        EXPECT_FALSE(IsReadOnlySql(logger, c.sql));
        // Looked at on the logger's own connection too: some pragmas act while prepared.
        EXPECT_EQ(logger.NotPlainReads(c.sql), QStringList{c.named});
    }
    EXPECT_EQ(logger.Scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2) << "FULL";
    EXPECT_EQ(logger.JournalMode(), QStringLiteral("wal"));
    // SQLite is in autocommit mode, value 1, only outside a transaction; a BEGIN that had got
    // through would give 0 and hold back the next basket's commit.
    EXPECT_EQ(sqlite3_get_autocommit(logger.Handle()), 1) << "no transaction left open";
    EXPECT_EQ(logger.Scalar(QStringLiteral("SELECT count(*) FROM pragma_database_list")).toInt(), 1)
        << "nothing attached to the logger's connection";
    EXPECT_EQ(Scalar(QStringLiteral("SELECT count(*) FROM Baskets")), 25);
    EXPECT_FALSE(QFileInfo::exists(other)) << "nothing made by the attempts";

    // A plain read runs, a query with a common table expression too.
    EXPECT_EQ(RunAnalyzerQuery(logger, {QStringLiteral("SELECT * FROM Baskets WHERE Code = 7"), {}}).Count(), 7);
    // The count of 25 also shows that a text starting with WITH passes as a read, so the first
    // word does not decide.
    EXPECT_EQ(RunAnalyzerQuery(logger, {QStringLiteral("WITH c AS (SELECT Code FROM Baskets) "
                                                       "SELECT count(*) AS n FROM c"),
                                        {}})
                  .Value(0, QStringLiteral("n"))
                  .toInt(),
              25);
    // The next record is written as ever.
    logger.RunInTransaction([&] {
        logger.Exec(QStringLiteral("INSERT INTO Session (Operator, Start, Mode) VALUES ('Operator1', 47000, 1)"));
    });
    // Read back over a second connection, which sees only what was committed; the logger's own
    // would show the row even in an open transaction.
    OpenOptions readOnly;
    readOnly.readOnly = true;
    auto another = Database::OpenWithToken(logger.Path(), logger.PasswordToken(), readOnly);
    EXPECT_EQ(another->Scalar(QStringLiteral("SELECT count(*) FROM Session WHERE Start = 47000")).toInt(), 1);
}

} // namespace
} // namespace orbel::test
