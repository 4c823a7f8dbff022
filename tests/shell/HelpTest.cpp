// The help: the picture copy into a language folder with its mark in
// "GlobalSettings.txt", opening pages, the contents tree and the shipped pages.
#include "platform/DesktopOpen.h"
#include "platform/TextFile.h"
#include "shell/GlobalSettings.h"
#include "shell/HelpService.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "shell/windows/frmHelp.h"
#include "support/HelpPages.h"
#include "support/TestProduct.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace orbel;
using orbel::test::MenuPathsOf;
using orbel::test::ReadHelpPage;

namespace {

// Records each address handed to the desktop and reports success, so no browser starts and the
// help code has no reason to fall back to a window of its own.
class HelpLauncher : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override {
        urls << url;
        return true;
    }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return true; }
    QList<QUrl> urls;
};

// Swaps two process-wide things, the desktop launcher and the help hooks, for recording ones. The
// default TestProduct brings the help pages and the translation database that the tests read.
class Help : public ::testing::Test {
protected:
    void SetUp() override {
        SetDesktopLauncher(&launcher);
        // The hooks are saved and then emptied, so that just the two set below are active. A test
        // that needs another one, such as showPage, sets it itself.
        saved = gHelpHooks();
        gHelpHooks() = {};
        gHelpHooks().showContents = [this] { ++contentsShown; };
        gHelpHooks().showProgress = [this](const QString& text) { progress << text; };
    }
    // The hooks capture this and the launcher is a member, so both have to be taken out before the
    // fixture is destroyed.
    void TearDown() override {
        gHelpHooks() = saved;
        SetDesktopLauncher(nullptr);
    }
    // A fresh "Original" folder with the given files and an empty English folder.
    void MakeOriginal(const QStringList& names) {
        // Both folders are removed, but only "Original" is made again; the copy has to create the
        // English folder itself.
        QDir(HelpRoot() + "Original").removeRecursively();
        QDir(HelpRoot() + "English").removeRecursively();
        QDir().mkpath(HelpRoot() + "Original");
        for (const QString& n : names)
            WriteTextFile(HelpRoot() + "Original/" + n, n);
    }
    // Sorted by name, so the comparison does not depend on the order in which the file system
    // lists the files.
    QStringList EnglishFiles() { return QDir(HelpRoot() + "English").entryList(QDir::Files, QDir::Name); }

    test::TestProduct product;
    HelpLauncher launcher;
    HelpHooks saved;
    int contentsShown = 0;
    // Every text the copy reports, in order, including the empty one that ends the display.
    QStringList progress;
};

// Counts the topic itself as well as everything below it: a leaf gives 1, a topic with two leaves
// 3.
int CountTopics(const HelpTopic& t) {
    int n = 1;
    for (const HelpTopic& c : t.children)
        n += CountTopics(c);
    return n;
}

// Searches depth first, a topic before its children, so the first match in contents order wins.
// The pointer leads into the tree passed in, which has to outlive it; null means that no topic has
// the title.
const HelpTopic* Find(const HelpTopic& t, const QString& title) {
    if (t.title == title) return &t;
    for (const HelpTopic& c : t.children)
        if (const HelpTopic* f = Find(c, title)) return f;
    return nullptr;
}

} // namespace

TEST_F(Help, FirstRequestCopiesPicturesIntoTheLanguageFolderAndMarksIt) {
    MakeOriginal({"a.JPG", "b.bmp", "style.css", "icon.Ico", "pic.gif", "page.htm", "notes.txt"});
    // A mark already set would suppress the copy, and the test would then say nothing about it.
    ASSERT_TRUE(GetGlobalSetting("Copied Images English").isEmpty());
    // The emptied English folder holds no pages: the desktop says so at each request.
    product.prompter.ExpectBox(QStringLiteral("English/Orbel Project.htm"));
    ShowHelpTopic("Orbel Project.htm");
    EXPECT_EQ(EnglishFiles(), QStringList({"a.JPG", "b.bmp", "icon.Ico", "pic.gif", "style.css"}))
        << "only jpg, bmp, css, ico and gif, in any case";
    EXPECT_EQ(GetGlobalSetting("Copied Images English"), "1");
    // Checks the raw text as well: the file separates key and value with a double equals sign and
    // ends the line with CR LF.
    EXPECT_TRUE(ReadTextFile(GlobalSettingsPath()).contains("Copied Images English==1\r\n"));

    // A second request copies nothing.
    QFile::remove(HelpRoot() + "English/a.JPG");
    // The removed picture is the probe: if the request ignored the mark, a.JPG would be copied
    // back.
    ShowHelpTopic("Orbel Project.htm");
    EXPECT_FALSE(QFileInfo::exists(HelpRoot() + "English/a.JPG"));
}

