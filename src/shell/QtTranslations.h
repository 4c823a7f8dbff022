#pragma once
// Qt's own texts (the buttons of its message boxes, its file dialogs) in the program's
// language: Qt's translations of that language, where the system has them installed (Debian's
// qt6-translations-l10n, which scripts/setup installs), replace the ones loaded before.

#include <QString>

namespace orbel {

// Loads Qt's translations for a language of the program ("Italiano", "Deutsch"; an English
// name such as "German" too). English, or a language Qt has no translations for, leaves Qt's
// own English. True when translations were loaded.
bool LoadQtTranslations(const QString& language);
// The language code Qt's translation files use for a language of the program ("de" for
// "Deutsch"); empty for English and for a name Qt does not know.
QString QtLanguageCode(const QString& language);

} // namespace orbel
