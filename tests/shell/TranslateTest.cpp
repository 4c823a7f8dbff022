/*
 * Exercises phrase translation, mostly against a private copy of the shipped database, from
 * trimming and lookup to the rows a source run adds. The fixture holds the copy and one
 * translator; Start points the translator at the copy and hands it to the free functions through
 * gTranslator, while gTrapErrors picks the kind of run. Rows a test needs beforehand go in before
 * Start, or the path is set again after them. TearDown resets both globals for the next test.
 */
#include "shell/Translate.h"
#include "platform/Database.h"
#include "shell/ShellGlobals.h"
#include "shell/TranslatorPX.h"
#include "support/TestProduct.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

QByteArray Digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A translator over a private copy of the shipped translation database, in a source run
// or a delivered run.
class TranslateTest : public ::testing::Test {
protected:
    // Declaration order matters: dbPath is built from product, and translator, declared last, is
    // destroyed before the product it reads from.
    test::TestProduct product;
    QString dbPath = product.Path("Translation Files/Orbel Software Translations.mdb");
    TranslatorPX translator;

    void Start(bool sourceRun, const QString& language = QStringLiteral("Italiano")) {
        gTrapErrors = sourceRun ? kFalse : kTrue;
        translator.SetPath(dbPath);
        translator.SetCurrentLanguage(language);
        gTranslator = &translator;
    }
    // A source run announces the first phrases it adds, each in a warning box.
    void ExpectAnnouncedAdditions() {
        product.prompter.ExpectBox(QStringLiteral("Project - Adding Phrase Translation"));
    }
    // Runs before the fixture's members are destroyed, so gTranslator never outlives the
    // translator it points to.
    void TearDown() override {
        gTranslator = nullptr;
        gTrapErrors = kTrue;
    }
    // Counts through the translator's own connection, so the path must be set first.
    int Rows(const QString& original) {
        return translator.db()
            ->Scalar("SELECT count(*) FROM Translations WHERE Original = ?", {original})
            .toInt();
    }
    // A null QVariant stores NULL, while QString("") is empty but not null; the two give different
    // results in EmptyAndMissingTranslations.
    void Put(const QString& original, const QVariant& italian) {
        auto db = Database::Open(dbPath, {});
        db->Exec("INSERT INTO Translations (Original, English, Italiano, Size, Source, Page) VALUES (?, ?, "
                 "?, ?, ?, '')",
                 {original, original, italian, original.size(), kPageProjectUI});
    }
};

} // namespace

TEST_F(TranslateTest, DeliveredRunTranslatesAndNeverWrites) {
    // Taken before Start, so a change made by merely opening the file would show as well.
    const QByteArray before = Digest(dbPath);
    Start(false);
    EXPECT_EQ(Translate("Exit"), "Esci");
    EXPECT_EQ(Translate("  Exit \t"), "Esci"); // surrounding blanks go
    EXPECT_EQ(Translate("eXIT"), "Esci");      // the original's text compare ignores case
    EXPECT_EQ(Translate("  Not in the database "), "Not in the database");
    EXPECT_EQ(TranslateMake("Not in the database either"), "Not in the database either");
    EXPECT_EQ(translator.AddedCount(), 0);
    EXPECT_TRUE(product.prompter.shown.empty());
    gTranslator = nullptr;
    translator.SetPath(dbPath); // closes the file
    EXPECT_EQ(Digest(dbPath), before);
    EXPECT_FALSE(QFileInfo::exists(dbPath + "-journal"));
}

TEST_F(TranslateTest, NumbersTimesAndDashPassUnchanged) {
    // A source run on purpose: a delivered run adds nothing, so a count of zero would not show
    // that these values skip the lookup.
    Start(true);
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{" 12.5 ", "12.5"}, {"-3", "-3"},
                 {"1,000", "1,000"}, {"1e3", "1e3"},
                 {"10:30", "10:30"}, {" 10:30:15", "10:30:15"},
                 {"-", "-"},         {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Translate(c.in), c.out) << c.in;
    EXPECT_EQ(translator.AddedCount(), 0); // passed through, never looked up
    // One digit before the colon is no time: looked up, and added in a source run.
    ExpectAnnouncedAdditions();
    EXPECT_EQ(Translate("1:30"), "1:30");
    EXPECT_EQ(translator.AddedCount(), 1);
    EXPECT_EQ(Rows("1:30"), 1);
}

TEST_F(TranslateTest, SourceRunAddsUnknownPhrases) {
    Start(true);
    ExpectAnnouncedAdditions();
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Translate(QString("New phrase %1").arg(i)), QString("New phrase %1").arg(i));
    // The first four additions are announced, the fifth is silent.
    ASSERT_EQ(product.prompter.shown.size(), 4u);
    EXPECT_EQ(product.prompter.shown[0].title, "Project - Adding Phrase Translation");
    EXPECT_EQ(product.prompter.shown[0].text, "New phrase 1");
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(Rows("New phrase 5"), 1);

    auto st = translator.db()->Prepare("SELECT * FROM Translations WHERE Original = ?");
    st.Bind(1, "New phrase 2");
    ASSERT_TRUE(st.Next());
    EXPECT_EQ(st.Value("English").toString(), "New phrase 2");
    // Size is the phrase's length in characters: "New phrase 2" has 3 + 1 + 6 + 1 + 1 = 12.
    EXPECT_EQ(st.Value("Size").toInt(), 12);
    EXPECT_EQ(st.Value("Source").toString(), "Project UI");
    EXPECT_EQ(st.Value("Page").toString(), "");
    // A new row carries the phrase as its English text but leaves Italiano NULL, so later lookups
    // still give the phrase itself.
    EXPECT_TRUE(st.Value("Italiano").isNull());

    // Once added it is found, not added again; "do not add" adds nothing.
    Translate("New phrase 2");
    Translate("Kept out", kPageProjectUI, true);
    EXPECT_EQ(Rows("New phrase 2"), 1);
    EXPECT_EQ(Rows("Kept out"), 0);
    // Still the five from the loop: neither the repeated phrase nor the one kept out counts.
    EXPECT_EQ(translator.AddedCount(), 5);

    // Pages go with the phrase.
    TranslateHelp("A help title");
    EXPECT_EQ(
        translator.db()->Scalar("SELECT Source FROM Translations WHERE Original = 'A help title'").toString(),
        "Project Help");
}

