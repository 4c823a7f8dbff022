// The help: the picture copy into a language folder with its mark in
// "GlobalSettings.txt", opening pages, the contents tree and the shipped pages.
#include "platform/DesktopOpen.h"
#include "platform/TextFile.h"
#include "shell/GlobalSettings.h"
#include "shell/HelpService.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "shell/windows/frmHelp.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

class HelpLauncher : public DesktopLauncher {
public:
    bool OpenUrl(const QUrl& url) override {
        urls << url;
        return true;
    }
    bool StartProgram(const QString&, const QStringList&, const QString&) override { return true; }
    QList<QUrl> urls;
};

class Help : public ::testing::Test {
protected:
    void SetUp() override {
        SetDesktopLauncher(&launcher);
        saved = gHelpHooks();
        gHelpHooks() = {};
        gHelpHooks().showContents = [this] { ++contentsShown; };
        gHelpHooks().showProgress = [this](const QString& text) { progress << text; };
    }
    void TearDown() override {
        gHelpHooks() = saved;
        SetDesktopLauncher(nullptr);
    }
    // A fresh "Original" folder with the given files and an empty English folder.
    void MakeOriginal(const QStringList& names) {
        QDir(HelpRoot() + "Original").removeRecursively();
        QDir(HelpRoot() + "English").removeRecursively();
        QDir().mkpath(HelpRoot() + "Original");
        for (const QString& n : names)
            WriteTextFile(HelpRoot() + "Original/" + n, n);
    }
    QStringList EnglishFiles() { return QDir(HelpRoot() + "English").entryList(QDir::Files, QDir::Name); }

    test::TestProduct product;
    HelpLauncher launcher;
    HelpHooks saved;
    int contentsShown = 0;
    QStringList progress;
};

int CountTopics(const HelpTopic& t) {
    int n = 1;
    for (const HelpTopic& c : t.children)
        n += CountTopics(c);
    return n;
}

const HelpTopic* Find(const HelpTopic& t, const QString& title) {
    if (t.title == title) return &t;
    for (const HelpTopic& c : t.children)
        if (const HelpTopic* f = Find(c, title)) return f;
    return nullptr;
}

} // namespace

TEST_F(Help, FirstRequestCopiesPicturesIntoTheLanguageFolderAndMarksIt) {
    MakeOriginal({"a.JPG", "b.bmp", "style.css", "icon.Ico", "pic.gif", "page.htm", "notes.txt"});
    ASSERT_TRUE(GetGlobalSetting("Copied Images English").isEmpty());
    // The emptied English folder holds no pages: the desktop says so at each request.
    product.prompter.ExpectBox(QStringLiteral("English/Orbel Project.htm"));
    ShowHelpTopic("Orbel Project.htm");
    EXPECT_EQ(EnglishFiles(), QStringList({"a.JPG", "b.bmp", "icon.Ico", "pic.gif", "style.css"}))
        << "only jpg, bmp, css, ico and gif, in any case";
    EXPECT_EQ(GetGlobalSetting("Copied Images English"), "1");
    EXPECT_TRUE(ReadTextFile(GlobalSettingsPath()).contains("Copied Images English==1\r\n"));

    // A second request copies nothing.
    QFile::remove(HelpRoot() + "English/a.JPG");
    ShowHelpTopic("Orbel Project.htm");
    EXPECT_FALSE(QFileInfo::exists(HelpRoot() + "English/a.JPG"));
}

TEST_F(Help, ProgressSkipsEveryTenthFileAndEndsAtOneHundred) {
    QStringList names;
    for (int i = 1; i <= 30; ++i)
        names << QString("img%1.gif").arg(i, 2, 10, QChar('0'));
    MakeOriginal(names);
    EXPECT_EQ(CopyHelpImages(HelpRoot() + "Original", HelpRoot() + "English"), 30);
    QStringList want;
    for (int i = 1; i <= 30; ++i)
        if (i % 10 != 0) want << QString("Copying Help Images... %1 % ").arg(qRound(i * 100.0 / 250.0));
    want << "Copying Help Images... 100 % ";
    want << ""; // the panel is freed once the copy is done
    EXPECT_EQ(progress, want);
    EXPECT_EQ(progress.first(), "Copying Help Images... 0 % ");
    EXPECT_EQ(progress[progress.size() - 3], "Copying Help Images... 12 % ");
}

