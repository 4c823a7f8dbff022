// The instrument menu's commands and the instrument windows in the running program.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "editors/windows/frmConnect.h"
#include "link/InstrumentCommands.h"
#include "link/windows/frmFamilies.h"
#include "link/windows/frmInstrument.h"
#include "link/windows/frmInstrumentAlarms.h"
#include "link/windows/frmUnits.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsMasterBasket.h"
#include "platform/TextFile.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include <QTableWidget>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// Runs the whole program on its sample project and works the instrument menu as a user would, then
// checks the instruments' fields, the windows and the messages shown. A test prepares its replies
// first, as queued answers in the prompter or as an action for the modal window, and only then
// gives the command, because a modal command does not return until its window has been dealt with.
// The fixture opens the sample anew for each test and keeps the instruments in the order the model
// query gives them. Windows that are not modal stay open after the command and are looked up and
// closed by the test itself.
class InstrumentWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.OpenSample());
        program.EnterSupervisorMode();
        instruments = ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true);
        // The duplicate number test gives the first instrument the number of the second, so one
        // instrument would not do.
        ASSERT_GE(instruments.size(), 2u);
        instrument = instruments.front();
        // Messages from starting and opening the sample are dropped here, so that what a test
        // finds in shown comes from its own commands.
        answers.shown.clear();
    }
    // The user's choice of an item of the Instrument menu with the instrument selected.
    void Choose(const char* id, clsInstrument* on) {
        // The selection comes first, so that the refresh of the controls and the command both work
        // on this instrument.
        SelectObject(on);
        program.Main().EnableControls();
        EXPECT_TRUE(program.Main().Click(QString::fromLatin1(id))) << id;
    }
    // Runs act on the modal window the next command opens.
    void WhenModal(std::function<void(QWidget*)> act) {
        // The zero timer fires when an event loop next runs, which is the modal window's own loop
        // once the command has opened it. It must therefore be armed before the command. If no
        // modal window is up by then, the assertion fails the test but leaves only this lambda,
        // and the test goes on.
        QTimer::singleShot(0, [act] {
            QWidget* m = QApplication::activeModalWidget();
            ASSERT_NE(m, nullptr);
            act(m);
        });
    }
    // Declared before program, which takes a reference to it: members are built in this order and
    // destroyed in reverse, so the prompter outlives the program.
    ScriptedPrompter answers;
    RunningProgram program{answers};
    std::vector<clsInstrument*> instruments;
    clsInstrument* instrument = nullptr;
};

TEST_F(InstrumentWindows, TheBasicUnitsFileGivesTheQuantitiesInOrder) {
    const auto quantities = ReadBasicUnits(ReadTextFile(BasicUnitsPath()));
    QStringList names;
    for (const BasicQuantity& q : quantities)
        names << q.quantity;
    EXPECT_EQ(names.size(), 11);
    // Both readers go over the same text and must agree on the quantities and on their order.
    EXPECT_EQ(names, InstrumentKindsFromBasicUnits(ReadTextFile(BasicUnitsPath())));
    // Blank runs and tabs go; a last unit line without its line end is no unit.
    const auto cut = ReadBasicUnits(
        QStringLiteral("x\r\n[Temperature]\r\n  Kelvin\t\x1bK\r\nDegrees Fahrenheit\x1b\u00B0F"));
    // The line x stands before any heading and makes no quantity, so Temperature is the single
    // entry.
    ASSERT_EQ(cut.size(), 1u);
    ASSERT_EQ(cut[0].units.size(), 1u);
    EXPECT_EQ(cut[0].units[0].name, "Kelvin");
    EXPECT_EQ(cut[0].units[0].symbol, "K");
}

