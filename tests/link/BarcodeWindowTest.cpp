// "Barcode Reader": the reader's type chosen in the window creates or removes its activator;
// the basket code position is the cleaning line's.
#include "InstrumentFixture.h"

#include "link/windows/frmBarCode.h"
#include "model/clsBarCodeReader.h"
#include "model/clsCleaningLine.h"

#include <QComboBox>
#include <QRadioButton>

namespace orbel::test {
namespace {

using BarcodeWindow = InstrumentFixture;

TEST_F(BarcodeWindow, TheTypeOfReaderMakesOrRemovesTheActivator) {
    Line();
    gSupervisorMode = kTrue;
    auto made = CreateObject<clsBarCodeReader>(clsBarCodeReader::kClassName);
    clsBarCodeReader* reader = AddObjectNode(gCleaningLine, tvwChild, std::move(made));
    ASSERT_TRUE(reader);
    gCleaningLine->SetBasketCodePosition(5);
    frmBarCode* window = ShowBarcodeWindow(nullptr, false);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->FixedOption()->isChecked());
    EXPECT_TRUE(window->FixedOption()->isEnabled());
    EXPECT_EQ(window->PositionList()->currentText(), QStringLiteral("5"));
    const auto activators = [reader] {
        return ObjectsOfClass<clsAccessory>(QStringLiteral("Accessory"), reader, true,
                                            QStringLiteral("Activator"))
            .size();
    };
    window->ManualOption()->click();
    EXPECT_TRUE(reader->Manual());
    EXPECT_EQ(activators(), 0u);
    window->FixedOption()->click();
    EXPECT_FALSE(reader->Manual());
    EXPECT_EQ(activators(), 1u);
    EXPECT_TRUE(reader->Activator());
    window->PositionList()->setCurrentIndex(9);
    EXPECT_EQ(gCleaningLine->BasketCodePosition(), 9);
    window->close();
    gSupervisorMode = kFalse;
}

} // namespace
} // namespace orbel::test
