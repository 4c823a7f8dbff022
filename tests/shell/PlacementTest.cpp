// Window placement and fonts kept across runs, and the rules that bring windows back
// onto the screen.
#include "platform/SettingsStore.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowPlacement.h"
#include "shell/windows/FormHelpers.h"
#include "support/TestProduct.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orbel;

TEST(Placement, RescueBringsFarOffWindowsBack) {
    struct Case {
        Placement in, want;
    } cases[] = {
        {{-5000, 0, 6000, 3000}, {0, 0, 6000, 3000}},         // more than a third off the left
        {{-1000, 0, 6000, 3000}, {-1000, 0, 6000, 3000}},     // less: stays
        {{20000, 500, 6000, 3000}, {12400, 500, 6000, 3000}}, // beyond the right edge
        {{100, 12000, 6000, 3000}, {100, 6600, 6000, 3000}},  // beyond the bottom
        {{100, -1500, 6000, 3000}, {100, 0, 6000, 3000}},     // more than a third off the top
    };
    for (const Case& c : cases)
        EXPECT_EQ(RescuedPlacement(c.in, 18400, 9600), c.want);
}

TEST(Placement, RestoreAndKeepOnScreenRules) {
    EXPECT_EQ(CorrectRestoredPlacement({-500, 200, 3000, 2000}, 15000, 9000),
              (Placement{0, 200, 3000, 2000}));
    EXPECT_EQ(CorrectRestoredPlacement({13000, 8000, 3000, 2000}, 15000, 9000),
              (Placement{0, 0, 3000, 2000}));
    EXPECT_EQ(KeepPlacementOnScreen({14000, 0, 2000, 1000}, 15000, 9000), (Placement{14000, 0, 2000, 1000}))
        << "within the 10 % tolerance";
    EXPECT_EQ(KeepPlacementOnScreen({16000, 0, 2000, 1000}, 15000, 9000), (Placement{13000, 0, 2000, 1000}));
    EXPECT_EQ(KeepPlacementOnScreen({-2000, -1000, 2000, 1000}, 15000, 9000), (Placement{0, 0, 2000, 1000}));
}

TEST(Placement, WindowPlacementRoundTripsAndMinimisedKeepsTheOldOne) {
    test::TestProduct product(false);
    QWidget w;
    w.setObjectName("frmTest");
    w.setGeometry(40, 60, 300, 200);
    SaveFormPosition(&w);
    EXPECT_EQ(GetSetting("frmTest", "Left"), "600");
    EXPECT_EQ(GetSetting("frmTest", "Width"), "4500");
    w.showMinimized();
    w.setGeometry(10, 10, 100, 100);
    SaveFormPosition(&w);
    EXPECT_EQ(GetSetting("frmTest", "Left"), "600") << "a minimised window keeps its earlier placement";

    QWidget again;
    again.setObjectName("frmTest");
    RestoreFormPosition(&again);
    EXPECT_EQ(again.size(), QSize(300, 200));

    SaveSetting("frmTest", "Left", "-500");
    gTrapErrors = kTrue;
    RestoreFormPosition(&again);
    EXPECT_EQ(again.x(), 0) << "a delivered run brings a negative left back to 0";
}

TEST(Placement, ChosenFontIsRestoredAtTheNextStart) {
    test::TestProduct product(false);
    StoreFontChoice("lstbox", {"DejaVu Sans", true, false, 13});
    EXPECT_EQ(GetSetting("lstbox", "Font Bold"), "True");
    QListWidget list;
    list.setObjectName("lstbox");
    RestoreFormFont(&list);
    EXPECT_TRUE(list.font().bold());
    EXPECT_EQ(list.font().pointSizeF(), 13);
    EXPECT_FALSE(list.font().italic());
}

