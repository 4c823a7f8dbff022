// The shortcut table and the shortcut list window: the main window's list, the
// all-windows list, the menu lookup and the export.
#include "platform/TextFile.h"
#include "shell/ShortcutTable.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmShortcuts.h"
#include "support/TestProduct.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace orbel;

namespace {

// The main window's menus with their captions, as the main window defines them (no
// "mnuConfront").
const std::vector<std::pair<const char*, const char*>> kMainMenus = {
    {"mnuNew", "New Installation"},
    {"mnuOpen", "Open"},
    {"mnuSave", "Save"},
    {"mnuSaveAs", "Save As"},
    {"mnuPX7001", "Start PX 7001"},
    {"mnuConnectInstruments", "Instruments Summary"},
    {"mnuSimulateInstruments", "Simulate Instruments"},
    {"mnuBC", "Barcode Reader"},
    {"mnuIOSConnections", "Default Connections of Outputs and Inputs + Response Objects"},
    {"mnuConnectOutputs", "Physical Output Connections"},
    {"mnuConnectInputs", "Physical Input Connections"},
    {"mnuTestOutputs", "Test all Connected Outputs"},
    {"mnuAutomaticProgram", "Automatic Program"},
    {"mnuCoordinatesLoc", "Coordinates Location"},
    {"mnuMakeResponse", "Create Response Objects"},
    {"mnuSimulate", "Simulate Program from PX 7001"},
    {"mnuSmallerIns", "Smaller"},
    {"mnuLargerIns", "Larger"},
    {"mnuStructure", "Structure Report"},
    {"mnuMaintenances", "Maintenances Report"},
    {"mnuBaskets", "Quick Report Baskets"},
    {"mnuAnalyzer", "Baskets Analyzer"},
    {"mnuInterventions", "Interventions Report"},
    {"mnuAlerts", "Alarms Report"},
    {"mnuSessions", "Sessions"},
    {"mnuMaster", "Master baskets"},
    {"mnuPositionPropeties", "Basket Position Properties"},
    {"mnuTreatmentInfo", "Treatment Movements Info"},
    {"mnuInvert", "Right to Left"},
    {"mnuAllObjects", "Default Positioning of All Objects"},
    {"mnuPopupSpacings", "Popup Spacing Menus"},
    {"mnuRobotTop", "Robots Top Margin"},
    {"mnuSpace(0)", "Control Panels Vertical Space"},
    {"mnuSpace(1)", "Robots Vertical Space"},
    {"mnuSpace(2)", "Vertical Space between robots and Positions"},
    {"mnuSpace(3)", "Positions Vertical Space"},
    {"mnuSpace(4)", "Spacing between Positions"},
    {"mnuSpace(5)", "Spacing between Objects"},
    {"mnuPaintCoordinates", "Draw Coordinates"},
    {"mnuColors", "Objects Default Colors"},
    {"mnuImages", "Objects Default Images"},
    {"mnuActiveColors", "Accessories Default Activated Color"},
    {"mnuTree", "Show Installation Tree"},
    {"mnuWhole", "Print/Save Whole Screen"},
    {"mnuCapture", "Print/Save Active Screen"},
    {"mnuOpenDatabse", "Open Database"},
    {"mnuSettings", "Settings"},
};

std::unique_ptr<QMainWindow> FakeMainWindow() {
    auto w = std::make_unique<QMainWindow>();
    w->setObjectName("frmMain");
    w->setWindowTitle("Orbel Project");
    QMenu* menu = w->menuBar()->addMenu("&File");
    for (const auto& [name, caption] : kMainMenus) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
    }
    return w;
}

// Gathers the first cells of a list row, so that a whole row can be compared in one check.
QStringList Row(const QTreeWidgetItem* item, int columns) {
    QStringList cells;
    for (int c = 0; c < columns; ++c)
        cells << item->text(c);
    return cells;
}

