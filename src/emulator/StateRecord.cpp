/*
 * Turns an emulated unit's state into one fixed-position text and applies such a text back to an
 * emulator. Both directions share one layout: index 0 is a lead letter, 1 to 64 the outputs, 65 to
 * 128 the flags, 129 the code cell and 130 to 194 the historic cells, so a change on one side
 * needs the same change on the other. Applying also rebuilds the baskets in the model from the
 * cells, then marks the unit's client as synchronized.
 */
#include "emulator/StateRecord.h"

#include "emulator/EmulatedUnit.h"
#include "emulator/EmulatorGlobals.h"
#include "emulator/Simulation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "records/Baskets.h"
#include "records/HandOver.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QSet>
#include <algorithm>

namespace orbel {

namespace {
// The numbers of the cells a description menu names ("NN = text").
QSet<int> Described(const QStringList& captions) {
    QSet<int> numbers;
    // A caption that doesn't start with a number gives 0, which the loop over 1 to 64 never asks
    // for.
    for (const QString& c : captions)
        numbers.insert(c.left(2).toInt());
    return numbers;
}
} // namespace

QString MakeStateRecord(EmulatedUnit& unit) {
    UnitIOPanel& panel = unit.IOs();
    QString text = QStringLiteral("O");
    for (int n = 1; n <= 64; ++n)
        text += panel.Outputs(n) ? QLatin1Char('O') : QLatin1Char('o');
    for (int n = 1; n <= 64; ++n)
        text += panel.Flags(n) ? QLatin1Char('F') : QLatin1Char('f');
    // The clamp keeps each value within one character up to 255: a negative value is sent as 0,
    // one above 223 as 223.
    text += QChar(32 + std::clamp(unit.Code(), 0, 223));
    const std::vector<std::int16_t>& cells = unit.Historic();
    for (int j = 0; j <= 64; ++j) {
        // Cells beyond the end of the unit's list are sent as 0, so the length stays 195.
        const int v = static_cast<std::size_t>(j) < cells.size() ? cells[static_cast<std::size_t>(j)] : 0;
        // Cell 5 holding 12 becomes character 44 at index 135; reading subtracts 32 and gets 12
        // again.
        text += QChar(32 + std::clamp(v, 0, 223));
    }
    // ESC and CR come on top of the 195 characters and must be stripped before
    // SynchronizeWithUnit, whose length check would refuse them.
    return QChar(27) + text + QChar(13);
}

bool SynchronizeWithUnit(EmulatedUnit& unit, const QString& state) {
    if (!gDebugActive || state.size() != kStateTextLength) return false;
    UnitIOPanel& panel = unit.IOs();
    const DescriptionMenus& menus = unit.Menus();
    // 1-2. Only the outputs and flags the program uses.
    const QSet<int> outputs = Described(menus.items[DescriptionMenus::Outputs]);
    const QSet<int> flags = Described(menus.items[DescriptionMenus::Flags]);
    for (int n = 1; n <= 64; ++n) {
        // Any character other than a capital O switches the output off.
        if (outputs.contains(n)) panel.SetOutputs(n, state[n] == QLatin1Char('O'));
        if (flags.contains(n)) panel.SetFlags(n, state[64 + n] == QLatin1Char('F'));
    }
    // 3-4. The code cell and the historic cells.
    unit.LetCode(state[129].unicode() - 32);
    for (int j = 0; j <= 64; ++j)
        unit.UpdateHistoricCell(j, state[130 + j].unicode() - 32);
    // 5. The baskets the robot's code cells stand for.
    clsRobot* robot = unit.Robot();
    if (robot) {
        const QString ids = PositionsOfRobot(robot->id);
        for (qsizetype i = ids.size() - 1; i >= 0; --i) {
            clsPosition* position = gLinePositions.Item(QString(ids[i]));
            // Cell 0 is in the record but stands for no position here.
            if (!position || position->Cell <= 0 || position->Cell > 64) continue;
            const std::vector<std::int16_t>& cells = unit.Historic();
            const std::size_t at = static_cast<std::size_t>(position->Cell);
            const int code = at < cells.size() ? cells[at] : 0;
            // Only codes 1 to 64 make a basket.
            if (code <= 0 || code >= 65) continue;
            for (clsBasket* b : BasketsOn(position))
                if (b->Code() == 0) {
                    position->RemoveBasket(b);
                    gBaskets().RemoveItem(b);
                }
            // A basket with a nonzero code stays and blocks a new one, so applying a record again
            // doesn't double it.
            if (position->Baskets.Count() != 0) continue;
            clsBasket* basket = gBaskets().Add();
            basket->Name =
                Translate(QStringLiteral("Basket")) + QLatin1Char(' ') + QString::number(basket->Index());
            basket->SetCode(code);
            basket->StampEntry();
            basket->SetSimulation(true);
            AssignBasket(*robot, basket, position, false, position->Typ() == QStringLiteral("Chain"));
            basket->MoveBasketControl(position);
        }
    }
    // 6. The installation's outputs follow the panel.
    for (int n = 1; n <= gConfigInputs; ++n)
        if (OutputBase* output = OutputByNumber(n, robot)) output->SetValue(panel.Outputs(n));
    // 7-8. Synchronised, and told.
    if (clsProgrammer* client = unit.Client()) client->Synchronized = true;
    const QString title = Translate(QStringLiteral("Synchronization"));
    if (!gSynchronizing) {
        const QString name = robot ? robot->Text() : QString();
        MsgBox(Translate(QStringLiteral("Logger has been synchronized with programming unit for")) +
                   QLatin1Char(' ') + name + QStringLiteral(".\r\n") +
                   Translate(QStringLiteral("You can now start")) + QLatin1Char(' ') + name +
                   QLatin1Char('.'),
               MsgButtons::OK, MsgIcon::Information, title);
    } else {
        bool all = true;
        // Robots without a programmer don't hold up the common message.
        for (clsRobot* r : gRobots.Objects())
            if (r->Programmer() && !r->Programmer()->Synchronized) all = false;
        if (all) {
            MsgBox(Translate(QStringLiteral("Logger has been synchronized with all programming units.")) +
                       QStringLiteral("\r\n") + Translate(QStringLiteral("You can now start the robots.")),
                   MsgButtons::OK, MsgIcon::Information, title);
            // Cleared only once the last unit has answered; until then each record is applied
            // without a message.
            gSynchronizing = false;
        }
    }
    return true;
}

} // namespace orbel
