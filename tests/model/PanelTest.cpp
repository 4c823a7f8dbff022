/*
 * Checks a control panel inside a live model tree: its IO modules and their numbering, its colour,
 * visibility and picture, its moves, and the names of its descendants. The fixture builds a line
 * and a panel anew for each test. Results are read from the panel itself, from the global counters
 * gConfigInputs, gConfigOutputs and gModuleIOs, and from the messages caught by product.prompter.
 * The picture tests also look at the files in DefaultImagesFolder().
 */
#include "ModelFixture.h"
#include "model/objects/DefaultLooks.h"
#include "model/objects/clsIOModule.h"
#include "model/objects/clsPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace orbel;
using orbel::test::ModelTest;

namespace {

// An IO module whose inputs and outputs name their module and bit.
struct ProbeModule : clsIOModule {
    // Mutable because Input and Output are const; they keep the bit of the latest call, so a test
    // can see which bit the panel worked out.
    mutable int lastInput = 0, lastOutput = 0;
    clsExtInput* Input(int b) const override {
        lastInput = b;
        // The module's own address goes out under another type, so a test can tell by comparison
        // which module answered. No clsExtInput lives there: compare the pointer, never
        // dereference it.
        return reinterpret_cast<clsExtInput*>(const_cast<ProbeModule*>(this));
    }
    clsExtOutput* Output(int b) const override {
        lastOutput = b;
        return reinterpret_cast<clsExtOutput*>(const_cast<ProbeModule*>(this));
    }
};

class PanelTest : public ModelTest {
protected:
    PanelTest() {
        MakeLine();
        panel = Add<clsPanel>(root, QStringLiteral("Control Panel"));
    }
    // The cast holds only because each module handed over here is a ProbeModule. A null from
    // AddIOModule stays null through it, which the refusal of the seventh module relies on. The
    // panel takes the unique_ptr; the result is only borrowed.
    ProbeModule* AddModule() {
        return static_cast<ProbeModule*>(panel->AddIOModule(std::make_unique<ProbeModule>()));
    }
    clsPanel* panel;
};

TEST_F(PanelTest, SixIOModulesFitAndTheSeventhIsRefused) {
    // 48 is less than six modules need, so the 64 expected below shows that the outputs were
    // raised on the way.
    gConfigOutputs = 48;
    std::vector<ProbeModule*> modules;
    for (int i = 0; i < 6; ++i)
        modules.push_back(AddModule());
    EXPECT_EQ(modules[0]->id, 1);
    EXPECT_EQ(modules[5]->id, 6);
    // The first 16 numbers belong to no module: 16 + 6 * 8 = 64 inputs, of which 6 * 8 = 48 are
    // module IOs.
    EXPECT_EQ(gConfigInputs, 64);
    EXPECT_EQ(gModuleIOs, 48);
    EXPECT_EQ(gConfigOutputs, 64);

    product.prompter.ExpectBox(QStringLiteral("Could not add more IO modules"));
    EXPECT_EQ(AddModule(), nullptr);
    ASSERT_FALSE(product.prompter.shown.empty());
    EXPECT_EQ(product.prompter.shown.back().text, QStringLiteral("Could not add more IO modules"));
    EXPECT_EQ(product.prompter.shown.back().title, QStringLiteral("6"));
    // A refusal leaves both the module list and the input count as they were.
    EXPECT_EQ(panel->IOmodules().size(), 6u);
    EXPECT_EQ(gConfigInputs, 64);
}

TEST_F(PanelTest, FirstIOModuleRaisesOutputsOnlyWhenFewer) {
    for (int outputs : {16, 48}) {
        SCOPED_TRACE(outputs);
        // The counts below are those after a first module, so each round starts from an empty
        // model. The panel made by the constructor goes with the old model, hence the new
        // assignment before use.
        ClearModel();
        MakeLine();
        panel = Add<clsPanel>(root, QStringLiteral("Control Panel"));
        gConfigOutputs = outputs;
        AddModule();
        EXPECT_EQ(gConfigInputs, 24);
        EXPECT_EQ(gModuleIOs, 8);
        // One module needs 16 + 8 = 24 outputs: 16 is raised to 24, while 48 already covers the
        // need and stays.
        EXPECT_EQ(gConfigOutputs, outputs == 16 ? 24 : 48);
    }
}

TEST_F(PanelTest, PanelWideNumbersMapToModuleAndBit) {
    std::vector<ProbeModule*> modules{AddModule(), AddModule()};
    // The cases sit at the edges of number = 16 + (module - 1) * 8 + bit, with bits from 1 to 8.
    // So 24 = 16 + 0 + 8 is module 1, bit 8, and 25 = 16 + 8 + 1 is module 2, bit 1. With two
    // modules 32 is the last number that maps.
    struct Case {
        int number;
        int module; // 0 = nothing
        int bit;
    } cases[] = {{16, 0, 0}, {1, 0, 0}, {17, 1, 1}, {24, 1, 8}, {25, 2, 1}, {32, 2, 8}, {33, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Reset for each case, so a module left over from the case before cannot satisfy the
        // check.
        clsIOModule* outModule = nullptr;
        auto* in = panel->GetInput(c.number);
        auto* out = panel->GetOutput(c.number, &outModule);
        if (!c.module) {
            EXPECT_EQ(in, nullptr);
            EXPECT_EQ(out, nullptr);
            continue;
        }
        ProbeModule* m = modules[static_cast<std::size_t>(c.module - 1)];
        EXPECT_EQ(in, reinterpret_cast<clsExtInput*>(m));
        EXPECT_EQ(m->lastInput, c.bit);
        EXPECT_EQ(outModule, m);
        EXPECT_EQ(m->lastOutput, c.bit);
    }
    // 33 mapped to nothing with two modules; as 16 + 2 * 8 + 1 it becomes bit 1 of the third as
    // soon as that one exists.
    auto* third = AddModule();
    EXPECT_EQ(panel->GetInput(33), reinterpret_cast<clsExtInput*>(third));
    EXPECT_EQ(third->lastInput, 1);
}

TEST_F(PanelTest, TypeColourVisibilityAndImage) {
    EXPECT_EQ(panel->Typ(), QStringLiteral("Cabinet"));
    EXPECT_EQ(panel->Types(), (QStringList{"Wall Mounted", "Cabinet", "Pulpit"}));
    EXPECT_EQ(panel->Color(), 0x00FFFF) << "yellow until a type is set";
    // Only Pulpit gets an entry, whose text comes back as the number 255. Wall Mounted has none
    // and falls back to kDefaultGrey.
    gDefaultColors.Set(QStringLiteral("Pulpit"), QStringLiteral("Control Panel"),
                       QStringLiteral("000000255"));
    panel->SetTyp(QStringLiteral("Pulpit"));
    EXPECT_EQ(panel->Color(), 255);
    panel->SetTyp(QStringLiteral("Wall Mounted"));
    EXPECT_EQ(panel->Color(), kDefaultGrey);
    // The colour table is global, so the entry is taken out again before other tests run.
    gDefaultColors.Clear();

    // Hiding makes the label transparent without border and hides the children; showing restores.
    panel->SetVisible(false);
    EXPECT_FALSE(panel->Visible());
    EXPECT_EQ(panel->Control()->BackStyle, 0);
    EXPECT_EQ(panel->Control()->BorderStyle, 0);
    panel->SetVisible(true);
    EXPECT_EQ(panel->Control()->BackStyle, 1);
    EXPECT_EQ(panel->Control()->BorderStyle, 1);

    // A missing picture: no picture, opaque with a border, name emptied.
    panel->SetImage(QStringLiteral("Nowhere.jpg"));
    EXPECT_EQ(panel->Image(), QString());
    EXPECT_EQ(panel->Control()->BackStyle, 1);
    EXPECT_EQ(panel->Control()->BorderStyle, 1);

    // A picture outside the images folder is copied in and kept by its bare name.
    QTemporaryDir other;
    const QString source = other.path() + QStringLiteral("/valve.bmp");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(source));
    panel->SetImage(source);
    EXPECT_EQ(panel->Image(), QStringLiteral("valve.bmp"));
    EXPECT_TRUE(QFileInfo::exists(DefaultImagesFolder() + QStringLiteral("valve.bmp")));
    EXPECT_EQ(panel->Control()->BackStyle, 0);
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("A copy of the image was placed in the default path")));
}

