// Window placement and fonts kept across runs, and the rules that bring windows back
// onto the screen.
#include "platform/SettingsStore.h"
#include "shell/ShellGlobals.h"
#include "shell/WindowPlacement.h"
#include "shell/windows/FormHelpers.h"
#include "support/TestProduct.h"

#include <QApplication>
#include <QListWidget>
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