TEST_F(Help, MissingOriginalFolderStillWritesTheMark) {
    QDir(HelpRoot() + "Original").removeRecursively();
    ShowHelpTopic({});
    EXPECT_EQ(GetGlobalSetting("Copied Images English"), "1");
}

TEST_F(Help, EmptyPageOpensContentsAndPagesGoToTheDesktop) {
    ShowHelpTopic({});
    EXPECT_EQ(contentsShown, 1);
    EXPECT_TRUE(launcher.urls.isEmpty());

    ShowHelpTopic("Operator Tour.htm");
    ASSERT_EQ(launcher.urls.size(), 1);
    EXPECT_EQ(launcher.urls[0].toLocalFile(), HelpRoot() + "English/Operator Tour.htm");

    ShowHelpTopic("Display Menu.htm#DefaultImagesObjects");
    ASSERT_EQ(launcher.urls.size(), 2);
    EXPECT_EQ(launcher.urls[1].fragment(), "DefaultImagesObjects");
    EXPECT_EQ(launcher.urls[1].toLocalFile(), HelpRoot() + "English/Display Menu.htm");

    // Windows that spell a page in another letter case still find it.
    ShowHelpTopic("simulation form.htm");
    ASSERT_EQ(launcher.urls.size(), 3);
    EXPECT_EQ(launcher.urls[2].toLocalFile(), HelpRoot() + "English/Simulation Form.htm");
}

TEST_F(Help, PagesMissingInALanguageAreReadInEnglish) {
    TranslatorPX translator;
    translator.SetPath(product.Path("Translation Files/Orbel Software Translations.mdb"));
    translator.SetCurrentLanguage("Italiano");
    ASSERT_EQ(translator.CurrentLanguage(), "Italiano");
    gTranslator = &translator;
    ShowHelpTopic("Operator Tour.htm");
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

TEST_F(Help, MissingPageShowsTheDesktopMessage) {
    product.prompter.ExpectBox(QStringLiteral("The specified file was not found."));
    ShowHelpTopic("No Such Page.htm");
    EXPECT_TRUE(product.prompter.Saw("The specified file was not found."));
    EXPECT_TRUE(launcher.urls.isEmpty());
}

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
        ASSERT_NE(t, nullptr) << c.title;
        EXPECT_EQ(t->page, c.page);
    }
}

TEST_F(Help, EveryPageOfTheContentsIsShippedAndSaysSomething) {
    const QString english = test::StagedProduct() + "/Orbel Project/Help/English/";
    for (const QString& page : HelpContentsPages()) {
        if (page.endsWith(".chm")) continue; // the compiled help of the register controls is not shipped
        const QString path = english + page;
        ASSERT_TRUE(QFileInfo::exists(path)) << page.toStdString();
        const QString html = ReadTextFile(path);
        EXPECT_TRUE(html.contains("<h1>")) << page.toStdString();
        EXPECT_GT(html.size(), 500) << page.toStdString();
    }
    EXPECT_TRUE(ReadTextFile(english + "Display Menu.htm").contains("name=\"DefaultImagesObjects\""));
}

TEST_F(Help, ContentsWindowExpandsOnlyTheRootAndOpensTheClickedPage) {
    frmHelp window;
    ASSERT_EQ(window.tvwBox->topLevelItemCount(), 1);
    QTreeWidgetItem* root = window.tvwBox->topLevelItem(0);
    EXPECT_TRUE(root->isExpanded());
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
    emit window.tvwBox->itemClicked(about, 0);
    ASSERT_EQ(launcher.urls.size(), 1);
    EXPECT_EQ(QFileInfo(launcher.urls[0].toLocalFile()).fileName(), "Logger Functionality.htm");
}
