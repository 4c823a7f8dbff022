// The default colours and images editors of the Graphics menu, and the shipped pictures.
#include "ProgramFixture.h"

#include "editors/GraphicShapes.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "editors/windows/frmColors.h"
#include "editors/windows/frmImages.h"
#include "model/objects/DefaultLooks.h"
#include "model/objects/clsCleaningLine.h"
#include "platform/SettingsStore.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

using namespace orbel;
using orbel::test::ProgramTest;

namespace {

// Drives the default colours and default images windows from the main window's menus and checks
// where each edit ends up: in the global look tables, on new objects, and in the drawn graphic. A
// test clicks a menu entry, then fetches the window with Shown, or works inside WhileModal when
// the window is modal. The windows edit gDefaultColors, gDefaultActivationColors and
// gDefaultImages directly, so a test reads a result back from the table and not from the window.
// The colour test depends on its order: edit, close, save, restart, and only then read the values
// and add a tank.
class LooksEditors : public ProgramTest {
protected:
    // Takes the first visible top-level window of type W. A window that exists but is hidden does
    // not count, so callers check for null before using the result.
    template <class W> W* Shown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
        return nullptr;
    }
    // Clicks a colour button and answers the colour dialog with color.
    void ChooseButtonColor(frmColors& window, int i, const QColor& color) {
        // The click does not come back until the dialog is closed, so the answer is given in the
        // second callback, which runs while the dialog is up.
        WhileModal([&] { window.ClickButton(i); },
                   [&](QWidget* w) {
                       auto* dialog = qobject_cast<QColorDialog*>(w);
                       ASSERT_NE(dialog, nullptr);
                       // The colour must be set before accept(), which takes the dialog's current
                       // colour as the chosen one.
                       dialog->setCurrentColor(color);
                       dialog->accept();
                   });
    }
    // Finds a button by its table key, such as "Tank/Position". The search starts at 1 because
    // cmdBox[0] is the template, and -1 means no button has that key, so a usable result is above
    // 0.
    static int ButtonOf(frmColors& window, const QString& key) {
        for (int i = 1; i < static_cast<int>(window.cmdBox.size()); ++i)
            if (window.cmdBox[static_cast<std::size_t>(i)]->property("tag").toString() == key) return i;
        return -1;
    }
    // A new tank in the line, placed where the layout would put it, as the tree's Add makes it.
    static clsPosition* AddTank() {
        ModelObject* line = nullptr;
        // There is no break, so with several cleaning lines the last one is taken.
        for (ModelObject* n : gNodes().Nodes())
            if (n->ClassName() == QLatin1String("Cleaning Line")) line = n;
        std::unique_ptr<ModelObject> made = CreateObjectOfClass(clsPosition::kClassName);
        auto* tank = static_cast<clsPosition*>(AddObjectNode(line, tvwChild, made, QString()));
        // The sizes are twips: at 15 to the pixel, 1500 by 1500 is a box of 100 by 100 pixels.
        tank->Move(600, 6000, 1500, 1500);
        return tank;
    }
};

