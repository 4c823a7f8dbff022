/*
 * Answers phrase lookups from a translation database, falling back to the phrase itself when there
 * is no database, table, row or column for the language. SetPath comes first: it opens the
 * database and settles whether this run may write to it. Translation then reads the row of the
 * original text, takes the column named after the current language, and hands misses to
 * NoteUntranslated and, in a writable run, to AddPhrase. A DatabaseError is written to stderr and
 * turned into a fallback result.
 */
#include "shell/TranslatorPX.h"

#include "platform/Prompter.h"
#include "shell/Folders.h"
#include "shell/QtTranslations.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cstdio>

namespace orbel {

namespace {
const QString kTranslations = QStringLiteral("Translations");
// The lowest rowid wins when the same original stands in the table twice, so repeated lookups
// agree.
const QString kLookup = QStringLiteral("SELECT * FROM Translations WHERE Original = ? ORDER BY rowid LIMIT 1");
// Lookups and added rows use the same cut, so two phrases that differ only after 255 characters
// share one row.
constexpr int kMaxPhrase = 255;
constexpr int kAnnouncedAdditions = 4; // the first additions of a run are shown

void Warn(const char* what, const std::exception& e) {
    std::fprintf(stderr, "translation: %s: %s\n", what, e.what());
}
} // namespace

TranslatorPX::TranslatorPX() = default;
TranslatorPX::~TranslatorPX() = default;

QString TranslatorPX::Path() {
    // Only the name is filled in here; the database stays closed until SetPath is called.
    if (path_.isEmpty())
        path_ = QFileInfo(ProgramFilePath()).absolutePath() + QStringLiteral("/Translat.mdb");
    return path_;
}

void TranslatorPX::SetPath(const QString& path) {
    path_ = path;
    // The old state is dropped before the new open, so a failed open leaves no database and
    // Translation answers with its key.
    db_.reset();
    hasTable_ = false;
    writable_ = gTrapErrors == kFalse; // a source run collects new phrases
    try {
        OpenOptions o;
        o.readOnly = !writable_;
        if (!QFileInfo::exists(path)) {
            // The program never makes the tables: an empty database answers every phrase
            // with itself.
            OpenOptions make;
            make.create = true;
            // The handle is dropped at once. The file is then opened again below in the mode of
            // this run, as a read-only open could not have made it.
            Database::Open(path, {}, make);
        }
        // Adds the owner's write permission before the open and keeps the other permissions as
        // they are.
        if (writable_) QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner);
        db_ = Database::Open(path, {}, o);
        hasTable_ = db_->TableExists(kTranslations);
    } catch (const DatabaseError& e) {
        Warn("open", e);
        db_.reset();
    }
}

QStringList TranslatorPX::Languages() const {
    QStringList out;
    if (!db_) return out;
    try {
        db_->Query(QStringLiteral("SELECT language FROM Languages ORDER BY rowid"), {},
                   [&](const Statement& st) { out << st.Value(0).toString(); });
    } catch (const DatabaseError& e) {
        Warn("languages", e);
    }
    return out;
}

QString TranslatorPX::CurrentLanguage() {
    if (current_.isEmpty()) current_ = DefaultLanguage();
    // "Original" is the column kLookup searches by, not a translation, so choosing it reads the
    // "English" column instead.
    if (current_ == QLatin1String("Original")) current_ = QStringLiteral("English");
    return current_;
}

void TranslatorPX::SetCurrentLanguage(const QString& language) {
    if (language.isEmpty()) return;
    // Without an open database Languages() is empty and every name ends as the default language,
    // so SetPath has to run before this.
    current_ = Languages().contains(language) ? language : DefaultLanguage();
    // Qt's own buttons and dialogs follow at each change.
    LoadQtTranslations(CurrentLanguage());
}

QString TranslatorPX::DefaultLanguage() {
    if (default_.isEmpty()) {
        const QStringList langs = Languages();
        if (!langs.isEmpty()) default_ = langs.size() > 1 ? langs[1] : langs[0];
    }
    return default_;
}

void TranslatorPX::SetDefaultLanguage(const QString& language) {
    // A name not in the table is ignored and the former default stays, which also happens while no
    // database is open.
    if (language.isEmpty() || !Languages().contains(language)) return;
    default_ = language;
}