// The percentage is measured against a fixed 250 files, not against the real number. Thirty files
// therefore climb only to 12 before the final jump to 100.
TEST_F(Help, ProgressSkipsEveryTenthFileAndEndsAtOneHundred) {
    QStringList names;
    for (int i = 1; i <= 30; ++i)
        names << QString("img%1.gif").arg(i, 2, 10, QChar('0'));
    MakeOriginal(names);
    EXPECT_EQ(CopyHelpImages(HelpRoot() + "Original", HelpRoot() + "English"), 30);
    QStringList want;
    // File 1 gives 0.4, shown as 0, and file 29 gives 11.6, shown as 12. Files 10, 20 and 30
    // report nothing, so 27 lines come before the closing two.
    for (int i = 1; i <= 30; ++i)
        if (i % 10 != 0) want << QString("Copying Help Images... %1 % ").arg(qRound(i * 100.0 / 250.0));
    want << "Copying Help Images... 100 % ";
    want << ""; // the panel is freed once the copy is done
    EXPECT_EQ(progress, want);
    EXPECT_EQ(progress.first(), "Copying Help Images... 0 % ");
    // The third entry from the end is the last one reported for a file, ahead of the 100 and the
    // empty text.
    EXPECT_EQ(progress[progress.size() - 3], "Copying Help Images... 12 % ");
}

// An empty topic goes through the copy step too. The mark is set even though there was nothing to
// copy, so later requests do not try again.
TEST_F(Help, MissingOriginalFolderStillWritesTheMark) {
    QDir(HelpRoot() + "Original").removeRecursively();
    ShowHelpTopic({});
    EXPECT_EQ(GetGlobalSetting("Copied Images English"), "1");
}

// An empty page name goes to the contents hook and a named page to the launcher, so each request
// shows up in one of the two records.
TEST_F(Help, EmptyPageOpensContentsAndPagesGoToTheDesktop) {
    ShowHelpTopic({});
    EXPECT_EQ(contentsShown, 1);
    EXPECT_TRUE(launcher.urls.isEmpty());

    ShowHelpTopic("Operator Tour.htm");
    ASSERT_EQ(launcher.urls.size(), 1);
    EXPECT_EQ(launcher.urls[0].toLocalFile(), HelpRoot() + "English/Operator Tour.htm");

    ShowHelpTopic("Display Menu.htm#DefaultImagesObjects");
    ASSERT_EQ(launcher.urls.size(), 2);
    // The part after the # has to travel as the fragment of the URL. Left in the path, it would be
    // taken as part of the file name.
    EXPECT_EQ(launcher.urls[1].fragment(), "DefaultImagesObjects");
    EXPECT_EQ(launcher.urls[1].toLocalFile(), HelpRoot() + "English/Display Menu.htm");

    // Windows that spell a page in another letter case still find it.
    ShowHelpTopic("simulation form.htm");
    ASSERT_EQ(launcher.urls.size(), 3);
    // The address carries the name as it is spelled on disk, not as requested, which matters on
    // file systems that tell upper from lower case.
    EXPECT_EQ(launcher.urls[2].toLocalFile(), HelpRoot() + "English/Simulation Form.htm");
}

// Two names for one language are in play: the translator and the mark say "Italiano", while the
// folder is called "Italian". A page missing there is opened from the English folder.
TEST_F(Help, PagesMissingInALanguageAreReadInEnglish) {
    TranslatorPX translator;
    translator.SetPath(product.Path("Translation Files/Orbel Software Translations.mdb"));
    translator.SetCurrentLanguage("Italiano");
    ASSERT_EQ(translator.CurrentLanguage(), "Italiano");
    gTranslator = &translator;
    ShowHelpTopic("Operator Tour.htm");
    // Cleared straight after the request, because the translator is a local object and the ASSERT
    // below may leave the test early.
    gTranslator = nullptr;
    ASSERT_EQ(launcher.urls.size(), 1);
    EXPECT_EQ(launcher.urls[0].toLocalFile(), HelpRoot() + "English/Operator Tour.htm");
    EXPECT_EQ(GetGlobalSetting("Copied Images Italiano"), "1")
        << "the mark names the language as the translator does";
    EXPECT_TRUE(QFileInfo::exists(HelpRoot() + "Italian/help.css"))
        << "the pictures go to the English-named folder";
    EXPECT_TRUE(QFileInfo::exists(HelpRoot() + "English/help.css"))
        << "the English page read in its place has its pictures too";
}

