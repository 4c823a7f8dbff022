/*
 * Keeps three per-user tables of default looks, for colours, activation colours and images, and
 * answers lookups by type and class. At start each table is merged from its stored and built-in
 * texts, written back and loaded into its list. Later edits change only the list in memory until
 * the matching save function writes it out. The second half deals with image files: it reduces a
 * chosen path to a bare name in the default images folder, copying the file there when it lies
 * elsewhere.
 */
#include "model/objects/DefaultLooks.h"

#include "model/objects/ModelHooks.h"
#include "model/objects/ModelObject.h"
#include "model/objects/ObjectKinds.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/Folders.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace orbel {

namespace {
const QString kSection = QStringLiteral("Global");
const QString kColorsKey = QStringLiteral("Default Colors");
const QString kActivationKey = QStringLiteral("Default Activation Colors");
const QString kImagesKey = QStringLiteral("Default Images");
const QChar kCR = QChar(13);

std::int32_t Rgb(int r, int g, int b) {
    // Red is the lowest byte: 200, 200, 200 gives 200 + 51200 + 13107200 = 13158600, the default
    // grey.
    return r + 256 * g + 65536 * b;
}

// The value must not hold a slash, because reading splits the entry at the first one.
QString Entry(const QString& value, const QString& typ, const QString& cls) {
    return value + '/' + typ + '/' + cls + kCR;
}

// The entries of a stored text: up to each CR; text after the last CR is not an entry.
QStringList EntriesOf(const QString& text) {
    // Splitting gives at least one part even for an empty text, so removing the last part is
    // always possible. An unset setting thus yields no entries.
    QStringList out = text.split(kCR);
    out.removeLast();
    return out;
}

// Built-in entries first fill a list; then the stored entries replace or extend it. The
// result keeps the stored order, followed by built-in keys the store did not have.
QString Merge(const QString& builtIn, const QString& stored) {
    // Stored entries go in first and AddEntry refuses a key that is taken, so the stored value
    // wins. A tombstone such as "/Pump/Accessory" takes its key in the same way and keeps the
    // built-in entry out.
    DefaultLookList merged;
    for (const QString& e : EntriesOf(stored))
        if (!e.isEmpty()) merged.AddEntry(e);
    for (const QString& e : EntriesOf(builtIn))
        merged.AddEntry(e);
    return merged.Text();
}

void LoadTable(DefaultLookList& list, const QString& key, const QString& builtIn, bool skipRobots) {
    list.Clear();
    QString text = Merge(builtIn, GetSetting(kSection, key));
    // The full merge is saved before the robot filter below, so entries ending in "Robot" are in
    // the saved text but not in the list.
    SaveSetting(kSection, key, text);
    for (const QString& e : EntriesOf(text)) {
        if (skipRobots && e.endsWith(QLatin1String("Robot"))) continue;
        list.AddEntry(e);
    }
}
} // namespace

// ---------------------------------------------------------------------------------------

QString DefaultLookList::KeyOf(const QString& entry) {
    // "Pump.ico/Pump/Accessory" gives the key "Pump/Accessory". An entry without a slash has an
    // empty key, and the whole text is its value.
    int i = entry.indexOf('/');
    return i < 0 ? QString() : entry.mid(i + 1);
}

QString DefaultLookList::ValueOf(const QString& entry) {
    int i = entry.indexOf('/');
    return i < 0 ? entry : entry.left(i);
}

