#include "generator/TakeSteps.h"

#include "generator/AccessoryLines.h"
#include "generator/ChainSubroutines.h"
#include "generator/CoordinateCreation.h"
#include "generator/LidsAndWaiting.h"
#include "generator/MovementChecks.h"
#include "generator/MovementProcedure.h"
#include "generator/ParticularSettings.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ResourceNaming.h"
#include "generator/RobotTravel.h"
#include "generator/RoutineLines.h"
#include "generator/SequenceAnalysis.h"
#include "generator/clsMovement.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "shell/Translate.h"

namespace orbel {

namespace {

const QString kSp = QStringLiteral(" ");

QString Line(const QString& instruction, const QString& comment = {}) {
    return MakePrgLine(instruction, comment);
}
QString Numbered(const char* code, int number, const QString& comment = {}) {
    return MakePrgLine(QLatin1String(code) + TwoDigits(number), comment);
}

int CommonFlag(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("FFF"), false);
}

QString ChainOfId(const QString& id) {
    int number = 0;
    return id.isEmpty() ? QString() : FindChainOfPosition(id, &number);
}

bool IsType(const clsPosition* p, const char* type) {
    return p && p->Typ() == QLatin1String(type);
}

clsAccessory* AccessoryOfType(clsPosition* p, const QString& type) {
    return p ? dynamic_cast<clsAccessory*>(FindNodeOfClass(p, clsAccessory::kClassName, type)) : nullptr;
}

// The feedback (or alarm) input of an accessory that its checks read, for the make's robot.
bool HasFeedbackInput(const clsAccessory* accessory) {
    if (!accessory) return false;
    for (const char* action : {"Feedback", "Feedback (inversed)", "Alarm if active", "Alarm if not active"})
        if (FindInputOfAction(accessory, QLatin1String(action), gMakeRobot.get())) return true;
    return false;
}

int MessageNumber(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("MMM"));
}

// The message "Waiting for minimum time in" of a position (or of a chain, by its name).
int MinimumTimeMessage(const QString& keyPart, const QString& name) {
    return MessageNumber(TranslateMake(QStringLiteral("Waiting for minimum time in")) + kSp + name,
                         QStringLiteral("Waiting for minimum time in") + keyPart);
}

// The conveyor motors of a loading station are switched off before the take.
QString ConveyorsOff(const MovementContext& c) {
    QString out;
    for (int o : MakeItemsOf(c.robot).O(c.srcIndex))
        for (clsAccessory* a : gOutputAccessories(c.robotNumber, o))
            if (a && a->Typ() == QLatin1String("Conveyor Motor")) out += Numbered("o", o);
    return out;
}

// The source's minimum residence time (or its liftout's cycle) must be over.
QString SourceMinimumTime(const MovementContext& c) {
    const clsMovement* m = c.movement;
    clsPosition* src = c.src;
    if (c.xlS) {
        // Only a put runs a liftout's cycle, and the take before that put raises the liftout.
        // A chain brings its baskets to the place they are taken from without a put there: the
        // liftout is never raised, and the take would wait for its cycle for good: no program.
        // An oven's baskets are put and taken at its one position, as a tank's.
        if (IsType(src, "Chain"))
            RefuseProgram(TranslateMake(QStringLiteral("Take away the External Liftout of the chain's position:")) +
                          QLatin1Char(' ') + src->Text() + QStringLiteral(" (") + routine::ShownId(src) + QLatin1Char(')'),
                          QString::fromLatin1(refusal_rule::kLiftoutOnConveyor));
        const int msg = MinimumTimeMessage(src->ID, src->Text());
        const QString text = TranslateMake(QStringLiteral("Wait for end of cycle")) + kSp + c.xlS->Text();
        if (gMMM && msg > 0) gMMM->SetDescription(msg, text);
        const int cycleEnded = LiftoutConnection(gLiftoutCycleEndedInput, c.srcIndex, c.xlS, src, "Cycle Ended");
        return Numbered("*", msg) + Numbered("I", cycleEnded, text);
    }
    if (IsType(src, "Oven")) return {};
    if (IsType(src, "Chain")) {
        const QString chain = ChainOfId(src->ID);
        const int msg = MinimumTimeMessage(chain, gChainNames.value(chain));
        const QString wait =
            m->TransferTake ? Numbered("U", TransferPositionFlag(src)) : Numbered("W", src->Cell);
        return MessageBlock(msg, wait);
    }
    if (!m->TransferTake) {
        const ModelObject* liquid = FindNodeOfClass(src, QStringLiteral("Liquid"));
        const bool varnishLiftout = m->RobotLiftout.contains(src->ID) && liquid &&
                                    liquid->Typ() == QLatin1String("Dip Coating Varnish") && m->FromNoDep;
        if (varnishLiftout) return {};
        return MessageBlock(MinimumTimeMessage(src->ID, src->Text()), Numbered("W", src->Cell));
    }
    if (IsType(src, "Loading") || IsType(src, "Unloading")) return {};
    const int msg = MinimumTimeMessage(src->ID, src->Text());
    return MessageBlock(msg, Numbered("u", MinimumTimeFlag(src)));
}