TEST_F(InstrumentWindows, TheUnitChooserSetsUnitAndQuantity) {
    // A quantity with OK only expands; then a unit is chosen.
    WhenModal([](QWidget* m) {
        auto* units = dynamic_cast<frmUnits*>(m);
        ASSERT_NE(units, nullptr);
        QTreeWidget* tree = units->Tree();
        ASSERT_EQ(tree->topLevelItemCount(), 11);
        QTreeWidgetItem* temperature = tree->topLevelItem(0);
        tree->setCurrentItem(temperature);
        units->Accept();
        EXPECT_TRUE(temperature->isExpanded());
        EXPECT_TRUE(units->isVisible());
        // The match is on the start of the text because the symbol follows the name in the item.
        for (int i = 0; i < temperature->childCount(); ++i)
            if (temperature->child(i)->text(0).startsWith(QLatin1String("Degrees Fahrenheit")))
                tree->setCurrentItem(temperature->child(i));
        // With a unit current, this second call must close the window; otherwise the command in
        // Choose would not return.
        units->Accept();
    });
    // Starting from another quantity shows that choosing a unit writes the quantity as well as the
    // symbol.
    instrument->SetTyp(QStringLiteral("pH"));
    Choose("mnuUnit", instrument);
    EXPECT_EQ(instrument->Unit, QStringLiteral("\u00B0F"));
    EXPECT_EQ(instrument->Typ(), "Temperature");
    EXPECT_TRUE(instrument->Text().endsWith(QLatin1String(", Temperature")));
}

TEST_F(InstrumentWindows, NumbersAndTheirDuplicates) {
    // Another instrument's number: the check names both.
    clsInstrument* other = instruments[1];
    // Queued before the command, since the input box is answered while the command runs.
    answers.AnswerInput(QString::number(other->InstrumentNumber));
    answers.ExpectBox(QStringLiteral("Duplicate Instrument number"));
    Choose("mnuNumber", instrument);
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.back().text, "Duplicate Instrument number\r\n\r\n" +
                                             QString::number(other->InstrumentNumber) + ": " +
                                             instrument->Text() + " - " + other->Text());
    instrument->FamilyName = QStringLiteral("TDA04/08");
    // A decimal comma is accepted: 3,5 becomes 3.5, which is unit 3, channel 5 in this family.
    answers.AnswerInput(QStringLiteral("3,5"));
    answers.shown.clear();
    Choose("mnuNumber", instrument);
    EXPECT_TRUE(answers.shown.size() == 1 && answers.shown[0].kind == ScriptedPrompter::Shown::Input)
        << "a number of its own: no message";
    EXPECT_FLOAT_EQ(instrument->InstrumentNumber, 3.5f);
    // 3.9 would be channel 9 of a unit with 8, so the number is refused and 3.5 stays.
    answers.AnswerInput(QStringLiteral("3.9"));
    answers.shown.clear();
    Choose("mnuNumber", instrument);
    EXPECT_TRUE(answers.Saw(QStringLiteral("To use more channels than 8 you need a new instrument number!")));
    EXPECT_FLOAT_EQ(instrument->InstrumentNumber, 3.5f);
    // Two manual instruments numbered 0.
    for (std::size_t k = 0; k < instruments.size(); ++k)
        instruments[k]->SetInstrumentNumber(static_cast<float>(100 + k));
    // All numbers were made distinct from 100 upwards just before, so these two zeros are the one
    // pair the check can report.
    instruments[0]->SetInstrumentNumber(0);
    instruments[1]->SetInstrumentNumber(0);
    answers.shown.clear();
    // Switching the alarm flag runs the number check too, without any number being typed in.
    Choose("mnuGenerate", instrument);
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.back().text, "Duplicate Instrument number\r\n\r\n0: " + instruments[0]->Text() +
                                             " - " + instruments[1]->Text());
}

// A new family is remembered for new instruments and asks for the number on its bus.
TEST_F(InstrumentWindows, TheFamilyChooser) {
    instrument->FamilyName = QStringLiteral("TLK43");
    WhenModal([](QWidget* m) {
        auto* families = dynamic_cast<frmFamilies*>(m);
        ASSERT_NE(families, nullptr);
        ASSERT_NE(families->List()->currentItem(), nullptr);
        EXPECT_EQ(families->List()->currentItem()->text(0), "TLK43");
        EXPECT_EQ(families->List()->headerItem()->text(0), "Family");
        EXPECT_EQ(families->List()->headerItem()->text(1), "Description");
        families->SelectFamily(QStringLiteral("TDA04/08"));
        families->Accept();
    });
    // Taking a different family leads to the input box for the number; 2.1 is unit 2, channel 1.
    answers.AnswerInput(QStringLiteral("2.1"));
    Choose("mnuFamily", instrument);
    EXPECT_EQ(instrument->FamilyName, "TDA04/08");
    EXPECT_EQ(gDefaultFamily, "TDA04/08");
    EXPECT_FLOAT_EQ(instrument->InstrumentNumber, 2.1f);
    // Esc: nothing changes.
    WhenModal([](QWidget* m) { dynamic_cast<QDialog*>(m)->reject(); });
    Choose("mnuFamily", instrument);
    EXPECT_EQ(instrument->FamilyName, "TDA04/08");
    // The default family is a global that outlives this test and would otherwise carry over to
    // instruments created by later ones.
    gDefaultFamily.clear();
}