class ShortcutLists : public ::testing::Test {
protected:
    // The table is global and is read again before each test. The fixed counts below hold in a
    // shared process only if a new reading replaces the old rows instead of adding to them.
    void SetUp() override { gReadShortcuts(); }
    test::TestProduct product;
};

} // namespace

// The table is a sequence of pairs, window name and rows, so its order can be checked. Each row
// also carries its window's name, which has to agree with the pair it stands in.
TEST_F(ShortcutLists, TableHoldsThirtyWindowsAndTheirRowsInOrder) {
    ASSERT_EQ(gShortcuts.size(), 30u);
    std::size_t rows = 0;
    for (const auto& [name, list] : gShortcuts) {
        rows += list.size();
        for (const clsShortCut& r : list)
            EXPECT_EQ(r.FormName, name);
    }
    EXPECT_EQ(rows, 190u);
    EXPECT_EQ(gShortcuts.front().first, "frmAlarms");
    EXPECT_EQ(gShortcuts.back().first, "frmVisits");
    ASSERT_NE(ShortcutsOf("frmMain"), nullptr);
    EXPECT_EQ(ShortcutsOf("frmMain")->size(), 48u);
    EXPECT_EQ(ShortcutsOf("frmTree")->size(), 22u);
    // An unknown window gives a null pointer, not an empty list, so callers have to test before
    // they use it.
    EXPECT_EQ(ShortcutsOf("frmNoSuchWindow"), nullptr);

    int altRows = 0;
    for (const auto& [name, list] : gShortcuts)
        for (const clsShortCut& r : list)
            altRows += r.Alt ? 1 : 0;
    EXPECT_EQ(altRows, 1) << "only the main window's Settings holds Alt";
}

// Each shortcut has two forms: the text shown to the user and the Qt key sequence. The key names
// differ between them, as BKSP becomes Backspace, INSERT becomes Ins and DEL becomes Del.
TEST_F(ShortcutLists, ShortcutTextsAndKeySequences) {
    struct Case {
        const char* form;
        const char* menu;
        const char* text;
        const char* sequence;
    } cases[] = {
        {"frmMain", "mnuOpen", "Ctrl + Shift + F3", "Ctrl+Shift+F3"},
        {"frmMain", "mnuSettings", "Alt + BKSP", "Alt+Backspace"},
        {"frmMain", "mnuSimulate", "Ctrl + INSERT", "Ctrl+Ins"},
        {"frmMain", "mnuCapture", "F9", "F9"},
        {"frmCoordinates", "mnuRemove", "DEL", "Del"},
        {"frmAlarms", "mnuWhole", "Shift + F9", "Shift+F9"},
    };
    for (const Case& c : cases) {
        const clsShortCut* found = nullptr;
        for (const clsShortCut& r : *ShortcutsOf(c.form))
            if (r.MenuName == c.menu) found = &r;
        // Stops the test before the pointer is used when the table has no such menu.
        ASSERT_NE(found, nullptr) << c.menu;
        EXPECT_EQ(ShortcutText(*found), c.text);
        // PortableText keeps the result the same in every language and on every platform.
        EXPECT_EQ(ShortcutKeySequence(*found).toString(QKeySequence::PortableText), c.sequence);
    }
}

