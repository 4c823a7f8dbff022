/*
 * Opens help pages in the current language and builds the contents tree from a text table. A
 * request passes through ShowHelpTopic, which queues it while a HelpPagesHeld object holds pages;
 * otherwise it has the language's pictures copied once, picks the language or the English page and
 * hands the path to the openPage hook or to DefaultOpenPage. The hooks and the queue are
 * function-local statics shared by all callers, and the marks of finished picture copies are kept
 * in the global settings.
 */
#include "shell/HelpService.h"

#include "platform/DesktopOpen.h"
#include "platform/Prompter.h"
#include "shell/Folders.h"
#include "shell/GlobalSettings.h"
#include "shell/OpenWithShell.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cmath>
#include <set>
#include <utility>

namespace orbel {

namespace {

// The contents tree, one topic a line: two blanks of indent per level, the untranslated
// title, and after "|" the page when it is not the title followed by ".htm". A title of
// several parts joins them with "+"; a part starting with "~" takes the interface
// translation instead of the help-page translation.
const char* const kContents = R"(Introduction
  What's New in Orbel Software?|Whats New in Orbel Software.htm
  Running Modes
New Installation
  Open Installation|File menu.htm
Modify Installation
  Structure Modification|Installation Tree.htm
    Connections
      Outputs Connections
      Inputs Connections
      Default Connections
      Response Object|Output Response Object.htm
      Instruments Connections
      Coordinates
  Renaming of Objects
Automatic Program
  Advantages of Automatic Program|Advantages.htm
  Program Menu|Project Menu.htm
  Basket Sequence|Master Baskets.htm
  Machine - Computer|Computer.htm
  Maximum Residence Time
Simulation
  Basket Colors And Properties|Basket Colors.htm
  Simulation Window|Simulation Form.htm
  Program Debugger Window|Program Debugger.htm
  Simulated IOs Status and Interaction|Simulated IOs Status.htm
  Quick Report Baskets|Quick Basket Report.htm
  Slideruler for Robot Speed
Orbel Logger
  Operator's Quick Help|Operator Tour.htm
  Instruments
  Reports|Reports Menu.htm
  Maintenance|Maintenance Objects.htm
  Interventions
  Databases
Using Barcodes
  Barcode Menu
Reference
  Version Information|VersionInfo.htm
  Cleaning Machine+Terminology and Definitions|Cleaning Machine.htm
  Glossary
  Search Tab
  File Extensions
  Help Menu
  Setup
  Upgrade
  Use Short-Cut Keys|Shortcuts.htm
  Symbols Used|Symbols.htm
  Units
  Default Connections+~and+~Response Objects|Accessories.htm
  Databases
  Logger Functionality
  Messages with parameters from Orbel Robot|Parameters.htm
    Orbel Software Troubleshooting
    Register Controls|Register Controls.chm
  IOs Physical, Flags, Common, Local|Interfacing with Outside.htm
  Power Failure and Orbel Programmer|Power Failure.htm
  Configuration of the Programing Unit|Configuration.htm
    Configuration Parameters|Config.htm
  What is a Chain?|What is a Chain.htm
  Procedures Principle
  How to use the Short-Cut Keys|Use Short-Cut Keys.htm
  Maximum Residence Time
  Basket Position Properties
Menus
  Popup menus in the main Window
  File Menu
    Supervisor Mode
    Login Operator
    Operators
    Installation Image
  Language Menu|Language.htm
  Instrumentation Menu
    Instruments
    Units
  Ports Menu
  Barcode Menu
  Program Menu|Project Menu.htm
  Simulation Menu|Simulation.htm
    Quick Report Baskets|Quick Basket Report.htm
    Coordinates
  Reports Menu
    Structure Report
    Maintenances Report
    The Baskets Analyzer|Baskets Analyzer.htm
    Interventions Report|Interventions.htm
    Alarms Report|Current Alerts Report.htm
    Sessions Report|Sessions.htm
    Master Baskets Report|Master Baskets.htm
  Options Menu
  Display Menu
  Tools Menu
  Help Menu
    Help Window
    System Info
    Symbols Used|Symbols.htm
    Shortcuts
    About|Logger Functionality.htm
)";

// "Default Connections+~and+~Response Objects|Accessories.htm" gives a title of three translated
// parts joined by blanks, the first through TranslateHelp and the other two through Translate, and
// the page "Accessories.htm". Without a bar the page comes from the untranslated parts, so
// "Glossary" gives "Glossary.htm" in every language.
HelpTopic TopicFromLine(const QString& line) {
    const qsizetype bar = line.indexOf('|');
    const QString titleSpec = bar < 0 ? line : line.left(bar);
    QStringList shown;
    QStringList plain;
    for (const QString& part : titleSpec.split('+')) {
        if (part.startsWith('~')) {
            shown << Translate(part.mid(1));
            plain << part.mid(1);
        } else {
            shown << TranslateHelp(part);
            plain << part;
        }
    }
    HelpTopic t;
    t.title = shown.join(' ');
    t.page = bar < 0 ? plain.join(' ') + QStringLiteral(".htm") : line.mid(bar + 1);
    return t;
}

void CollectPages(const HelpTopic& t, std::set<QString>& pages) {
    pages.insert(t.page);
    for (const HelpTopic& c : t.children)
        CollectPages(c, pages);
}

// The page's file; a name written in another letter case than the file's is found too, as
// the windows name their pages as they always have.
QString ExistingPage(const QString& path) {
    // The exact name wins without listing the folder. Letter case is ignored in the file name
    // only, not in the folders above it. When nothing matches, the path comes back unchanged, so
    // callers must still test that the file exists.
    if (QFileInfo::exists(path)) return path;
    const QFileInfo fi(path);
    const QStringList names = QDir(fi.absolutePath()).entryList(QDir::Files);
    for (const QString& n : names)
        if (n.compare(fi.fileName(), Qt::CaseInsensitive) == 0) return fi.absolutePath() + '/' + n;
    return path;
}

void DefaultOpenPage(const QString& path) {
    // The anchor is cut off before the disk is searched, as "#" and what follows are no part of
    // the file name.
    const qsizetype hash = path.indexOf('#');
    const QString file = ExistingPage(hash < 0 ? path : path.left(hash));
    if (!QFileInfo::exists(file)) {
        OpenWithShell(QStringLiteral("Open"), file);
        return;
    }
    // The anchor travels in the address so that the browser scrolls to it.
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0) url.setFragment(path.mid(hash + 1));
    // A desktop without a browser: the page is read in the program's own help window.
    const bool canShow = static_cast<bool>(gHelpHooks().showPage);
    // A result above 32 means success, as with ShellExecute. This quiet attempt is made only when
    // the help window can take over after a failure; without that hook the page goes to
    // OpenWithShell below.
    if (canShow && DesktopOpen(QStringLiteral("Open"), url.toString(QUrl::FullyEncoded), {}, {}) > 32) return;
    if (canShow) {
        // The help window gets a plain path with the anchor as it was written, not the encoded
        // address that the desktop gets.
        gHelpHooks().showPage(hash < 0 ? file : file + path.mid(hash));
        return;
    }
    OpenWithShell(QStringLiteral("Open"), hash < 0 ? file : url.toString(QUrl::FullyEncoded));
}

} // namespace