TEST_F(LooksEditors, AChangedColourLastsAcrossARestartAndColoursANewTank) {
    main->Click(QStringLiteral("mnuColors"));
    frmColors* colors = Shown<frmColors>();
    ASSERT_NE(colors, nullptr);
    EXPECT_FALSE(colors->ActiveColors);
    // With the template at index 0, n is both the number of real buttons and the index of the last
    // one, which is used below to change the last entry.
    const int n = static_cast<int>(colors->cmdBox.size()) - 1;
    EXPECT_EQ(n, gDefaultColors.Count());
    EXPECT_FALSE(colors->cmdBox[0]->isVisible()); // the template shows only alone
    const int tank = ButtonOf(*colors, QStringLiteral("Tank/Position"));
    ASSERT_GT(tank, 0);
    EXPECT_EQ(colors->cmdBox[static_cast<std::size_t>(tank)]->text(), QStringLiteral("Tank (Position)"));
    // Kept from before the edits, to show after the restart that the last entry is still in its
    // place.
    const QString lastKey = gDefaultColors.Entries().back().first;
    ChooseButtonColor(*colors, tank, QColor(10, 200, 30));
    ChooseButtonColor(*colors, n, QColor(1, 2, 3));
    colors->close();
    // A colour is stored as one number, red + 256 x green + 65536 x blue: here 10 + 51200 +
    // 1966080 = 2017290.
    const std::int32_t newTank = 10 + 256 * 200 + 65536 * 30;
    EXPECT_EQ(gDefaultColors.Value(QStringLiteral("Tank"), QStringLiteral("Position")), QString::number(newTank));
    // The project's save stores the tables; the program starts again.
    ASSERT_TRUE(gFileCommands().Save());
    // The restart must follow the save, so that the values checked below are the stored ones.
    Stop();
    Start();
    // DefaultColorOf takes the class first and the type second, the reverse of
    // gDefaultColors.Value above.
    EXPECT_EQ(DefaultColorOf(QStringLiteral("Position"), QStringLiteral("Tank")), newTank);
    // Another type of the same class keeps the grey, so the edit did not spill over from Tank.
    EXPECT_EQ(DefaultColorOf(QStringLiteral("Position"), QStringLiteral("Loading")), kDefaultGrey);
    EXPECT_EQ(gDefaultColors.Entries().back().first, lastKey);
    // An entry holds more than its bare value, so ValueOf extracts it first: 1 + 512 + 196608 =
    // 197121.
    EXPECT_EQ(DefaultLookList::ValueOf(gDefaultColors.Entries().back().second), QString::number(1 + 2 * 256 + 3 * 65536));

    clsPosition* added = AddTank();
    QApplication::processEvents();
    MainGraphic* graphic = gMainGraphic();
    ASSERT_NE(graphic, nullptr);
    graphic->Redraw();
    // The box's centre column, in its upper band (the tank's liquid fills the lower part).
    const TwipsRect& box = added->Control()->label;
    // Twips become scene pixels. In a box 1500 twips high, 4% is 60 twips, a point 4 pixels below
    // the top edge.
    const QPointF scene((box.Left + box.Width / 2) / kTwipsPerPixel, (box.Top + box.Height * 0.04f) / kTwipsPerPixel);
    // Scrolling comes before mapFromScene: the grab holds only the visible part, and a point
    // mapped earlier would be off after the scroll.
    graphic->ensureVisible(QRectF(scene, QSizeF(1, 1)));
    const QPoint at = graphic->mapFromScene(scene);
    const QImage picture = graphic->viewport()->grab().toImage();
    // A pixel outside the picture has no valid colour, so the position is checked first.
    ASSERT_TRUE(picture.rect().contains(at));
    EXPECT_EQ(picture.pixelColor(at), QColor(10, 200, 30));
}

TEST_F(LooksEditors, ActivationColoursAreEditedInAModalWindow) {
    // Set inside the callback. Without it the test would pass with nothing checked if no modal
    // window opened.
    bool ran = false;
    WhileModal([&] { main->Click(QStringLiteral("mnuActiveColors")); },
               [&](QWidget* w) {
                   auto* colors = qobject_cast<frmColors*>(w);
                   ASSERT_NE(colors, nullptr);
                   ran = true;
                   EXPECT_TRUE(colors->ActiveColors);
                   EXPECT_EQ(colors->windowTitle(), QStringLiteral("Change Default Colors for activation of Accessories"));
                   EXPECT_EQ(static_cast<int>(colors->cmdBox.size()) - 1, gDefaultActivationColors.Count());
                   EXPECT_EQ(colors->cmdBox[1]->text(), QStringLiteral("User Accessory"));
               });
    EXPECT_TRUE(ran);
}