// The page is missing in the English folder as well, so no fallback is left: the message appears
// and nothing reaches the launcher.
TEST_F(Help, MissingPageShowsTheDesktopMessage) {
    product.prompter.ExpectBox(QStringLiteral("The specified file was not found."));
    ShowHelpTopic("No Such Page.htm");
    EXPECT_TRUE(product.prompter.Saw("The specified file was not found."));
    EXPECT_TRUE(launcher.urls.isEmpty());
}

// The 99 topics include the root. The last child at each level leads from the root over "Menus"
// and "Help Menu" to "About", a path that the contents window test follows as well.
TEST_F(Help, ContentsTreeHoldsItsNinetyNineTopics) {
    const HelpTopic root = HelpContents();
    EXPECT_EQ(root.title, "Orbel Project");
    EXPECT_EQ(root.page, "Orbel Project.htm");
    EXPECT_EQ(CountTopics(root), 99);
    ASSERT_EQ(root.children.size(), 9u);
    EXPECT_EQ(root.children.back().title, "Menus");
    const HelpTopic* helpMenu = &root.children.back().children.back();
    EXPECT_EQ(helpMenu->title, "Help Menu");
    EXPECT_EQ(helpMenu->children.back().title, "About");
    EXPECT_EQ(helpMenu->children.back().page, "Logger Functionality.htm");
    // Topics whose page cannot be derived from the title by a simple rule. The apostrophe and
    // question mark drop out of a file name, "Open Installation" leads to "File menu.htm" with a
    // small m while "File Menu" has its own page, and one topic opens a chm file.
    struct Case {
        const char* title;
        const char* page;
    } cases[] = {
        {"What's New in Orbel Software?", "Whats New in Orbel Software.htm"},
        {"Open Installation", "File menu.htm"},
        {"Cleaning Machine Terminology and Definitions", "Cleaning Machine.htm"},
        {"Default Connections and Response Objects", "Accessories.htm"},
        {"Register Controls", "Register Controls.chm"},
        {"Renaming of Objects", "Renaming of Objects.htm"},
        {"File Menu", "File Menu.htm"},
    };
    for (const Case& c : cases) {
        const HelpTopic* t = Find(root, c.title);
        // Stops here when the title is unknown, since the next line reads through the pointer.
        ASSERT_NE(t, nullptr) << c.title;
        EXPECT_EQ(t->page, c.page);
    }
}

// Looks at the staged product itself rather than at the copy the fixture works on.
TEST_F(Help, EveryPageOfTheContentsIsShippedAndSaysSomething) {
    const QString english = test::StagedProduct() + "/Orbel Project/Help/English/";
    for (const QString& page : HelpContentsPages()) {
        if (page.endsWith(".chm")) continue; // the compiled help of the register controls is not shipped
        const QString path = english + page;
        ASSERT_TRUE(QFileInfo::exists(path)) << page.toStdString();
        const QString html = ReadTextFile(path);
        EXPECT_TRUE(html.contains("<h1>")) << page.toStdString();
        // Together with the heading check, the minimum length keeps an empty or stub page from
        // passing.
        EXPECT_GT(html.size(), 500) << page.toStdString();
    }
    // The contents check covers whole pages only, so the anchor that a help request jumps to is
    // checked separately.
    EXPECT_TRUE(ReadTextFile(english + "Display Menu.htm").contains("name=\"DefaultImagesObjects\""));
}

