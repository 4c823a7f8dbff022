/*
 * Builds a small window with a menu, buttons and a status bar label, and translates it into two
 * languages one after the other. SaveCaptionsInTags first keeps the original captions, and
 * TranslateForm then looks up each translation from those tags. It reads the translator and the
 * project name from globals, which the test sets at the start and clears at the end.
 */
#include "shell/windows/TranslateForm.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/TranslatorPX.h"
#include "support/TestProduct.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <gtest/gtest.h>

using namespace orbel;

TEST(TranslateForm, TranslatesTaggedCaptionsAndSkipsNoTrans) {
    test::TestProduct product;
    TranslatorPX translator;
    translator.SetPath(product.Path("Translation Files/Orbel Software Translations.mdb"));
    translator.SetCurrentLanguage("Italiano");
    gTranslator = &translator;
    // Only the file name of this path is added to the window title.
    gProjectFile = product.Path("Installations/Line 1.qvg");

    QMainWindow w;
    w.setWindowTitle("Login");
    QMenu* file = w.menuBar()->addMenu("File");
    QAction* exit = file->addAction("Exit");
    file->addSeparator();
    auto* ok = new QPushButton(" Cancel ", &w);
    auto* fixed = new QPushButton("Close", &w);
    // Must be set before the captions are saved, so that the mark is already there when the tags
    // are filled.
    SetTag(fixed, kNoTrans);
    auto* panel = new QLabel("Operator", &w);
    w.statusBar()->addWidget(panel);

    SaveCaptionsInTags(&w);
    EXPECT_EQ(TagOf(ok), "Cancel"); // trimmed
    TranslateForm(&w);
    EXPECT_EQ(w.windowTitle(), "Accesso - Line 1.qvg");
    EXPECT_EQ(file->title(), "File");
    EXPECT_EQ(exit->text(), "Esci");
    EXPECT_EQ(ok->text(), "Annulla");
    EXPECT_EQ(fixed->text(), "Close");
    EXPECT_EQ(panel->text(), "Operatore");

    // Changing the language translates again from the tags; a window tagged "NoTrans"
    // keeps its caption while its controls are still translated.
    translator.SetCurrentLanguage("Deutsch");
    SetTag(&w, kNoTrans);
    w.setWindowTitle("Fixed");
    TranslateForm(&w);
    EXPECT_EQ(w.windowTitle(), "Fixed");
    // Found from the saved "Exit"; looking up the Italian caption now on display would not work.
    EXPECT_EQ(exit->text(), "Beenden");

    // The translator is a local object, so the global must not keep its address after the test.
    gTranslator = nullptr;
    gProjectFile.clear();
}
