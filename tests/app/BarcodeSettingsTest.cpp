// The setting "Physical basket number" in the running program: Tools > Settings lists it only
// once a reader of the line uses the barcode label associations, and then it can be changed.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "app/windows/frmSettings.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

class BarcodeSettings : public ::testing::Test {
protected:
    void TearDown() override {
        gPhysicalBasketNumber = kFalse;
        gSupervisorMode = kFalse;
    }
    // Tools > Settings (Alt+Backspace): the physical number's row, changed to the answer given
    // when there is one; its text, or empty when the row is not listed.
    QString PhysicalNumberRow(const std::optional<QString>& answer) {
        QString text;
        QTimer settings;
        QObject::connect(&settings, &QTimer::timeout, [&] {
            auto* window = dynamic_cast<frmSettings*>(QApplication::activeModalWidget());
            if (!window) return;
            for (QTreeWidgetItemIterator it(window->tvwBox); *it; ++it) {
                if ((*it)->data(0, Qt::UserRole).toString() != SettingLabel::kPhysicalNumber) continue;
                if (answer) {
                    answers.AnswerInput(*answer);
                    window->EditSetting(*it);
                }
                text = (*it)->text(0);
            }
            window->close();
        });
        settings.start(20);
        program.Key(Qt::Key_Backspace, Qt::AltModifier);
        settings.stop();
        return text;
    }
    ScriptedPrompter answers;
    RunningProgram program{answers};
};

TEST_F(BarcodeSettings, ThePhysicalNumberIsListedAndChangedOnceAReaderUsesAssociations) {
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    EXPECT_TRUE(PhysicalNumberRow(std::nullopt).isEmpty()) << "no reader";

    auto made = CreateObject<clsBarCodeReader>(clsBarCodeReader::kClassName);
    clsBarCodeReader* reader = AddObjectNode(gCleaningLine, tvwChild, std::move(made));
    ASSERT_NE(reader, nullptr);
    program.Main().EnableControls(); // as after an addition in the tree: the Barcode menu shows
    EXPECT_TRUE(PhysicalNumberRow(std::nullopt).isEmpty()) << "a reader without associations";

    // Barcode > Barcode Reader offers the associations when their writer is present.
    QFile writer(QFileInfo(gProjectFile).absolutePath() + QStringLiteral("/BarcodeLabelAssociationsWriter.exe"));
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.close();
    bool opened = false;
    answers.AnswerMessage(MsgResult::Yes);
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            opened = true;
            m->close();
        }
    });
    closer.start(20);
    EXPECT_TRUE(program.Main().Click(QStringLiteral("mnuBC")));
    closer.stop();
    EXPECT_TRUE(opened);
    ASSERT_TRUE(reader->UseAssociations) << answers.Texts().join('|').toStdString();

    EXPECT_EQ(PhysicalNumberRow(QStringLiteral("1")),
              QStringLiteral("Physical basket number (first part of barcode label) (0 or 1) = 1"));
    EXPECT_EQ(gPhysicalBasketNumber, kTrue);
    EXPECT_EQ(PhysicalNumberRow(QStringLiteral("0")),
              QStringLiteral("Physical basket number (first part of barcode label) (0 or 1) = 0"));
    EXPECT_EQ(gPhysicalBasketNumber, kFalse);
}

} // namespace
} // namespace orbel::test
