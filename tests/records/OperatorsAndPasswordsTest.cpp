// Operators: the greeting that counts this computer's logins, the password prompt that gives
// up after four wrong entries, new passwords under their rules, and the supervisor password
// changed on the master database.
#include "platform/Database.h"
#include "platform/SettingsStore.h"
#include "records/DatabasePasswords.h"
#include "records/LoggingDatabases.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QFile>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// Operators and supervisor mode are tested through typed answers: a test queues them in the
// prompter, calls the login, the mode switch or the editor, and then looks at the globals, the
// settings and the boxes shown. The in-memory table belongs to the single test, while the
// logged-in operator, the two mode flags and the count of wrong passwords are global and have to
// be reset around it.
class OperatorsAndPasswords : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // Runs before and after each test. The count of wrong passwords matters as much as the names:
    // it lives on between calls, so one left over would make the next test give up a prompt too
    // early.
    static void Reset() {
        gOperator.clear();
        gOperatorPassword.clear();
        gSupervisorMode = gOrbelMode = kFalse;
        ResetWrongPasswordCount();
    }
    // A login typed in the window; the greeting is the message shown.
    QString Login(const QString& name, const QString& password) {
        // Answers are queued in the order of the questions: name, password, OK for the greeting,
        // and No for the Quick Tour question that follows a first login. The first message
        // recorded is returned, which is the greeting as long as nothing else is shown before it.
        product.prompter.shown.clear();
        product.prompter.AnswerInput(name);
        product.prompter.AnswerInput(password);
        product.prompter.AnswerMessage(MsgResult::OK);
        product.prompter.AnswerMessage(MsgResult::No);
        EXPECT_TRUE(LoginOperator(table));
        for (const auto& s : product.prompter.shown)
            if (s.kind == ScriptedPrompter::Shown::Message) return s.text;
        return {};
    }
    // Counts the input prompts since shown was last cleared; message boxes do not count.
    int Inputs() const {
        int n = 0;
        for (const auto& s : product.prompter.shown)
            n += s.kind == ScriptedPrompter::Shown::Input ? 1 : 0;
        return n;
    }
    TestProduct product;
    MemoryOperatorTable table;
};

TEST_F(OperatorsAndPasswords, TheGreetingCountsTheLoginsOfThisComputer) {
    table.Add({"Operator1", MakePasswordVerifier("Demo-2026")});
    table.Add({"Operator2", MakePasswordVerifier("Other-1")});
    EXPECT_EQ(Login("Operator1", "Demo-2026"), "Welcome, Operator1\r\n");
    // All users share one setting: each entry is a space, the name in lower case and a count of
    // four digits.
    EXPECT_EQ(GetSetting("Options", "Users"), " operator1=0001");
    EXPECT_TRUE(product.prompter.Saw("Do you want to see the Quick Tour now?")) << "a first login";

    // 9 * 3600 * 1000 ms are nine hours, after which a login counts as a new visit and raises the
    // number to 0002.
    product.scheduler.Advance(9 * 3600 * 1000);
    EXPECT_EQ(Login("OPERATOR1", "Demo-2026"), "Welcome back again, Operator1\r\n");
    EXPECT_EQ(gOperator, "Operator1") << "the stored name";
    EXPECT_EQ(GetSetting("Options", "Users"), " operator1=0002");
    EXPECT_FALSE(product.prompter.Saw("Quick Tour"));

    // 5 * 60 * 1000 ms are five minutes. So soon after the last login it is a relogin: another
    // greeting, and ReloginCount() goes to 1.
    product.scheduler.Advance(5 * 60 * 1000);
    EXPECT_EQ(Login("Operator1", "Demo-2026"), "Hi again, Operator1\r\n");
    EXPECT_EQ(ReloginCount(), 1);

    // A change of operator gives one message with two parts, the farewell to the one before and
    // the welcome to the new one, and sets the relogins back to 0.
    EXPECT_EQ(Login("Operator2", "Other-1"),
              "Thanks for using Orbel Logger, Operator1\r\nWelcome back soon!\r\n\r\nWelcome, Operator2\r\n");
    EXPECT_EQ(ReloginCount(), 0);
    // Operator1 logged in three times but stands at 0002, because the return after five minutes
    // was not counted.
    EXPECT_EQ(GetSetting("Options", "Users"), " operator1=0002 operator2=0001");
}

