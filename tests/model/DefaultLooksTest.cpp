/*
 * Checks the default images, colours and activation colours, which are kept as text lists in the
 * settings store and loaded into tables keyed by type and class. Loading fills an empty store from
 * built-in values and merges a stored list with them; saving writes the table back to the store.
 * The tests therefore compare both sides, the text from GetSetting and the answers of the lookup
 * functions. The last test covers the file dialog used to pick an image.
 */
#include "ModelFixture.h"
#include "model/objects/DefaultLooks.h"
#include "platform/SettingsStore.h"
#include "shell/Folders.h"

using namespace orbel;
using orbel::test::ModelTest;

namespace {

const QString kGlobal = QStringLiteral("Global");
// Ends an entry of the form value/type/class in the stored lists, so counting these characters
// counts the entries.
const QChar kCR(13);

// An object whose image setter records the name.
struct Probe : ModelObject {
    // The image starts as "unchanged", which lets a test tell that SetDefaultImage left the object
    // alone from a case where it set an empty name.
    Probe(const QString& cls, const QString& typ) : ModelObject(cls) { StoreTyp(typ); }
    QString Image() const override { return image; }
    void SetImage(const QString& name) override { image = name; }
    QString image = QStringLiteral("unchanged");
};

class DefaultLooksTest : public ModelTest {
protected:
    // Loads the three tables from whatever the store holds at that moment. Calling it again later
    // in a test stands for the next program start.
    static void LoadAll() {
        DefaultImages();
        DefaultColors();
        DefaultActivationColors();
    }
    // Text after the last carriage return is not counted, so a list without a final terminator
    // would come out one short.
    static int Entries(const QString& key) { return static_cast<int>(GetSetting(kGlobal, key).count(kCR)); }
};

TEST_F(DefaultLooksTest, EmptyStoreGetsTheBuiltInTablesAndReadsThemBack) {
    LoadAll();
    EXPECT_EQ(Entries(QStringLiteral("Default Colors")), 44);
    EXPECT_EQ(Entries(QStringLiteral("Default Activation Colors")), 18);
    EXPECT_EQ(Entries(QStringLiteral("Default Images")), 10);
    EXPECT_EQ(GetSetting(kGlobal, QStringLiteral("Initialized Images")), QStringLiteral("1"));
    EXPECT_TRUE(GetSetting(kGlobal, QStringLiteral("Default Colors"))
                    .startsWith(QStringLiteral("013158600/Loading/Position") + kCR));
    EXPECT_TRUE(GetSetting(kGlobal, QStringLiteral("Default Colors"))
                    .contains(QStringLiteral("000000255/Door/Accessory")));
    EXPECT_EQ(gDefaultColors.Count(), 44);

    // An object without its own colour still gets an answer, kDefaultGrey, even for a type that
    // does not exist. An activation colour has no such fallback: std::nullopt means there is none.
    struct Case {
        const char* cls;
        const char* typ;
        std::int32_t color;
        std::optional<std::int32_t> activation;
    } cases[] = {
        {"Accessory", "Door", 255, 65280},
        {"Accessory", "Infrared", kDefaultGrey, 255},
        {"Accessory", "Pump", kDefaultGrey, 65280},
        {"Accessory", "activator", kDefaultGrey, 65280}, // keys ignore case
        {"Liquid", "Acid", 16750130, std::nullopt},
        {"Liquid", "Emulsion of o-w", 11855590, std::nullopt},
        {"Position", "Tank", kDefaultGrey, std::nullopt},
        {"Robot", "R100", kDefaultGrey, std::nullopt},
        {"Position", "Nothing such", kDefaultGrey, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "/" + c.typ);
        EXPECT_EQ(DefaultColorOf(QString::fromLatin1(c.cls), QString::fromLatin1(c.typ)), c.color);
        EXPECT_EQ(ActivationColorOf(QString::fromLatin1(c.cls), QString::fromLatin1(c.typ)), c.activation);
    }

    Probe pump(QStringLiteral("Accessory"), QStringLiteral("Pump"));
    SetDefaultImage(&pump);
    EXPECT_EQ(pump.image, QStringLiteral("Pump.ico"));
    Probe tank(QStringLiteral("Position"), QStringLiteral("Tank"));
    SetDefaultImage(&tank);
    EXPECT_EQ(tank.image, QStringLiteral("unchanged"));
}

// For a key that occurs twice the first entry wins: "Tank" keeps 65280 and the later "tank" with 2
// is dropped, as keys ignore case. The text "trailing" has no separators and yields no entry.
TEST_F(DefaultLooksTest, StoredListsAreMergedKeyByKey) {
    // A user list with one changed colour, fewer entries than built in, a robot entry and a
    // duplicate key.
    SaveSetting(kGlobal, QStringLiteral("Default Colors"),
                QStringLiteral("000065280/Tank/Position") + kCR + QStringLiteral("000000001/R100/Robot") +
                    kCR + QStringLiteral("000000002/tank/Position") + kCR + QStringLiteral("trailing"));
    LoadAll();
    EXPECT_EQ(DefaultColorOf(QStringLiteral("Position"), QStringLiteral("Tank")), 65280)
        << "the user's colour stays";
    EXPECT_EQ(DefaultColorOf(QStringLiteral("Accessory"), QStringLiteral("Lid")), 255)
        << "missing keys come in";
    EXPECT_EQ(DefaultColorOf(QStringLiteral("Robot"), QStringLiteral("R100")), kDefaultGrey);
    EXPECT_EQ(gDefaultColors.Count(), 44) << "robot entry not loaded";
    const QString stored = GetSetting(kGlobal, QStringLiteral("Default Colors"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("000065280/Tank/Position") + kCR));
    // The 45 is made of the 44 entries in the table plus the robot entry, which is only in the
    // text.
    EXPECT_EQ(stored.count(kCR), 45) << "the robot entry stays in the store until the next save";
    // Saving rebuilds the text from gDefaultColors, which never took in the robot entry, so that
    // entry disappears from the store here.
    SaveDefaultColors();
    EXPECT_FALSE(GetSetting(kGlobal, QStringLiteral("Default Colors")).contains(QStringLiteral("Robot")));

    // Removing one default image keeps the others and stays removed after the next start.
    gDefaultImages.Remove(QStringLiteral("Pump"), QStringLiteral("Accessory"));
    gDefaultImages.Set(QStringLiteral("Lamp"), QStringLiteral("Accessory"), QStringLiteral("Lamp.ico"));
    SaveDefaultImages();
    // Images behave differently from colours on reloading: a missing colour key is filled in from
    // the built-in table, but a removed image must not come back.
    LoadAll();
    EXPECT_FALSE(gDefaultImages.Value(QStringLiteral("Pump"), QStringLiteral("Accessory")));
    EXPECT_EQ(gDefaultImages.Value(QStringLiteral("Agitation"), QStringLiteral("Accessory")),
              QStringLiteral("Agitation.ico"));
    EXPECT_EQ(gDefaultImages.Value(QStringLiteral("Lamp"), QStringLiteral("Accessory")),
              QStringLiteral("Lamp.ico"));
    Probe pump(QStringLiteral("Accessory"), QStringLiteral("Pump"));
    SetDefaultImage(&pump);
    EXPECT_EQ(pump.image, QStringLiteral("unchanged"));
}

// The path is split into a start folder and a file name, and the request carries filter index 4
// for the .ico file although filter was passed in as 1. An empty path falls back to the
// Installation Images folder with no file name. The second call has no answer queued and returns
// an empty string, the same as a cancelled dialog.
TEST_F(DefaultLooksTest, ImageFileDialogStartsWhereThePathPoints) {
    int filter = 1;
    product.prompter.AnswerFile(QStringLiteral("/x/y.jpg"));
    EXPECT_EQ(
        ChooseImageFile(QStringLiteral("Pick"), DefaultImagesFolder() + QStringLiteral("Pump.ico"), filter),
        QStringLiteral("/x/y.jpg"));
    ASSERT_EQ(product.prompter.fileRequests.size(), 1u);
    const FileDialogRequest& r = product.prompter.fileRequests[0];
    EXPECT_EQ(r.fileName, QStringLiteral("Pump.ico"));
    // The requested folder comes without a final slash, while DefaultImagesFolder() ends in one.
    EXPECT_EQ(r.initialDir + '/', DefaultImagesFolder());
    EXPECT_EQ(r.filterIndex, 4);
    EXPECT_EQ(ChooseImageFile(QStringLiteral("Pick"), QString(), filter), QString());
    EXPECT_EQ(product.prompter.fileRequests[1].initialDir,
              InstallationPath() + QStringLiteral("/Installation Images"));
    EXPECT_TRUE(product.prompter.fileRequests[1].fileName.isEmpty());
}

} // namespace
