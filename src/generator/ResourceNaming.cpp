#include "generator/ResourceNaming.h"

#include "generator/ProgramSections.h"
#include "generator/SequenceAnalysis.h"
#include "generator/ValidationLog.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/InstallationServices.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/TextHelpers.h"
#include "shell/Translate.h"

#include <array>

namespace orbel {

namespace {

const QChar kEsc = QChar(27);
const QString kPositionClass = QStringLiteral("Position");

std::map<long long, RobotMakeItems>& MakeItemsByRobot() {
    static std::map<long long, RobotMakeItems> items;
    return items;
}

// Per robot number, per output 1 to 64.
std::vector<std::array<ObjectRefList<clsAccessory>, 65>>& OutputAccessoryTable() {
    static std::vector<std::array<ObjectRefList<clsAccessory>, 65>> table;
    return table;
}

std::vector<int>* const kPositionTables[] = {
    &gLidOpenedInput,      &gLidClosedInput,     &gLidOpeningOutput,       &gLidClosingOutput,
    &gLiftoutUpOutput,     &gLiftoutDownOutput,  &gLiftoutCycleEndedInput, &gMotorOutput,
    &gStepNotReachedInput, &gUnloadingFullInput, &gAgitationOutput};

void SetAt(std::vector<int>& table, int p, int value) {
    if (p >= 1 && p < static_cast<int>(table.size())) table[static_cast<std::size_t>(p)] = value;
}
int At(const std::vector<int>& table, int p) {
    return p >= 1 && p < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(p)] : 0;
}

int LineCount() {
    return static_cast<int>(gASSP.size());
}

clsRobot* NextRobot() {
    const std::vector<clsRobot*> robots = gRobots.Objects();
    return gMakeRobotNumber >= 1 && gMakeRobotNumber < static_cast<int>(robots.size())
               ? robots[static_cast<std::size_t>(gMakeRobotNumber)]
               : nullptr;
}

int LineIndexOf(const clsPosition* p) {
    return p && !p->ID.isEmpty() ? LineIndexOfId(p->ID.front()) : 0;
}

bool HasAccessoryOfType(ModelObject* position, const QString& type) {
    return FindNodeOfClass(position, clsAccessory::kClassName, type) != nullptr;
}

bool IsLoadingOrUnloading(const clsPosition* p) {
    return IsLoadingPosition(p) || IsUnloadingPosition(p);
}

QString TranslatedAction(const QString& action) {
    return TranslateMake(action);
}

int CommonFlag(const QString& description, const QString& key) {
    return GetPrgNumber(description, key, QStringLiteral("FFF"), false);
}

// The chain (its ID text) the position belongs to; empty when none.
QString ChainOf(QChar id) {
    int number = 0;
    return FindChainOfPosition(QString(id), &number);
}

// The position's door row, 0 when it has none.
int DoorRowOf(const clsPosition* p) {
    for (std::size_t r = 1; r < gDoors.size(); ++r)
        if (gDoors[r].position.get() == p) return static_cast<int>(r);
    return 0;
}

} // namespace

// -- make items --------------------------------------------------------------------------------

void RobotMakeItems::InitializeMakeItems(int count) {
    const auto n = static_cast<std::size_t>(std::max(count, 0)) + 1;
    o.assign(n, {});
    i.assign(n, 0);
    IPF.assign(n, 0);
    FCL.assign(n, 0);
}
QList<int> RobotMakeItems::O(int p) const {
    return p >= 1 && p < static_cast<int>(o.size()) ? o[static_cast<std::size_t>(p)] : QList<int>();
}
int RobotMakeItems::I(int p) const {
    return At(i, p);
}
int RobotMakeItems::Ipf(int p) const {
    return At(IPF, p);
}

RobotMakeItems& MakeItemsOf(const clsRobot* robot) {
    RobotMakeItems& items = MakeItemsByRobot()[robot ? robot->WeakId() : 0];
    if (items.i.empty()) items.InitializeMakeItems(LineCount());
    return items;
}

std::vector<clsAccessory*> gOutputAccessories(int robotNumber, int output) {
    auto& table = OutputAccessoryTable();
    if (robotNumber < 1 || robotNumber >= static_cast<int>(table.size()) || output < 1 || output > 64)
        return {};
    return table[static_cast<std::size_t>(robotNumber)][static_cast<std::size_t>(output)].Objects();
}