// The five columns are the caption with its shortcut, a mark each for Ctrl, Shift and Alt, and the
// bare key.
TEST_F(ShortcutLists, MainWindowListShowsFortySevenRowsWithTheirMarks) {
    auto main = FakeMainWindow();
    gShowShortCuts(main.get());
    frmShortcuts& list = ShortcutsWindow();
    EXPECT_EQ(list.windowTitle(), "Shortcuts Main");
    // Stops on a wrong count, as the rows are read by number up to 46 below.
    ASSERT_EQ(list.lstBox->topLevelItemCount(), 47) << "48 rows minus mnuConfront, which has no menu";
    ASSERT_EQ(list.lstBox->columnCount(), 5);
    EXPECT_EQ(Row(list.lstBox->topLevelItem(0), 5),
              QStringList({"New Installation    (Ctrl + N)", "X", "", "", "N"}));
    EXPECT_EQ(Row(list.lstBox->topLevelItem(1), 5),
              QStringList({"Open    (Ctrl + Shift + F3)", "X", "X", "", "F3"}));
    EXPECT_EQ(Row(list.lstBox->topLevelItem(3), 5), QStringList({"Save As    (Ctrl + A)", "X", "", "", "A"}));
    EXPECT_EQ(Row(list.lstBox->topLevelItem(46), 5),
              QStringList({"Settings    (Alt + BKSP)", "", "", "X", "BKSP"}));
    EXPECT_EQ(list.lstBox->topLevelItem(4)->text(0), "Start PX 7001    (Ctrl + E)") << "mnuConfront left out";

    int altMarks = 0;
    for (int i = 0; i < 47; ++i)
        altMarks += list.lstBox->topLevelItem(i)->text(3) == "X" ? 1 : 0;
    EXPECT_EQ(altMarks, 1);
    // Closed so that the list window does not stay open into the next test.
    list.close();
}

// The file is tab-separated text despite its .xls name, and it takes that name from the window
// title.
TEST_F(ShortcutLists, ExportWritesTheHeaderAndOneLinePerRow) {
    auto main = FakeMainWindow();
    gShowShortCuts(main.get());
    frmShortcuts& list = ShortcutsWindow();
    const QString path = list.Export();
    EXPECT_EQ(path, product.InstallFolder() + "/Reports/Shortcuts Main.xls");
    const QStringList lines = ReadTextFile(path).split("\r\n");
    // Five lines stand before the rows: heading, path, date, a blank line and the column names.
    // Since no line break follows the last row, the split adds no empty piece.
    ASSERT_EQ(lines.size(), 5 + 47);
    EXPECT_EQ(lines[0], "Export Shortcuts");
    EXPECT_EQ(lines[1], path);
    EXPECT_FALSE(lines[2].isEmpty()) << "the date";
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], "Description\tCtrl\tShift\tAlt\tKey");
    // Empty marks keep their tabs: X for Ctrl, then nothing for Shift and Alt, then the key.
    EXPECT_EQ(lines[5], "New Installation    (Ctrl + N)\tX\t\t\tN");
    EXPECT_EQ(lines.last(), "Settings    (Alt + BKSP)\t\t\tX\tBKSP");
    EXPECT_TRUE(product.prompter.Saw("Shortcuts have been saved"));
    EXPECT_FALSE(ReadTextFile(path).endsWith("\r\n")) << "no line break after the last line";

    // The export keeps the order the user sorted the list in.
    list.lstBox->sortItems(4, Qt::AscendingOrder);
    // The second export has the same title and so writes to the same path, replacing the first.
    const QStringList sorted = ReadTextFile(list.Export()).split("\r\n");
    EXPECT_EQ(sorted[5].section('\t', 4, 4), "A");
    list.close();
}

// The list takes rows from windows that are open and from those it can load for the moment; a
// window that is neither is left out. The sixth column names the window of each row.
TEST_F(ShortcutLists, AllWindowsListLoadsLoadableWindowsAndUnloadsThem) {
    auto main = FakeMainWindow();
    // The main window has to be open, as its 47 rows are read from the window itself.
    main->show();
    gShowAllShortCuts();
    frmShortcuts& list = ShortcutsWindow();
    EXPECT_EQ(list.windowTitle(), "Shortcuts Orbel Project");
    ASSERT_EQ(list.lstBox->columnCount(), 6);
    EXPECT_EQ(list.lstBox->headerItem()->text(5), "Window");
    // Counts the rows by window name, so the checks do not depend on the order of the windows.
    QMap<QString, int> perWindow;
    for (int i = 0; i < list.lstBox->topLevelItemCount(); ++i)
        perWindow[list.lstBox->topLevelItem(i)->text(5)]++;
    EXPECT_EQ(perWindow.value("Main"), 47);
    EXPECT_EQ(perWindow.value("Report"), 7) << "the report window was loaded to read its menus";
    EXPECT_EQ(perWindow.value("Symbols"), 4);
    EXPECT_FALSE(perWindow.contains("Basket")) << "neither open nor loadable";
    EXPECT_FALSE(perWindow.contains("Colors"));
    const QTreeWidgetItem* first = list.lstBox->topLevelItem(0);
    // The list of a single window has four blanks at this place.
    EXPECT_TRUE(first->text(0).contains("     (")) << "five blanks before the shortcut";
    // Goes through the application's top-level widgets, hidden ones included, so a window that was
    // merely hidden would still be found.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->objectName(), "frmReport") << "windows loaded only for the list are unloaded";
    // The flag must be off again once the list is built, or the program would go on as if still
    // reading.
    EXPECT_FALSE(gReadingShortcuts);
    list.close();
}

