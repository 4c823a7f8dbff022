// The records' commands as a user chooses them in the running program: login, Supervisor
// Mode, the sessions list, the operators and the supervisor password's change.
#include "support/RunningProgram.h"

#include "app/MenuStates.h"
#include "app/windows/frmMain.h"
#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/SettingsStore.h"
#include "records/Alarms.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "records/Sessions.h"
#include "records/windows/RecordsWindows.h"
#include "shell/CaptureService.h"
#include "shell/HelpService.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/Capture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// No column title of the grid is cut, nor any cell's text.
void ExpectWholeTitlesAndCells(QTableWidget& grid) {
    QHeaderView* header = grid.horizontalHeader();
    const QFontMetrics metrics(grid.font());
    for (int c = 0; c < grid.columnCount(); ++c) {
        // sectionSizeHint is the width the header needs to paint the title whole, so a narrower
        // section would cut it.
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << grid.horizontalHeaderItem(c)->text().toStdString();
        for (int r = 0; r < grid.rowCount(); ++r) {
            // item() returns null for a cell that was never filled; such a cell has no text to
            // measure.
            if (const QTableWidgetItem* item = grid.item(r, c)) {
                // horizontalAdvance gives the bare text width in the grid's font, without the
                // cell's margins, so this is the least width a column may have.
                EXPECT_GE(header->sectionSize(c), metrics.horizontalAdvance(item->text()))
                    << item->text().toStdString();
            }
        }
    }
}

// Each test gets its own running program, whose questions are answered from a queue filled
// beforehand. The Logger flag, the session number and the wrong password count are global and
// outlive the fixture, so TearDown resets them.
class RecordsCommands : public ::testing::Test {
protected:
    // GoogleTest calls this before the fixture's members are destroyed, so the program still
    // exists while the globals are reset.
    void TearDown() override {
        gLoggerRunning = kFalse;
        gSessionID = 0;
        ResetWrongPasswordCount();
    }
    // Must stay above program: members are built in the order of declaration, and program is
    // constructed from answers.
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(RecordsCommands, ALoginWhileLoggingSplitsTheSessionAndTheListShowsBoth) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    ASSERT_NE(gBasketsDatabase(), nullptr);
    EXPECT_TRUE(FrameInputsFromRunningState().basketsDatabaseOpen) << "the menu states know it is open";
    // Only the flag is set, no line is started: the login below has to find the Logger running for
    // the session to be split.
    gLoggerRunning = kTrue;
    // With true first this opens a session and leaves its number in gSessionID; with false first
    // it ends the session.
    WriteSessionRecord(true, false);
    const int first = gSessionID;
    // The answers are taken in the order they were queued, the name first and then the password.
    // They must be queued before the click, which asks for them before it returns.
    answers.AnswerInput(QStringLiteral("Operator1"));
    answers.AnswerInput(QStringLiteral("Demo-2026"));
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuLogin")));
    EXPECT_EQ(program.Main().Panel(QStringLiteral("Operator"))->text().trimmed(),
              QStringLiteral("Operator1"));
    EXPECT_NE(gSessionID, first) << "a new session under the operator who logged in";
    EXPECT_NE(gSessionID, 0);

    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuSessions")));
    QApplication::processEvents();
    frmSessions* sessions = nullptr;
    // The menu command does not hand back its window, so it is looked up among the top-level
    // widgets. The visibility test passes over a sessions window that exists but is not shown.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = dynamic_cast<frmSessions*>(w); s && s->isVisible()) sessions = s;
    ASSERT_NE(sessions, nullptr);
    // One row for the session that the login ended and one for the session it opened, the older
    // first.
    EXPECT_EQ(sessions->grdSessions->rowCount(), 2);
    EXPECT_EQ(sessions->grdSessions->item(0, 2)->text().size(), 8) << "the first session has its duration";
    // The second session is still open, so it has no end to compute a duration from and the column
    // shows a placeholder.
    EXPECT_EQ(sessions->grdSessions->item(1, 2)->text(), QStringLiteral("??:??:??"));
    ExpectWholeTitlesAndCells(*sessions->grdSessions);
}

