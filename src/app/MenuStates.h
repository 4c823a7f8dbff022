#pragma once
// The state of every main-window menu and status panel, computed from the running state
// and the selected object. The window applies the result; tests call the functions with
// any state they like.

#include "shell/MenuInputs.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orbel {

// A change to one menu item; unset fields leave the item as it is.
struct ItemState {
    std::optional<bool> enabled;
    std::optional<bool> visible;
    std::optional<bool> checked;
    std::optional<QString> caption;
};

struct PanelState {
    std::optional<bool> enabled;
    std::optional<bool> visible;
    std::optional<QString> text;
};

enum class FrameMode { Operator, Supervisor, Logger, Simulation };

struct FrameState {
    FrameMode mode = FrameMode::Operator;
    std::map<QString, ItemState> items;   // by menu id
    std::map<QString, PanelState> panels; // by panel key
    bool restoreIcon = false;
    std::optional<bool> statusBarVisible;
    std::optional<bool> debugLabelVisible;
    QString debugLabelText;
    bool simulationInSourceRun = false;          // mSimulationInSourceRun
    bool resetConfigFlags = false;               // one robot: gConfigFlags becomes 0
    std::optional<bool> barcodeReaderVisibility; // stored under "Reports"/"Barcode Reader"
    std::optional<bool> positionNodeLightRed;    // background of a selected position's tree node
    // Rotation-time items, rebuilt: caption and enabled state, item n+1 for robot n.
    std::vector<std::pair<QString, bool>> rotationItems;

    // Convenience for tests and the window: the state set for an item, or the fallback.
    bool Enabled(const QString& id, bool fallback = true) const;
    bool Visible(const QString& id, bool fallback = true) const;
    bool Checked(const QString& id, bool fallback = false) const;
    QString Caption(const QString& id) const;
};

// Ids of the recent-file items and port items currently in the menu (their states are
// set as a group).
struct MenuArrays {
    int recentCount = 0; // items 1..n (item 0 always exists)
    int portCount = 0;
};

FrameMode ModeOf(const FrameInputs& in);
FrameState EnableControls(const FrameInputs& in, const MenuArrays& arrays = {});

// --- SetControls -------------------------------------------------------------------------

struct SetControlsResult {
    std::map<QString, QString> captions; // value menus with their default values
    QStringList versionItems;            // captions of mnuUsedVersion(1..n)
    int chosenVersion = 0;               // item passed to the version choice (0: none)
    bool showNoVersionItem = true;       // mnuUsedVersion(0) "No qvs files found"
};
// programmerVersionFiles: full paths; codesFolderExists: the product folder's "Codes".
// Also stores "1" under "Options"/"RemindSQLLater".
SetControlsResult SetControls(const QStringList& programmerVersionFiles, bool codesFolderExists);

// --- value menus and language menu -------------------------------------------------------

struct ValueMenuResult {
    std::map<QString, QString> captions;
    std::optional<int> checkMargin;
    QString startPanelText;
};
ValueMenuResult UpdateValueMenus(const ValueMenuInputs& in);

// One language item of the Language menu: its tag (the language name) and check mark.
struct LanguageItem {
    QString tag;
    bool checked = false;
};
struct LanguageMenu {
    QString item0Tag = QStringLiteral("Language");
    std::vector<LanguageItem> items; // items 1..n
    bool showItem0 = true;
};
LanguageMenu LoadLanguageMenu(const QStringList& languages, const QString& currentLanguage);

// The caption a main-window menu gets on a change of language, or nullopt when the menu
// keeps its caption (value and file-name menus). currentCaption is the caption now shown.
std::optional<QString> RetranslatedCaption(const QString& id, const QString& tag,
                                           const QString& currentCaption);
// A tree-window menu tag "Class[Type]" becomes "Class (Type)", both translated.
QString TranslateTreeMenuTag(const QString& tag);

// Option menus of the main window, kept in the settings store (section "Menus").
inline const QStringList kOptionMenus = {
    QStringLiteral("mnuShowMaintenances"), QStringLiteral("mnuShowToolTips"), QStringLiteral("mnuAudible"),
    QStringLiteral("mnuShowMessages"), QStringLiteral("mnuMarkTransfer")};

} // namespace orbel

namespace orbel {

// FrameInputs from the shell's globals and the model; what the Logger, the simulation, the
// link and the records know is added by their listeners of gFrameInputsEvent.
FrameInputs FrameInputsFromRunningState();

} // namespace orbel
