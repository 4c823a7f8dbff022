#pragma once
// The translation service: phrases are looked up by their English original and a page
// ("Project UI", "Make Program", "Project Help") in the translation database's table
// "Translations"; table "Languages" lists the languages. In a source run the database is
// writable and phrases not yet in it are added for the translators; in a delivered run it
// is opened read-only and never written.

#include "platform/Database.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace orbel {

class TranslatorPX {
public:
    TranslatorPX();
    ~TranslatorPX();

    QString ClassName() const { return QStringLiteral("TranslatorPX"); }

    // The database path; when none was set, "Translat.mdb" in the program's folder.
    QString Path();
    // Opens the database at the path (made empty when missing).
    void SetPath(const QString& path);

    Database* db() const { return db_.get(); }
    // Whether the database holds the table "Translations".
    bool HasTranslations() const { return hasTable_; }

    // The languages in table order; empty when no database is open or the table is empty.
    QStringList Languages() const;

    QString CurrentLanguage();
    void SetCurrentLanguage(const QString& language);
    QString DefaultLanguage();
    void SetDefaultLanguage(const QString& language);

    // The phrase in the current language for the page. Never throws.
    QString Translation(const QString& phrase, const QString& source, bool doNotAdd = false);
    // The phrase's texts in every language of the database (empty ones left out). Never throws.
    QStringList Translations(const QString& phrase) const;

    // Phrases added in this run.
    int AddedCount() const { return added_; }
    // Phrases looked up in a language other than English that the database does not
    // translate (no row, or an empty field), in the order first asked; for the translators.
    // Help titles are left out: the help stays English where no translated page exists.
    const QStringList& Untranslated() const { return untranslated_; }
    void ClearUntranslated() { untranslated_.clear(); }

private:
    void AddPhrase(const QString& phrase, const QString& source);

    QString path_;
    std::unique_ptr<Database> db_;
    bool hasTable_ = false;
    bool writable_ = false;
    QString current_ = QStringLiteral("English");
    QString default_ = QStringLiteral("English");
    int added_ = 0;
    QStringList untranslated_;
    void NoteUntranslated(const QString& phrase, const QString& source);
};

// The English name of a language name ("Italiano" gives "Italian"); others unchanged.
QString LanguageEnglishName(const QString& name);

// The fixed parts of a translated text: the number, time and "-" pass-through rule.
bool PassesUntranslated(const QString& trimmed);

} // namespace orbel
