// The running program walked in each shipped language other than English: every menu item
// of the main window and of the tree window, and every window the Help, Tools and Reports
// menus open, the settings window, the login and the new-installation wizard. Whatever the
// program looks up without a translation, and any shown text that is an English original
// of the translation database with another translation, fails the walk.
#include "support/RunningProgram.h"

#include "editors/windows/frmTree.h"
#include "platform/Database.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "app/windows/frmMain.h"
#include "app/windows/frmSettings.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <QSet>
#include <map>

namespace orbel::test {
namespace {

// Every caption a person reads in a window: title, labels, buttons, menu items, list rows
// and headers.
void Texts(QWidget* window, QStringList& out) {
    out << window->windowTitle();
    for (QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisibleTo(window)) out << l->text();
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(window)) out << b->text();
    for (QAction* a : window->findChildren<QAction*>())
        if (a->isVisible()) out << a->text().remove('&');
    for (QTreeWidget* t : window->findChildren<QTreeWidget*>()) {
        for (int c = 0; c < t->columnCount(); ++c)
            out << t->headerItem()->text(c);
        // The symbols legend's first column is the picture's key, an identifier shown as it
        // is; its description beside it is the translated text.
        const int column = window->objectName() == QLatin1String("frmSymbols") ? 1 : 0;
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            out << (*it)->text(column);
    }
}

class TranslationWalk : public ::testing::TestWithParam<const char*> {
protected:
    ScriptedPrompter answers;
    RunningProgram program{answers};

    // English originals whose translation in the language differs from them.
    std::map<QString, QString> Originals(const QString& language) {
        std::map<QString, QString> out;
        gTranslator->db()->Query(QStringLiteral("SELECT Original, \"%1\" FROM Translations").arg(language), {},
                                 [&](const Statement& st) {
                                     const QString original = st.Value(0).toString();
                                     const QString translated = st.Value(1).toString();
                                     if (!translated.isEmpty() && translated != original)
                                         out[original] = translated;
                                 });
        return out;
    }
};

TEST_P(TranslationWalk, EveryTextShownIsTranslated) {
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_TRUE(program.Started());
    ASSERT_NE(gTranslator, nullptr);
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    frmMain& main = program.Main();
    gTranslator->ClearUntranslated();
    main.SelectLanguage(language);
    ASSERT_EQ(gTranslator->CurrentLanguage(), language);
    main.EnableControls();

    QStringList shown;
    // The menus, as the language change and the menu states leave them.
    Texts(&main, shown);
    if (gTreeWindow()) Texts(gTreeWindow(), shown);

    // The windows of the Help, Tools and Reports menus.
    for (const char* id : {"mnuAbout", "mnuTips", "mnuSymbols", "mnuShortcuts", "mnuAllShortcuts",
                           "mnuHelpContents", "mnuStructure"}) {
        main.Click(QString::fromLatin1(id));
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &main && w != gTreeWindow() && w->isVisible() && !qobject_cast<QMenu*>(w)) Texts(w, shown);
        program.CloseOtherWindows();
    }
    {
        frmSettings settings(&main);
        settings.show();
        QApplication::processEvents();
        Texts(&settings, shown);
        EXPECT_TRUE(settings.windowTitle().startsWith(Translate("Settings") + " - "))
            << settings.windowTitle().toStdString();
    }
    // The login and the wizard: their prompts through the prompter.
    answers.shown.clear();
    gSupervisorMode = kFalse;
    main.EnableControls();
    answers.AnswerInput(std::nullopt);
    main.Click("mnuLogin");
    program.EnterSupervisorMode();
    answers.AnswerMessage(MsgResult::Cancel); // close the open project? no
    answers.AnswerMessage(MsgResult::No);
    answers.AnswerInput(std::nullopt);
    answers.AnswerInput(std::nullopt);
    main.Click("mnuNew");
    for (const auto& s : answers.shown)
        shown << s.title << s.text.split("\r\n");

    const std::map<QString, QString> originals = Originals(language);
    // A translation may spell another phrase's English ("Coordinate" is Italian for
    // "Coordinates"): such a text is already translated.
    QSet<QString> translations;
    for (const auto& [original, translated] : originals) translations.insert(translated);
    QStringList english;
    for (const QString& raw : shown) {
        const QString text = raw.trimmed();
        auto it = originals.find(text);
        if (it != originals.end() && !translations.contains(text) && !english.contains(text)) english << text;
    }
    EXPECT_TRUE(english.isEmpty()) << "shown in English: " << english.join(" | ").toStdString();
    EXPECT_TRUE(gTranslator->Untranslated().isEmpty())
        << "not in the database for " << GetParam() << ":\n"
        << gTranslator->Untranslated().join('\n').toStdString();
    main.SelectLanguage("English");
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslationWalk, ::testing::Values("Italiano", "Deutsch"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace
} // namespace orbel::test