TEST_F(OperatorsAndPasswords, FourWrongSupervisorEntriesGiveUpEvenAcrossACancel) {
    for (int i = 0; i < 3; ++i)
        product.prompter.AnswerInput("wrong");
    // The cancel closes the window with three wrong entries on the count. They must not be
    // forgotten, or opening the window again would give four new tries.
    product.prompter.AnswerInput(std::nullopt);
    // Refused at the cancel and again at the fourth wrong entry.
    product.prompter.ExpectBox(QStringLiteral("You cannot enter as Supervisor"));
    ToggleSupervisorMode({});
    EXPECT_EQ(gSupervisorMode, kFalse);
    // Three wrong entries and the cancelled one make four prompts.
    EXPECT_EQ(Inputs(), 4);
    // Only shown is cleared; the count of wrong entries is deliberately kept, so the next one is
    // the fourth.
    product.prompter.shown.clear();
    product.prompter.AnswerInput("wrong");
    product.prompter.AnswerInput("wimbrox"); // never asked
    ToggleSupervisorMode({});
    EXPECT_EQ(gSupervisorMode, kFalse);
    EXPECT_EQ(Inputs(), 1) << "the fourth wrong entry ends it without asking again";
    EXPECT_EQ(product.prompter.shown.back().text, "You cannot enter as Supervisor");
    for (const auto& s : product.prompter.shown)
        if (s.kind == ScriptedPrompter::Shown::Input) {
            EXPECT_TRUE(s.password);
            EXPECT_EQ(s.title, "Enter password for Supervisor Mode");
        }
    // The count started again: the right password is taken now.
    product.prompter.inputAnswers.clear();
    product.prompter.AnswerInput("wimbrox");
    ToggleSupervisorMode({});
    EXPECT_EQ(gSupervisorMode, kTrue);
}

TEST_F(OperatorsAndPasswords, ANewPasswordFollowsItsRules) {
    // The typed entries in order, the password that must come back, and a text that must appear
    // among the messages on the way.
    struct Case {
        QStringList typed;
        QString result;
        QString told;
    };
    // "abc" has three characters and is asked for again. "abc " has four, yet is refused too, so
    // the space at the end does not count, and the empty entry then ends with no password. "abcd"
    // against "abce" starts over with both entries. In the last case the apostrophe comes back as
    // the character with the UTF-8 bytes C2 A3.
    const Case cases[] = {
        {{"abc", "abcd", "abcd"}, "abcd", "At least 4 charcaters are needed for a password"},
        {{"abc ", ""}, "", "At least 4 charcaters are needed for a password"},
        {{"abcd", "abce", "wxyz", "wxyz"}, "wxyz", "Passwords were not identical"},
        {{"it's1", "it's1"}, QString::fromUtf8("it\xC2\xA3s1"), "Not accepted characters:"},
    };
    for (const Case& c : cases) {
        product.prompter.shown.clear();
        for (const QString& t : c.typed)
            product.prompter.AnswerInput(t);
        QString first;
        EXPECT_EQ(GetNewPassword("Title", &first), c.result) << c.typed.join('|').toStdString();
        EXPECT_TRUE(product.prompter.Saw(c.told)) << c.told.toStdString();
        for (const auto& s : product.prompter.shown) {
            if (s.kind == ScriptedPrompter::Shown::Input) {
                EXPECT_TRUE(s.password);
            } else {
                // The notice names the characters, not the password.
                EXPECT_FALSE(s.text.contains("it's1"));
            }
        }
    }
}