// Callers assign the hooks through this reference. Any of them may be empty, so each is tested
// before it is called.
HelpHooks& gHelpHooks() {
    static HelpHooks hooks;
    return hooks;
}

QString HelpRoot() {
    return InstallationPath() + QStringLiteral("/Help/");
}

QString HelpLanguageName() {
    // English stands in until a translator exists, so help can be asked for early in the start.
    return gTranslator ? gTranslator->CurrentLanguage() : QStringLiteral("English");
}

QString HelpLanguageEnglishName() {
    return LanguageEnglishName(HelpLanguageName());
}

QString HelpLanguageFolder() {
    return HelpRoot() + HelpLanguageEnglishName() + '/';
}

int CopyHelpImages(const QString& sourceFolder, const QString& destinationFolder) {
    // Extensions are compared in lower case and only after the last dot: "Photo.JPG" is copied,
    // "photo.jpeg" is not.
    static const QStringList kHandled{QStringLiteral("jpg"), QStringLiteral("bmp"), QStringLiteral("css"),
                                      QStringLiteral("ico"), QStringLiteral("gif")};
    gPrompter().BeginWait(QString());
    QString destination = destinationFolder;
    if (!destination.endsWith('/')) destination += '/';
    QDir().mkpath(destination);
    const QString progress = Translate(QStringLiteral("Copying Help Images...")) + QChar(' ');
    auto show = [](const QString& text) {
        if (gHelpHooks().showProgress) gHelpHooks().showProgress(text);
    };
    int count = 0;
    const QFileInfoList files = QDir(sourceFolder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        if (!kHandled.contains(f.suffix().toLower())) continue;
        ++count;
        if (count % 10 != 0)
            show(progress + QString::number(std::lround(count * 100.0 / 250.0)) + QStringLiteral(" % "));
        const QString target = destination + f.fileName();
        // QFile::copy does not overwrite, so an older file of the same name has to go first.
        QFile::remove(target);
        QFile::copy(f.absoluteFilePath(), target);
    }
    show(progress + QStringLiteral("100 % "));
    show(QString()); // the panel is free again once the copy is done
    gPrompter().EndWait();
    return count;
}

