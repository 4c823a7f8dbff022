// The master baskets window as Reports > "Master baskets" opens it in the started program.

#include "SequencesFixture.h"

#include "generator/windows/frmMasterBaskets.h"
#include "generator/windows/frmSequence.h"
#include "model/objects/clsInstallation.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace orbel::test {
namespace {

// Drives the window through the main menu, as a user would, and reads its grid back as text. The
// line, the menus and the scripted prompter come from SequencesTest.
class MasterBasketsWindow : public SequencesTest {
protected:
    // Returns what the window's global holds once the pending events have run, so the result is
    // null when the click opened nothing. Callers assert on it before use.
    frmMasterBaskets* Open() {
        main->Click(QStringLiteral("mnuMaster"));
        QApplication::processEvents();
        return gMasterBasketsWindow();
    }
    // Rows count from 1 here, as in RowMasterBasket and CellClicked, while the table widget counts
    // from 0, hence row - 1. Columns count from 0 in both. A cell without an item reads as empty
    // text instead of failing.
    static QString Cell(frmMasterBaskets* w, int row, int column) {
        const QTableWidgetItem* item = w->flxBox->item(row - 1, column);
        return item ? item->text() : QString();
    }
    // Process times set as a project file brings them (no carrying over to the codes).
    static void Times(QChar id, int minimum, int maximum) {
        gLoadingInstallation = kTrue;
        Pos(id)->SetMinProcess(minimum);
        Pos(id)->SetMaxProcess(maximum);
        gLoadingInstallation = kFalse;
    }
};

TEST_F(MasterBasketsWindow, WithoutMasterBasketsItSaysSo) {
    // The Reports menu is offered with an installation: one without master baskets.
    gLoadingInstallation = kTrue;
    std::unique_ptr<ModelObject> root = CreateObjectOfClass(QStringLiteral("Installation"));
    AddObjectNode(nullptr, tvwLast, root, QStringLiteral("Plant"));
    gLoadingInstallation = kFalse;
    main->EnableControls();
    main->Click(QStringLiteral("mnuMaster"));
    EXPECT_EQ(gMasterBasketsWindow(), nullptr);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_EQ(product.prompter.shown[0].text, QStringLiteral("No master baskets have been created!"));
    EXPECT_EQ(product.prompter.shown[0].title, QStringLiteral("Baskets Analyzer"));
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Information);
    // Help > "Available basket codes" opens nothing without a tree.
    ClearInstallation();
    main->EnableControls();
    main->Click(QStringLiteral("mnuMasterBaskets"));
    EXPECT_EQ(gMasterBasketsWindow(), nullptr);
}

TEST_F(MasterBasketsWindow, TemplatesGiveNoRow) {
    BuildLine(2, 10);
    clsMasterBasket* second = Treatment(QStringLiteral("0123456789"));
    // The one basket that would give a row becomes a template too. The window still opens, with 0
    // rows; the message of the test above belongs to a tree that has no master basket in it.
    second->Template = true;
    frmMasterBaskets* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->RowCount(), 0);
    EXPECT_EQ(w->flxBox->rowCount(), 0);
    EXPECT_EQ(w->flxBox->columnCount(), 5);
    EXPECT_EQ(w->flxBox->horizontalHeaderItem(4)->text(), QStringLiteral("Treatment Description"));
    w->close();
    // Help > "Available basket codes" opens it again, also right after it was closed.
    main->Click(QStringLiteral("mnuMasterBaskets"));
    // Events left over from the close run here as well, so the check also shows that they do not
    // take the newly opened window with them.
    QApplication::processEvents();
    ASSERT_NE(gMasterBasketsWindow(), nullptr);
    EXPECT_TRUE(gMasterBasketsWindow()->isVisible());
}

TEST_F(MasterBasketsWindow, TheSampleReportAsTheFileShowsIt) {
    OpenSample();
    std::vector<clsMasterBasket*> all = GetAllMasterBaskets();
    ASSERT_EQ(all.size(), 1u);
    clsMasterBasket* standard = all[0];
    standard->SetCodes(QStringLiteral("01-05"));
    clsMasterBasket* quick = Treatment(QStringLiteral("0125-5679"));
    ASSERT_NE(quick, nullptr);
    quick->SetCodes(QStringLiteral("06-08"));
    quick->Unique = true;
    // The times the sample brings are wiped first, so the report compared below depends only on
    // the three positions set next.
    for (clsPosition* p : gLinePositions.Objects())
        Times(p->ID.at(0), 0, 0);
    Times('1', 150, 600);
    // 4500 seconds are 75 minutes, and the maximum stays 0.
    Times('2', 4500, 0); // past the hour the minutes go on
    Times('4', 60, 120);

    frmMasterBaskets* w = Open();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->RowCount(), 2);
    // The quick basket was added after the standard one and still takes row 1, so rows must not be
    // matched to baskets by the order they were made in.
    EXPECT_EQ(w->RowMasterBasket(1), quick); // tree order
    EXPECT_EQ(Cell(w, 1, 0), QStringLiteral("06-08\n (Unique)"));
    // 0125-5679 names eight positions but gives seven lines: the 5 ends the first robot's part and
    // starts the second's, and is listed once, marked as transfer.
    EXPECT_EQ(Cell(w, 1, 1), QStringLiteral("Loading\nTank\nTank\nTank (Transfer)\nHot Air\nIR Dryer\nUnloading"));
    EXPECT_EQ(Cell(w, 2, 4), QStringLiteral("Standard cleaning"));

    w->mnuSave->trigger();
    const QString path = QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/Basket Codes.qvt");
    QFile written(path), golden(FixturePath(QStringLiteral("Sample Basket Codes.qvt")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << path.toStdString();
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Compared as raw bytes, so line ends, separators and encoding count as much as the words. A
    // change to the report's layout needs the fixture file changed with it.
    EXPECT_EQ(written.readAll(), golden.readAll());
    ASSERT_EQ(product.prompter.shown.size(), 1u) << Shown().toStdString();
    EXPECT_EQ(product.prompter.shown[0].text,
              QStringLiteral("Saved in ") + path + QStringLiteral("\r\nOpen the report in Excel to edit and print"));
    EXPECT_EQ(product.prompter.shown[0].title, w->windowTitle() + QStringLiteral(" Report"));
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Information);
}

