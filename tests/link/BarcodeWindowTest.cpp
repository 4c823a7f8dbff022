// "Barcode Reader": the reader's type chosen in the window creates or removes its activator;
// the basket code position is the cleaning line's.
#include "InstrumentFixture.h"

#include "link/BarcodeReader.h"
#include "link/windows/frmBarCode.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "shell/HelpService.h"

#include <QAction>
#include <QComboBox>
#include <QRadioButton>

namespace orbel::test {
namespace {

using BarcodeWindow = InstrumentFixture;

// The reader is changed only through the window's controls, and each result is read from the
// model, not from the window.
TEST_F(BarcodeWindow, TheTypeOfReaderMakesOrRemovesTheActivator) {
    Line();
    gSupervisorMode = kTrue;
    auto made = CreateObject<clsBarCodeReader>(clsBarCodeReader::kClassName);
    // Ownership moves to the tree with the node; the returned pointer is only for looking at the
    // reader.
    clsBarCodeReader* reader = AddObjectNode(gCleaningLine, tvwChild, std::move(made));
    ASSERT_TRUE(reader);
    // Set before the window opens, as the list is expected to show it from the start.
    gCleaningLine->SetBasketCodePosition(5);
    frmBarCode* window = ShowBarcodeWindow(nullptr, false);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->FixedOption()->isChecked());
    EXPECT_TRUE(window->FixedOption()->isEnabled());
    EXPECT_EQ(window->PositionList()->currentText(), QStringLiteral("5"));
    // Searches below the reader on each call, so it sees activators made or removed by the clicks
    // in between.
    const auto activators = [reader] {
        return ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), reader, true,
                                            QStringLiteral("Activator"))
            .size();
    };
    // A new reader starts as fixed, so Manual comes first; the click back to Fixed must then make
    // exactly one activator.
    window->ManualOption()->click();
    EXPECT_TRUE(reader->Manual());
    EXPECT_EQ(activators(), 0u);
    window->FixedOption()->click();
    EXPECT_FALSE(reader->Manual());
    EXPECT_EQ(activators(), 1u);
    EXPECT_TRUE(reader->Activator());
    // The row index is the position itself: row 9 gives position 9.
    window->PositionList()->setCurrentIndex(9);
    EXPECT_EQ(gCleaningLine->BasketCodePosition(), 9);
    window->close();
    gSupervisorMode = kFalse;
}

TEST_F(BarcodeWindow, HelpOpensTheReadersPageOfTheLanguage) {
    Line();
    auto made = CreateObject<clsBarCodeReader>(clsBarCodeReader::kClassName);
    ASSERT_TRUE(AddObjectNode(gCleaningLine, tvwChild, std::move(made)));
    QStringList opened;
    // The hook is global, and its replacement refers to a local list, so the saved one must be
    // back before the test ends. The recorder also keeps a real page from opening.
    const auto saved = gHelpHooks().openPage;
    gHelpHooks().openPage = [&opened](const QString& path) { opened << path; };
    frmBarCode* window = ShowBarcodeWindow(nullptr, false);
    ASSERT_TRUE(window);
    auto* help = window->findChild<QAction*>(QStringLiteral("mnuHelp"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isEnabled());
    help->trigger();
    window->close();
    gHelpHooks().openPage = saved;
    // Comparing the whole list also proves that the page was opened just once.
    EXPECT_EQ(opened, QStringList{HelpLanguageFolder() + QStringLiteral("Barcode Menu.htm")});
}

// In a simulation the reader makes up its labels: the basket code stands at the line's
// position, and the label is read as one from the port.
TEST_F(BarcodeWindow, AMadeUpLabelCarriesTheBasketCodeAtItsPlace) {
    Line();
    gSimulation = kTrue;
    auto made = CreateObject<clsBarCodeReader>(clsBarCodeReader::kClassName);
    clsBarCodeReader* reader = AddObjectNode(gCleaningLine, tvwChild, std::move(made));
    gCleaningLine->SetBasketCodePosition(5);
    // The labels are random, so one round would prove little.
    for (int round = 0; round < 50; ++round) {
        const QString label = SimulateABarcode(*reader, 7, &wire.a);
        // Position 5 counts from one, so the code fills indexes 4 and 5 and the label needs at
        // least six characters. Code 7 is written with two digits, as "07".
        ASSERT_GE(label.size(), 6);
        EXPECT_EQ(label.mid(4, 2), QStringLiteral("07")) << label.toStdString();
        EXPECT_EQ(reader->Label, label);
        EXPECT_TRUE(reader->SimBuffer.isEmpty()) << "the reading took it";
        // Code 0: a random code 1 to 31, placed only in a label long enough (no padding then).
        const QString any = SimulateABarcode(*reader, 0, &wire.a);
        if (any.size() < 6) continue;
        const int code = any.mid(4, 2).toInt();
        EXPECT_TRUE(code >= 1 && code <= 31) << any.toStdString();
    }
    // Associated labels have a fixed start: two digits, then a 5, the same as the position set
    // above. The basket code keeps its place, so 12 stands at indexes 4 and 5.
    reader->UseAssociations = true;
    const QString associated = SimulateABarcode(*reader, 12, &wire.a);
    EXPECT_TRUE(associated.at(0).isDigit() && associated.at(1).isDigit());
    EXPECT_EQ(associated.at(2), QLatin1Char('5'));
    EXPECT_EQ(associated.mid(4, 2), QStringLiteral("12"));
    // Not while the Logger runs.
    gLoggerRunning = kTrue;
    // The same call gave a label in every round of the loop, so the empty result comes from the
    // Logger alone.
    EXPECT_TRUE(SimulateABarcode(*reader, 7, &wire.a).isEmpty());
}

// The separator of associated labels from the associations settings.
TEST(AssociationSettings, TheSeparatorIsTheCharacterOfItsCode) {
    // 45 is the ASCII code of "-" and 95 that of "_". The number may follow the colon with or
    // without a space and end at a semicolon or a line break; a word in its place, or no such
    // entry, gives an empty separator.
    const std::pair<const char*, QString> cases[] = {{"Separator ASCII: 45;", QStringLiteral("-")},
                                                     {"x\r\nSeparator ASCII:95\r\nmore", QStringLiteral("_")},
                                                     {"Separator ASCII: dash;", QString()},
                                                     {"nothing", QString()}};
    for (const auto& [text, separator] : cases)
        EXPECT_EQ(AssociationSeparator(QString::fromLatin1(text)), separator) << text;
}

} // namespace
} // namespace orbel::test
