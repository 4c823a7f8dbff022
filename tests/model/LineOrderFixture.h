#pragma once
// A fresh installation built by the wizard for each test, answered through the scripted
// prompter; the model is emptied again afterwards.

#include "model/installation/NewInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "shell/MessageHelpers.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

namespace orbel::test {

class LineOrderFixture : public ::testing::Test {
protected:
    void TearDown() override {
        ClearModel();
        gNewInstallationHooks() = {};
        gMasterBasketHooks() = {};
        gLineOrderHooks() = {};
        gRobotsWidth = 0;
        gShownMessages.clear();
    }
    static void ClearModel() {
        gNodes().Clear();
        ResetModelGlobals();
    }
    // Robots and positions as the wizard's answers; prompts shown so far are forgotten.
    void BuildLine(int robots, int positions) {
        ClearModel();
        product.prompter.AnswerInput(QString::number(robots));
        product.prompter.AnswerInput(QString::number(positions));
        ASSERT_TRUE(NewInstallation());
        product.prompter.shown.clear();
    }
    static clsPosition* Pos(QChar id) { return gLinePositions.Item(QString(id)); }
    // A new master basket with the sequence (stored IDs), its pseudos computed and the loading and
    // unloading positions marked.
    static clsMasterBasket* AddTreatment(const QString& sequence) {
        clsMasterBasket* mb = AddMasterBasket(true);
        if (mb) {
            mb->SetSequence(sequence);
            mb->CalculatePseudos();
            RenumberAllSequencs(); // marks the loading and unloading positions as a load does
        }
        return mb;
    }

    TestProduct product;
};

} // namespace orbel::test
