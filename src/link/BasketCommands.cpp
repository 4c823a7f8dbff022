#include "link/BasketCommands.h"

// An emulated unit's next program: the basket authorisation asks it, and in simulation the
// program a unit runs next is handed to the emulated units instead of a port.
#include "emulator/EmulatedUnit.h"
#include "generator/Destinations.h"
#include "generator/SequenceAnalysis.h"
#include "link/BarcodeReader.h"
#include "link/PortHost.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/IOConnections.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/TextInPlace.h"
#include "records/Alarms.h"
#include "records/BasketRecord.h"
#include "records/Baskets.h"
#include "records/HandOver.h"
#include "shell/Folders.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace orbel {

namespace {

// The place in gLinePositions last found for an ID, plus one, by the ID's whole code (0: none
// yet). Every bracket command looks its position up, twice for the tracker; the list changes
// only when the line is ordered again, and a place is used only after its key is seen to
// still be the ID. The long alphabets hold IDs whose low bytes are those of others ("0" and
// "\u2030"): a table by the low byte alone searched the whole line again at each of them.
std::array<std::uint16_t, 0x10000> gLinePlaceOfId = {};
// The same for the ID's place in the line sequence gASSP (120 characters in a large line),
// which every bracket command asks whether it holds the ID.
std::array<std::uint16_t, 0x10000> gSequencePlaceOfId = {};

// A place found for an ID, plus one; 0 (searched for each time) beyond the table's reach.
std::uint16_t PlaceMark(qsizetype place) {
    return place < 0xFFFF ? static_cast<std::uint16_t>(place + 1) : 0;
}

// gASSP.contains(id), the place found before looked at first.
bool InLineSequence(QChar id) {
    std::uint16_t& cached = gSequencePlaceOfId[id.unicode()];
    const qsizetype known = qsizetype(cached) - 1;
    if (known >= 0 && known < gASSP.size() && gASSP.at(known) == id) return true;
    const qsizetype place = gASSP.indexOf(id);
    if (place < 0) return false;
    cached = PlaceMark(place);
    return true;
}

bool KeyIsId(int place, QChar id) {
    const QString& key = gLinePositions.KeyAt(place);
    return key.size() == 1 && key.at(0) == id;
}

// gLinePositions.Item(QString(id)), without a text per look-up (the keys are unique).
clsPosition* CachedLinePosition(QChar id) {
    const int count = gLinePositions.Count();
    std::uint16_t& cached = gLinePlaceOfId[id.unicode()];
    const int known = cached - 1;
    if (known >= 0 && known < count && KeyIsId(known, id)) return gLinePositions.At(known);
    for (int place = 0; place < count; ++place) {
        if (!KeyIsId(place, id)) continue;
        cached = PlaceMark(place);
        return gLinePositions.At(place);
    }
    return nullptr;
}

// "*nn[X?]" read in place: the parameter and the text stay views of the record.
struct BracketView {
    QChar letter;
    QStringView parameter;
    qsizetype textStart = 0;
};

BracketView ParseBracket(QStringView record) {
    // "*nn[X?]": the parameter is one character; "S" numbers conveyors with one or two digits.
    if (record.size() < 7 || record.at(3) != QLatin1Char('[')) return {};
    if (record.at(6) == QLatin1Char(']')) return {record.at(4), record.mid(5, 1), 7};
    if (record.size() >= 8 && record.at(4) == QLatin1Char('S') && record.at(5).isDigit() &&
        record.at(6).isDigit() && record.at(7) == QLatin1Char(']'))
        return {record.at(4), record.mid(5, 2), 8};
    return {};
}

} // namespace

clsPosition* DecodeBracketPosition(QStringView parameter) {
    if (parameter.isEmpty()) return nullptr;
    QChar id = parameter.at(0);
    if (!InLineSequence(id)) id = gPositionIdDictionaries.Stored(id);
    if (id.isNull()) return nullptr;
    return CachedLinePosition(id);
}

clsPosition* BracketCommandPosition(const QString& record) {
    return DecodeBracketPosition(ParseBracket(record).parameter);
}

