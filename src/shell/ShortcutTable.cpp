/*
 * Holds the built-in keyboard shortcuts of the windows and turns them into display text, key
 * sequences, list rows and an export. gReadShortcuts parses the compact table into gShortcuts and
 * has to run before ShortcutsOf can find anything. The rows found there feed ShortcutText and
 * ShortcutKeySequence, while BuildShortcutRows joins them with menu captions for the list that
 * ShortcutExportText writes out. The column count ties the last two steps together: a sixth column
 * means that rows carry their window.
 */
#include "shell/ShortcutTable.h"

#include "shell/Folders.h"
#include "shell/Translate.h"

namespace orbel {

namespace {

// One window's rows: "menu modifiers key" with modifiers from C (Ctrl), S (Shift), A (Alt)
// or "-" for none.
struct WindowRows {
    // Must match the window's name exactly, as ShortcutsOf compares with case.
    const char* form;
    std::vector<const char*> rows;
};

// Built on the first call and kept for the run. A menu name can occur twice in one window, as
// mnuID does in frmTree with Ctrl+N and F2, so it does not identify a row by itself. A suffix such
// as ".0" names an element of a menu array.
const std::vector<WindowRows>& Table() {
    static const std::vector<WindowRows> table = {
        {"frmAlarms",
         {"mnuSaveAs C V", "mnuExit C X", "mnuHideRes C S", "mnuHideAck C A", "mnuRefresh C R",
          "mnuRefreshRate C T", "mnuFont C F", "mnuWhole S F9", "mnuCapture - F9"}},
        {"frmAnalyzer",
         {"mnuFont C F", "mnuVisits C V", "mnuDesc C D", "mnuAllarms C A", "mnuEditSQL C E", "mnuWhole S F9",
          "mnuCapture - F9"}},
        {"frmBasket", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmColors", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmConnect",
         {"mnuExpand C A", "mnuContract C Q", "mnuAction C E", "mnuWhole C F9", "mnuCapture - F9"}},
        {"frmCoordinates",
         {"mnuExportText C E", "mnuLoadText C I", "mnuCompact C Q", "mnuRefresh C R", "mnuFont C F",
          "mnuChangeNumber C N", "mnuChangePosition C O", "mnuChangeTyp C T", "mnuChangeLoc C P",
          "mnuChangeGraph C G", "mnuEdit C D", "mnuRemove - DEL", "mnuAddX C X", "mnuAddY C Y",
          "mnuRecalculateGraphics C S", "mnuRecalculate C A", "mnuDefinitions - F1"}},
        {"frmCycle", {"mnuRefresh C R"}},
        {"frmCycleDraw", {"mnuChild.0 C S"}},
        {"frmImages", {"mnuFont C F", "mnuSave C S", "mnuWhole C F9", "mnuCapture - F9"}},
        {"frmInstrument", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmInstrumentAlarms", {"mnuRefresh C R", "mnuFont C F"}},
        {"frmInterventions",
         {"mnuSaveAs C A", "mnuSearch C S", "mnuFont C F", "mnuToggleCodes C D", "mnuToggleOperators C O",
          "mnuWhole C F9", "mnuCapture - F9"}},
        {"frmIOaction", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmMain",
         {"mnuNew C N",
          "mnuOpen CS F3",
          "mnuSave C S",
          "mnuSaveAs C A",
          "mnuPX7001 C E",
          "mnuConfront CS F5",
          "mnuConnectInstruments C W",
          "mnuSimulateInstruments C J",
          "mnuBC C B",
          "mnuIOSConnections C Y",
          "mnuConnectOutputs C O",
          "mnuConnectInputs C I",
          "mnuTestOutputs C U",
          "mnuAutomaticProgram C M",
          "mnuCoordinatesLoc C L",
          "mnuMakeResponse C K",
          "mnuSimulate C INSERT",
          "mnuSmallerIns CS F11",
          "mnuLargerIns CS F12",
          "mnuStructure S F1",
          "mnuMaintenances S F2",
          "mnuBaskets S F3",
          "mnuAnalyzer S F4",
          "mnuInterventions S F5",
          "mnuAlerts S F6",
          "mnuSessions S F7",
          "mnuMaster S F8",
          "mnuPositionPropeties S F9",
          "mnuTreatmentInfo S F11",
          "mnuInvert C R",
          "mnuAllObjects C D",
          "mnuPopupSpacings C F12",
          "mnuRobotTop C F1",
          "mnuSpace.0 C F2",
          "mnuSpace.1 C F3",
          "mnuSpace.2 C F4",
          "mnuSpace.3 C F5",
          "mnuSpace.4 C F6",
          "mnuSpace.5 C F7",
          "mnuPaintCoordinates C P",
          "mnuColors C F8",
          "mnuImages C F9",
          "mnuActiveColors C F11",
          "mnuTree C T",
          "mnuWhole CS F9",
          "mnuCapture - F9",
          "mnuOpenDatabse CS F2",
          "mnuSettings A BKSP"}},
        {"frmMasterBaskets", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmResponseObject", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmOutputResponse", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmPorts", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmPositionProperties",
         {"mnuSetMinResidence C N", "mnuSetMaxResidence C X", "mnuResidenceAlarms C R",
          "mnuProcessAlarms C I", "mnuWhole C F9", "mnuCapture - F9", "mnuHideGraphics - F2"}},
        {"frmProgrammer",
         {"mnuCurrent CS F2", "mnuStart - F5", "mnuStop - F9", "mnuDebugNext C F9", "mnuStep - F8",
          "mnuStepOver S F8", "mnuRunToLine C F8", "mnuImmediate C G", "mnuCode C D", "mnuNextProgram C N",
          "mnuOutputs C O", "mnuShowHist C R"}},
        {"frmReport",
         {"mnuSaveAs C A", "mnuToggle C L", "mnuFont C F", "mnuTabs C T", "mnuWrap C W", "mnuWhole C F9",
          "mnuCapture - F9"}},
        {"frmResidenceAlarms", {"mnuRefresh C R", "mnuFont C F"}},
        {"frmSequence", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmSessions", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmShortcuts", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmSimulation",
         {"mnuMaxResidTime C L", "mnuInstructionSpeed C I", "mnuStart C S", "mnuStop C Z", "mnuOpenAll.0 C O",
          "mnuOpenAll.1 C P", "mnuOpenAll.2 C H"}},
        {"frmSymbols", {"mnuSort C A", "mnuFont C F", "mnuWhole C F9", "mnuCapture - F9"}},
        {"frmTree",
         {"mnuExpand C A",    "mnuCollapse C Q",      "mnuID C N",       "mnuRenameChildren C J",
          "mnuCode C K",      "mnuMov.0 C F",         "mnuMov.1 C U",    "mnuMov.2 C D",
          "mnuMov.3 C L",     "mnuDesc C E",          "mnuOpt.4 C I",    "mnuOpt.5 C B",
          "mnuRefresh C M",   "mnuWhole C F9",        "mnuCapture - F9", "mnuuRenameDescendants C P",
          "mnuRenameAll C R", "mnuSimulate C INSERT", "mnuWhat - F1",    "mnuID - F2"      ,
          "mnuSymbols - F3",  "mnuAdder - F4"    }},
        {"frmUnits", {"mnuWhole C F9", "mnuCapture - F9"}},
        {"frmVisits", {"mnuSave C A", "mnuFont C F", "mnuWhole C F9", "mnuCapture - F9"}},
    };
    return table;
}

// Splits at single blanks, so a second blank between two fields would shift the ones after it.
// "mnuOpen CS F3" gives the menu mnuOpen, Ctrl and Shift set, Alt clear and the key F3. Missing
// fields come out empty, because value() returns a default instead of failing.
clsShortCut ParseRow(const QString& form, const QString& row) {
    const QStringList parts = row.split(' ');
    clsShortCut s;
    s.FormName = form;
    s.MenuName = parts.value(0);
    // "-" contains none of the three letters, so all modifiers stay off.
    const QString mods = parts.value(1);
    s.Ctrl = mods.contains('C');
    s.Shift = mods.contains('S');
    s.Alt = mods.contains('A');
    s.Key = parts.value(2);
    return s;
}

} // namespace

// Clearing first lets the function run again without doubling the windows. It also destroys the
// old rows, so pointers obtained from ShortcutsOf before the call must not be used after it.
void gReadShortcuts() {
    gShortcuts.clear();
    for (const WindowRows& w : Table()) {
        std::vector<clsShortCut> rows;
        rows.reserve(w.rows.size());
        for (const char* r : w.rows)
            rows.push_back(ParseRow(QString::fromLatin1(w.form), QString::fromLatin1(r)));
        gShortcuts.emplace_back(QString::fromLatin1(w.form), std::move(rows));
    }
}

// The pointer refers to the rows inside gShortcuts, which keeps ownership. It is null for a window
// without shortcuts, and for every window until gReadShortcuts has run.
const std::vector<clsShortCut>* ShortcutsOf(const QString& formName) {
    for (const auto& [name, rows] : gShortcuts)
        if (name == formName) return &rows;
    return nullptr;
}

// Text for people, with the key spelled as in the table: Ctrl, Shift and F3 give "Ctrl + Shift +
// F3", and INSERT stays INSERT.
QString ShortcutText(const clsShortCut& row) {
    QStringList parts;
    if (row.Ctrl) parts << QStringLiteral("Ctrl");
    if (row.Shift) parts << QStringLiteral("Shift");
    if (row.Alt) parts << QStringLiteral("Alt");
    parts << row.Key;
    return parts.join(QStringLiteral(" + "));
}

// Three key names of the table are respelled in the form Qt's parser knows; the others, such as F9
// or a letter, pass through unchanged. "mnuSettings A BKSP" thus becomes "Alt+Backspace".
QKeySequence ShortcutKeySequence(const clsShortCut& row) {
    QString key = row.Key;
    if (key == QLatin1String("DEL"))
        key = QStringLiteral("Del");
    else if (key == QLatin1String("INSERT"))
        key = QStringLiteral("Ins");
    else if (key == QLatin1String("BKSP"))
        key = QStringLiteral("Backspace");
    QStringList parts;
    if (row.Ctrl) parts << QStringLiteral("Ctrl");
    if (row.Shift) parts << QStringLiteral("Shift");
    if (row.Alt) parts << QStringLiteral("Alt");
    parts << key;
    // Portable text is read with the English modifier names whatever the language of the program,
    // so these parts must not be translated.
    return QKeySequence(parts.join('+'), QKeySequence::PortableText);
}

// Accepts both spellings of an array element, "mnuSpace(3)" and "mnuSpace.3", and returns the same
// name and index for each. A plain name has no index, which differs from index 0.
MenuNameParts SplitMenuName(const QString& menuName) {
    // "mnuSpace(3)", as the windows name the elements of their menu arrays.
    if (menuName.endsWith(')')) {
        const qsizetype open = menuName.lastIndexOf('(');
        bool ok = false;
        // In "mnuSpace(3)" the bracket is at 8 and the size is 11, so 11 - 8 - 2 = 1 character is
        // taken from position 9.
        const int index = menuName.mid(open + 1, menuName.size() - open - 2).toInt(&ok);
        // An empty name before the bracket, or something other than a number inside it, falls
        // through to the dot form.
        if (open > 0 && ok) return {menuName.left(open), index};
    }
    const qsizetype dot = menuName.indexOf('.');
    if (dot < 0) return {menuName, std::nullopt};
    bool ok = false;
    const int index = menuName.mid(dot + 1).toInt(&ok);
    // A dot always marks an array element, so a suffix that is not a number counts as element 0
    // instead of no index.
    return {menuName.left(dot), ok ? std::optional<int>(index) : std::optional<int>(0)};
}

// Rows keep the order of the input. captionOf is called for every row without a check, so it must
// hold a function; it receives the menu name as stored, including any ".0" suffix.
std::vector<ShortcutListRow>
BuildShortcutRows(const std::vector<clsShortCut>& rows,
                  const std::function<std::optional<QString>(const QString&)>& captionOf, bool allWindows) {
    std::vector<ShortcutListRow> out;
    const QString blanks = allWindows ? QStringLiteral("     ") : QStringLiteral("    ");
    for (const clsShortCut& r : rows) {
        const std::optional<QString> caption = captionOf(r.MenuName);
        // No caption means that the row is left out of the list; an empty caption still gives a
        // row.
        if (!caption) continue;
        ShortcutListRow line;
        // With the caption "Open" and one window listed, the text reads "Open    (Ctrl + Shift +
        // F3)".
        line.text = *caption + blanks + '(' + ShortcutText(r) + ')';
        if (r.Ctrl) line.ctrl = QStringLiteral("X");
        if (r.Shift) line.shift = QStringLiteral("X");
        if (r.Alt) line.alt = QStringLiteral("X");
        line.key = r.Key;
        // Cuts the three letters "frm", so frmMain is looked up for translation as "Main".
        if (allWindows) line.window = Translate(r.FormName.mid(3));
        out.push_back(std::move(line));
    }
    return out;
}

// The order must match the cells in ShortcutExportText: five columns, or six with the window. Pass
// the same allWindows value here as to BuildShortcutRows, or the window column and its contents
// will not agree.
QStringList ShortcutColumnCaptions(bool allWindows) {
    QStringList c{Translate(QStringLiteral("Description")), Translate(QStringLiteral("Ctrl")),
                  Translate(QStringLiteral("Shift")), Translate(QStringLiteral("Alt")),
                  Translate(QStringLiteral("Key"))};
    if (allWindows) c << Translate(QStringLiteral("Window"));
    return c;
}

QString ShortcutExportText(const QString& exportCaption, const QString& path, const QString& date,
                           const QStringList& columns, const std::vector<ShortcutListRow>& rows) {
    // Three lines of heading and an empty one come before the column captions.
    QStringList lines{exportCaption, path, date, QString(), columns.join('\t')};
    // More than five columns can only mean that the window column was asked for; the rows
    // themselves are not examined.
    const bool withWindow = columns.size() > 5;
    for (const ShortcutListRow& r : rows) {
        QStringList cells{r.text, r.ctrl, r.shift, r.alt, r.key};
        if (withWindow) cells << r.window;
        lines << cells.join('\t');
    }
    // Lines are joined, not terminated, so the text ends without a line break.
    return lines.join(QStringLiteral("\r\n"));
}

// The caption goes into the file name unchanged, so it must not contain characters that a path
// cannot hold. The content from ShortcutExportText is tab-separated text in spite of the ending.
QString ShortcutExportPath(const QString& caption) {
    return InstallationPath() + QStringLiteral("/Reports/") + caption + QStringLiteral(".xls");
}

// A subset of the windows in the table, in alphabetical order. The names are separate copies, so a
// window renamed in the table has to be renamed here too.
const QStringList& ShortcutLoadableWindows() {
    static const QStringList names{
        QStringLiteral("frmAlarms"),     QStringLiteral("frmAnalyzer"),      QStringLiteral("frmCoordinates"),
        QStringLiteral("frmImages"),     QStringLiteral("frmInterventions"), QStringLiteral("frmIOaction"),
        QStringLiteral("frmMain"),       QStringLiteral("frmProgrammer"),    QStringLiteral("frmReport"),
        QStringLiteral("frmSimulation"), QStringLiteral("frmSymbols"),       QStringLiteral("frmTree"),
        QStringLiteral("frmVisits")};
    return names;
}

} // namespace orbel
