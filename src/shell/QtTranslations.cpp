/*
 * Keeps at most one Qt translator installed and replaces it when the language changes.
 * LoadQtTranslations drops the old one first, gets a code from QtLanguageCode and keeps the new
 * one only once its file has loaded, so a failed call leaves none from here.
 */
#include "shell/QtTranslations.h"

#include "shell/TranslatorPX.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace orbel {

namespace {
std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

QString QtLanguageCode(const QString& language) {
    const QString english = LanguageEnglishName(language);
    // Starting one above AnyLanguage leaves out that placeholder; names are compared in English,
    // ignoring case.
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto value = static_cast<QLocale::Language>(l);
        if (QLocale::languageToString(value).compare(english, Qt::CaseInsensitive) != 0) continue;
        return value == QLocale::English ? QString() : QLocale::languageToCode(value);
    }
    return {};
}

bool LoadQtTranslations(const QString& language) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        // The application holds only a raw pointer, so it must let go before reset destroys the
        // translator.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const QString code = QtLanguageCode(language);
    if (code.isEmpty() || !QCoreApplication::instance()) return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + code,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    installed = std::move(translator);
    // Every widget hears of the change now, not inside the next dialog's own event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return true;
}

} // namespace orbel