// The window is never shown; its tree is filled on construction and can be inspected directly.
TEST_F(Help, ContentsWindowExpandsOnlyTheRootAndOpensTheClickedPage) {
    frmHelp window;
    ASSERT_EQ(window.tvwBox->topLevelItemCount(), 1);
    QTreeWidgetItem* root = window.tvwBox->topLevelItem(0);
    EXPECT_TRUE(root->isExpanded());
    // A std::function, because the body calls itself by name, which a lambda held in an auto
    // variable cannot do. It adds up the expanded items of the whole subtree, so a result of 1
    // means the root alone.
    std::function<int(QTreeWidgetItem*)> expanded = [&](QTreeWidgetItem* item) {
        int n = item->isExpanded() ? 1 : 0;
        for (int i = 0; i < item->childCount(); ++i)
            n += expanded(item->child(i));
        return n;
    };
    EXPECT_EQ(expanded(root), 1);
    QTreeWidgetItem* menus = root->child(root->childCount() - 1);
    QTreeWidgetItem* helpMenu = menus->child(menus->childCount() - 1);
    QTreeWidgetItem* about = helpMenu->child(helpMenu->childCount() - 1);
    EXPECT_EQ(about->text(0), "About");
    // Emitting the signal stands in for a mouse click, so neither a visible window nor item
    // coordinates are needed.
    emit window.tvwBox->itemClicked(about, 0);
    ASSERT_EQ(launcher.urls.size(), 1);
    EXPECT_EQ(QFileInfo(launcher.urls[0].toLocalFile()).fileName(), "Logger Functionality.htm");
}

namespace {

// The addresses a help page links to (href and src), as written.
QStringList LinksOf(const QString& html) {
    // Static, so the pattern is compiled once for all pages. It takes what stands between double
    // quotes, an empty value included, and keeps any anchor: href="a.htm#b" yields a.htm#b.
    static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"]*)\""));
    QStringList out;
    for (auto it = link.globalMatch(html); it.hasNext();)
        out << it.next().captured(1);
    return out;
}

// Every help page of the product, in every language folder ("Original" holds the pictures
// copied into the language folders; no page is shown from there).
QStringList HelpPages() {
    QStringList pages;
    QDirIterator it(HelpRoot(), {"*.htm"}, QDir::Files, QDirIterator::Subdirectories);
    // Each call of next moves the iterator on, so it is called once per turn and its result kept
    // for both the test and the list.
    while (it.hasNext())
        if (const QString page = it.next(); !page.startsWith(HelpRoot() + "Original/")) pages << page;
    // The iterator promises no order; sorting makes failures appear in the same order on every
    // run.
    pages.sort();
    return pages;
}

} // namespace

// Every link of every page reaches a file (letter case counts, as in a browser), and an
// anchor reaches its place in the page; the pictures and the style sheet come from
// "Original", from which they are copied into a language's folder.
TEST_F(Help, EveryLinkOfTheHelpPagesResolves) {
    const QStringList pages = HelpPages();
    // Without a minimum the loop below would pass on an empty folder.
    ASSERT_GT(pages.size(), 80);
    for (const QString& page : pages) {
        const QString html = ReadHelpPage(page);
        const QDir folder = QFileInfo(page).dir();
        for (const QString& link : LinksOf(html)) {
            // Adds the page and the link to each failure in this turn, since the checks themselves
            // name neither.
            SCOPED_TRACE((page + " -> " + link).toStdString());
            ASSERT_FALSE(link.contains("://")) << "the help works without a network";
            // Splits at the first #: "a.htm#b" gives the file a.htm and the anchor b, while "#b"
            // gives an empty file, which stands for the page itself.
            const QString file = link.section('#', 0, 0);
            const QString anchor = link.section('#', 1);
            // Links are relative to the folder of the page. Cleaning the path resolves "..", so a
            // link from English to ../Italian/x.htm ends up as Italian/x.htm.
            const QString target = file.isEmpty() ? page : QDir::cleanPath(folder.filePath(file));
            const QString suffix = QFileInfo(target).suffix().toLower();
            if (suffix == "css" || suffix == "gif" || suffix == "jpg" || suffix == "bmp" || suffix == "ico") {
                // Compares by bare file name in "Original", because the pictures reach a language
                // folder only when help is requested. The suffix test ignores letter case, but the
                // name looked up keeps it.
                EXPECT_TRUE(QFileInfo::exists(HelpRoot() + "Original/" + QFileInfo(target).fileName()));
                continue;
            }
            ASSERT_TRUE(QFileInfo(target).isFile());
            // One slash means a folder and a file, as in "English/File Menu.htm". A page directly
            // in the help root would give 0, one in a deeper folder 2 or more.
            EXPECT_TRUE(QDir(HelpRoot()).relativeFilePath(target).count('/') == 1) << "a page of a language folder";
            if (!anchor.isEmpty()) {
                // Reads the target page, which may be the page itself, and accepts either way of
                // marking a place in HTML.
                const QString text = ReadHelpPage(target);
                EXPECT_TRUE(text.contains("id=\"" + anchor + "\"") || text.contains("name=\"" + anchor + "\""));
            }
        }
    }
}