// The skim ramp runs ten seconds before the take.
QString SkimRamp(const MovementContext& c) {
    clsAccessory* ramp = AccessoryOfType(c.src, QStringLiteral("Skim Ramp"));
    if (!ramp) return {};
    const int tt = GetPrgNumber(TranslateMake(QStringLiteral("Timer for Skim Ramp")),
                                QStringLiteral("Timer for Skim Ramp"), QStringLiteral("TMR"));
    const int out = OutputOfAccessoryType(c.src, QStringLiteral("Skim Ramp"));
    QString text = Line(QStringLiteral("c") + TwoDigits(tt) + SecondsTimeText(10)) + Numbered("O", out);
    if (gFeedbackDelayTimer > 0 && HasFeedbackInput(ramp))
        text += Line(QStringLiteral("c") + TwoDigits(gFeedbackDelayTimer) + SecondsTimeText(1)) +
                Numbered("W", gFeedbackDelayTimer) + MakeFeedbackChecks(ramp);
    return text + Numbered("W", tt) + Numbered("o", out);
}

// The grip goes down around the basket and closes.
QString GripDown(const MovementContext& c, const QString& grip) {
    QString text;
    if (GripIsOneOf(grip, {"Tong", "Rotating Tong"}))
        text += Numbered("Y", gSourceSlowY) + Line(QStringLiteral("S01"));
    if (gReleasingGrip && NeedsOffsetCoordinates(c.robot, c.src, true)) text += Numbered("Y", gSourceLowY);
    if (NeedsOffsetCoordinates(c.robot, c.src, false)) text += Numbered("X", gSourceCenterX);
    if (GripIsOneOf(grip, {"Tong", "Stackmover", "Rotating Tong"}))
        text += Line(QStringLiteral("F02"), TranslateMake(QStringLiteral("Close Tong"))) +
                Line(QStringLiteral("A"));
    return text;
}

// The robot's own liftout at the source.
QString RobotLiftout(const MovementContext& c) {
    const clsMovement* m = c.movement;
    QString text = MakeRobotLiftoutLines(m, c.src);
    if (m->FromNoDep && gParticularPositions.contains(c.src->ID))
        text = MakeParticularSettings(text, c.src, c.src, QString(), c.xlS, false);
    if (m->FromNoDep) text += MakeAccessoryActivation(c.src, QString(), QString(), c.lidS != nullptr);
    return text;
}

// The spray ramp sprays the basket over the source for the stored ramp time.
QString SprayRamp(const MovementContext& c) {
    clsAccessory* ramp = AccessoryOfType(c.src, QStringLiteral("Spray Ramp"));
    if (!ramp) return {};
    int y = CoordinateNumber(kCoordSpraying, c.src);
    if (y <= 0) y = CoordinateNumber(kCoordOverWithoutBasket, c.src);
    const int out = OutputNumberOfAction(ramp, QStringLiteral("Activation"), gMakeRobot.get());
    QString text = Numbered("Y", y) + Numbered("O", out) + Line(SecondsTimeText(gSprayRampTime));
    if (HasFeedbackInput(ramp)) text += MakeFeedbackChecks(ramp);
    return text + Numbered("o", out);
}

