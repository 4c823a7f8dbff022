#pragma once
// Every user-visible text is looked up by phrase and page before display.

#include <QString>

namespace orbel {

inline const QString kPageProjectUI = QStringLiteral("Project UI");
inline const QString kPageMakeProgram = QStringLiteral("Make Program");
inline const QString kPageProjectHelp = QStringLiteral("Project Help");

// The phrase in the current language; the phrase itself when no translator is set up.
QString Translate(const QString& phrase, const QString& page = kPageProjectUI);

class TranslatorPX;
inline TranslatorPX* gTranslator = nullptr;

} // namespace orbel
