#pragma once
// Every user-visible text is looked up by phrase and page before display.

#include <QString>

namespace orbel {

inline const QString kPageProjectUI = QStringLiteral("Project UI");
inline const QString kPageMakeProgram = QStringLiteral("Make Program");
inline const QString kPageProjectHelp = QStringLiteral("Project Help");

// The phrase in the current language. For the page "Project UI" the text is trimmed first
// and numbers, times ("10:30", "10:30:15") and "-" pass unchanged; an empty translation
// gives the trimmed text. Other pages look the phrase up as it is. doNotAdd keeps a source
// run from adding an unknown phrase to the database. Without a translator the (trimmed)
// phrase is returned. Never throws.
QString Translate(const QString& phrase, const QString& page = kPageProjectUI, bool doNotAdd = false);
// Texts written into generated programs, and help titles: the phrase unchanged, no
// pass-through rule, and an empty translation stays empty.
QString TranslateMake(const QString& phrase, bool doNotAdd = false);
QString TranslateHelp(const QString& phrase, bool doNotAdd = false);
// Whether a text is the phrase itself or its translation in any language of the database
// (a name the program gave, in whichever language it was then).
bool IsTranslationOf(const QString& text, const QString& phrase);

class TranslatorPX;
inline TranslatorPX* gTranslator = nullptr;

} // namespace orbel