void InitializeNamingTables() {
    for (std::vector<int>* table : kPositionTables)
        table->assign(static_cast<std::size_t>(LineCount()) + 1, 0);
    MakeItemsByRobot().clear();
    for (clsRobot* r : gRobots.Objects())
        MakeItemsOf(r).InitializeMakeItems(LineCount());
    OutputAccessoryTable().clear();
    OutputAccessoryTable().resize(static_cast<std::size_t>(gRobots.Count()) + 1);
    gMultiLoadingInput = 0;
    ResetRobotNaming();
}

void ResetRobotNaming() {
    gDoors.assign(1, DoorRow{});
    gFeedbackDelayTimer = 0;
    gOutgoingTransfers.clear();
    gIncomingTransfers.clear();
}

// -- cells -------------------------------------------------------------------------------------

void RecreateCellAssociations() {
    if (!gDefaultCellAssociations.isEmpty()) {
        if (gTakeSnapshot) return;
        if (!gValidationRunning &&
            MsgBox(Translate(QStringLiteral("Recreate Position cell associations?")), MsgButtons::YesNo,
                   MsgIcon::Question, QStringLiteral("Automatic Program"), 2) != MsgResult::Yes)
            return;
    }
    const int top = std::max(gMaxCells - 2, 1);
    int counter = 0;
    QString text;
    for (clsPosition* p : gLinePositions.Objects()) {
        if (IsLoadingOrUnloading(p) && p->Typ() != QLatin1String("Chain")) {
            p->Cell = 0;
        } else {
            counter = counter >= top ? 1 : counter + 1;
            p->Cell = counter;
        }
        text += p->ID + QLatin1Char(':') + (p->Cell ? QString::number(p->Cell) : QString()) + kEsc;
    }
    gDefaultCellAssociations = text;
}

QStringList PositionsWithoutCell() {
    QString served;
    const int robots = static_cast<int>(gRobots.Objects().size());
    for (int r = 1; r <= robots; ++r)
        served += PositionsOfRobot(r);
    QStringList lacking;
    for (clsPosition* p : gLinePositions.Objects()) {
        if (p->ID.isEmpty() || !served.contains(p->ID.front()) || IsLoadingOrUnloading(p) || p->Cell > 0) continue;
        lacking << p->Text() + QStringLiteral(" (") + TranslateSeq(p->ID, true) + QStringLiteral(") ") +
                       Translate(QStringLiteral("has no cell"));
    }
    return lacking;
}

void CopyCoordinateDescriptions() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot) return;
    for (int axis = 0; axis < 2; ++axis) {
        clsPrgItem* section = (axis == 0 ? gXXX : gYYY).get();
        if (!section) continue;
        for (int index = 1; index <= 63; ++index)
            if (clsCoordinate* c = robot->Coord(axis, index)) section->SetDescription(index, c->Tag());
    }
}

// -- flags ---------------------------------------------------------------------------------------