// In every language of the program the contents lead to the page on building a line in that
// language: the topic "New Installation" opens the language's page, which links to it; and to
// the operator's page on starting the Logger, which the topic "Orbel Logger" links to.
TEST_F(Help, ContentsReachTheBuildingALinePageInEveryLanguage) {
    TranslatorPX translator;
    translator.SetPath(product.Path("Translation Files/Orbel Software Translations.mdb"));
    // The language as the translator calls it, the folder under its English name, and the headings
    // expected on the two pages.
    struct Case {
        const char* language;
        const char* folder;
        const char* heading;
        const char* operatorHeading;
    } cases[] = {{"English", "English", "<h1>Building a Line</h1>", "<h1>Starting the Logger</h1>"},
                 {"Italiano", "Italian", "<h1>Costruire una linea</h1>", "<h1>Avviare il logger</h1>"},
                 {"Deutsch", "German", "<h1>Eine Linie aufbauen</h1>", "<h1>Den Logger starten</h1>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        translator.SetCurrentLanguage(c.language);
        ASSERT_EQ(translator.CurrentLanguage(), c.language);
        gTranslator = &translator;
        // Drops the addresses of the previous language, so the walk below starts from this
        // language's pages alone.
        launcher.urls.clear();
        // Goes through ShowHelpTopic rather than reading the folder, so a page missing in the
        // language counts with the English page that opens in its place.
        for (const QString& page : HelpContentsPages())
            if (!page.endsWith(".chm")) ShowHelpTopic(page);
        gTranslator = nullptr;
        // The pages the contents open, and every page their links reach.
        QStringList reached;
        for (const QUrl& url : launcher.urls)
            reached << url.toLocalFile();
        // Walks the links breadth first. The list grows while the loop runs, so it goes by index
        // and asks for the size on each turn; appending could invalidate the iterators of a
        // range-based loop. Each page is added once, so pages that link to each other do not keep
        // it going.
        for (qsizetype k = 0; k < reached.size(); ++k) {
            const QDir folder = QFileInfo(reached[k]).dir();
            for (const QString& link : LinksOf(ReadHelpPage(reached[k]))) {
                const QString target = QDir::cleanPath(folder.filePath(link.section('#', 0, 0)));
                // A link within the page, such as "#top", has an empty file part and resolves to
                // the folder, which does not end in .htm and is passed over. Pictures and style
                // sheets drop out the same way.
                if (target.endsWith(".htm") && QFileInfo::exists(target) && !reached.contains(target))
                    reached << target;
            }
        }
        const QString page = HelpRoot() + c.folder + "/Building a Line.htm";
        EXPECT_TRUE(reached.contains(page)) << reached.join('\n').toStdString();
        EXPECT_TRUE(reached.contains(HelpRoot() + c.folder + "/Default Connections.htm"));
        EXPECT_TRUE(ReadHelpPage(page).contains(c.heading));
        // The same text has to stand on the page in all three languages; it is not translated.
        EXPECT_TRUE(ReadHelpPage(page).contains("0123-345678"));
        // The operator's page, from the contents of the Logger, in the language too.
        const QString operatorPage = HelpRoot() + c.folder + "/Starting the Logger.htm";
        EXPECT_TRUE(reached.contains(operatorPage)) << reached.join('\n').toStdString();
        EXPECT_TRUE(ReadHelpPage(operatorPage).contains(c.operatorHeading));
    }
}

// The menu paths of a translated page are the program's menus in that language: each item is
// the translation of the English page's item at the same place (an item made of two phrases,
// as "Add Master Basket", of its two phrases), and every English item is a phrase of the
// program (or two).
TEST_F(Help, TranslatedPagesNameTheProgramsMenusOfTheirLanguage) {
    TranslatorPX translator;
    translator.SetPath(product.Path("Translation Files/Orbel Software Translations.mdb"));
    // Gives the acceptable captions for an English item: its own translation if the phrase is
    // known, then one for each split into two known phrases. "Add Master Basket" is tried as "Add"
    // + "Master Basket" and as "Add Master" + "Basket". An empty list means that the program does
    // not know the item. The language is set on each call, so calls may come in any order.
    const auto translations = [&](const QString& english, const QString& language) {
        translator.SetCurrentLanguage(language);
        QStringList out;
        if (!translator.Translations(english).isEmpty())
            out << translator.Translation(english, kPageProjectUI, true);
        // A caption made of two phrases ("Add" and "Master Basket").
        for (qsizetype blank = english.indexOf(' '); blank > 0; blank = english.indexOf(' ', blank + 1)) {
            const QString first = english.left(blank);
            const QString second = english.mid(blank + 1);
            // Both halves have to be known; one known half would give a caption that is only
            // partly translated.
            if (!translator.Translations(first).isEmpty() && !translator.Translations(second).isEmpty())
                out << translator.Translation(first, kPageProjectUI, true) + ' ' +
                           translator.Translation(second, kPageProjectUI, true);
        }
        return out;
    };
    for (const char* name :
         {"Building a Line.htm", "New Installation.htm", "Default Connections.htm", "Starting the Logger.htm"}) {
        const std::vector<QStringList> english = MenuPathsOf(ReadHelpPage(HelpRoot() + "English/" + name));
        // A page without menu paths would pass all the comparisons below without checking
        // anything.
        ASSERT_FALSE(english.empty()) << name;
        for (const QStringList& path : english)
            for (const QString& item : path)
                EXPECT_FALSE(translations(item, "English").isEmpty()) << name << ": " << item.toStdString();
        // First the translator's name for the language, then the folder of its pages.
        for (const auto& [language, folder] : {std::pair{"Italiano", "Italian"}, std::pair{"Deutsch", "German"}}) {
            SCOPED_TRACE(std::string(language) + " " + name);
            const std::vector<QStringList> translated =
                MenuPathsOf(ReadHelpPage(HelpRoot() + folder + '/' + name));
            // Equal counts are needed before the loop may use the same index for both pages; the
            // check on each path's length does the same for its items.
            ASSERT_EQ(translated.size(), english.size());
            for (std::size_t k = 0; k < translated.size(); ++k) {
                const QStringList& path = translated[k];
                ASSERT_EQ(path.size(), english[k].size()) << path.join(" > ").toStdString();
                for (qsizetype i = 0; i < path.size(); ++i)
                    EXPECT_TRUE(translations(english[k][i], language).contains(path[i]))
                        << path.join(" > ").toStdString() << " for " << english[k].join(" > ").toStdString();
            }
        }
    }
}

// On a desktop without a browser the page on building a line shows in the program's own help
// window, in English and in a translated language, pictures and all.
TEST_F(Help, TheBuildingALinePageShowsInTheProgramsOwnHelpWindow) {
    // A desktop that opens nothing. The false results make the help code turn to its showPage
    // hook.
    class NoBrowser : public DesktopLauncher {
    public:
        bool OpenUrl(const QUrl&) override { return false; }
        bool StartProgram(const QString&, const QStringList&, const QString&) override { return false; }
    } noBrowser;
    SetDesktopLauncher(&noBrowser);
    // SetUp emptied the hooks, so the program's own page window has to be connected here.
    gHelpHooks().showPage = ShowHelpPage;
    TranslatorPX translator;
    translator.SetPath(product.Path("Translation Files/Orbel Software Translations.mdb"));
    gTranslator = &translator;
    for (const auto& [language, title] : {std::pair{"English", "Building a Line"},
                                          std::pair{"Italiano", "Costruire una linea"}}) {
        SCOPED_TRACE(language);
        translator.SetCurrentLanguage(language);
        ShowHelpTopic("Building a Line.htm");
        QTextBrowser* window = nullptr;
        // The page window is not returned by the call, so it is found by object name among the
        // top-level windows. The visibility test leaves out one already closed for the previous
        // language.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == kHelpPageWindowName && w->isVisible()) window = qobject_cast<QTextBrowser*>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->documentTitle(), title);
        EXPECT_TRUE(window->toPlainText().contains("0123-345678"));
        // The request copied the pictures beside the page, so the logo has to lie in the folder
        // the window reads from.
        EXPECT_TRUE(QFileInfo::exists(QFileInfo(window->source().toLocalFile()).absolutePath() + "/Logo.gif"));
        // Saves a picture of the window only when the environment variable names a folder, for
        // example as help-building-a-line-Italiano.png. The events are processed after the resize
        // so that the new layout is in place before the grab.
        if (const QString folder = qEnvironmentVariable("ORBEL_GRABS"); !folder.isEmpty()) {
            window->resize(900, 1400);
            QApplication::processEvents();
            QDir().mkpath(folder);
            window->grab().save(folder + "/help-building-a-line-" + language + ".png");
        }
        window->close();
        QApplication::processEvents(); // the closed window goes
    }
    gTranslator = nullptr;
}