// Each robot that takes from a chain's end steps the chain and follows its baskets' codes in
// its own unit's cells, and learns only of the baskets it put on the chain or was handed over:
// a second robot taking from the same end steps the chain on under the first one's codes, and
// each waits for the other's basket at the end to be gone. No program: the make names the
// chain and what to change.
void RefuseChainEndOfTwoRobots(const MovementContext& c) {
    for (const clsRobot* other : gRobots.Objects()) {
        if (other == c.robot || c.src->ID.isEmpty() || !RobotVisits(other->id, c.src->ID.front())) continue;
        RefuseProgram(gChainNames.value(ChainOfId(c.src->ID)) + QStringLiteral(" (") + c.src->Text() +
                          QStringLiteral("): ") +
                          TranslateMake(QStringLiteral("Another robot takes from the end of this chain too:")) +
                          QLatin1Char(' ') + other->Text() + QStringLiteral(". ") +
                          TranslateMake(QStringLiteral("Each robot follows only the baskets it put on the chain or was "
                                                       "handed over; let one robot take from the chain's end in every "
                                                       "treatment.")),
                      QString::fromLatin1(refusal_rule::kChainEndOfTwoRobots));
        return;
    }
}

// The basket taken from a chain: its code is kept aside and the chain may step on.
QString TakeFromChain(const MovementContext& c) {
    if (!IsType(c.src, "Chain")) return {};
    clsAccessory* motor = AccessoryOfType(c.src, QStringLiteral("Chain Motor"));
    const QString chain = ChainOfId(c.src->ID);
    if (!motor || !FindOutputOfAction(motor, QStringLiteral("Chain Motor"), gMakeRobot.get())) {
        // A take before the chain's end is the treatment's: it was refused by name where the
        // robot's sequence was read, and a motor there would not help.
        if (!motor && !chain.isEmpty() && !chain.endsWith(c.src->ID)) return {};
        // Without its motor the chain never steps, and the put would take the code from the
        // temporary cell this take did not fill: no program.
        const QString where = gChainNames.value(chain) + QStringLiteral(" (") + c.src->Text() + QLatin1Char(')');
        RefuseProgram(motor ? TranslateMake(QStringLiteral("Not connected")) + QStringLiteral(": ") +
                                  TranslateMake(QStringLiteral("Chain Motor")) + QLatin1Char(' ') + where
                            : TranslateMake(QStringLiteral("Add a Chain Motor to the last position of the chain:")) +
                                  QLatin1Char(' ') + where,
                      motor ? refusal_rule::NotConnected(QStringLiteral("Chain Motor"))
                            : QString::fromLatin1(refusal_rule::kChainWithoutMotor));
        return {};
    }
    RefuseChainEndOfTwoRobots(c);
    QString text = Line(QStringLiteral("M") + TwoDigits(c.src->Cell) + QStringLiteral("-") +
                            TwoDigits(ChainTakeCell(c.src)),
                        TranslateMake(QStringLiteral("Temporary storage of Basket Code")));
    text += MakeChainEmptyCheck(chain);
    text += Numbered("V", ChainNotEmptyFlag(chain));
    gChainStepBusy = true;
    text += MakeChainStepIfAllowedSub(chain);
    gChainStepBusy = false;
    gActivatedAccessories.Clear();
    return text;
}

} // namespace

bool TakeChecksCriticalTimes(const clsMovement* movement, const clsPosition* source) {
    return movement && !movement->Loading && !movement->FromNoDep && !IsType(source, "Oven");
}

QString CriticalTimeChecks(const clsPosition* source, const clsPosition* destination) {
    QString out;
    if (!source) return out;
    for (clsPosition* p : GetRespectMaxPositions()) {
        if (!p || p == source || p == destination || p->ID.isEmpty() || !gRobotPositions.contains(p->ID)) continue;
        out += Line(QStringLiteral("e") + TwoDigits(source->Cell) + SecondsTimeText(30),
                    TranslateMake(QStringLiteral("Check own timer")));
        out += Line(QStringLiteral("K00c00"),
                    TranslateMake(QStringLiteral("Exit because there are critical times to check")));
    }
    return out;
}