TEST_F(MasterBasketsWindow, WithoutAProjectTheReportGoesToReports) {
    BuildLine(2, 10);
    Treatment(QStringLiteral("01234-456789"));
    ASSERT_TRUE(gProjectFile.isEmpty());
    // With the folder gone, a file found afterwards can only come from this save, and the save has
    // to create the folder itself.
    QDir(InstallationPath() + QStringLiteral("/Reports")).removeRecursively();
    frmMasterBaskets* w = Open();
    ASSERT_NE(w, nullptr);
    w->mnuSave->trigger();
    const QString path = InstallationPath() + QStringLiteral("/Reports/Basket Codes.qvt");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Saved in ") + path));

    // A report that cannot be written says why and changes nothing.
    gProjectFile = QStringLiteral("/proc/no such folder/Line.qvg");
    // The message of the save that worked is dropped, so the count of 1 below belongs to the
    // failed one alone.
    product.prompter.shown.clear();
    product.prompter.ExpectBox(QStringLiteral("Could not save report /proc/no such folder/Basket Codes.qvt"));
    w->mnuSave->trigger();
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    // Only the start is compared, up to the line break, because the reason that follows depends on
    // the system.
    EXPECT_TRUE(product.prompter.shown[0].text.startsWith(
        QStringLiteral("Could not save report /proc/no such folder/Basket Codes.qvt\r\n")))
        << product.prompter.shown[0].text.toStdString();
    EXPECT_EQ(product.prompter.shown[0].icon, MsgIcon::Exclamation);
}

TEST_F(MasterBasketsWindow, ClickedCellsEditTheirPartAndTheRowFollows) {
    BuildLine(2, 10);
    clsMasterBasket* mb = Treatment(QStringLiteral("01234-456789"));
    mb->SetCodes(QStringLiteral("01-02"));
    frmMasterBaskets* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->flxBox->isEnabled());

    // Codes: asked and checked.
    product.prompter.AnswerInput(QStringLiteral("7-9"));
    // The answer has to be queued before the click, as the question is asked inside the call. The
    // 7-9 typed is stored with two digits each, as 07-09.
    w->CellClicked(1, 0);
    EXPECT_EQ(mb->Codes(), QStringLiteral("07-09"));
    EXPECT_EQ(Cell(w, 1, 0), QStringLiteral("07-09"));
    // The basket was given no description, so the cell shows the standing text, which names the
    // new codes and not the 01-02 it had before.
    EXPECT_EQ(Cell(w, 1, 4), QStringLiteral("This is the description for codes 07-09\nThe project designer should "
                                            "enter a description for each Master Basket"));

    // Treatments: the sequence window, modal; the row follows its OK.
    w->CellClicked(1, 1);
    // The call has returned although the window is modal, so the test can type and press OK
    // itself. The process times below behave differently and need a timer.
    frmSequence* sequence = gSequenceWindow();
    ASSERT_NE(sequence, nullptr);
    EXPECT_TRUE(sequence->isModal());
    sequence->txtBox->setText(QStringLiteral("0125-5689"));
    sequence->cmdOK->click();
    QApplication::processEvents();
    // 0125-5689 holds the positions 0, 1, 2, 5, 6, 8 and 9 with the shared 5 counted once, so
    // seven lines. Index 3 is that 5, the transfer.
    EXPECT_EQ(Cell(w, 1, 1).split('\n').size(), 7);
    EXPECT_TRUE(Cell(w, 1, 1).split('\n')[3].endsWith(QStringLiteral(" (Transfer)")));

    // Process times: the basket position properties grid, modal; the grid is built anew.
    QString seen;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&seen] {
        // CellClicked does not return until the dialog is closed, so only a timer running inside
        // the dialog's own event loop can close it. The name is noted before the close, while the
        // dialog is sure to exist.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = modal->objectName();
            modal->close();
        }
    });
    closer.start(5);
    w->CellClicked(1, 2);
    closer.stop();
    EXPECT_EQ(seen, QStringLiteral("frmPositionProperties"));
    // Still one row: building the grid anew replaces the rows and does not add to them.
    EXPECT_EQ(w->RowCount(), 1);

    // Description: the tree's node is selected for its description entry.
    seen.clear();
    closer.start(5);
    w->CellClicked(1, 4);
    closer.stop();
    EXPECT_EQ(SelectedNode(), mb);
    EXPECT_FALSE(seen.isEmpty());
    // The header row does nothing; outside Supervisor Mode the grid is disabled.
    w->CellClicked(0, 0);
    gSupervisorMode = kFalse;
    // The mode is a plain global that tells nobody of its change, so the grid is built again to
    // take it up.
    w->BuildGrid();
    EXPECT_FALSE(w->flxBox->isEnabled());
}

} // namespace
} // namespace orbel::test