void AllocateFlags() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot) return;
    gOutgoingTransfers.clear();
    gIncomingTransfers.clear();
    DetectTransferPositions();
    const int n = gMakeRobotNumber;
    clsRobot* next = NextRobot();
    const QString robotId = QString::number(robot->id);
    const QString nextId = next ? QString::number(next->id) : QString();
    const QString robotName = robot->Text();
    const QString nextName = next ? next->Text() : QString();
    const QString sp = QStringLiteral(" ");

    for (qsizetype k = 0; k < gRobotPositions.size(); ++k) {
        const QChar id = gRobotPositions[k];
        clsPosition* pos = LinePositionOfId(id);
        if (!pos) continue;
        const int p = LineIndexOfId(id);
        const QString name = pos->Text();
        const QString type = pos->Typ();
        const bool chainOrOven = type == QLatin1String("Chain") || type == QLatin1String("Oven");

        if (pos->Transfer == n) {
            gOutgoingTransfers += id;
            const int flag = CommonFlag(TranslateMake(QStringLiteral("Transfer Position")) + sp + name,
                                        QStringLiteral("Flag for Transfer Position") + sp + id);
            SetAt(MakeItemsOf(robot).IPF, p, flag);
            if (next) SetAt(MakeItemsOf(next).IPF, p, flag);
            if (next && !chainOrOven && gRobotsWidth != 0) {
                const QString area = QStringLiteral("Flag for Interference Area") + sp;
                const QString areaText = TranslateMake(QStringLiteral("Interference Area")) + sp;
                if (clsPosition* before = p >= 2 ? LinePositionOfId(gASSP[p - 2]) : nullptr)
                    SetAt(MakeItemsOf(robot).IPF, p - 1,
                          CommonFlag(areaText + before->Text() + sp + robotName + QStringLiteral(" > ") +
                                         nextName,
                                     area + before->ID + sp + robotId + QStringLiteral(" > ") + nextId));
                if (clsPosition* after = p < gASSP.size() ? LinePositionOfId(gASSP[p]) : nullptr)
                    SetAt(MakeItemsOf(next).IPF, p + 1,
                          CommonFlag(areaText + after->Text() + sp + nextName + QStringLiteral(" > ") +
                                         robotName,
                                     area + after->ID + sp + nextId + QStringLiteral(" > ") + robotId));
            }
        }
        if (n > 1 && pos->Transfer == n - 1) gIncomingTransfers += id;

        if ((gOutgoingTransfers.contains(id) || gIncomingTransfers.contains(id)) &&
            !HasAccessoryOfType(pos, QStringLiteral("External Liftout")) && type != QLatin1String("Oven")) {
            QString shown = name;
            if (type == QLatin1String("Chain")) {
                const QString chain = ChainOf(id);
                if (gChainNames.contains(chain)) shown = gChainNames.value(chain);
            }
            CommonFlag(TranslateMake(QStringLiteral("Minimum Time in")) + sp + shown,
                       QStringLiteral("Flag for Minimum Time in") + sp + id);
        }
        if (pos->ICP == robot->id)
            CommonFlag(TranslateMake(QStringLiteral("Position Occupied")) + sp + name,
                       QStringLiteral("Flag for Position Occupied") + sp + id);
        if (next && k == gRobotPositions.size() - 1 && chainOrOven) {
            CommonFlag(TranslateMake(QStringLiteral("Chain Synch")) + sp + robotName + QStringLiteral(" > ") +
                           nextName,
                       QStringLiteral("Flag for Chain Synch") + sp + robotId + QStringLiteral(" > ") +
                           nextId);
            CommonFlag(TranslateMake(QStringLiteral("Chain Synch")) + sp + nextName + QStringLiteral(" > ") +
                           robotName,
                       QStringLiteral("Flag for Chain Synch") + sp + nextId + QStringLiteral(" > ") +
                           robotId);
        }
    }
    if (next && gOutgoingTransfers.size() > 1)
        CommonFlag(TranslateMake(QStringLiteral("Any TRP occupied")) + sp + robotName,
                   QStringLiteral("Flag for Any TRP occupied") + sp + robotId);
}

void AllocateTimeCells() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot || !gTMR || !gHCR) return;
    const int n = gMakeRobotNumber;
    const QString sp = QStringLiteral(" ");
    auto codeCell = [&](const clsPosition* pos) {
        gHCR->SetDescription(pos->Cell,
                             TranslateMake(QStringLiteral("Code for Basket in")) + sp + pos->Text());
    };
    auto receivesHere = [&](const clsPosition* pos) {
        return pos->Transfer == 0 || (n != 1 && n == pos->Transfer + 1);
    };
    for (QChar id : gRobotPositions) {
        clsPosition* pos = LinePositionOfId(id);
        // A chain that loads or unloads the line keeps its codes in its places' cells as every
        // chain does: free, its first place's cell was handed out as a counter, which counted
        // the code of the basket read there down to another treatment's.
        if (!pos || (IsLoadingOrUnloading(pos) && pos->Typ() != QLatin1String("Chain"))) continue;
        const int c = pos->Cell;
        const QString type = pos->Typ();
        if (type == QLatin1String("Chain")) {
            const QString chain = ChainOf(id);
            if (!chain.isEmpty() && chain.back() == id)
                gTMR->SetDescription(c, TranslateMake(QStringLiteral("Minimum Time for chain step in")) + sp +
                                            gChainNames.value(chain));
            if (receivesHere(pos)) codeCell(pos);
        } else if (type == QLatin1String("Oven")) {
            if (n == pos->Transfer + 1)
                gTMR->SetDescription(c, TranslateMake(QStringLiteral("Minimum Time for chain step in")) + sp +
                                            pos->Text());
            if (receivesHere(pos)) codeCell(pos);
        } else {
            const bool lastOutgoing = !gOutgoingTransfers.isEmpty() && gOutgoingTransfers.back() == id;
            const bool firstIncoming = !gIncomingTransfers.isEmpty() && gIncomingTransfers.front() == id;
            if (!lastOutgoing && !firstIncoming &&
                !HasAccessoryOfType(pos, QStringLiteral("External Liftout")))
                gTMR->SetDescription(c, TranslateMake(QStringLiteral("Minimum Time in")) + sp + pos->Text());
            if (!lastOutgoing) codeCell(pos);
        }
    }
    // The robot's own cells: "nnDescription:" entries.
    const QStringList entries = robot->Cells.split(QLatin1Char(':'));
    for (qsizetype e = 0; e + 1 < entries.size(); ++e) {
        bool ok = false;
        const int cell = entries[e].left(2).toInt(&ok);
        if (ok) gHCR->SetDescription(cell, entries[e].mid(2));
    }
}