TEST_F(OperatorsAndPasswords, TheChangedSupervisorPasswordOpensTheMasterAndOnlyItEntersSupervisorMode) {
    ASSERT_TRUE(OpenMasterDatabase().db);
    QString message;
    ASSERT_TRUE(SetDatabasePassword(MasterDatabasePath(), "abcd", message)) << message.toStdString();
    product.prompter.shown.clear();
    // Opens again after the change: the remembered credential must have been renewed together with
    // the password, or a prompt would appear here.
    ASSERT_TRUE(OpenMasterDatabase().db);
    EXPECT_EQ(Inputs(), 0) << "a restart opens the master without a prompt";

    product.prompter.AnswerInput("wimbrox");
    product.prompter.ExpectBox(QStringLiteral("You cannot enter as Supervisor"));
    // The verifier now comes from the changed master, so the password that opened supervisor mode
    // in the test above is refused.
    ToggleSupervisorMode(SupervisorPasswordVerifier());
    EXPECT_EQ(gSupervisorMode, kFalse);
    product.prompter.inputAnswers.clear();
    // The refused entry just made is taken off the count, so the right password is tried from a
    // clean start.
    ResetWrongPasswordCount();
    product.prompter.AnswerInput("abcd");
    ToggleSupervisorMode(SupervisorPasswordVerifier());
    EXPECT_EQ(gSupervisorMode, kTrue);

    QFile settings(SettingsFilePath());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    // Settings and passwords are both compared in upper case, as plain text and as hex digits:
    // "abcd" is looked for as ABCD and as 61626364.
    const QByteArray stored = settings.readAll().toUpper();
    for (const QByteArray& secret : {QByteArray("abcd"), QByteArray("wimbrox")}) {
        EXPECT_FALSE(stored.contains(secret.toUpper())) << secret.constData();
        EXPECT_FALSE(stored.contains(secret.toHex().toUpper())) << secret.constData();
    }
}

TEST_F(OperatorsAndPasswords, TheOperatorsEditorNeverChangesARowWithoutANewName) {
    table.Add({"Operator1", MakePasswordVerifier("Demo-2026")});
    OperatorsEditor editor(table);
    product.prompter.AnswerInput("Operator1"); // the name unchanged
    product.prompter.AnswerInput("Other-22");
    product.prompter.AnswerInput("Other-22");
    EXPECT_FALSE(editor.Edit("Operator1"));
    // The old password still fits, so the typed "Other-22" was not stored although it was entered
    // twice alike.
    EXPECT_TRUE(CheckPasswordVerifier("Demo-2026", table.rows[0].verifier));

    // Drops whatever the refused edit left in the queue, so that "Mario" is the first answer the
    // editor gets.
    product.prompter.inputAnswers.clear();
    for (const char* a : {"Mario", "Rossi-77", "Rossi-77"})
        product.prompter.AnswerInput(a);
    EXPECT_TRUE(editor.Add());
    EXPECT_EQ(editor.Names(), (QStringList{"Operator1", "Mario"}));
    EXPECT_TRUE(CheckPasswordVerifier("Rossi-77", table.Find("Mario")->verifier));
    editor.Remove("Mario");
    EXPECT_EQ(editor.Names(), QStringList{"Operator1"});
}