// Where windows open: inside the screen, clear of other windows' menu bars, new ones in a
// cascade below the main window's menu bar.
TEST(Placement, WindowsOpenInsideTheScreenAndClearOfMenuBars) {
    const QRect screen(0, 0, 1600, 1000);
    const QRect mainMenu(0, 0, 880, 25);       // the main window's menu bar at the top left
    const QRect controlMenu(881, 26, 400, 25); // a control window beside it, below that bar
    const std::vector<QRect> bars{mainMenu, controlMenu};
    struct Case {
        const char* name;
        QRect in, want;
    };
    const Case cases[] = {
        {"at 0,0: below the main menu", {0, 0, 640, 480}, {0, 25, 640, 480}},
        {"over both bars: below the lower", {700, 10, 400, 300}, {700, 51, 400, 300}},
        {"clear already", {100, 200, 300, 200}, {100, 200, 300, 200}},
        {"past the right and bottom edges", {1400, 900, 400, 300}, {1200, 700, 400, 300}},
        {"taller than the room below the bar: shrunk", {0, 0, 300, 1200}, {0, 25, 300, 975}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect placed = PlaceClearOfMenuBars(c.in, screen, bars);
        EXPECT_EQ(placed, c.want);
        EXPECT_TRUE(screen.contains(placed));
        EXPECT_FALSE(CoversMenuBar(placed, bars));
    }
    // A box that cannot shrink below the room under the bar stays whole on the screen.
    const QRect box = PlaceClearOfMenuBars({0, 0, 300, 990}, screen, bars, QSize(300, 990));
    EXPECT_TRUE(screen.contains(box));
    EXPECT_EQ(box.size(), QSize(300, 990));

    // The cascade: each new window a step right and down from below the main menu, starting
    // again before one would leave the screen.
    const QPoint origin(0, 26);
    EXPECT_EQ(CascadedPlace(origin, 0, {640, 480}, screen), QRect(QPoint(0, 26), QSize(640, 480)));
    EXPECT_EQ(CascadedPlace(origin, 2, {640, 480}, screen),
              QRect(QPoint(2 * kCascadeStep, 26 + 2 * kCascadeStep), QSize(640, 480)));
    for (int n = 0; n < 40; ++n) {
        const QRect r = CascadedPlace(origin, n, {640, 900}, screen);
        EXPECT_TRUE(screen.contains(r)) << n;
        EXPECT_GE(r.top(), origin.y()) << n;
    }
    // Tiles start below the menus in the screen's upper part; a bar lower down does not count.
    EXPECT_EQ(AreaBelowMenuBars(screen, bars).top(), 51);
    EXPECT_EQ(AreaBelowMenuBars(screen, {QRect(0, 700, 300, 25)}).top(), 0);
}

// The placement on windows as they are shown: a window nobody placed opens below the main
// window's menu bar, cascading; one placed over a menu bar is moved below it.
TEST(Placement, ShownWindowsCascadeBelowTheMainMenu) {
    test::TestProduct product(false);
    WindowPlacement placement;
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("File"));
    main.setGeometry(0, 0, 500, 300);
    main.show();
    const QRect bar(main.menuBar()->mapToGlobal(QPoint(0, 0)), main.menuBar()->size());
    ASSERT_GT(bar.height(), 0);
    QWidget first, second, placed;
    for (QWidget* w : {&first, &second, &placed})
        w->resize(200, 150);
    placed.move(10, 0); // placed by its own code over the main menu
    first.show();
    second.show();
    placed.show();
    const QRect area = first.screen()->availableGeometry();
    for (QWidget* w : {&first, &second, &placed}) {
        EXPECT_TRUE(area.contains(w->frameGeometry()));
        EXPECT_FALSE(w->frameGeometry().intersects(bar));
    }
    EXPECT_EQ(first.frameGeometry().topLeft(), QPoint(main.frameGeometry().left(), bar.bottom() + 1));
    EXPECT_EQ(second.frameGeometry().left() - first.frameGeometry().left(), kCascadeStep);
    EXPECT_GE(second.frameGeometry().top(), first.frameGeometry().top());
    EXPECT_EQ(placed.frameGeometry().top(), bar.bottom() + 1);
    EXPECT_EQ(placed.x(), 10);
}
