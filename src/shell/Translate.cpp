/*
 * Passes phrases to the global translator and returns them unchanged while there is none. Only
 * phrases of the user-interface page are trimmed and filtered first; those of other pages go
 * straight to Lookup.
 */
#include "shell/Translate.h"

#include "shell/TranslatorPX.h"

namespace orbel {

namespace {
QString Lookup(const QString& phrase, const QString& page, bool doNotAdd) {
    return gTranslator ? gTranslator->Translation(phrase, page, doNotAdd) : phrase;
}
} // namespace

QString Translate(const QString& phrase, const QString& page, bool doNotAdd) {
    if (page != kPageProjectUI) return Lookup(phrase, page, doNotAdd);
    const QString text = phrase.trimmed();
    if (PassesUntranslated(text)) return text;
    const QString result = Lookup(text, page, doNotAdd);
    // An empty translation falls back to the trimmed phrase, so a caption does not vanish.
    return result.isEmpty() ? text : result;
}

QString TranslateMake(const QString& phrase, bool doNotAdd) {
    return Lookup(phrase, kPageMakeProgram, doNotAdd);
}
QString TranslateHelp(const QString& phrase, bool doNotAdd) {
    return Lookup(phrase, kPageProjectHelp, doNotAdd);
}

bool IsTranslationOf(const QString& text, const QString& phrase) {
    // The phrase itself counts as its own translation, even without a translator.
    if (text == phrase) return true;
    return gTranslator && gTranslator->Translations(phrase).contains(text);
}

} // namespace orbel
