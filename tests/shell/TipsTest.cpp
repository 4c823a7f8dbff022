// The tips file, the tips window's order and the stored current tip.
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "shell/TipsBook.h"
#include "shell/windows/frmTip.h"
#include "support/TestProduct.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Each test gets its own staged product, so a tips file that is rewritten or removed here does not
// affect the others.
class Tips : public ::testing::Test {
protected:
    void WriteTips(const QString& text) {
        // The folder has to exist before the file can be written into it.
        QDir().mkpath(product.Path("Help Files"));
        WriteTextFile(TipsBook::TipsFilePath(), text);
    }
    // The number is stored as text and counts from 1, so "1" is the first tip.
    QString StoredTip() { return GetSetting("Options", "CurrentTip"); }
    test::TestProduct product;
};

// Each text is longer than the ten characters below which a block is dropped, so exactly three
// tips result.
const QString kThreeTips = "First tip text.\r\n[End Tip]\r\nSecond tip text.\r\n[End Tip]\r\n"
                           "Third tip text.\r\n[End Tip]\r\n";

} // namespace

TEST_F(Tips, FileIsSplitAtEndMarkersDroppingShortBlocksAndOpenLines) {
    // The middle block is "short" with a line break on either side, 5 + 2 + 2 = 9 characters, and
    // so falls under the limit.
    const QStringList tips =
        TipsBook::ParseTips("Tip one line.\r\nsecond line\r\n[End Tip]\r\nshort\r\n[End Tip]\r\n"
                            "Kept line\r\nlast line without break[End Tip]\r\nnot a tip at all",
                            false);
    ASSERT_EQ(tips.size(), 2)
        << "a block of ten characters or fewer is no tip; text after the last marker neither";
    EXPECT_EQ(tips[0], "Tip one line.\r\nsecond line\r\n");
    EXPECT_EQ(tips[1], "\r\nKept line\r\n")
        << "the tip begins with the marker's line break; an open last line is dropped";
}

TEST_F(Tips, ProductTipsFileHoldsRealTips) {
    TipsBook book;
    // No tips are written first, so this reads the file that comes with the product.
    ASSERT_TRUE(book.LoadTips());
    EXPECT_GE(book.Count(), 10);
    // A wrongly split file would leave short fragments, which this length would reveal.
    for (const QString& tip : book.Tips())
        EXPECT_GT(tip.trimmed().size(), 40) << tip.toStdString();
}

TEST_F(Tips, OpeningShowsTheTipAfterTheStoredOneAndWraps) {
    WriteTips(kThreeTips);
    // Opening moves one step on from the stored number: 3 becomes 4, which is past the last tip
    // and wraps to 1.
    SaveSetting("Options", "CurrentTip", "3");
    frmTip window;
    // The label shows the tip without the line break that ParseTips leaves at its end.
    EXPECT_EQ(window.lblTip->text(), "First tip text.");
    EXPECT_EQ(StoredTip(), "1");
    // Stepping back from the first tip wraps to the last, and each step is stored at once.
    window.cmdPrev->click();
    EXPECT_EQ(window.lblTip->text(), "Third tip text.");
    EXPECT_EQ(StoredTip(), "3");
    window.cmdNext->click();
    EXPECT_EQ(window.lblTip->text(), "First tip text.");
    EXPECT_EQ(StoredTip(), "1");
    EXPECT_TRUE(window.cmdNext->isEnabled());
}

TEST_F(Tips, StoredNumberBeyondTheTipsWrapsToTheFirst) {
    WriteTips(kThreeTips);
    // 17 + 1 is far beyond three tips; it goes to the first one and not to a remainder.
    SaveSetting("Options", "CurrentTip", "17");
    frmTip window;
    EXPECT_EQ(window.lblTip->text(), "First tip text.");
    EXPECT_EQ(StoredTip(), "1");
}

TEST_F(Tips, NoTipsFileShowsNothingAndStillStoresTheStep) {
    // The result is ignored, as all that matters is that no file is there afterwards.
    QFile::remove(TipsBook::TipsFilePath());
    frmTip window;
    EXPECT_TRUE(window.lblTip->text().isEmpty());
    EXPECT_FALSE(window.cmdNext->isEnabled());
    EXPECT_EQ(StoredTip(), "1");
}

TEST_F(Tips, ShowAtStartupIsStoredAndCheckedAgainAtEachOpening) {
    WriteTips(kThreeTips);
    {
        // The inner block destroys this window before the second one is opened.
        frmTip window;
        EXPECT_TRUE(window.chkLoad->isChecked());
        // Stored as soon as the box changes, without waiting for the window to close.
        window.chkLoad->setChecked(false);
        EXPECT_EQ(GetSetting("Options", "ShowTips"), "0");
        EXPECT_FALSE(TipsBook::ShowTipsAtStart());
    }
    frmTip again;
    // Unticking therefore lasts only until the window is opened again, which also writes the
    // setting back to "1".
    EXPECT_TRUE(again.chkLoad->isChecked());
    EXPECT_EQ(GetSetting("Options", "ShowTips"), "1");
    EXPECT_TRUE(TipsBook::ShowTipsAtStart());
}

TEST_F(Tips, WindowSnapsBackToItsMinimumSize) {
    WriteTips(kThreeTips);
    frmTip window;
    // Qt holds back resize events for a hidden window, so it must be shown before the size is
    // changed.
    window.show();
    window.resize(100, 80);
    // Lets the pending events run, so that the window has had its chance to correct the size.
    QApplication::processEvents();
    // In whole pixels the limits are 333 wide and 200 high.
    EXPECT_GE(window.width(), 5000 / 15);
    EXPECT_GE(window.height(), 3000 / 15);
    window.close();
}
