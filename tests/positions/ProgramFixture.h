#pragma once
// The program started as main starts it (start window, login, main window, wiring), with
// the sample project open in Supervisor Mode. Modal windows that a command opens are
// handled by WhileModal: the check runs inside the window's own loop, then the window goes.

#include "support/TestProduct.h"

#include "app/FileCommands.h"
#include "app/StartUp.h"
#include "app/windows/ProgramStart.h"
#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "generator/ProgrammerVersions.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsPosition.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace orbel::test {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        Stop();
        gProjectFile.clear();
        gSupervisorMode = kFalse;
        QApplication::processEvents();
    }

    // Starts the program as a person does and opens the sample in Supervisor Mode.
    void Start() {
        gOperator.clear();
        gSupervisorMode = kFalse;
        product.prompter.AnswerInput(QStringLiteral("Operator1"));
        product.prompter.AnswerInput(QStringLiteral("Demo-2026"));
        hooks = std::make_unique<ProgramStartHooks>();
        start = std::make_unique<StartUp>(*hooks, QStringList{});
        ASSERT_EQ(start->Run(), 0) << product.prompter.Texts().join('|').toStdString();
        main = hooks->MainWindow();
        ASSERT_NE(main, nullptr);
        gFileCommands().OpenFile(Sample());
        QApplication::processEvents();
        ASSERT_GT(gNodes().Count(), 0) << product.prompter.Texts().join('|').toStdString();
        gSupervisorMode = kTrue;
        main->EnableControls();
        product.prompter.shown.clear();
    }
    // Ends the program's windows and its installation, keeping the settings store.
    void Stop() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible()) w->close();
        SelectObject(nullptr);
        ClearInstallation();
        start.reset();
        hooks.reset();
        QApplication::processEvents();
    }

    QString Sample() const { return product.Path(QStringLiteral("Installations/Sample Line.qvg")); }

    // The line position of a stored ID.
    static clsPosition* Position(const QString& id) { return gLinePositions.Item(id); }
    static clsPosition* Select(const QString& id) {
        clsPosition* p = Position(id);
        SelectObject(p);
        return p;
    }

    // Runs action; every modal window it opens gets check (with the window) and is then
    // closed. Returns the object names of the modal windows seen.
    QStringList WhileModal(const std::function<void()>& action,
                           const std::function<void(QWidget*)>& check = {}) {
        QStringList seen;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || m->property("checked").toBool()) return;
            m->setProperty("checked", true);
            seen << m->objectName();
            if (check) check(m);
            if (!m->isVisible()) return; // answered by the check
            if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
        });
        poll.start(20);
        action();
        QApplication::processEvents();
        return seen;
    }

    TestProduct product;
    std::unique_ptr<ProgramStartHooks> hooks;
    std::unique_ptr<StartUp> start;
    QPointer<frmMain> main;
};

} // namespace orbel::test