// Elements of a menu array may be named with brackets or with a dot. The lookup takes the dot form
// and finds both.
TEST_F(ShortcutLists, MenuFromNameFindsArrayElements) {
    QWidget window;
    // The actions are children of the window, which is where the lookup searches and what deletes
    // them.
    for (const char* name : {"mnuChild(0)", "mnuChild(1)", "mnuSpace.2", "mnuSpace.3", "mnuPlain"}) {
        auto* a = new QAction(name, &window);
        a->setObjectName(name);
    }
    EXPECT_EQ(frmShortcuts::MenuFromName(&window, "mnuSpace.3")->objectName(), "mnuSpace.3");
    EXPECT_EQ(frmShortcuts::MenuFromName(&window, "mnuChild.0")->objectName(), "mnuChild(0)");
    EXPECT_EQ(frmShortcuts::MenuFromName(&window, "mnuChild.1")->objectName(), "mnuChild(1)");
    EXPECT_EQ(frmShortcuts::MenuFromName(&window, "mnuSpace")->objectName(), "mnuSpace.2")
        << "no index: the first";
    EXPECT_EQ(frmShortcuts::MenuFromName(&window, "mnuPlain")->objectName(), "mnuPlain");
    // An index that does not exist gives null and does not fall back to another element, unlike a
    // name without an index.
    EXPECT_EQ(frmShortcuts::MenuFromName(&window, "mnuSpace.4"), nullptr);
    EXPECT_EQ(frmShortcuts::MenuFromName(&window, "mnuConfront"), nullptr);
}

TEST_F(ShortcutLists, ApplyShortcutsGivesActionsTheTableKeys) {
    auto main = FakeMainWindow();
    ApplyShortcuts(main.get());
    EXPECT_EQ(frmShortcuts::MenuFromName(main.get(), "mnuSettings")->shortcut(),
              QKeySequence("Alt+Backspace"));
    EXPECT_EQ(frmShortcuts::MenuFromName(main.get(), "mnuSpace.3")->shortcut(), QKeySequence("Ctrl+F5"));
}

// The first call on a column sorts upwards and the next one on the same column downwards.
TEST_F(ShortcutLists, SortingTwiceReversesAndSwapsTheArrow) {
    auto main = FakeMainWindow();
    gShowShortCuts(main.get());
    frmShortcuts& list = ShortcutsWindow();
    SortListViewByColumn(list.lstBox, 4);
    EXPECT_EQ(list.lstBox->topLevelItem(0)->text(4), "A");
    // A copy, because the header's icon is replaced by the second call. A copied QIcon keeps its
    // cache key, so different keys mean a different icon.
    const QIcon first = list.lstBox->headerItem()->icon(4);
    SortListViewByColumn(list.lstBox, 4);
    // Keys sort as text, so the F keys stand between A and Y.
    EXPECT_EQ(list.lstBox->topLevelItem(0)->text(4), "Y");
    EXPECT_NE(list.lstBox->headerItem()->icon(4).cacheKey(), first.cacheKey());
    list.close();
}