TEST_F(TranslateTest, LongPhrasesAndDoubleQuotes) {
    Start(true);
    ExpectAnnouncedAdditions();
    const QString longPhrase = QString(300, 'x');
    // The cut comes before both the lookup and the insert: of 300 characters, 255 are returned and
    // the same 255 are stored.
    EXPECT_EQ(Translate(longPhrase), QString(255, 'x'));
    EXPECT_EQ(Rows(QString(255, 'x')), 1);
    // Double quotes become single ones in the result and in the stored row alike, so no row keeps
    // the original spelling.
    EXPECT_EQ(Translate("Say \"hello\""), "Say 'hello'");
    EXPECT_EQ(Rows("Say 'hello'"), 1);
    EXPECT_EQ(Rows("Say \"hello\""), 0);
}

TEST_F(TranslateTest, EmptyAndMissingTranslations) {
    Put("Null phrase", QVariant());
    Put("Empty phrase", QString(""));
    Start(false);
    EXPECT_EQ(Translate("Null phrase"), "Null phrase");
    EXPECT_EQ(Translate("Empty phrase"), "Empty phrase");
    // Translate falls back to the phrase for NULL and for empty text; TranslateMake falls back
    // only for NULL and passes an empty translation on, as TranslateHelp does here.
    EXPECT_EQ(TranslateMake("Empty phrase"), "");
    EXPECT_EQ(TranslateHelp("Empty phrase"), "");
    EXPECT_EQ(TranslateMake("Null phrase"), "Null phrase");

    // A language listed without a field of its own gives the phrase.
    {
        // The inner scope lets go of this handle before the translator is pointed at the file
        // again.
        auto db = Database::Open(dbPath, {});
        db->Exec("INSERT INTO Languages (language) VALUES ('Svenska')");
    }
    translator.SetPath(dbPath);
    translator.SetCurrentLanguage("Svenska");
    EXPECT_EQ(translator.CurrentLanguage(), "Svenska");
    EXPECT_EQ(Translate("Exit"), "Exit");
}

TEST_F(TranslateTest, CurrentAndDefaultLanguage) {
    Start(false, "English");
    EXPECT_EQ(translator.Languages(), (QStringList{"Original", "English", "Italiano", "Deutsch"}));
    translator.SetCurrentLanguage("Deutsch");
    EXPECT_EQ(Translate("Exit"), "Beenden");
    translator.SetCurrentLanguage("Klingon"); // not listed: the default becomes current
    EXPECT_EQ(translator.CurrentLanguage(), "English");
    translator.SetCurrentLanguage("");
    EXPECT_EQ(translator.CurrentLanguage(), "English");
    translator.SetCurrentLanguage("Original");
    EXPECT_EQ(translator.CurrentLanguage(), "English"); // "Original" reads as English
    translator.SetDefaultLanguage("Klingon");
    EXPECT_EQ(translator.DefaultLanguage(), "English");
    translator.SetDefaultLanguage("Italiano");
    // The same unlisted name gave English above and gives Italiano now: the fallback follows the
    // default language and is not fixed.
    translator.SetCurrentLanguage("Klingon");
    EXPECT_EQ(translator.CurrentLanguage(), "Italiano");
    EXPECT_EQ(translator.ClassName(), "TranslatorPX");
}

TEST_F(TranslateTest, DatabaseWithoutTablesOrFile) {
    const QString empty = product.Path("Translation Files/New.mdb");
    // Set by hand because Start would use the shipped copy. As a source run it would add unknown
    // phrases, so the zero count below shows that missing tables prevent that.
    gTrapErrors = kFalse;
    translator.SetPath(empty); // made when missing, without tables
    gTranslator = &translator;
    EXPECT_TRUE(QFileInfo::exists(empty));
    EXPECT_FALSE(translator.HasTranslations());
    EXPECT_TRUE(translator.Languages().isEmpty());
    EXPECT_EQ(Translate("Exit"), "Exit");
    EXPECT_EQ(translator.AddedCount(), 0);

    // No translator at all: the trimmed phrase.
    gTranslator = nullptr;
    EXPECT_EQ(Translate("  Exit "), "Exit");
}

// A plain test without the fixture, as the names need neither a translator nor a database.
TEST(LanguageEnglishName, KnownAndOtherNames) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"Svenska", "Swedish"},  {"Deutsch", "German"},  {"Italiano", "Italian"},
                 {"Español", "Spanish"},  {"Français", "French"}, {"English", "English"},
                 {"italiano", "italiano"}};
    for (const Case& c : cases)
        EXPECT_EQ(LanguageEnglishName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