namespace {

// An output number written as one character of the position-ID alphabet ("1" 1, "A" 10).
int DecodeOutputNumber(QStringView parameter) {
    if (parameter.isEmpty()) return 0;
    QChar c = parameter.at(0);
    if (!gAllowedPositionIds.contains(c)) c = gPositionIdDictionaries.Stored(c);
    const qsizetype at = gAllowedPositionIds.indexOf(c);
    return at > 0 ? static_cast<int>(at) : 0;
}

bool IsOven(const clsPosition* p) {
    return p && IsText(p->Typ(), QLatin1String("Oven"));
}

bool IsChain(const clsPosition* p) {
    return p && p->Typ() == QLatin1String("Chain");
}

// The basket's picture at the oven's exit end, in front.
void DrawAtOvenExit(clsBasket& basket, const clsPosition& oven) {
    const GraphicControl* c = oven.Control();
    if (!c) return;
    basket.Move(c->label.Left + c->label.Width - static_cast<float>(gDirection) * basket.Label.picture.Width, 0, 0, 0);
    basket.SetVisible(true);
}

// The places of an oven whose first basket sets the conveyor-end input in a simulation: the
// user's option "OvenMaxBaskets", 0 for the oven's maximum.
int OvenEndPlace(const clsPosition& oven) {
    const int option = GetSetting(QStringLiteral("Options"), QStringLiteral("OvenMaxBaskets"), QStringLiteral("0"))
                           .trimmed()
                           .toInt();
    return option != 0 ? option : oven.MaxBaskets();
}

// Whether a treatment dips its baskets into the position without deposit (its id marked "*").
bool DippedIntoByATreatment(const clsPosition& position) {
    if (position.ID.isEmpty()) return false;
    const QString dip = QString(position.ID.front()) + QLatin1Char('*');
    for (const clsMasterBasket* m : GetAllMasterBaskets())
        if (m->Sequence().contains(dip)) return true;
    return false;
}

// A basket made at a position the line did not know to hold one.
clsBasket* NewBasketAt(clsPosition* position) {
    clsBasket* b = gBaskets().Add();
    b->StampEntry();
    b->MoveBasketControl(position);
    b->SetPosition(position);
    position->Baskets.Add(b);
    return b;
}

void Take(TrackedUnit& u, clsPosition* position) {
    clsRobot& robot = u.robot;
    clsProgrammer& unit = u.unit;
    if (unit.PreviousBTPos.get() == position) {
        robot.Baskets.Clear();
        unit.PreviousBTPos.reset();
    }
    if (LivingCount(robot.Baskets) > 0) robot.Baskets.Clear();
    // The position's kind, asked once: a take changes none of it.
    const bool loadingPosition = IsLoadingPosition(position);
    const bool oven = IsOven(position);
    const LivingBaskets there(position->Baskets);
    clsBasket* basket = nullptr;
    if (!there.empty()) {
        if (loadingPosition)
            for (clsBasket* b : there) {
                b->StampEntry();
                if (unit.CodeKnown) b->SetCode(unit.CodeNumber);
            }
        basket = there.front();
        // The basket this unit has just put on an empty oven, taken back before its conveyor
        // stepped, only dipped into the oven's entry: it is the one taken. Where a treatment dips
        // into the oven, so is the newest basket put there while older ones ride inside and none
        // waits at the end; elsewhere a take after a put on the oven is the oldest one's.
        clsBasket* newest = *(there.end() - 1);
        const bool dipped = oven && newest->PositionOrder == 0 && unit.PendingPutPosition.get() == position &&
                            (basket->PositionOrder == 0 || (basket->PositionOrder <= OvenEndPlace(*position) &&
                                                            DippedIntoByATreatment(*position)));
        if (dipped && basket->PositionOrder != 0) basket = newest;
        if (oven && !dipped) {
            // The oldest basket leaves. One taken before it reached the end tells that the oven
            // was thought fuller than it is; well before, the line holds a basket it did not know.
            const int order = basket->PositionOrder;
            const double end = position->MaxBaskets() - position->FinishedInOven;
            if (order < end + 2) {
                if (order < end - 2) basket = NewBasketAt(position);
                if (position->OvenTrimmer >= -2) {
                    --position->OvenTrimmer;
                    position->SetMaxBaskets(position->MaxBaskets() - 1);
                }
            }
        }
    } else if (loadingPosition) {
        basket = gBaskets().Add();
        basket->MoveBasketControl(position);
        basket->SetRobot(&robot);
        if (unit.CodeKnown && unit.CodeNumber == 0) {
            const QString text =
                Translate(QStringLiteral("Loading basket, code number for basket not found!"));
            robot.SetBackcolor(5);
            robot.SetCaption(text + QStringLiteral(" > ") + robot.Text());
            RaiseAlarm(&robot, 8, text, nullptr);
        }
        if (unit.CodeKnown) basket->SetCode(unit.CodeNumber);
        position->Baskets.Add(basket);
        basket->SetPosition(position);
        basket->Loading = position;
    } else {
        basket = NewBasketAt(position);
    }
    if (oven || IsChain(position)) {
        if (oven) {
            DrawAtOvenExit(*basket, *position);
            AssignBasket(robot, basket, position, true, false);
        } else {
            AssignBaskets(robot, position, true, false);
        }
        SetSimulatedInputs(position, io::DetectedBasket, false);
        // The basket at the oven's end is gone: the end is free again unless the next one is there.
        if (oven) {
            const std::vector<clsBasket*> left = BasketsOn(position);
            SetSimulatedInputs(position, io::DetectedBasketConveyorEnd,
                               !left.empty() && left.front()->PositionOrder > OvenEndPlace(*position));
        }
        return;
    }
    const bool loading = loadingPosition && robot.IsFirst();
    if (loading) AssignLoadingCode(robot, position, basket);
    AssignBaskets(robot, position, true, false);
    if (loading) gTookFromLoading(*position);
}

// A basket as an error names it: its name (one the line made up has none yet) and code.
QString BasketNamed(const clsBasket& basket) {
    const QString name = basket.Name.isEmpty() ? Translate(QStringLiteral("Basket")) : basket.Name;
    const QString code = Translate(QStringLiteral("Code"));
    return name + QStringLiteral(" (") + code + QLatin1Char(' ') + QString::number(basket.Code()) + QLatin1Char(')');
}

// A put onto a position that already holds every basket it takes (an oven's conveyor takes
// more) sets one basket down on another: on a real line a crash. The hand-over refuses the
// basket put, as for a real line; a simulation also stops the unit at an execution error that
// names the robot, the position and both baskets, so that a program that does it is never
// taken for one that runs. The error's text, empty when the put is sound or no unit is
// emulated; made before the hand-over changes what the position holds.
QString PutOntoOccupiedText(const TrackedUnit& u, const clsPosition& position, const clsBasket& basket) {
    if (!gSimulation || IsOven(&position) || LivingCount(position.Baskets) < position.MaxBaskets() ||
        !EmulatedUnit::Of(&u.unit))
        return {};
    QStringList below;
    for (const clsBasket* b : BasketsOn(&position))
        below << BasketNamed(*b);
    // One translation per statement: a source run adds new phrases in the order they are asked.
    const QString title = Translate(QStringLiteral("Basket put onto an occupied position"));
    const QString puts = Translate(QStringLiteral("puts"));
    const QString on = Translate(QStringLiteral("on"));
    const QString holds = Translate(QStringLiteral("which holds"));
    return title + QStringLiteral(": ") + u.robot.OwnName() + QLatin1Char(' ') + puts + QLatin1Char(' ') +
           BasketNamed(basket) + QLatin1Char(' ') + on + QLatin1Char(' ') + position.OwnName() + QStringLiteral(", ") +
           holds + QLatin1Char(' ') + below.join(QStringLiteral(", "));
}

void Put(TrackedUnit& u, clsPosition* position, const QString& record) {
    clsRobot& robot = u.robot;
    u.unit.PendingPutPosition = IsUnloadingPosition(position) ? nullptr : position;
    const LivingBaskets carried(robot.Baskets);
    clsBasket* basket = carried.empty() ? nullptr : carried.front();
    if (!basket) {
        basket = gBaskets().Add();
        basket->StampEntry();
        basket->MoveBasketControl(&robot);
        basket->SetRobot(&robot);
        robot.Baskets.Add(basket);
    }
    const QString occupied = PutOntoOccupiedText(u, *position, *basket);
    if (IsOven(position) || IsChain(position)) {
        if (IsOven(position))
            AssignBasket(robot, basket, position, false, false);
        else
            AssignBaskets(robot, position, false, true);
        basket->PositionOrder = 0;
        SetSimulatedInputs(position, io::DetectedBasket, true);
    } else {
        AssignBaskets(robot, position, false, false);
    }
    // Shown once the hand-over is done: the box waits for an answer while the line goes on.
    if (!occupied.isEmpty()) EmulatedUnit::Of(&u.unit)->ReportLineError(record, occupied);
}

} // namespace