TEST_F(PanelTest, MovingCarriesAccessoriesAndStopsWhenFixed) {
    auto* acc = Add(panel, QStringLiteral("Module")); // any drawn child of a moving kind is not moved
    // Placed before the panel moves, so that the same rectangle afterwards proves the panel left
    // it alone.
    acc->Move(10, 10, 5, 5);
    panel->SetImage(QString()); // the image control now stretches with the label
    panel->Move(100, 100, 400, 400);
    EXPECT_EQ(panel->Control()->image, (TwipsRect{100, 100, 400, 400}));
    EXPECT_EQ(panel->Control()->label, (TwipsRect{100, 100, 400, 400}));
    EXPECT_EQ(acc->Control()->label, (TwipsRect{10, 10, 5, 5}))
        << "only accessories, maintenance, user objects";
    panel->SetFixed(true);
    panel->Move(0, 0, 1, 1);
    EXPECT_EQ(panel->Control()->label, (TwipsRect{100, 100, 400, 400}));
}

} // namespace

namespace {

TEST_F(PanelTest, AnImageInsideTheImagesFolderIsKeptByNameWithoutCopy) {
    // QImage::save creates no folders, so the folder has to exist first; mkpath also succeeds when
    // it is already there.
    QDir().mkpath(DefaultImagesFolder());
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(DefaultImagesFolder() + QStringLiteral("Blue.png")));
    panel->SetImage(DefaultImagesFolder() + QStringLiteral("Blue.png"));
    EXPECT_EQ(panel->Image(), QStringLiteral("Blue.png"));
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("A copy of the image")));
    panel->SetImage(QString());
    EXPECT_EQ(panel->Image(), QString());
    EXPECT_EQ(panel->Control()->Picture, QString());
}

} // namespace