// -- inputs and outputs ----------------------------------------------------------------------

void NameOutputs() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot || !gOOO) return;
    RobotMakeItems& items = MakeItemsOf(robot);
    auto& table = OutputAccessoryTable();
    if (static_cast<int>(table.size()) <= gMakeRobotNumber)
        table.resize(static_cast<std::size_t>(gMakeRobotNumber) + 1);
    // Outputs are named up to the configured outputs (which may exceed the configured inputs).
    for (int j = 1; j <= std::min(gConfigOutputs, 64); ++j) {
        OutputBase* output = OutputByNumber(j, robot);
        if (!output) continue;
        const QString action = output->Action;
        QString text;
        const QString lower = action.toLower();
        if (!action.isEmpty() && lower != QLatin1String("activation") &&
            lower != QLatin1String("inverse activation"))
            text = TranslatedAction(action) + QStringLiteral(": ");
        QStringList names;
        for (clsAccessory* acc : output->ConnectedAccessories()) {
            if (gMakeRobotNumber >= 1)
                table[static_cast<std::size_t>(gMakeRobotNumber)][static_cast<std::size_t>(j)].Add(acc);
            names << acc->Text();
            auto* pos = dynamic_cast<clsPosition*>(FindParentOfClass(acc, kPositionClass));
            const int p = LineIndexOf(pos);
            if (!pos || p == 0) continue;
            if (!items.o[static_cast<std::size_t>(p)].contains(j)) items.o[static_cast<std::size_t>(p)] << j;
            const QString type = acc->Typ();
            if (type == QLatin1String("Conveyor Motor") || type == QLatin1String("Chain Motor")) {
                SetAt(gMotorOutput, p, j);
            } else if (type == QLatin1String("Lid") || type == QLatin1String("Internal Lid")) {
                if (action == QLatin1String("Opening")) SetAt(gLidOpeningOutput, p, j);
                if (action == QLatin1String("Closing")) SetAt(gLidClosingOutput, p, j);
            } else if (type == QLatin1String("External Liftout")) {
                if (action == QLatin1String("Upstroke")) SetAt(gLiftoutUpOutput, p, j);
                if (action == QLatin1String("Downstroke")) SetAt(gLiftoutDownOutput, p, j);
            } else if (type == QLatin1String("Agitation")) {
                SetAt(gAgitationOutput, p, j);
            } else if (type == QLatin1String("Door") && IsLoadingOrUnloading(pos) && DoorRowOf(pos) == 0) {
                DoorRow row;
                row.position = pos;
                row.output = j;
                gDoors.push_back(row);
            }
        }
        // An output that drives no object of the tree (one wired to another unit's input, its
        // action "Input Connection") has nothing to be named after: it stays without
        // description, as an input whose object has no node does.
        if (names.isEmpty()) continue;
        text += names.join(QStringLiteral(" | "));
        gOOO->SetDescription(j, text);
    }
}