BracketCommand ParseBracketCommand(const QString& record) {
    const BracketView command = ParseBracket(record);
    if (command.letter.isNull()) return {};
    return {command.letter, command.parameter.toString(), static_cast<int>(command.textStart)};
}

QChar BasketCommandEffects::Message(TrackedUnit& u, const QString& instruction) {
    const BracketView command = ParseBracket(instruction);
    if (command.letter.isNull()) return {};
    if (command.letter == QLatin1Char('A') && command.parameter == QLatin1String("0") &&
        QStringView(instruction).mid(1, 2).toInt() == 0)
        RaiseAlarm(&u.robot, 8, Translate(QStringLiteral("Robot Arm Blocked")), nullptr);
    return command.letter;
}

void BasketCommandEffects::BasketMovingCommand(TrackedUnit& u, QChar letter, const QString& instruction) {
    TrackBasketInstruction(*this, u, letter, instruction);
}

void BasketCommandEffects::PresenceTestAnswer(TrackedUnit& u, const QString& instruction) {
    if (u.unit.PendingPresencePosition) ApplyPresenceReply(u, instruction);
}

void BasketCommandEffects::ClearBeforeSimulation(clsProgrammer& unit) {
    unit.PendingPutPosition.reset();
    unit.code = 0;
    unit.CodeNumber = 0;
    unit.CodeKnown = false;
}