namespace {

TEST_F(PanelTest, DescendantsAreNamedAfterTheirNodeImages) {
    auto* acc = Add(panel, QStringLiteral("Accessory"), QStringLiteral("Pump"));
    // Placed below the accessory rather than the panel, so its new text shows that the renaming
    // goes deeper than direct children.
    auto* maintenance = Add(acc, QStringLiteral("Maintenance"));
    acc->SetNodeImage(QStringLiteral("Pump.ico"));
    maintenance->SetText(QStringLiteral("old"));
    auto* user = Add(panel, QStringLiteral("User Object"));
    // Without an image name to take a text from, the object ends up with its class name.
    user->SetNodeImage(QString());
    panel->RenameDescendants();
    EXPECT_EQ(acc->Text(), QStringLiteral("Pump"));
    EXPECT_EQ(maintenance->Text(), QStringLiteral("Maintenance"));
    EXPECT_EQ(user->Text(), QStringLiteral("User Object"));
    // No test adds this bus: it is there as the first child once the panel is in the tree.
    EXPECT_EQ(panel->Child(0)->Text(), QStringLiteral("Instruments Bus"));
}

} // namespace

namespace {

TEST_F(PanelTest, AnImagePathReadFromAProjectIsNeverCopied) {
    QTemporaryDir other;
    const QString source = other.path() + QStringLiteral("/secret.bmp");
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(source));
    // Marks the path as read from a project rather than chosen by a user. Without the flag the
    // file would be copied in, as valve.bmp is above. It is global, so it is set around this one
    // call and reset before the checks.
    gLoadingInstallation = kTrue;
    panel->SetImage(source);
    gLoadingInstallation = kFalse;
    EXPECT_FALSE(QFileInfo::exists(DefaultImagesFolder() + QStringLiteral("secret.bmp")));
    EXPECT_FALSE(product.prompter.Saw(QStringLiteral("A copy of the image")));
    EXPECT_EQ(panel->Image(), QString()) << "only the installation's own images folder is looked in";
}

} // namespace