// The shipped sample is consistent: every instrument has an address of its own on the bus,
// and every window of every instrument takes its OK without a message.
TEST_F(InstrumentWindows, EveryInstrumentWindowOfTheSampleTakesItsOKWithoutAMessage) {
    std::vector<float> numbers;
    for (clsInstrument* i : instruments) {
        EXPECT_EQ(i->FamilyName, QStringLiteral("TLK43")) << i->Text().toStdString();
        numbers.push_back(i->InstrumentNumber);
    }
    // The instruments need not come in the order of their numbers; sorted, they must be 1 to 7
    // with no gap and no duplicate.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));
    for (clsInstrument* i : instruments) {
        SCOPED_TRACE(i->Text().toStdString());
        const QString unit = i->Unit;
        // The instrument dialog (from its minimum, as a supervisor opens it): OK.
        Choose("mnuMin", i);
        // This dialog is not modal: Choose has already returned while it is still open, so the
        // button is clicked from here.
        frmInstrument& dialog = InstrumentDialog(&program.Main());
        ASSERT_TRUE(dialog.isVisible());
        auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"));
        ASSERT_NE(ok, nullptr);
        ok->click();
        EXPECT_FALSE(dialog.isVisible()) << "accepted";
        // The unit chooser: the present unit, OK.
        WhenModal([&unit](QWidget* m) {
            auto* units = dynamic_cast<frmUnits*>(m);
            ASSERT_NE(units, nullptr);
            QTreeWidget* tree = units->Tree();
            // The symbol is searched under every quantity and the last match stays current, so
            // what is compared afterwards is the unit and not the quantity.
            for (int q = 0; q < tree->topLevelItemCount(); ++q)
                for (int u = 0; u < tree->topLevelItem(q)->childCount(); ++u)
                    if (tree->topLevelItem(q)->child(u)->text(0).endsWith("(" + unit + ")"))
                        tree->setCurrentItem(tree->topLevelItem(q)->child(u));
            units->Accept();
            EXPECT_FALSE(units->isVisible());
        });
        Choose("mnuUnit", i);
        EXPECT_EQ(i->Unit, unit);
        // The family chooser: the present family, OK.
        WhenModal([](QWidget* m) {
            auto* families = dynamic_cast<frmFamilies*>(m);
            ASSERT_NE(families, nullptr);
            families->Accept();
        });
        Choose("mnuFamily", i);
        EXPECT_EQ(i->FamilyName, QStringLiteral("TLK43"));
        // The alarm flag on and off again: the numbers are checked at each.
        Choose("mnuGenerate", i);
        // The second choice puts the flag back as the sample had it.
        Choose("mnuGenerate", i);
    }
    // Nothing is cleared inside the loop, so one box or input from any instrument fails here, with
    // the texts in the output.
    EXPECT_TRUE(answers.shown.empty()) << answers.Texts().join('|').toStdString();
}

// The alarm limits per basket code: a code's limit other than the default is yellow.
TEST_F(InstrumentWindows, TheAlarmLimitsGrid) {
    program.Main().EnableControls();
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuProcessAlarms")));
    frmInstrumentAlarms* grid = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* g = dynamic_cast<frmInstrumentAlarms*>(w); g && g->isVisible()) grid = g;
    ASSERT_NE(grid, nullptr);
    QTableWidget* table = grid->Table();
    ASSERT_GT(table->rowCount(), 0);
    EXPECT_EQ(table->item(0, 0)->text(), instruments.front()->Text());
    QList<int> codes;
    GetDefinedCodesString(&codes);
    ASSERT_FALSE(codes.isEmpty()) << "the sample defines basket codes";
    // Each instrument takes one row for itself and one for each code: 7 instruments with 3 codes
    // would give 28 rows. Row 0 is the first instrument and row 1 its first code.
    ASSERT_EQ(table->rowCount(), static_cast<int>(instruments.size() * (codes.size() + 1)));
    // The first code's maximum: 55 (yellow), then the default again (white).
    answers.AnswerInput(QStringLiteral("55"));
    // Column 2 holds the maximum; the click asks for the new limit and takes the queued 55.
    grid->CellClicked(1, 2);
    EXPECT_EQ(instruments.front()->Amax(codes.front()), 55.0);
    EXPECT_EQ(table->item(1, 2)->background().color(), QColor(255, 255, 0));
    // The instrument's own maximum is the default, so it must have a value here before it is
    // dereferenced.
    answers.AnswerInput(QString::number(*instruments.front()->max));
    grid->CellClicked(1, 2);
    EXPECT_EQ(table->item(1, 2)->background().color(), QColor(255, 255, 255));
    // No instruments: only the message.
    for (clsInstrument* i : instruments)
        i->Remove();
    // The open grid is told to read the model again after the removal; the table then gives way to
    // the label.
    grid->Refresh();
    EXPECT_TRUE(table->isHidden());
    EXPECT_FALSE(grid->Empty()->isHidden());
    EXPECT_EQ(grid->Empty()->text(), "No instruments defined!");
    grid->close();
}