void TrackBasketInstruction(BasketCommandEffects& effects, TrackedUnit& u, QChar letter,
                            const QString& record, std::optional<clsPosition*>* decoded) {
    const BracketView command = ParseBracket(record);
    // The message text after "]": only the message, alarm and output letters use it.
    const auto text = [&record, &command] {
        return command.textStart > 0 ? record.mid(command.textStart) : QString();
    };
    clsRobot& robot = u.robot;
    clsProgrammer& unit = u.unit;
    const char l = letter.toLatin1();
    switch (l) {
    case 'W':
        gBaskets().SetCounter(static_cast<int>(gASSP.indexOf(record.mid(1, 1))) + 1 - 2);
        return;
    case 'S':
        effects.StepConveyor(u, command.parameter.toInt());
        return;
    case 'M':
        if (OutputBase* o = OutputByNumber(DecodeOutputNumber(command.parameter), &robot))
            o->Message = text();
        return;
    case 'A':
        if (command.parameter == QLatin1String("0")) {
            RaiseAlarm(&robot, 0,
                       text() + QStringLiteral(" - ") + Translate(QStringLiteral("Code")) +
                           QStringLiteral(" = ") + QString::number(unit.CodeNumber),
                       nullptr);
        } else if (OutputBase* o = OutputByNumber(DecodeOutputNumber(command.parameter), &robot)) {
            for (WeakTarget* object : o->Connections())
                RaiseAlarm(object, 6, text(), nullptr);
        }
        return;
    default:
        break;
    }
    clsPosition* position = DecodeBracketPosition(command.parameter);
    if (decoded) *decoded = position;
    if (!position) return;
    switch (l) {
    case '9': {
        // A take waits for the authorisation cell: the take is allowed when the basket the
        // unit is about to bring in lets the line drain.
        if (gIncludeBasketAuthorization == 0) break;
        const EmulatedUnit* emulator = EmulatedUnit::Of(&unit);
        const int program = emulator ? emulator->NextProgram() : 0;
        // The answer is the code the make chose for the authorization: 63 may be a basket's.
        if (CheckBlocking(position, program).value_or(false))
            SendNextProgram(robot, QString::number(gIncludeBasketAuthorization));
        break;
    }
    case 't':
    case 'p':
        CarrierAssignBaskets(&robot, position, l == 't', IsChain(position));
        break;
    case 'b':
        if (LivingCount(robot.Baskets) == 0)
            for (clsBasket* b : BasketsOn(position))
                robot.Baskets.Add(b);
        unit.PreviousBTPos = position;
        break;
    case 'B':
        for (clsBasket* b : BasketsOf(&robot)) {
            b->Visits().Add(position);
            b->TempPosition = position;
        }
        unit.PreviousBPPos = position;
        break;
    case 'V':
        for (clsBasket* b : BasketsOn(position))
            gBaskets().RemoveItem(b);
        break;
    case 'U':
    case 'u':
        if (LivingCount(position->Baskets) > 0) ClearBasketsAt(position, l == 'U', &robot);
        break;
    case 'C':
        for (clsBasket* b : BasketsOn(position)) {
            if (gSimulation && b->Code() != 0 && b->Code() != unit.code) {
                // One translation per statement: a source run adds new phrases in the order asked.
                const QString title = Translate(QStringLiteral("Basket code is already assigned!"));
                const QString current = Translate(QStringLiteral("Current basket code"));
                const QString next = Translate(QStringLiteral("New Code"));
                MsgBox(current + QStringLiteral(" = ") + QString::number(b->Code()) + QStringLiteral("\r\n") + next +
                           QStringLiteral(" = ") + QString::number(unit.code),
                       MsgButtons::OK, MsgIcon::Exclamation, title);
            }
            b->SetCode(unit.code);
        }
        break;
    case 'L':
        if (LivingCount(position->Baskets) < position->MaxBaskets()) PlaceNewBasket(robot, position);
        break;
    case 'm':
        for (clsBasket* b : BasketsOn(position))
            if (clsVisit* v = b->Visits().Last())
                v->Messages += CurrentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
                               QLatin1Char(' ') + text() + QStringLiteral("\r\n");
        break;
    case 'a':
        RaiseAlarm(position, 7, text(), nullptr);
        break;
    case 'E':
    case 'e': {
        std::vector<clsBasket*> there = BasketsOn(position);
        if (there.empty())
            NewBasketAt(position);
        else
            AssignBasket(robot, l == 'E' ? there.back() : there.front(), position, true, false);
        break;
    }
    case 'T':
        Take(u, position);
        break;
    case 'P':
        Put(u, position, record);
        break;
    case 'D': {
        if (!IsLoadingPosition(position) || LivingCount(position->Baskets) == 0) break;
        if (LivingCount(position->Baskets) < 2) PlaceNewBasket(robot, position);
        std::vector<clsBasket*> there = BasketsOn(position);
        if (there.size() < 2) break;
        for (int i = 0; i < 2; ++i) {
            clsBasket* b = BasketsOn(position).front();
            b->SetCode(unit.CodeNumber);
            b->StampEntry();
            if (i == 0)
                AssignLoadingCode(robot, position, b);
            else
                b->Barcode = there.front()->Barcode;
            AssignBasket(robot, b, position, true, false);
        }
        break;
    }
    default:
        break;
    }
}