// Reports > Sessions (Shift+F7): the window's "Font" gives the grid the chosen font, its Tools
// capture it and the screen, its "Help" opens the page of the basket sequences.
TEST_F(RecordsCommands, TheSessionsWindowsFontCapturesAndHelp) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    // Gives the grid a row, so that the check of the cell texts after the font change has
    // something to measure.
    WriteSessionRecord(true, false);
    program.Key(Qt::Key_F7, Qt::ShiftModifier);
    QApplication::processEvents();
    frmSessions* sessions = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = dynamic_cast<frmSessions*>(w); s && s->isVisible()) sessions = s;
    ASSERT_NE(sessions, nullptr);
    const auto action = [sessions](const char* name) {
        return sessions->findChild<QAction*>(QString::fromLatin1(name));
    };
    // The lines below dereference these actions without a test, so a missing one has to end the
    // test here.
    for (const char* name : {"mnuFont", "mnuWhole", "mnuCapture", "mnuHelp"})
        ASSERT_NE(action(name), nullptr) << name;
    EXPECT_EQ(action("mnuCapture")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(action("mnuWhole")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F9")));

    // The font choice is answered through the input queue, as the text form of a QFont, which
    // carries the family and the size of 15 points.
    answers.AnswerInput(QFont(QStringLiteral("Courier New"), 15).toString());
    action("mnuFont")->trigger();
    EXPECT_EQ(sessions->grdSessions->font().pointSize(), 15);
    // The columns must have been fitted again to the chosen font, or the titles and cells would no
    // longer fit.
    ExpectWholeTitlesAndCells(*sessions->grdSessions);
    // An empty optional stands for Cancel.
    answers.AnswerInput(std::nullopt);
    action("mnuFont")->trigger();
    EXPECT_EQ(sessions->grdSessions->font().pointSize(), 15) << "cancelled, the font stays";

    gSilentCapture = true;
    action("mnuCapture")->trigger();
    // The capture is only noted at first, under the window's title. It is done once virtual time
    // moves on, which is why the name is gone after the 60 ms below.
    EXPECT_EQ(PendingCaptureName(), sessions->windowTitle());
    program.Product().scheduler.Advance(60);
    EXPECT_TRUE(PendingCaptureName().isEmpty());

    QStringList opened;
    // The hook is replaced so that the page's path is recorded instead of the page being opened.
    // It is put back straight after the click because the lambda refers to the local list, which
    // ends with the test.
    const auto saved = gHelpHooks().openPage;
    gHelpHooks().openPage = [&opened](const QString& path) { opened << path; };
    action("mnuHelp")->trigger();
    gHelpHooks().openPage = saved;
    EXPECT_EQ(opened, QStringList{HelpLanguageFolder() + QStringLiteral("Basket Sequence.htm")});
    sessions->close();
    WriteSessionRecord(false, false);
}

TEST_F(RecordsCommands, SupervisorModeOperatorsAndTheSupervisorPasswordChange) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    answers.AnswerInput(QStringLiteral("wimbrox"));
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuEnter")));
    ASSERT_EQ(gSupervisorMode, kTrue);
    EXPECT_TRUE(program.Main().Item(QStringLiteral("mnuEnter"))->isChecked());

    QStringList listed;
    int columns = 0;
    {
        // The click below does not return while the modal window is open, so a timer running in
        // the window's own event loop has to read the list and close it. The inner scope ends this
        // timer before the next window is opened.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* w = dynamic_cast<frmOperators*>(QApplication::activeModalWidget())) {
                columns = w->lstBox->columnCount();
                for (int i = 0; i < w->lstBox->topLevelItemCount(); ++i)
                    listed << w->lstBox->topLevelItem(i)->text(0);
                // Closing the window ends its modal loop and lets the click return.
                w->close();
            }
        });
        poll.start(20);
        ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuOperators")));
    }
    EXPECT_TRUE(listed.contains(QStringLiteral("Operator1")));
    EXPECT_EQ(columns, 1) << "no password column";

    const QString project = program.Sample();
    // The expectations on the password window sit inside the timer's callback and would be skipped
    // silently if the window never came up; this flag proves that they ran.
    bool applied = false;
    {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = dynamic_cast<frmPassword*>(QApplication::activeModalWidget());
            // The timer may tick before the window is up; it then simply waits for the next tick.
            if (!w) return;
            EXPECT_EQ(w->txtNew->echoMode(), QLineEdit::Password);
            w->txtNew->setText(QStringLiteral("abcd"));
            w->txtRepeat->setText(QStringLiteral("abcD"));
            EXPECT_FALSE(w->cmdApply->isEnabled()) << "the fields differ in case";
            w->txtRepeat->setText(QStringLiteral("abcd"));
            EXPECT_TRUE(w->cmdApply->isEnabled());
            EXPECT_GE(w->lstbox->topLevelItemCount(), 1) << "the sample's database is listed";
            w->cmdApply->click();
            applied = true;
            w->close();
        });
        poll.start(20);
        ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuChangePass")));
    }
    ASSERT_TRUE(applied);
    EXPECT_EQ(gProjectFile, project) << "the most recent project is open again";
    EXPECT_NE(gBasketsDatabase(), nullptr) << "its database opened with its new credential";

    // Supervisor Mode now takes only the new password, without any database prompt.
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuEnter")));
    // The same menu item enters and leaves the mode, so the click just made has switched it off.
    ASSERT_EQ(gSupervisorMode, kFalse);
    // Forgets the earlier boxes, so that the reminder looked for below can only come from this
    // attempt.
    answers.shown.clear();
    // The former password is tried first and the new one second. Supervisor Mode alone would not
    // show that the first was refused; the reminder about case does.
    answers.AnswerInput(QStringLiteral("wimbrox"));
    answers.AnswerInput(QStringLiteral("abcd"));
    ASSERT_TRUE(program.Main().Click(QStringLiteral("mnuEnter")));
    EXPECT_EQ(gSupervisorMode, kTrue);
    EXPECT_TRUE(answers.Saw(QStringLiteral("Remember that a password is case sensitive!")));
    QFile settings(SettingsFilePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // The password is stored neither as it was typed nor in hex. Compared word by word: the
    // stored hash and its salt are hex themselves and may hold "ABCD" by chance.
    const QByteArray stored = settings.readAll().toUpper();
    // Splits the upper-cased file into runs of letters and digits, so "KEY=ABCD" gives "KEY" and
    // "ABCD". A longer hex run that merely contains "ABCD" stays one word and does not match.
    QList<QByteArray> words;
    QByteArray word;
    // The added space ends the last word, which would otherwise be lost when the file ends in a
    // letter or digit.
    for (const char c : stored + ' ') {
        if (QChar::fromLatin1(c).isLetterOrNumber()) {
            word += c;
        } else if (!word.isEmpty()) {
            words << word;
            word.clear();
        }
    }
    EXPECT_FALSE(words.contains("ABCD"));
    // The hex form of "abcd" is "61626364".
    EXPECT_FALSE(words.contains(QByteArray("abcd").toHex().toUpper()));
}

} // namespace
} // namespace orbel::test
