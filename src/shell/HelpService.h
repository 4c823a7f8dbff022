#pragma once
// The user's documentation: one folder of HTML pages per language under the installation
// folder's "Help" folder, opened in the desktop's browser. ShowHelpTopic is the one way
// every window opens a page (or, with an empty page, the help contents window); the
// pictures and the style sheet of "Help/Original" are copied once into a language's
// folder, marked in "GlobalSettings.txt" with "Copied Images " and the language.

#include <QString>
#include <functional>
#include <vector>

namespace orbel {

// What the help needs of the windows and the desktop; the program's windows set these,
// tests replace them.
struct HelpHooks {
    std::function<void()> showContents;                    // shows the help contents window
    std::function<void(const QString& text)> showProgress; // the main window's "Source" panel
    std::function<void(const QString& path)> openPage;     // hands a page to the desktop
    // Shows a page in the program's own help window: where the desktop has no application
    // for help pages (no browser), a page opens there instead of ending in a message.
    std::function<void(const QString& path)> showPage;
};
HelpHooks& gHelpHooks();

QString HelpRoot(); // installation folder + "/Help/"
// The current language as the translator names it, and its English name (the folder).
QString HelpLanguageName();
QString HelpLanguageEnglishName();
QString HelpLanguageFolder(); // HelpRoot() + English name + "/"

// Opens one page ("Operator Tour.htm", "Display Menu.htm#DefaultImagesObjects") of the
// current language, or the contents window when page is empty. A page the desktop cannot
// open (no application for it) shows in the program's own help window. The first request in a
// language copies the pictures into its folder.
void ShowHelpTopic(const QString& page, const QString& unused = {});

// While one lives, the pages asked for (the Quick Tour of a first login, the help offered for
// a missing project) wait: the start holds one until its last box has been answered, as a page
// raised over a box still waiting hides the box and leaves the page dead until it is answered.
// ShowHeldPages ends the hold and opens them in the order asked (true when it opened any);
// pages still held when it dies (the start stopped) are dropped.
class HelpPagesHeld {
public:
    HelpPagesHeld();
    ~HelpPagesHeld();
    HelpPagesHeld(const HelpPagesHeld&) = delete;
    HelpPagesHeld& operator=(const HelpPagesHeld&) = delete;
    bool ShowHeldPages();

private:
    bool holding_ = true;
};

// Copies the "jpg", "bmp", "css", "ico" and "gif" files (extension in any case) of the
// source folder into the destination, replacing files of the same name, reporting
// progress through showProgress. Returns the number of files copied.
int CopyHelpImages(const QString& sourceFolder, const QString& destinationFolder);

// One topic of the help contents tree.
struct HelpTopic {
    QString title; // as shown (translated)
    QString page;  // file name relative to the language folder, as it stands
    std::vector<HelpTopic> children;
};
// The fixed contents tree (99 topics) under its root "Orbel Project".
HelpTopic HelpContents();
// Every distinct page the contents tree names.
std::vector<QString> HelpContentsPages();

} // namespace orbel