// In the connections window's instruments list a double click on a row opens the instrument.
TEST_F(InstrumentWindows, TheInstrumentsSummaryOpensTheInstrument) {
    program.Main().EnableControls();
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuConnectInstruments")));
    frmConnect* summary = nullptr;
    // The same window class serves other modes, so being visible is not enough to identify the
    // list.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = dynamic_cast<frmConnect*>(w);
            c && c->isVisible() && c->Mode() == ConnectMode::Instruments)
            summary = c;
    ASSERT_NE(summary, nullptr);
    int row = -1;
    // A row may belong to no instrument; the search stops at the first that does.
    for (int r = 0; r < static_cast<int>(summary->Rows().size()) && row < 0; ++r)
        if (summary->InstrumentOfRow(r)) row = r;
    ASSERT_GE(row, 0);
    summary->SelectList(row);
    QTreeWidgetItem* item = summary->lstBox->currentItem();
    ASSERT_NE(item, nullptr);
    // The signal is emitted directly in place of a mouse event, so the row has to be made current
    // first to obtain its item.
    emit summary->lstBox->itemDoubleClicked(item, 0);
    frmInstrument& dialog = InstrumentDialog(&program.Main());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Instrument(), summary->InstrumentOfRow(row));
    dialog.close();
    summary->close();
}

TEST_F(InstrumentWindows, TheDialogValidatesItsBoxes) {
    instrument->SetManual(true);
    instrument->Min = 0.0;
    instrument->max = 100.0;
    Choose("mnuVal", instrument);
    frmInstrument& dialog = InstrumentDialog(&program.Main());
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.txtBox[0]->isEnabled()) << "Supervisor Mode";
    dialog.txtBox[1]->setText(QStringLiteral("1,5"));
    EXPECT_TRUE(dialog.ValidateBox(1));
    // A valid box is written to the instrument at once, without OK.
    EXPECT_EQ(instrument->Value(), 1.5);
    EXPECT_TRUE(instrument->LatestUpdate.isValid());
    // -5 lies below the minimum of 0, so the maximum is refused: the instrument keeps 100, and the
    // box and its label turn red.
    dialog.txtBox[2]->setText(QStringLiteral("-5"));
    EXPECT_FALSE(dialog.ValidateBox(2));
    EXPECT_EQ(instrument->max, 100.0);
    EXPECT_TRUE(dialog.txtBox[2]->styleSheet().contains(QLatin1String("255, 0, 0")));
    EXPECT_TRUE(dialog.lblBox[5]->styleSheet().contains(QLatin1String("255, 0, 0")));
    // Tools: the alarm limits grid, modal over the dialog.
    WhenModal([](QWidget* m) {
        EXPECT_NE(dynamic_cast<frmInstrumentAlarms*>(m), nullptr);
        dynamic_cast<QDialog*>(m)->reject();
    });
    // The trigger returns only after the action armed above has rejected the grid.
    dialog.mnuAlarms->trigger();
    dialog.close();
    // The mode is changed before SetInstrument, which sets anew which boxes can be edited. SetUp
    // enters Supervisor Mode again for the next test.
    gSupervisorMode = kFalse;
    dialog.SetInstrument(instrument);
    EXPECT_FALSE(dialog.txtBox[0]->isEnabled());
    EXPECT_FALSE(dialog.txtBox[2]->isEnabled());
}

} // namespace
} // namespace orbel::test
