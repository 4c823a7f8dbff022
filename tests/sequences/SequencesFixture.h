#pragma once
// The program as it starts: main window, tree window and the composition root, with a line
// built by the New Installation wizard (answered through the scripted prompter) or the
// sample project opened. Every prompt shown is in product.prompter.

#include "support/TestProduct.h"

#include "app/FileCommands.h"
#include "app/windows/ProgramWiring.h"
#include "app/windows/frmMain.h"
#include "editors/Selection.h"
#include "editors/SequenceEditing.h"
#include "editors/windows/frmTree.h"
#include "generator/LineSequenceCheck.h"
#include "generator/ValidationLog.h"
#include "model/installation/ClearInstallation.h"
#include "model/installation/NewInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/ProgrammerVersionChoice.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "shell/MessageHelpers.h"
#include "shell/ShellGlobals.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orbel::test {

class SequencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearInstallation();
        gProgrammerVersionFiles = {product.Path(QStringLiteral("Codes/Ver 12.01.qvs"))};
        main = std::make_unique<frmMain>();
        tree = new frmTree;
        WireProgram(*main, tree);
        gOperator = QStringLiteral("Tester");
        gSupervisorMode = kTrue;
        main->EnableControls();
        gSequenceWarnings.clear();
    }
    void TearDown() override {
        CloseWindows();
        SelectObject(nullptr);
        ClearInstallation();
        main.reset();
        QApplication::processEvents();
        gProgrammerVersionFiles.clear();
        gProjectFile.clear();
        gSupervisorMode = gOrbelMode = gValidationRunning = kFalse;
        gTrapErrors = kTrue;
        gValidationLogPath.clear();
        gSequenceWarnings.clear();
        gShownMessages.clear();
    }
    static void CloseWindows() {
        for (int round = 0; round < 2; ++round) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->objectName() != QLatin1String("frmMain") && w != gTreeWindow()) w->close();
            QApplication::processEvents();
        }
    }
    // A new line of robots and positions (IDs 0, 1, 2 ...); the prompts so far are forgotten.
    void BuildLine(int robots, int positions) {
        ClearInstallation();
        product.prompter.AnswerInput(QString::number(robots));
        product.prompter.AnswerInput(QString::number(positions));
        // The project settings window that follows a new installation is closed as a user does.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        });
        closer.start(5);
        ASSERT_TRUE(NewInstallation());
        closer.stop();
        product.prompter.shown.clear();
    }
    // A master basket with the first free code and the sequence (stored IDs), as a project
    // reader leaves it.
    static clsMasterBasket* Treatment(const QString& sequence) {
        clsMasterBasket* mb = AddMasterBasket(true);
        if (!mb) return nullptr;
        mb->SetSequence(sequence);
        mb->CalculatePseudos();
        RenumberAllSequencs();
        return mb;
    }
    void OpenSample() {
        gFileCommands().OpenFile(product.Path(QStringLiteral("Installations/Sample Line.qvg")));
        QApplication::processEvents();
        ASSERT_GT(gNodes().Count(), 0) << product.prompter.Texts().join('|').toStdString();
        product.prompter.shown.clear();
    }
    static clsPosition* Pos(QChar id) { return gLinePositions.Item(QString(id)); }
    QString Shown() const {
        QStringList out;
        for (const auto& s : product.prompter.shown)
            out << s.title + " | " + s.text;
        return out.join("\n");
    }

    TestProduct product;
    std::unique_ptr<frmMain> main;
    frmTree* tree = nullptr; // owned by the main window
};

// The tail of the messages that warn about the program made from such a sequence.
inline QString Tail() {
    return QStringLiteral("\r\n\r\nIF YOU CREATE THE AUTOMATIC PROGRAM WITH THESE SETTINGS IT COULD CREATE UNFORESSEN RESULTS!");
}

} // namespace orbel::test
