// The running program walked in each shipped language other than English: every menu item
// of the main window and of the tree window, and every window the Help, Tools and Reports
// menus open, the settings window, the login and the new-installation wizard; the buttons of
// the program's message boxes and the sample's tree renamed in the language. Whatever the
// program looks up without a translation, and any shown text that is an English original
// of the translation database with another translation, fails the walk.
#include "support/RunningProgram.h"

#include "app/windows/frmMain.h"
#include "app/windows/frmSettings.h"
#include "editors/windows/frmTree.h"
#include "model/objects/ModelTree.h"
#include "platform/Database.h"
#include "platform/windows/QtPrompter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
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

// Every part of a tree text a person reads as a name: the parts between ", " and ": ", each
// also without its leading number ("01 Tank"), and their single words.
QStringList NameParts(const QString& text) {
    static const QRegularExpression separators(QStringLiteral(", |: "));
    static const QRegularExpression number(QStringLiteral("^\\d+ "));
    QStringList out;
    for (QString part : text.split(separators, Qt::SkipEmptyParts)) {
        part = part.trimmed();
        out << part << QString(part).remove(number);
        out << part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    return out;
}

TEST_P(TranslationWalk, QuestionButtonsAndTheRenamedSampleSpeakTheLanguage) {
    const QString language = QString::fromLatin1(GetParam());
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.OpenSample());
    program.EnterSupervisorMode();
    frmMain& main = program.Main();
    gTranslator->ClearUntranslated();
    // The language chosen from its menu, as a user does; "Rename all Objects?" answered Yes,
    // the caution that follows with OK, the coordinates' question with No.
    QString item;
    for (int i = 1; main.Item(QStringLiteral("mnuLanguage(%1)").arg(i)); ++i)
        if (main.Tag(QStringLiteral("mnuLanguage(%1)").arg(i)) == language)
            item = QStringLiteral("mnuLanguage(%1)").arg(i);
    ASSERT_FALSE(item.isEmpty());
    main.EnableControls();
    ASSERT_TRUE(main.Item(item)->isEnabled() &&
                main.Menu(QStringLiteral("mnuLanguages"))->menuAction()->isEnabled());
    answers.shown.clear();
    answers.AnswerMessage(MsgResult::Yes);
    answers.AnswerMessage(MsgResult::OK);
    answers.AnswerMessage(MsgResult::No);
    main.Click(item);
    ASSERT_EQ(gTranslator->CurrentLanguage(), language);
    ASSERT_FALSE(answers.shown.empty());
    EXPECT_EQ(answers.shown.front().text, Translate(QStringLiteral("Rename all Objects?")));

    QStringList shown;
    for (ModelObject* node : gNodes().Nodes())
        shown << NameParts(node->Text());
    // A Yes/No question as the program shows it: Qt's own buttons in the language.
    const std::unique_ptr<QMessageBox> box = MakeMessageBox(
        {Translate(QStringLiteral("Rename all Objects?")), {}, MsgButtons::YesNo, MsgIcon::Question, 2});
    QStringList buttons;
    for (QAbstractButton* b : box->buttons())
        buttons << b->text().remove(QLatin1Char('&'));
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_NE(buttons, QStringList({QStringLiteral("Yes"), QStringLiteral("No")}));
    shown << buttons;

    const std::map<QString, QString> originals = Originals(language);
    QSet<QString> translations;
    for (const auto& [original, translated] : originals)
        translations.insert(translated);
    QStringList english;
    for (const QString& text : shown)
        if (originals.count(text) && !translations.contains(text) && !english.contains(text)) english << text;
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
