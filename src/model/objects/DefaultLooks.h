#pragma once
// Default looks of objects, per user: fill colour, activation colour (accessories while on)
// and picture, keyed "Type/Class" (case-insensitive). Each entry is "value/Type/Class". The
// lists are kept in the settings store, section "Global", as entries each closed by CR.
//
// The stored lists are merged with the built-in ones key by key: a stored entry wins, a
// built-in key missing from the store is added, so one changed colour or one removed image
// never resets the rest. A removed entry is kept as an entry with an empty value (a
// tombstone), so that the built-in entry does not come back at the next start.

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace orbel {

class ModelObject;

class DefaultLookList {
public:
    void Clear() { entries_.clear(); }
    // Adds an entry "value/Type/Class" under its key; false when the key is taken.
    bool AddEntry(const QString& entry);
    // The value under Type/Class; nullopt when missing or removed.
    std::optional<QString> Value(const QString& typ, const QString& className) const;
    // Sets (or adds) the value of Type/Class.
    void Set(const QString& typ, const QString& className, const QString& value);
    // Removes the value of Type/Class, keeping a tombstone.
    void Remove(const QString& typ, const QString& className);
    // The stored form: every entry followed by CR.
    QString Text() const;
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::vector<std::pair<QString, QString>>& Entries() const { return entries_; } // key, entry

    static QString KeyOf(const QString& entry);   // everything after the first "/"
    static QString ValueOf(const QString& entry); // everything before the first "/"

private:
    int IndexOf(const QString& key) const;
    std::vector<std::pair<QString, QString>> entries_;
};

inline DefaultLookList gDefaultColors;
inline DefaultLookList gDefaultActivationColors;
inline DefaultLookList gDefaultImages;

// The built-in texts (entries each closed by CR).
QString BuiltInDefaultColors();
QString BuiltInDefaultActivationColors();
QString BuiltInDefaultImages();

// Load one table at start: built-in merged with the stored text, written back, list filled.
void DefaultColors();
void DefaultActivationColors();
void DefaultImages(); // also writes "Initialized Images" = "1"
// Write a table to the store.
void SaveDefaultColors();
void SaveDefaultActivationColors();
void SaveDefaultImages();

// Nine decimal digits of a colour integer ("013158600").
QString ColorText(std::int32_t color);
constexpr std::int32_t kDefaultGrey = 13158600; // red 200, green 200, blue 200

// Default colour of a class and type; grey when there is no entry.
std::int32_t DefaultColorOf(const QString& className, const QString& typ);
// Activation colour; nullopt when there is no entry (a caller taking a number uses 0).
std::optional<std::int32_t> ActivationColorOf(const QString& className, const QString& typ);
// Sets the object's Image to its default picture when the list has one; else nothing.
void SetDefaultImage(ModelObject* object);

// The default images folder: the installation folder followed by "/Images/".
QString DefaultImagesFolder();
// The name an image setter keeps: a path of an existing file becomes its bare file name when it
// lies in the default images folder (folders compared without case), else the name under
// which CopyImageToDefaultPath copied it there ("" after a failed copy); any other text is
// returned as given.
QString ImageNameInDefaultFolder(const QString& given);
// Whether the file of that name in the default images folder is a picture that loads.
bool DefaultImageLoads(const QString& name);
// Copies source into folder (closing "/"); the file name, or "" after a failed copy (warned).
QString CopyImageToDefaultPath(const QString& folder, const QString& source);
// Open dialog for one image; "" on cancel. filterIndex receives the filter the user ended with.
QString ChooseImageFile(const QString& title, const QString& path, int& filterIndex);

} // namespace orbel
