#pragma once
// The program started as a person starts it (start window, login, main window, tree window,
// wiring), with the prompts answered from a script, for the tree window's commands.

#include "support/TestProduct.h"

#include "app/FileCommands.h"
#include "app/StartUp.h"
#include "app/windows/ProgramStart.h"
#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "editors/TreeEditing.h"
#include "editors/windows/frmTree.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"
#include "shell/ShellGlobals.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QMenu>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>

namespace orbel::test {

class TreeWindowProgram : public ::testing::Test {
protected:
    void SetUp() override {
        gTrapErrors = kFalse; // a thrown error shows as an "Error" message
        gOperator.clear();
        gSupervisorMode = gOrbelMode = gLoggerRunning = gSimulation = kFalse;
        product.prompter.AnswerInput(QStringLiteral("Operator1"));
        product.prompter.AnswerInput(QStringLiteral("Demo-2026"));
        start = std::make_unique<StartUp>(hooks, QStringList{});
        ASSERT_EQ(start->Run(), 0) << product.prompter.Texts().join('|').toStdString();
        main = hooks.MainWindow();
        ASSERT_NE(main, nullptr);
        tree = gTreeWindow();
        ASSERT_NE(tree, nullptr);
        product.prompter.shown.clear();
        // A window shown modal (the project settings after New) is closed as a person would.
        QObject::connect(&modalCloser, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                if (auto* d = qobject_cast<QDialog*>(m))
                    d->reject();
                else
                    m->close();
            }
        });
        modalCloser.start(100);
    }
    void TearDown() override {
        SetShowPositionIds(false);
        SelectObject(nullptr);
        ClearInstallation();
        gProjectFile.clear();
        modalCloser.stop();
        gSupervisorMode = kFalse;
        gTrapErrors = kTrue;
        start.reset();
        QApplication::processEvents();
    }

    QString Sample() const { return product.Path(QStringLiteral("Installations/Sample Line.qvg")); }
    void OpenSample() {
        gFileCommands().OpenFile(Sample());
        QApplication::processEvents();
        ASSERT_GT(gNodes().Count(), 0) << product.prompter.Texts().join('|').toStdString();
    }
    // File > New Installation in Supervisor Mode, saved as file, with its robots and positions
    // (loading and unloading included).
    void NewFromTheMenu(const QString& file, int robots, int positions) {
        product.prompter.AnswerFile(file);
        product.prompter.AnswerInput(QString::number(robots));
        product.prompter.AnswerInput(QString::number(positions));
        Supervisor(); // New Installation is Supervisor Mode's
        main->Click(QStringLiteral("mnuNew"));
        QApplication::processEvents();
        Supervisor();
    }
    void Supervisor() {
        gSupervisorMode = kTrue;
        main->EnableControls();
        tree->EnableEditMenus();
    }
    // Selects a node as a click in the tree does.
    void Select(ModelObject* node) {
        SelectObject(node);
        QApplication::processEvents();
    }
    // Clicks the item of a submenu (mnuType, mnuAdd, mnuGrips) whose tag is tag.
    bool ClickTag(const QString& itemName, const QString& tag) {
        tree->EnableEditMenus();
        for (QAction* a : tree->findChildren<QAction*>())
            if (a->objectName().startsWith(itemName + '(') && a->data().toString() == tag)
                return tree->Click(a->objectName());
        return false;
    }
    static clsPosition* LinePosition(int index) { // 1-based, line order
        const auto positions = gLinePositions.Objects();
        return index >= 1 && index <= static_cast<int>(positions.size())
                   ? positions[static_cast<std::size_t>(index - 1)]
                   : nullptr;
    }
    static ModelObject* NodeOfClass(const QString& className, int nth = 0) {
        for (ModelObject* n : gNodes().Nodes())
            if (n->ClassName() == className && nth-- == 0) return n;
        return nullptr;
    }
    // Every node as "depth class type text", in tree order.
    static QStringList TreeLines() {
        QStringList out;
        for (ModelObject* root : gNodes().TopLevel())
            root->Walk([&out](ModelObject* n) {
                int depth = 0;
                for (ModelObject* p = n->Parent(); p; p = p->Parent())
                    ++depth;
                out << QStringLiteral("%1 %2 [%3] %4").arg(depth).arg(n->ClassName(), n->Typ(), n->Text());
            });
        return out;
    }

    TestProduct product;
    ProgramStartHooks hooks;
    std::unique_ptr<StartUp> start;
    QPointer<frmMain> main;
    QPointer<frmTree> tree;
    QTimer modalCloser;
};

} // namespace orbel::test