// -- resource keys ---------------------------------------------------------------------------

int TransferPositionFlag(const clsPosition* p) {
    if (!p) return 0;
    return CommonFlag(TranslateMake(QStringLiteral("Transfer Position")) + kSp + p->Text(),
                      QStringLiteral("Flag for Transfer Position") + kSp + p->ID);
}

int PositionOccupiedFlag(const clsPosition* p) {
    if (!p) return 0;
    return CommonFlag(TranslateMake(QStringLiteral("Position Occupied")) + kSp + p->Text(),
                      QStringLiteral("Flag for Position Occupied") + kSp + p->ID);
}

int ConveyorLoadingFlag(const clsPosition* p) {
    if (!p) return 0;
    return CommonFlag(p->Text() + QStringLiteral(": ") +
                          TranslateMake(QStringLiteral("Basket in Conveyor Loading")),
                      QStringLiteral("Flag for Basket in Conveyor Loading") + QStringLiteral(": ") + p->ID);
}

int MinimumTimeFlag(const clsPosition* p) {
    if (!p) return 0;
    QString name = p->Text();
    if (IsType(p, "Chain")) {
        const QString chain = ChainOfId(p->ID);
        if (gChainNames.contains(chain)) name = gChainNames.value(chain);
    }
    return CommonFlag(TranslateMake(QStringLiteral("Minimum Time in")) + kSp + name,
                      QStringLiteral("Flag for Minimum Time in") + kSp + p->ID);
}

int AnyTrpOccupiedFlag(const clsRobot* robot) {
    if (!robot) return 0;
    return CommonFlag(TranslateMake(QStringLiteral("Any TRP occupied")) + kSp + robot->Text(),
                      QStringLiteral("Flag for Any TRP occupied") + kSp + QString::number(robot->id));
}

int ChainSynchFlag(const clsRobot* from, const clsRobot* to) {
    if (!from || !to) return 0;
    return CommonFlag(TranslateMake(QStringLiteral("Chain Synch")) + kSp + from->Text() +
                          QStringLiteral(" > ") + to->Text(),
                      QStringLiteral("Flag for Chain Synch") + kSp + QString::number(from->id) +
                          QStringLiteral(" > ") + QString::number(to->id));
}

int ChainNotEmptyFlag(const QString& chainText) {
    return CommonFlag(TranslateMake(QStringLiteral("Chain not empty")) + kSp + gChainNames.value(chainText),
                      QStringLiteral("Flag for Chain not empty") + kSp + chainText);
}

int FifoCounterCell(const clsPosition* p) {
    if (!p) return 0;
    const QChar stored = p->ID.isEmpty() ? QChar() : p->ID.front();
    const QChar shownId = gPositionIdDictionaries.Shown(stored);
    const QString shown = shownId.isNull() ? p->ID : QString(shownId);
    return GetPrgNumber(TranslateMake(QStringLiteral("Decremental counter for FIFO")) + kSp + shown + kSp +
                            p->Text(),
                        QStringLiteral("Decremental counter for FIFO") + kSp + p->ID, QStringLiteral("HCR"));
}

// -- shared pieces -----------------------------------------------------------------------------

QString MessageBlock(int message, const QString& lines) {
    return Numbered("*", message) + lines + Line(QStringLiteral("*00"));
}

QString ChainReadyBlock(const clsPosition* p) {
    if (!IsChainOrOvenPosition(p)) return {};
    int index = 0;
    if (IsType(p, "Oven")) {
        index = LineIndexOfId(p->ID.isEmpty() ? QChar() : p->ID.front());
    } else {
        const QString chain = ChainOfId(p->ID);
        if (chain.isEmpty()) return {};
        index = LineIndexOfId(chain.back());
    }
    const int msg = MessageNumber(TranslateMake(QStringLiteral("Waiting for Chain")),
                                  QStringLiteral("Waiting for Chain"));
    return MessageBlock(msg, Numbered("i", TableEntry(gStepNotReachedInput, index)));
}

int RotationSeconds(const clsRobot* robot) {
    const int t = robot ? robot->RotationTime : 0;
    return t > 0 ? t : 10;
}