void SetSimulatedInputs(const clsPosition* position, const QString& action, bool on) {
    if (!gSimulation || !position) return;
    for (InputBase* in : GetInputsOfAction(position, action))
        if (IOPanel* panel = PanelOfInput(in, true)) panel->SetInput(in->Number(), on);
}

clsPosition* StepOvenConveyor(int n) {
    if (n < 1 || n > gOvens.size()) return nullptr;
    clsPosition* oven = gLinePositions.Item(gOvens.at(n - 1));
    if (!oven) return nullptr;
    const std::vector<clsBasket*> there = BasketsOn(oven);
    const double exitPlace = oven->MaxBaskets() + 2 - oven->FinishedInOven;
    for (clsBasket* b : there)
        if (++b->PositionOrder >= exitPlace) DrawAtOvenExit(*b, *oven);
    if (!there.empty() && there.front()->PositionOrder > oven->MaxBaskets() + 1 && oven->OvenTrimmer < 3) {
        ++oven->OvenTrimmer;
        oven->SetMaxBaskets(oven->MaxBaskets() + 1);
    }
    // Inside the oven only the basket at its exit is drawn: the newest goes out of sight unless
    // it is that one.
    if (!there.empty() && there.back()->PositionOrder < exitPlace) there.back()->SetVisible(false);
    if (gSimulation) {
        if (!there.empty() && there.front()->PositionOrder > OvenEndPlace(*oven))
            SetSimulatedInputs(oven, io::DetectedBasketConveyorEnd, true);
        SetSimulatedInputs(oven, io::DetectedBasket, false);
    }
    return oven;
}

clsBasket* PlaceNewBasket(clsRobot& robot, clsPosition* position) {
    if (!position) return nullptr;
    clsBasket* b = gBaskets().Add();
    b->Label.visible = false;
    b->Loading = position;
    b->Move(gDirection < 0 ? 1 : 1 - b->Label.picture.Width, 0, 0, 0);
    b->Label.visible = true;
    b->MoveBasketControl(position);
    AssignBasket(robot, b, position, false, false);
    return b;
}