// Operator names are unique as the login compares them, without letter case, in the table in
// memory as in the master database: "operator1" beside "Operator1" is refused and said, while
// Operator1 may still be renamed to another case of its own name.
TEST_F(OperatorsAndPasswords, ANameThatDiffersFromAnotherOnlyInCaseIsRefused) {
    MasterDatabaseOpen master = OpenMasterDatabase();
    ASSERT_NE(master.db, nullptr);
    // The table takes over the database handle, so master.db must not be used after this line.
    MasterOperatorTable stored(std::move(master.db));
    struct Case {
        const char* name;
        // A reference to the base class, so the same steps run against the table in memory and the
        // one in the master database.
        OperatorTable& table;
    };
    table.Add({"Operator1", MakePasswordVerifier("Demo-2026")});
    for (const Case& c : {Case{"in memory", table}, Case{"the master database", stored}}) {
        SCOPED_TRACE(c.name);
        // The name has to be there before a clash can be tested. Only the table in memory was
        // given it here; the master must already hold it.
        ASSERT_TRUE(c.table.Find("Operator1"));
        OperatorsEditor editor(c.table);
        const QStringList before = editor.Names();
        product.prompter.shown.clear();
        product.prompter.AnswerInput("operator1");
        product.prompter.ExpectBox("An operator of that name already exists:");
        EXPECT_FALSE(editor.Add());
        // The whole list is compared, so a refused name may neither be added nor change an
        // existing row.
        EXPECT_EQ(editor.Names(), before);
        EXPECT_EQ(Inputs(), 1) << "no password is asked for a refused name";
        EXPECT_TRUE(product.prompter.Saw("Operator names are compared without regard to letter case."));

        product.prompter.shown.clear();
        for (const char* a : {"OPERATOR1", "Renamed-1", "Renamed-1"})
            product.prompter.AnswerInput(a);
        EXPECT_TRUE(editor.Edit("Operator1")) << "its own name in other letters";
        // count() compares exactly, so one "OPERATOR1" and no "Operator1" show that the row was
        // renamed and not added a second time.
        EXPECT_EQ(editor.Names().count("OPERATOR1"), 1);
        EXPECT_FALSE(editor.Names().contains("Operator1"));
        // Found again in a third spelling, and with the new password: the rename stored both
        // together.
        EXPECT_TRUE(CheckPasswordVerifier("Renamed-1", c.table.Find("operator1")->verifier));
    }
}

// A table written before names were kept unique may hold both "Operator1" and "operator1":
// each logs in only as itself, with its own password; a name typed in other letters finds
// the first; removing one keeps the other.
TEST_F(OperatorsAndPasswords, TwoStoredNamesDifferingInCaseEachLogInAsThemselves) {
    MasterDatabaseOpen master = OpenMasterDatabase();
    ASSERT_NE(master.db, nullptr);
    MasterOperatorTable stored(std::move(master.db));
    // The casts give both pointers the same type, which a braced list in a loop needs.
    for (OperatorTable* t : {static_cast<OperatorTable*>(&table), static_cast<OperatorTable*>(&stored)}) {
        // Emptied first so that the two rows added next are the only ones and their order is
        // known.
        for (const OperatorRow& r : t->All())
            t->Remove(r.name);
        t->Add({"Operator1", MakePasswordVerifier("Demo-2026")});
        t->Add({"operator1", MakePasswordVerifier("Lower-1")});
        EXPECT_EQ(t->Find("operator1")->name, "operator1");
        EXPECT_EQ(t->Find("Operator1")->name, "Operator1");
        // No stored name is spelled this way, so the search falls back to ignoring case and takes
        // the first row added.
        EXPECT_EQ(t->Find("OPERATOR1")->name, "Operator1");
        t->Remove("operator1");
        ASSERT_TRUE(t->Find("Operator1"));
        // With the exact match removed, the same search now falls back to the remaining name in
        // other letters.
        EXPECT_EQ(t->Find("operator1")->name, "Operator1");
        // Put back because the logins below need both names in the table.
        t->Add({"operator1", MakePasswordVerifier("Lower-1")});
    }
    Login("operator1", "Lower-1");
    EXPECT_EQ(gOperator, "operator1");
    // Cleared so that a name found at the end could only come from the login that is meant to
    // fail.
    gOperator.clear();
    product.prompter.shown.clear();
    // The typed name matches the second row exactly, so only that row's password may count, even
    // though the password typed next is right for the first.
    product.prompter.AnswerInput("operator1");
    product.prompter.AnswerInput("Demo-2026");     // Operator1's password
    product.prompter.AnswerMessage(MsgResult::OK); // then the window again: cancelled
    EXPECT_FALSE(LoginOperator(table));
    EXPECT_TRUE(gOperator.isEmpty()) << "another account's password opens nothing";
}

} // namespace
} // namespace orbel::test