int TableEntry(const std::vector<int>& table, int index) {
    return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(index)] : 0;
}

int LiftoutConnection(const std::vector<int>& table, int index, const clsAccessory* liftout,
                      const clsPosition* position, const char* action) {
    const int entry = TableEntry(table, index);
    if (entry == 0 && liftout && position)
        RefuseNotConnected(QString::fromLatin1(action), liftout->Text(), position->Text());
    return entry;
}

int AgitationStoppedInput(int output) {
    OutputBase* o = OutputByNumber(output, gMakeRobot.get());
    if (!o) return 0;
    for (clsAccessory* a : o->ConnectedAccessories())
        if (a && a->Typ() == QLatin1String("Agitation"))
            return InputNumberOfAction(a, QStringLiteral("Stopped Position"), gMakeRobot.get());
    return 0;
}

bool GripIsOneOf(const QString& grip, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (grip == QLatin1String(n)) return true;
    return false;
}

bool IsChainOrOvenPosition(const clsPosition* p) {
    return IsType(p, "Chain") || IsType(p, "Oven");
}

int ChainTakeCell(const clsPosition* chainEnd) {
    // A chain that loads the line reads the code of each new basket at its first place into
    // the loading's cell: the basket taken from the end keeps its code beside it.
    const QString chain = chainEnd ? ChainOfId(chainEnd->ID) : QString();
    const bool firstOnLine = !chain.isEmpty() && !gASSP.isEmpty() && chain.front() == gASSP.front();
    return firstOnLine ? gMaxCells - 1 : gMaxCells;
}

// -- the take ----------------------------------------------------------------------------------