QString TranslatorPX::Translation(const QString& phrase, const QString& source, bool doNotAdd) {
    if (phrase.isEmpty()) return {};
    // The key is also the fallback result: an unknown phrase Press "OK" comes back as Press 'OK',
    // and a long one comes back cut to 255 characters.
    QString key = phrase.left(kMaxPhrase);
    key.replace('"', '\'');
    if (!db_ || !hasTable_) return key;
    try {
        // Asked for at every tick of a running line (a count-down's caption, an instrument's
        // value): the database keeps the statement prepared between lookups.
        const QString lang = CurrentLanguage();
        // Two flags keep the cases apart: no row means the phrase is unknown and may be added,
        // while a row without the language's column just gives the key back.
        bool found = false;
        bool hasField = false;
        QVariant v;
        db_->Query(kLookup, {key}, [&](const Statement& st) {
            found = true;
            hasField = st.HasField(lang);
            if (hasField) v = st.Value(lang);
        });
        if (found) {
            if (!hasField) return key;
            // Null and empty are both noted as untranslated, but only null gives the key. An empty
            // text is returned empty, leaving the choice of a substitute to the caller.
            if (v.isNull() || v.toString().isEmpty()) NoteUntranslated(key, source);
            return v.isNull() ? key : v.toString();
        }
        NoteUntranslated(key, source);
        // doNotAdd prevents only the new row; the phrase has already been noted as untranslated.
        if (writable_ && gTrapErrors == kFalse && !doNotAdd) AddPhrase(key, source);
    } catch (const DatabaseError& e) {
        Warn("lookup", e);
    }
    return key;
}

QStringList TranslatorPX::Translations(const QString& phrase) const {
    QStringList out;
    if (!db_ || !hasTable_ || phrase.isEmpty()) return out;
    try {
        const QStringList languages = Languages();
        db_->Query(kLookup, {phrase.left(kMaxPhrase)}, [&](const Statement& st) {
            for (const QString& language : languages)
                if (st.HasField(language))
                    if (const QString text = st.Value(language).toString(); !text.isEmpty()) out << text;
        });
    } catch (const DatabaseError& e) {
        Warn("lookup", e);
    }
    return out;
}

void TranslatorPX::NoteUntranslated(const QString& phrase, const QString& source) {
    // Help titles follow the help pages, which stay English where no translated page exists.
    if (source == kPageProjectHelp) return;
    // The list is searched before each append, so a phrase asked for many times appears once, at
    // its first place.
    if (CurrentLanguage() == QLatin1String("English") || untranslated_.contains(phrase)) return;
    untranslated_ << phrase;
}

void TranslatorPX::AddPhrase(const QString& phrase, const QString& source) {
    ++added_;
    // The fifth and later additions are made without a message box, so a run that meets many new
    // phrases is not stopped at each one.
    if (added_ <= kAnnouncedAdditions)
        MsgBox(phrase, MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Project - Adding Phrase Translation"));
    Row row{{QStringLiteral("Original"), phrase},
            {QStringLiteral("Size"), phrase.size()},
            {QStringLiteral("Source"), source},
            {QStringLiteral("Page"), QString()}};
    // With the field filled, a later English lookup finds a text and not a null. The other
    // languages' columns are left out of the row and stay open for translation.
    if (db_->FieldExists(kTranslations, QStringLiteral("English")))
        row.emplace_back(QStringLiteral("English"), phrase);
    db_->OpenTable(kTranslations).Add(row);
}

QString LanguageEnglishName(const QString& name) {
    static const std::pair<const char*, const char*> names[] = {{"Svenska", "Swedish"},
                                                                {"Deutsch", "German"},
                                                                {"Italiano", "Italian"},
                                                                {"Español", "Spanish"},
                                                                {"Français", "French"}};
    // The comparison is exact, so "deutsch" comes back unchanged.
    for (const auto& [own, english] : names)
        if (name == QString::fromUtf8(own)) return QString::fromUtf8(english);
    return name;
}

bool PassesUntranslated(const QString& t) {
    if (t == QLatin1String("-")) return true;
    // Both parts need two digits: "10:30" passes and "9:30" does not. The range is not checked, so
    // "99:99" passes too.
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d(:\\d\\d)?$"));
    if (time.match(t).hasMatch()) return true;
    // Numbers as the classic numeric test reads them: sign, digits with group commas,
    // a decimal point, an exponent; and "&H" hexadecimal.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d[\\d,]*\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?$|^&[hH][0-9a-fA-F]+$"));
    // "1,000.5", "-3E+4", ".5" and "&H1F" pass; "1.2.3", "5 mm" and an empty text do not.
    // Surrounding blanks make a number fail, so the text must be trimmed first.
    return number.match(t).hasMatch();
}

} // namespace orbel