namespace {
// The pictures of the help pages, copied once into a language's folder and marked.
void CopyHelpImagesOnce(const QString& languageName, const QString& folderName) {
    // The mark carries the translator's name of the language, while the folder carries the English
    // one. It is written after the copy, so a copy cut short by the program's end is repeated at
    // the next request.
    const QString mark = QStringLiteral("Copied Images ") + languageName;
    if (!GetGlobalSetting(mark).isEmpty()) return;
    CopyHelpImages(HelpRoot() + QStringLiteral("Original"), HelpRoot() + folderName);
    SaveGlobalSetting(mark, QStringLiteral("1"));
}
} // namespace

namespace {
// One count and one queue serve all HelpPagesHeld objects: holds may overlap, and pages wait until
// the last one ends.
struct HeldPages {
    int holds = 0;
    QStringList pages;
};
HeldPages& Held() {
    static HeldPages held;
    return held;
}
} // namespace

HelpPagesHeld::HelpPagesHeld() {
    ++Held().holds;
}

HelpPagesHeld::~HelpPagesHeld() {
    // After ShowHeldPages the object no longer counts as a hold, and holding_ keeps it from being
    // subtracted twice. Pages are dropped only when no other hold is left.
    if (holding_ && --Held().holds == 0) Held().pages.clear();
}

bool HelpPagesHeld::ShowHeldPages() {
    if (!holding_) return false;
    holding_ = false;
    // Another hold still lives: the pages stay queued for it, and false tells that nothing was
    // opened here.
    if (--Held().holds > 0) return false;
    // The queue is emptied before the first page opens, so a page queued by a new hold in the
    // meantime goes into a fresh list and does not disturb this loop.
    const QStringList pages = std::exchange(Held().pages, {});
    for (const QString& page : pages)
        ShowHelpTopic(page);
    return !pages.isEmpty();
}

void ShowHelpTopic(const QString& page, const QString& unused) {
    (void)unused;
    // This test comes before anything else, so a held request copies no pictures, and its language
    // is the one current when it is finally opened. An empty page, meaning the contents window, is
    // queued as well.
    if (Held().holds > 0) {
        Held().pages << page;
        return;
    }
    const QString folder = HelpLanguageFolder();
    CopyHelpImagesOnce(HelpLanguageName(), HelpLanguageEnglishName());
    if (page.isEmpty()) {
        if (gHelpHooks().showContents) gHelpHooks().showContents();
        return;
    }
    // Pages not yet translated into the language are read in English.
    QString path = folder + page;
    // Only the part before "#" is looked up on disk; the path passed on keeps the anchor. If the
    // page is missing in English too, the path stays in the language's folder.
    const QString file = page.section('#', 0, 0);
    const QString english = HelpRoot() + QStringLiteral("English/");
    if (!QFileInfo::exists(ExistingPage(folder + file)) && QFileInfo::exists(ExistingPage(english + file))) {
        // The English page shows the pictures of the English folder.
        CopyHelpImagesOnce(QStringLiteral("English"), QStringLiteral("English"));
        path = english + page;
    }
    if (gHelpHooks().openPage)
        gHelpHooks().openPage(path);
    else
        DefaultOpenPage(path);
}

HelpTopic HelpContents() {
    HelpTopic root;
    root.title = QStringLiteral("Orbel Project");
    root.page = QStringLiteral("Orbel Project.htm");
    // The path from the root to the last topic of each depth.
    std::vector<HelpTopic*> parents{&root};
    for (const QString& line : QString::fromUtf8(kContents).split('\n', Qt::SkipEmptyParts)) {
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == ' ')
            ++indent;
        // Four blanks give depth 3, so the list is cut to the root and two ancestors, the last of
        // which is the parent. A line may be at most one level deeper than the line before it;
        // otherwise resize would add null pointers.
        const std::size_t depth = static_cast<std::size_t>(indent / 2) + 1;
        parents.resize(depth);
        HelpTopic* parent = parents.back();
        // Growing children may move its elements, but resize has already dropped the pointers to
        // them. The remaining pointers lead to the parent and its ancestors, whose own lists do
        // not change here.
        parent->children.push_back(TopicFromLine(line.mid(indent)));
        parents.push_back(&parent->children.back());
    }
    return root;
}

std::vector<QString> HelpContentsPages() {
    // The set drops repeats and sorts the names: "Databases.htm" stands under two topics but is
    // returned once. The root's page is included.
    std::set<QString> pages;
    CollectPages(HelpContents(), pages);
    return {pages.begin(), pages.end()};
}

} // namespace orbel