int DefaultLookList::IndexOf(const QString& key) const {
    for (int i = 0; i < Count(); ++i)
        if (entries_[static_cast<std::size_t>(i)].first.compare(key, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool DefaultLookList::AddEntry(const QString& entry) {
    QString key = KeyOf(entry);
    // The first entry of a key stays; the merge relies on this.
    if (IndexOf(key) >= 0) return false;
    entries_.push_back({key, entry});
    return true;
}

std::optional<QString> DefaultLookList::Value(const QString& typ, const QString& className) const {
    int i = IndexOf(typ + '/' + className);
    if (i < 0) return std::nullopt;
    QString v = ValueOf(entries_[static_cast<std::size_t>(i)].second);
    // An empty value is a tombstone and is answered like a missing entry, so callers fall back in
    // the same way.
    if (v.isEmpty()) return std::nullopt;
    return v;
}

void DefaultLookList::Set(const QString& typ, const QString& className, const QString& value) {
    QString key = typ + '/' + className;
    QString entry = value + '/' + key;
    // An existing entry is replaced where it stands, which keeps the order of the stored text.
    int i = IndexOf(key);
    if (i < 0)
        entries_.push_back({key, entry});
    else
        entries_[static_cast<std::size_t>(i)].second = entry;
}

void DefaultLookList::Remove(const QString& typ, const QString& className) {
    // A key that was not in the list gets a tombstone as well.
    Set(typ, className, QString());
}

QString DefaultLookList::Text() const {
    QString out;
    // Tombstones are written too; without them the next merge would bring the built-in entries
    // back.
    for (const auto& [key, entry] : entries_)
        out += entry + kCR;
    return out;
}

// ---------------------------------------------------------------------------------------

QString ColorText(std::int32_t color) {
    return QStringLiteral("%1").arg(color, 9, 10, QChar('0'));
}

QString BuiltInDefaultColors() {
    const std::int32_t grey = kDefaultGrey;
    const std::int32_t red = Rgb(255, 0, 0);
    // Exceptions to grey, keyed like the entries. A key has an effect only if its type is among
    // those listed for its class below.
    const std::vector<std::pair<QString, std::int32_t>> special{
        {QStringLiteral("Door/Accessory"), red},
        {QStringLiteral("Lid/Accessory"), red},
        {QStringLiteral("Internal Lid/Accessory"), red},
        {QStringLiteral("Vertical Door before/Accessory"), red},
        {QStringLiteral("Vertical Door after/Accessory"), red},
        {QStringLiteral("Electrovalve/Accessory"), red},
        {QStringLiteral("City Water/Liquid"), Rgb(150, 150, 255)},
        {QStringLiteral("Demineralized Water/Liquid"), Rgb(200, 200, 255)},
        {QStringLiteral("Ultrapure Water/Liquid"), Rgb(230, 230, 255)},
        {QStringLiteral("Alcaline Detergent/Liquid"), Rgb(255, 150, 150)},
        {QStringLiteral("Neutral Detergent/Liquid"), Rgb(150, 255, 255)},
        {QStringLiteral("Acid Detergent/Liquid"), Rgb(255, 255, 150)},
        {QStringLiteral("Acid/Liquid"), Rgb(50, 150, 255)},
        {QStringLiteral("Dewatering/Liquid"), Rgb(230, 180, 100)},
        {QStringLiteral("Organic Solvent/Liquid"), Rgb(150, 255, 150)},
        {QStringLiteral("Emulsion of o-w/Liquid"), Rgb(230, 230, 180)},
        {QStringLiteral("Dip Coating Varnish/Liquid"), Rgb(240, 200, 240)},
        {QStringLiteral("Corrosion Inhibitor/Liquid"), Rgb(255, 240, 240)},
        {QStringLiteral("User Defined Liquid/Liquid"), Rgb(240, 240, 240)},
    };
    QString out;
    for (const QString& cls :
         {QStringLiteral("Position"), QStringLiteral("Control Panel"), QStringLiteral("Accessory"),
          QStringLiteral("Liquid"), QStringLiteral("User Object")}) {
        // User Object has no list of types here; the class name serves as its one type, giving the
        // key "User Object/User Object".
        QStringList types = cls == QLatin1String("User Object") ? QStringList{cls} : ObjectKindTypes(cls);
        for (const QString& t : types) {
            std::int32_t c = grey;
            for (const auto& [key, color] : special)
                if (key == t + '/' + cls) c = color;
            out += Entry(ColorText(c), t, cls);
        }
    }
    return out;
}

QString BuiltInDefaultActivationColors() {
    QString out;
    // Infrared gets red, written "000000255"; the other accessory types get green, "000065280".
    for (const QString& t : ObjectKindTypes(QStringLiteral("Accessory")))
        out += Entry(ColorText(t == QLatin1String("Infrared") ? Rgb(255, 0, 0) : Rgb(0, 255, 0)), t,
                     QStringLiteral("Accessory"));
    return out;
}

QString BuiltInDefaultImages() {
    // Each row holds the key first and the file second; the loop below swaps them into entry
    // order, as in "IR.gif/Infrared/Accessory".
    const char* rows[][2] = {
        {"Infrared/Accessory", "IR.gif"},
        {"Conveyor Motor/Accessory", "Blue Motor.ico"},
        {"Ultrasound/Accessory", "Transducer.ico"},
        {"Chain Motor/Accessory", "Chain Motor.ico"},
        {"Cabinet/Control Panel", "Control Panel.jpg"},
        {"Pump/Accessory", "Pump.ico"},
        {"Electrovalve/Accessory", "Electrovalve.ico"},
        {"Spray Ramp/Accessory", "Spray Ramp.gif"},
        {"Skim Ramp/Accessory", "SkimRamp.gif"},
        {"Agitation/Accessory", "Agitation.ico"},
    };
    QString out;
    for (const auto& r : rows)
        out += QString::fromLatin1(r[1]) + '/' + QString::fromLatin1(r[0]) + kCR;
    return out;
}

void DefaultColors() {
    // The true leaves robot colours out of the list; the other two tables load all their entries.
    LoadTable(gDefaultColors, kColorsKey, BuiltInDefaultColors(), true);
}
void DefaultActivationColors() {
    LoadTable(gDefaultActivationColors, kActivationKey, BuiltInDefaultActivationColors(), false);
}
void DefaultImages() {
    LoadTable(gDefaultImages, kImagesKey, BuiltInDefaultImages(), false);
    SaveSetting(kSection, QStringLiteral("Initialized Images"), QStringLiteral("1"));
}

void SaveDefaultColors() {
    SaveSetting(kSection, kColorsKey, gDefaultColors.Text());
}
void SaveDefaultActivationColors() {
    SaveSetting(kSection, kActivationKey, gDefaultActivationColors.Text());
}
void SaveDefaultImages() {
    SaveSetting(kSection, kImagesKey, gDefaultImages.Text());
}

std::int32_t DefaultColorOf(const QString& className, const QString& typ) {
    auto v = gDefaultColors.Value(typ, className);
    if (!v) return kDefaultGrey;
    bool ok = false;
    // The text is read in base ten, so the leading zeros of "000000255" do no harm. Text that is
    // not a number gives grey.
    int c = v->toInt(&ok);
    return ok ? c : kDefaultGrey;
}

std::optional<std::int32_t> ActivationColorOf(const QString& className, const QString& typ) {
    auto v = gDefaultActivationColors.Value(typ, className);
    if (!v) return std::nullopt;
    // Text that is not a number gives 0 here, not nullopt.
    return v->toInt();
}

void SetDefaultImage(ModelObject* object) {
    if (!object) return;
    if (auto v = gDefaultImages.Value(object->Typ(), object->ClassName())) object->SetImage(*v);
}

QString DefaultImagesFolder() {
    return InstallationPath() + QStringLiteral("/Images/");
}

QString ImageNameInDefaultFolder(const QString& given) {
    // Only text with a forward slash that names an existing file counts as a path; a bare name
    // passes through even if a file of that name exists.
    if (given.isEmpty() || !given.contains('/') || !QFileInfo::exists(given)) return given;
    const QString folder = DefaultImagesFolder();
    const QString dir = QFileInfo(given).absolutePath() + '/';
    // The folder is compared in its absolute form and as written, so either spelling spares a file
    // already in the folder from being copied.
    if (dir.compare(QFileInfo(folder).absoluteFilePath() + '/', Qt::CaseInsensitive) == 0 ||
        dir.compare(folder, Qt::CaseInsensitive) == 0)
        return QFileInfo(given).fileName();
    return CopyImageToDefaultPath(folder, given);
}

bool DefaultImageLoads(const QString& name) {
    if (name.isEmpty()) return false;
    QImageReader reader(DefaultImagesFolder() + name);
    // This asks whether the format is known and the data looks valid; the picture is not decoded
    // in full.
    return reader.canRead();
}

QString CopyImageToDefaultPath(const QString& folder, const QString& source) {
    const QString name = QFileInfo(source).fileName();
    const QString target = folder + name;
    bool copied = false;
    // When the source already is the target, nothing is removed or copied; the removal below would
    // delete the only copy.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) {
        copied = QFileInfo::exists(target);
    } else {
        QDir().mkpath(folder);
        // QFile::copy does not overwrite, so a file of the same name has to go first.
        if (QFileInfo::exists(target)) QFile::remove(target);
        copied = QFile::copy(source, target);
    }
    if (!copied) {
        MsgBox(QStringLiteral("The image could not be copied to the default path:\r\n") + folder + name,
               MsgButtons::OK, MsgIcon::Exclamation, name);
        // The empty name reaches the image setter through ImageNameInDefaultFolder, so a failed
        // copy leaves no path behind.
        return {};
    }
    // The tree picture is named without its last suffix: "Blue Motor.ico" becomes "Blue Motor".
    // Without a connected hook this step is left out.
    if (gModelHooks().addTreeImage)
        gModelHooks().addTreeImage(QFileInfo(name).completeBaseName(), target,
                                   QStringLiteral("Symbol for Graphical Interface"));
    MsgBox(QStringLiteral("A copy of the image was placed in the default path:\r\n") + folder + name,
           MsgButtons::OK, MsgIcon::Information, name);
    return name;
}

QString ChooseImageFile(const QString& title, const QString& path, int& filterIndex) {
    FileDialogRequest r;
    r.mode = FileDialogMode::Open;
    r.title = title;
    r.filter = QStringLiteral("*.jpg (JPEG)|*.jpg|*.gif (GIF)|*.gif|*.bmp (Bitmap)|*.bmp|*.* ") +
               Translate(QStringLiteral("All Files")) + QStringLiteral("|*.*");
    // Filters count from 1, so 4 is the all-files entry after JPEG, GIF and bitmap.
    r.filterIndex = 4;
    QString p = path.isEmpty() ? InstallationPath() + QStringLiteral("/Installation Images") : path;
    QFileInfo info(p);
    // A dot in the last part of the path marks a file: "pics/a.gif" opens in "pics" with "a.gif"
    // filled in. Without a dot the whole path is taken as the folder.
    if (info.fileName().contains('.')) {
        r.fileName = info.fileName();
        r.initialDir = info.path();
    } else {
        r.initialDir = p;
    }
    QString chosen = gPrompter().FileDialog(r);
    // Copied on cancel too, so the caller's value is overwritten in either case.
    filterIndex = r.filterIndex;
    return chosen;
}

} // namespace orbel