void NameInputs() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot || !gIII) return;
    RobotMakeItems& items = MakeItemsOf(robot);
    for (int k = 1; k <= std::min(gConfigInputs, 64); ++k) {
        InputBase* input = InputByNumber(k, robot);
        ModelObject* object = input ? input->ObjectNode() : nullptr;
        if (!object) continue;
        const QString action = input->Action;
        const QString translated = TranslatedAction(action);
        if (auto* pos = dynamic_cast<clsPosition*>(object)) {
            const int p = LineIndexOf(pos);
            if (p >= 1 && p < static_cast<int>(items.i.size())) {
                if (items.i[static_cast<std::size_t>(p)] == 0)
                    items.i[static_cast<std::size_t>(p)] = k;
                else if (action == QLatin1String("Detected Unloading Full"))
                    SetAt(gUnloadingFullInput, p, k);
            }
            gIII->SetDescription(k, translated + QStringLiteral(": ") + pos->Text());
            continue;
        }
        if ((action == QLatin1String("Detected Basket on any Multiple Loadings") ||
             action == QLatin1String("Detected Chariot")) &&
            gMakeRobotNumber == 1) {
            gMultiLoadingInput = k;
            gIII->SetDescription(k, action == QLatin1String("Detected Chariot")
                                        ? translated + QLatin1Char(' ') + object->Text()
                                        : translated);
            continue;
        }
        auto* pos = dynamic_cast<clsPosition*>(FindParentOfClass(object, kPositionClass));
        if (!pos) {
            gIII->SetDescription(k, (action.isEmpty() ? QString() : translated + QStringLiteral(": ")) +
                                        object->Text());
            continue;
        }
        const int p = LineIndexOf(pos);
        gIII->SetDescription(k, translated + QStringLiteral(": ") + object->Text());
        const QString type = object->Typ();
        const bool lid = type == QLatin1String("Lid") || type == QLatin1String("Internal Lid");
        if (type == QLatin1String("External Liftout") && action == QLatin1String("Cycle Ended"))
            SetAt(gLiftoutCycleEndedInput, p, k);
        else if (lid && action == QLatin1String("Opened"))
            SetAt(gLidOpenedInput, p, k);
        else if (lid && action == QLatin1String("Closed"))
            SetAt(gLidClosedInput, p, k);
        else if (action.contains(QLatin1String("Feedback")) || action.contains(QLatin1String("Alarm if ")))
            gFeedbackDelayTimer = GetPrgNumber(TranslateMake(QStringLiteral("Delay for Feed Back")),
                                               QStringLiteral("Delay for Feed Back"), QStringLiteral("TMR"));
        else if (action == QLatin1String("Step Not Reached"))
            SetAt(gStepNotReachedInput, p, k);
        if (type == QLatin1String("Door") && IsLoadingOrUnloading(pos))
            if (const int row = DoorRowOf(pos)) {
                gDoors[static_cast<std::size_t>(row)].input = k;
                gDoors[static_cast<std::size_t>(row)].inputObject = input;
            }
    }
}

void CheckDoors() {
    std::vector<DoorRow> complete{DoorRow{}};
    QString names;
    for (std::size_t r = 1; r < gDoors.size(); ++r) {
        const DoorRow& row = gDoors[r];
        const InputBase* in = row.inputObject.get();
        if (row.position && row.output && row.input && in && !in->Action.isEmpty())
            complete.push_back(row);
        else
            names += QStringLiteral("\r\n") + (row.position ? row.position->Text() : QString());
    }
    if (names.isEmpty()) return;
    gDoors = complete;
    const QString text =
        TranslateMake(QStringLiteral("Some Doors could not be included in the automatic program:")) + names;
    const QString title = TranslateMake(QStringLiteral("Doors on Loading/Unloading"));
    // A validation run keeps the warning in its log instead of stopping for it.
    if (gValidationRunning)
        WriteValidationLog(title + QStringLiteral("\r\n") + text);
    else
        MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, title);
}

void CopyItemDescriptions() {
    clsRobot* robot = gMakeRobot.get();
    if (!robot || !robot->Programmer() || !gFFF) return;
    for (clsRobot* other : gRobots.Objects()) {
        if (other == robot || !other->Programmer()) continue;
        std::shared_ptr<clsPrgItem> flags = other->Programmer()->PrgItem(QStringLiteral("FFF"));
        if (!flags) continue;
        for (const auto& [key, number] : gFFF->PrgKeys) {
            if (number < 1 || number > gConfigFlags || flags->PrgKeys.Contains(key)) continue;
            flags->PrgKeys.Add(key, number);
            flags->SetDescription(number, gFFF->Description(number));
        }
    }
}

} // namespace orbel