void MakeTakeSteps(MovementContext& c) {
    clsMovement* m = c.movement;
    clsPosition* src = c.src;
    clsPosition* dst = c.dst;
    if (!m || !src || !dst) return;
    QString& body = c.body;
    const QString grip = c.robot ? c.robot->Grip() : QString();
    const QString lowGrip = grip.toLower();
    const bool rotatingTong = GripIsOneOf(grip, {"Rotating Tong", "Rotating with Unhook"});
    const bool srcHasLiquid = FindNodeOfClass(src, QStringLiteral("Liquid")) != nullptr;

    if (m->Loading) body += ConveyorsOff(c);
    if (c.xlD && !m->FromNoDep)
        body += Numbered("O", TableEntry(gLiftoutUpOutput, c.dstIndex),
                         TranslateMake(QStringLiteral("Upstroke")));
    // A basket dipped without deposit on its way is put on every liftout it passes and ends on
    // one, each put waiting for the end of that liftout's cycle: raised before the first take
    // as for a direct move, or a liftout never raised before would keep its put waiting for
    // good. The destination checks found those positions empty, so no cycle is cut short.
    if (m->NoDeposit && !m->FromNoDep && gNoDepositParent && gExternalLiftouts.Count() > 0)
        for (const QChar id : gNoDepositParent->Intermediate + gNoDepositParent->Destination()) {
            clsPosition* p = LinePositionOfId(id);
            if (p != dst && FindExternalLiftout(p))
                body += Numbered("O", TableEntry(gLiftoutUpOutput, PositionIndex(p)),
                                 TranslateMake(QStringLiteral("Upstroke")));
        }
    // A leg from a dip without deposit has the basket on the hook: leaving it early would
    // strand the basket there for another treatment's take from that tank. The basket at an
    // oven's end has had its time (the oven's timer counts the next step): leaving it there
    // would have the oven started against it.
    // Already checked before the procedure claimed its destination: not again.
    if (TakeChecksCriticalTimes(m, src) && !c.criticalTimesChecked) body += CriticalTimeChecks(src, dst);
    if (!m->FromNoDep && !m->Loading) body += MakeGoToTakeWaitingPosition(src, c.lidS);
    if (!m->FromNoDep) body += ChainReadyBlock(dst);
    if (!m->Loading) body += SourceMinimumTime(c);
    if (m->Unloading && !IsType(dst, "Oven") && m->MultipleU.isEmpty()) body += MakeConveyorUnloadCheck(dst);
    body += SkimRamp(c);

    if (!m->FromNoDep) {
        if (c.lidS) body += MakeOpenLid(src, c.lidS);
        body += MakeGoToPosition(c.srcIndex, NeedsOffsetCoordinates(c.robot, src, false), false);
        if (src->Loading) {
            const QString text = QStringLiteral("[C") + src->ID + QStringLiteral("]") +
                                 TranslateMake(QStringLiteral("Assign Basket Code"));
            body += Numbered("*", MessageNumber(text, QStringLiteral("Assign Basket Code") + src->ID), text);
        }
        body += ChainReadyBlock(src);
        if (grip == QLatin1String("Stackmover") && m->Loading)
            body += Line(QStringLiteral("F01"), TranslateMake(QStringLiteral("Basket detector ON")));
        if (const int agitation = TableEntry(gAgitationOutput, c.srcIndex)) {
            body += Numbered("o", agitation) + Numbered("Y", gSourceSlowY);
            if (const int stopped = AgitationStoppedInput(agitation)) body += Numbered("i", stopped);
        }
        if (!m->RobotLiftout.contains(src->ID))
            body += MakeAccessoryActivation(src, QString(), QString(), c.lidS != nullptr);
        body += GripDown(c, grip);
    }

    if (c.lidD) body += MakeOpenLid(dst, c.lidD);

    const bool visitEndFirst =
        !src->Loading && (rotatingTong || AccessoryOfType(src, QStringLiteral("Spray Ramp")) ||
                          m->RobotLiftout.contains(src->ID));
    if (visitEndFirst) {
        const QString text = QStringLiteral("[b") + src->ID + QStringLiteral("]") +
                             Translate(QStringLiteral("Take before terminating visit")) + kSp + src->Text();
        body += Numbered("*", MessageNumber(text, QStringLiteral("Take before terminating visit") + src->ID));
    } else {
        const QString take = Numbered("*", MakeTakePutMessage(src, true));
        if (!body.contains(take)) body += take;
    }

    if (rotatingTong && !m->Loading && srcHasLiquid) {
        const int rt = CoordinateNumber(kCoordRotatingTongs, src);
        body += Numbered("Y", rt > 0 ? rt : gSourceSlowY);
        body += Line(QStringLiteral("F01"), TranslateMake(QStringLiteral("Start Rotation")));
        body += Line(SecondsTimeText(RotationSeconds(c.robot)));
    }
    if (const int agitation = TableEntry(gAgitationOutput, c.srcIndex))
        body += MakeSharedAccessoryRestart(src, agitation, QStringLiteral("Agitation"), dst);
    if (!gReleasingGrip || grip == QLatin1String("Rotating Tong"))
        body += Line(QStringLiteral("S02"));
    else if (grip == QLatin1String("Tong"))
        body += Line(QStringLiteral("S04"));
    if (m->RobotLiftout.contains(src->ID)) body += RobotLiftout(c);
    body += SprayRamp(c);
    if (visitEndFirst) body += Numbered("*", MakeTakePutMessage(src, true));

    const int over = CoordinateNumber(kCoordOverWithBasket, nullptr);
    body += Numbered("Y", over < 1 ? 63 : over);

    if (grip == QLatin1String("Stackmover") && m->Loading)
        body += Line(QStringLiteral("f01"), TranslateMake(QStringLiteral("Basket detector OFF")));
    if (lowGrip.contains(QLatin1String("no release of basket")) && m->Loading)
        body += Line(QStringLiteral("F01"), TranslateMake(QStringLiteral("Start Rotation")));
    if (lowGrip.contains(QLatin1String("rotating")) && !m->Loading)
        body += Line(QStringLiteral("f01"), TranslateMake(QStringLiteral("Stop Rotation")));

    if (m->TransferPut && IsChainOrOvenPosition(dst)) {
        body += Numbered("b", ChainSynchFlag(c.robot, c.nextRobot));
        body += MakeGoToPosition(c.dstIndex, false, false);
        body += Numbered("u", TransferPositionFlag(dst));
    }
    if (!m->FromNoDep) body += ChainReadyBlock(dst);
    body += TakeFromChain(c);
}

} // namespace orbel