// Follows one definition from the list of picture files to the drawn accessory. The number of
// definitions must stay at 10 although the same object is given a new picture twice.
TEST_F(LooksEditors, ImagesListsPicturesOnlyAndKeepsOneDefinitionPerType) {
    const QString folder = DefaultImagesFolder();
    // The capital extension shows that the listing does not depend on case. QFile::copy does not
    // overwrite, so the folder must not hold an X.ICO yet.
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("Pump.ico"), folder + QStringLiteral("X.ICO")));
    QFile text(folder + QStringLiteral("a.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    // Closed before the window opens, so the text file is complete in the folder when the pictures
    // are listed.
    text.close();

    main->Click(QStringLiteral("mnuImages"));
    frmImages* images = Shown<frmImages>();
    ASSERT_NE(images, nullptr);
    QStringList names;
    for (int i = 0; i < images->lstImgs->topLevelItemCount(); ++i)
        names << images->lstImgs->topLevelItem(i)->text(0) + '.' + images->lstImgs->topLevelItem(i)->text(1);
    EXPECT_TRUE(names.contains(QStringLiteral("X.ICO"))) << names.join(',').toStdString();
    // This searches the joined names, so a picture whose name ends in a small "a" would fail it
    // too.
    EXPECT_FALSE(names.join(',').contains(QStringLiteral("a."))) << names.join(',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Transducer.ICO")));
    EXPECT_EQ(images->lstDefs->topLevelItemCount(), 10);

    // Both columns must match exactly, including case. The extension column reads ICO even for
    // Pump.ico, which is why the lookups below use capitals.
    auto find = [](QTreeWidget* list, const QString& text0, const QString& text1) -> QTreeWidgetItem* {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == text0 && list->topLevelItem(i)->text(1) == text1)
                return list->topLevelItem(i);
        return nullptr;
    };
    QTreeWidgetItem* ultrasound = find(images->lstObjs, QStringLiteral("Accessory"), QStringLiteral("Ultrasound"));
    ASSERT_NE(ultrasound, nullptr);
    images->SelectObject(ultrasound);
    // Its definition and picture are selected with it.
    ASSERT_NE(images->lstDefs->currentItem(), nullptr);
    EXPECT_EQ(images->lstDefs->currentItem()->text(0), QStringLiteral("Transducer"));
    EXPECT_EQ(images->lstImgs->currentItem()->text(0), QStringLiteral("Transducer"));
    // X is added first and Pump second, so the final value shows that the later choice replaced
    // the earlier one.
    for (const char* picture : {"X", "Pump"}) {
        images->SelectImage(find(images->lstImgs, QString::fromLatin1(picture), QStringLiteral("ICO")));
        images->SelectObject(ultrasound);
        // Selecting the object also selects the picture of its present definition, so the wanted
        // picture is chosen again just before Add.
        images->lstImgs->setCurrentItem(find(images->lstImgs, QString::fromLatin1(picture), QStringLiteral("ICO")));
        images->cmdAdd->click();
    }
    int entries = 0;
    // Keys are compared without case, so a second entry that differs only in its capitals would be
    // counted as a duplicate.
    for (const auto& [key, entry] : gDefaultImages.Entries())
        if (key.compare(QStringLiteral("Ultrasound/Accessory"), Qt::CaseInsensitive) == 0) ++entries;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(gDefaultImages.Value(QStringLiteral("Ultrasound"), QStringLiteral("Accessory")), QStringLiteral("Pump.ico"));
    EXPECT_EQ(images->lstDefs->topLevelItemCount(), 10);
    images->close();

    // A new ultrasound takes the default picture, and the graphic draws it.
    ModelObject* tank = Position("2");
    std::unique_ptr<ModelObject> made = CreateObjectOfClass(QStringLiteral("Accessory"));
    made->SetTyp(QStringLiteral("Ultrasound"));
    ModelObject* added = AddObjectNode(tank, tvwChild, made, QString());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Image(), QStringLiteral("Pump.ico"));
    bool drawn = false;
    // The slash in the pattern makes the whole file name match, so a picture called OldPump.ico
    // would not pass.
    for (const DrawnShape& s : ShapesOf(*added))
        drawn = drawn || (s.kind == DrawnShape::Image && s.picture.endsWith(QStringLiteral("/Pump.ico")));
    EXPECT_TRUE(drawn);
}

TEST_F(LooksEditors, EveryShippedDefaultPictureLoads) {
    int count = 0;
    for (const auto& [key, entry] : gDefaultImages.Entries()) {
        const QString file = DefaultImagesFolder() + DefaultLookList::ValueOf(entry);
        SCOPED_TRACE(file.toStdString());
        QImageReader reader(file);
        const QImage image = reader.read();
        // A file that is missing or cannot be decoded gives a null image, and the reader supplies
        // the reason for the message.
        EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_GE(image.width(), 16);
        ++count;
    }
    // Guards the loop: with an empty table it would check nothing and still pass.
    EXPECT_EQ(count, 10);
}

} // namespace

namespace {

TEST_F(LooksEditors, WindowsKeepTheirSizesAndTheDividerIsStored) {
    main->Click(QStringLiteral("mnuColors"));
    frmColors* colors = Shown<frmColors>();
    ASSERT_NE(colors, nullptr);
    // 5000 / 15 is 333 pixels, below the 533 (8000 / 15) expected next, so the window has to widen
    // itself again.
    colors->resize(5000 / 15, 400); // 5000 twips
    QApplication::processEvents();
    EXPECT_EQ(colors->width(), 8000 / 15);
    colors->close();

    main->Click(QStringLiteral("mnuImages"));
    frmImages* images = Shown<frmImages>();
    ASSERT_NE(images, nullptr);
    images->resize(600, 500);
    QApplication::processEvents();
    // The divider works on the height below the menu bar. With 480 pixels left, for example, it is
    // dropped at 240 and stored as 50, a percentage.
    const int inner = images->height() - images->menuBar->sizeHint().height();
    images->DropDivider(inner / 2);
    EXPECT_EQ(GetSetting(QStringLiteral("Options"), QStringLiteral("Divisor Images")), QStringLiteral("50"));
    EXPECT_NEAR(images->lstObjs->height(), inner / 2, 1);
    // Emptied so that the message found next can only come from the sort command.
    product.prompter.shown.clear();
    images->mnuSort->trigger();
    EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Click on the column heading to sort!")));
    images->close();
}

} // namespace