namespace {
// The reader's last label becomes the basket's barcode; a label taken again is marked with
// the count of the baskets before it.
void TakeReaderLabel(clsBarCodeReader& reader, clsBasket* basket) {
    QString label = reader.Label;
    if (reader.LabelCount != 0)
        label = QLatin1Char('[') + QString::number(reader.LabelCount).rightJustified(2, QLatin1Char('0')) +
                QLatin1Char(']') + label;
    ++reader.LabelCount;
    basket->Barcode = label;
    if (QFileInfo::exists(InstallationPath() + QStringLiteral("/Celvane.txt")))
        basket->SetIndex(static_cast<int>(Val(label.right(2))));
    if (reader.UseAssociations && gPhysicalBasketNumber && reader.AssSeparator.size() == 1 &&
        !label.isEmpty()) {
        const qsizetype at = label.indexOf(reader.AssSeparator);
        if (at >= 0) basket->SetIndex(static_cast<int>(Val(label.left(at))));
    }
}
} // namespace

void AssignLoadingCode(clsRobot& robot, clsPosition* position, clsBasket* basket) {
    if (!basket) return;
    if (gRestartNumberingOnEachCart)
        if (auto* module = dynamic_cast<clsModule*>(FindParentOfClass(position, QStringLiteral("Module")))) {
            ++module->CarrelloBasketsCounter;
            basket->SetIndex(module->CarrelloBasketsCounter);
        }
    if (clsBarCodeReader* reader = FirstBarcodeReader(); reader && (reader->PortAssigned || gSimulation))
        TakeReaderLabel(*reader, basket);
    const QString undefined = Translate(QStringLiteral("Undefined Basket Code"));
    if (clsAlarm* a = FindActiveAlarm(&robot, 0, undefined)) a->SetResetted(true);
}

bool ReadBackActive(const QString& record) {
    const QStringView value = record.isEmpty() ? QStringView() : QStringView(record).sliced(1).trimmed();
    // An input read back alone is "Lo" or "Hi" ("L" or "H"): known by its first letter, as
    // no number starts with either.
    if (!value.isEmpty() && (value.front() == QLatin1Char('L') || value.front() == QLatin1Char('H')))
        return value.front() == QLatin1Char('L');
    // A unit reads back a few digits: those are a number without the full conversion, which
    // costs more than the rest of the answer's reading (a presence test comes at every cycle).
    constexpr qsizetype kPlainDigits = 15; // any run of as many digits is a finite double
    const bool digits = !value.isEmpty() && value.size() <= kPlainDigits &&
                        std::all_of(value.begin(), value.end(),
                                    [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    bool number = digits;
    if (!digits) static_cast<void>(value.toDouble(&number));
    return (number && value != QLatin1String("00")) || value.startsWith(QLatin1Char('L'));
}

void ApplyPresenceReply(TrackedUnit& u, const QString& record) {
    clsPosition* position = u.unit.PendingPresencePosition.get();
    u.unit.PendingPresencePosition.reset();
    if (!position || !record.startsWith(QLatin1Char('|'))) return;
    if (!ReadBackActive(record)) {
        for (clsBasket* b : BasketsOn(position)) {
            position->RemoveBasket(b);
            gBaskets().RemoveItem(b);
        }
    } else if (LivingCount(position->Baskets) == 0) {
        PlaceNewBasket(u.robot, position);
    }
}

void SendNextProgram(clsRobot& robot, const QString& program) {
    bool ok = false;
    const int n = program.trimmed().toInt(&ok);
    if (!ok || n == 0) return;
    if (gSimulation) {
        // The robot's own emulated unit takes it as the program it runs next, as the line
        // writes it to that robot's port only: another robot's unit would run the program at
        // its next end of program (the authorization's code is no basket's program there).
        if (EmulatedUnit* e = EmulatedUnit::Of(robot.Programmer())) e->LetNextProgram(n);
        return;
    }
    clsProgrammer* unit = robot.Programmer();
    SerialPort* port = unit ? gPortHost().PortOfUnit(*unit) : nullptr;
    if (!port) return;
    const QByteArray bytes =
        QByteArray("\x02n") + QString::number(n).rightJustified(2, '0').toLatin1() + "\r";
    port->Write(bytes);
}

} // namespace orbel
