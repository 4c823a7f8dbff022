/*
 * Fills each robot's coordinate table from the positions along the line. CreateCoordinates clears
 * the list of created records, brings the line's transfer, loading and chain data up to date, then
 * takes the robots in order. For each one it sets gCoordinateRobot and empties gUsedYIndexes, and
 * AddCoordinate works on these two. Records stay in gCreatedCoordinates across robots, so a later
 * robot can take over the record of a hand-over position. Common heights and those per position
 * come before the special ones, whose places FreeCoordinateIndexes picks from what is left. A
 * recalculation of both axes closes the run.
 */
#include "generator/CoordinateCreation.h"

#include "generator/CoordinateScale.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

#include <algorithm>

namespace orbel {

namespace {

// The fixed width matters for gUsedYIndexes: searching it for " 06" cannot hit " 62", as " 6"
// would.
QString TwoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

bool HasAccessory(const clsPosition* p, const char* typ) {
    return p && FindNodeOfClass(const_cast<clsPosition*>(p), QStringLiteral("Accessory"), QLatin1String(typ));
}

QString Description(int type, const clsPosition* p) {
    const QString name = Translate(CoordinateTypeName(type));
    return p ? p->Text() + QLatin1Char(' ') + name : name;
}

bool IsLoadingOrUnloading(const clsPosition* p) {
    return p->Loading || p->Unloading;
}

} // namespace

clsCoordinate* FindCoordinate(int axis, int type, const ModelObject* position) {
    for (const auto& c : gCreatedCoordinates)
        if (c->ax == axis && c->Typ() == type && (!position || c->Position.get() == position)) return c.get();
    return nullptr;
}

bool AddCoordinate(bool alwaysNew, int axis, int type, clsPosition* p, int& index) {
    clsRobot* robot = gCoordinateRobot.get();
    if (!robot) return false;
    CoordinateTable& table = robot->Coordinates;
    std::shared_ptr<clsCoordinate> record;
    // Transfer or ICP holding the number of the robot before makes p a hand-over position: with
    // Transfer 2, robot 3 looks for a record already made in this run. That record then dictates
    // index, whatever the caller preferred.
    if (!alwaysNew && p && robot->id > 1 && (robot->id == p->Transfer + 1 || robot->id == p->ICP + 1)) {
        for (const auto& c : gCreatedCoordinates)
            if (c->ax == axis && c->Typ() == type && c->Position.get() == p) {
                record = c;
                index = c->Index;
                break;
            }
    }
    if (!record) {
        int found = 0;
        // Searches upwards from the preferred index and wraps round to 1 after the last. With 5
        // preferred and 5 and 6 taken, k = 2 gives 7; a preferred index out of range starts the
        // search at 1.
        const int start = index >= 1 && index <= CoordinateTable::kSize ? index : 1;
        for (int k = 0; k < CoordinateTable::kSize && !found; ++k) {
            const int i = (start - 1 + k) % CoordinateTable::kSize + 1;
            if (table.Coord(axis, i)->Typ() == 0) found = i;
        }
        if (!found) {
            // Overwriting a taken cell would silently drop a coordinate a program may use.
            MsgBox(Translate(QStringLiteral("No free coordinate index left")) + QStringLiteral("\r\n") +
                       robot->Text() + QStringLiteral(" - ") + (axis == 0 ? QStringLiteral("X") : QStringLiteral("Y")) +
                       QStringLiteral(" - ") + Description(type, p),
                   MsgButtons::OK, MsgIcon::Exclamation, robot->Text());
            return false;
        }
        index = found;
        record = std::make_shared<clsCoordinate>();
        record->ax = axis;
        record->SetTyp(type);
        record->Parent = robot;
        record->Common = p == nullptr;
        record->Position = p;
        record->Index = index;
        record->Offset = type == 2 || type == 5 || type == 27;
        record->SetTag(Description(type, p));
        gCreatedCoordinates.push_back(record);
    }
    if (clsProgrammer* unit = robot->Programmer())
        if (auto section = unit->PrgItem(axis == 0 ? QStringLiteral("XXX") : QStringLiteral("YYY")))
            section->SetDescription(index, record->Tag());
    table.SetCoord(axis, index, record);
    // Only Y is noted, because FreeCoordinateIndexes serves Y alone; X indexes follow the counter
    // in CreateCoordinates.
    if (axis == 1) gUsedYIndexes += QLatin1Char(' ') + TwoDigits(index);
    return true;
}

std::vector<int> FreeCoordinateIndexes(int count, bool downward, int start) {
    std::vector<int> order;
    if (downward)
        for (int i = std::min(start, CoordinateTable::kSize); i >= 1; --i)
            order.push_back(i);
    else
        for (int i = 1; i <= CoordinateTable::kSize; ++i)
            order.push_back(i);
    // run collects neighbours and starts again at a gap, while free keeps each free index passed
    // as the fallback. With count 2, start 59 downwards and 59 and 57 used, 58 is dropped from run
    // at 56, and 56, 55 is returned.
    std::vector<int> free, run;
    int previous = -100;
    for (int i : order) {
        if (gUsedYIndexes.contains(QLatin1Char(' ') + TwoDigits(i))) continue;
        free.push_back(i);
        if (std::abs(i - previous) != 1) run.clear();
        run.push_back(i);
        previous = i;
        if (static_cast<int>(run.size()) >= count) return run;
    }
    if (static_cast<int>(free.size()) > count) free.resize(static_cast<std::size_t>(std::max(count, 0)));
    return free;
}

bool NeedsOffsetCoordinates(const clsRobot* robot, const clsPosition* p, bool byDefault) {
    const QString grip = robot ? robot->Grip() : QString();
    // Without a robot the grip is empty and the answer true, as for other grips not named here. A
    // square grip needs offsets only for a lid, or at loading and unloading positions while bases
    // 4 and 6 differ.
    if (grip != QLatin1String("Square")) {
        if (grip.contains(QLatin1String("Tong")) || grip == QLatin1String("Magnetic") ||
            grip == QLatin1String("Stackmover"))
            return byDefault;
        return true;
    }
    if (p && IsLoadingOrUnloading(p) && gCoordinateBases[6] != gCoordinateBases[4]) return true;
    return HasAccessory(p, "Lid") || HasAccessory(p, "Internal Lid");
}

QString BracketedSequencePositions() {
    QString ids;
    for (clsMasterBasket* mb : ObjectsOfClass<clsMasterBasket>(clsMasterBasket::kClassName, nullptr, true)) {
        const QString seq = mb->Sequence();
        qsizetype from = 0;
        while (true) {
            const qsizetype open = seq.indexOf(QLatin1Char('['), from);
            if (open < 0) break;
            const qsizetype close = seq.indexOf(QLatin1Char(']'), open + 1);
            // Accepts one or two characters between the brackets and keeps the first as the ID:
            // A[B]C[D1] gives BD. An empty or longer bracket is passed by going on just after its
            // opening, so the loop always advances.
            if (close == open + 2 || close == open + 3) {
                const QChar id = seq.at(open + 1);
                if (!ids.contains(id)) ids += id;
                from = close + 1;
            } else {
                from = open + 1;
            }
        }
    }
    return ids;
}

void RetranslateCoordinateTags(bool ask) {
    bool any = false;
    for (clsRobot* r : gRobots.Objects())
        for (clsCoordinate* c : r->Coordinates.GetCoordinates())
            any = any || c->Typ() != 0;
    if (!any) return;
    if (ask && MsgBox(TranslateMake(QStringLiteral("Retranslate Coordinates as well?")), MsgButtons::YesNo,
                      MsgIcon::Question) != MsgResult::Yes)
        return;
    for (clsRobot* r : gRobots.Objects())
        for (clsCoordinate* c : r->Coordinates.GetCoordinates())
            if (c->Typ() != 0 && c->Typ() != clsCoordinate::kUser)
                c->SetTag(Description(c->Typ(), dynamic_cast<clsPosition*>(c->Position.get())));
}

namespace {

// The positions from the robot's first to its last served position, chains cut to their
// ends, loading positions moved to the end.
std::vector<clsPosition*> RangeOf(const clsRobot* robot, std::vector<clsPosition*>& loading) {
    const QString served = PositionsOfRobot(robot->id);
    const std::vector<clsPosition*> line = gLinePositions.Objects();
    std::vector<clsPosition*> range;
    if (line.empty()) return range;
    // gASSP has one character per position, and the range takes in whatever lies between the two
    // ends: with ABCDEF and served BE it is B, C, D, E. If nothing is served or an end is not
    // found, only index 0 remains. A chain CDE then takes out D and leaves C and E.
    qsizetype first = 0, last = 0;
    if (!served.isEmpty()) {
        first = gASSP.indexOf(served.front());
        last = gASSP.indexOf(served.back());
        if (first < 0 || last < 0) first = last = 0;
    }
    for (qsizetype k = first; k <= last && k < gASSP.size(); ++k)
        if (clsPosition* p = gLinePositions.Item(gASSP.mid(k, 1))) range.push_back(p);
    for (const QString& chain : gChains) {
        if (chain.size() < 3) continue;
        for (qsizetype k = 1; k + 1 < chain.size(); ++k)
            std::erase_if(range, [&](clsPosition* p) { return p->ID == chain.mid(k, 1); });
    }
    std::vector<clsPosition*> others;
    for (clsPosition* p : range)
        (p->Loading ? loading : others).push_back(p);
    others.insert(others.end(), loading.begin(), loading.end());
    return others;
}

// Adds one coordinate per position of list at the given indexes; a missing index takes the
// one used before it, from which the free search goes on upwards.
template <class Make> void AtIndexes(const std::vector<clsPosition*>& list, const std::vector<int>& indexes, Make make) {
    // With three positions and indexes 57, 40 the calls get 57, 40, 40, and AddCoordinate moves
    // the third on to the next free cell.
    int last = indexes.empty() ? 59 : indexes.front();
    for (std::size_t k = 0; k < list.size(); ++k) {
        const int index = k < indexes.size() ? indexes[k] : last;
        last = index;
        make(list[k], index);
    }
}

} // namespace

void CreateCoordinates() {
    gCreatedCoordinates.clear();
    DetectTransferPositions();
    MarkLoadingUnloading();
    IdentifyChainsAndConveyors();
    const QString bracketed = BracketedSequencePositions();
    // Runs on from robot to robot, so the second continues the numbers of the first. It goes to
    // AddCoordinate by reference: if a shared record sits at 12 while the counter proposes 13, the
    // counter falls back to 12 and the next position gets 13.
    int xCounter = 0;
    for (clsRobot* robot : gRobots.Objects()) {
        gCoordinateRobot = robot;
        gUsedYIndexes.clear();
        robot->Coordinates.ClearCoordinates();
        const QString grip = robot->Grip();
        const bool square = grip == QLatin1String("Square");
        std::vector<clsPosition*> loading, liftouts, external, spray;
        std::vector<clsPosition*> range = RangeOf(robot, loading);
        int i = 0;
        if (!square) AddCoordinate(false, 1, 16, nullptr, i = 62);
        AddCoordinate(false, 1, 15, nullptr, i = 63);
        bool alwaysNew = false;
        // Grips other than square also use xCounter + 30, so their counter is kept to 30 (offset
        // 60), that of a square grip to 59. For such another grip, 20 used and 11 more positions
        // make 31 and restart the count. alwaysNew then stops reuse, since a shared record would
        // bring its old index into the new numbering.
        if (xCounter + static_cast<int>(range.size()) >= (square ? 60 : 31)) {
            xCounter = 0;
            alwaysNew = true;
        }
        if (square) {
            AddCoordinate(alwaysNew, 1, 27, nullptr, i = 61);
            AddCoordinate(alwaysNew, 1, 28, nullptr, i = 60);
        }
        for (clsPosition* p : range) {
            // A chain handed over between other robots is left out: with Transfer 2 only robots 2
            // and 3 keep it. With Transfer 0 it stays.
            if (p->Typ() == QLatin1String("Chain") && p->Transfer != 0 && p->Transfer != robot->id &&
                p->Transfer != robot->id - 1)
                continue;
            ++xCounter;
            if (bracketed.contains(p->ID)) liftouts.push_back(p);
            int type = 1;
            if (p->Typ() == QLatin1String("Oven")) type = p->Transfer == robot->id ? 3 : 4;
            AddCoordinate(alwaysNew, 0, type, p, xCounter);
            const bool offsets = NeedsOffsetCoordinates(robot, p, false);
            if (grip.contains(QLatin1String("Unhook")) || offsets)
                AddCoordinate(alwaysNew, 0, p->UnhookLeft == robot->id ? 5 : 2, p, i = xCounter + 30);
            // A square grip already has its common pair of types 27 and 28, so a position gets its
            // own only where offsets are needed.
            if (!square || offsets) {
                AddCoordinate(alwaysNew, 1, 27, p, i = xCounter + 30);
                if (!grip.toLower().contains(QLatin1String("no release of basket")))
                    AddCoordinate(alwaysNew, 1, 28, p, xCounter);
            }
            if (HasAccessory(p, "External Liftout")) external.push_back(p);
            if (HasAccessory(p, "Spray Ramp")) spray.push_back(p);
        }
        // The special heights are dealt out from 59 downwards, so going through the line backwards
        // leaves the indexes rising along it: three spray ramps get 57, 58, 59 if these are free.
        std::reverse(liftouts.begin(), liftouts.end());
        std::reverse(external.begin(), external.end());
        std::reverse(spray.begin(), spray.end());
        std::reverse(range.begin(), range.end());
        for (clsPosition* p : liftouts) {
            // Asked again for each position, as the one before has used up indexes. A run of four
            // is preferred and its first two are taken: 59 and 58, then 57 and 56.
            const std::vector<int> free = FreeCoordinateIndexes(4, true, 59);
            if (free.empty()) continue;
            AddCoordinate(true, 1, 22, p, i = free[0]);
            AddCoordinate(true, 1, 23, p, i = free.size() > 1 ? free[1] : free[0]);
        }
        if (square && !external.empty())
            AtIndexes(external, FreeCoordinateIndexes(static_cast<int>(external.size()), true, 59),
                      [&](clsPosition* p, int index) {
                          AddCoordinate(true, 1, 28, p, i = index);
                          AddCoordinate(true, 1, 27, p, i = index);
                      });
        if (!spray.empty())
            AtIndexes(spray, FreeCoordinateIndexes(static_cast<int>(spray.size()), true, 59),
                      [&](clsPosition* p, int index) { AddCoordinate(true, 1, 21, p, i = index); });
        if (grip.toLower().contains(QLatin1String("rotating"))) {
            const std::vector<int> free = FreeCoordinateIndexes(static_cast<int>(range.size()), true, 59);
            std::size_t k = 0;
            for (clsPosition* p : range) {
                if (k >= free.size()) break;
                // Loading and unloading positions get no such height and use up no index; when the
                // free ones run out, the remaining positions go without.
                if (IsLoadingOrUnloading(p)) continue;
                AddCoordinate(true, 1, 19, p, i = free[k++]);
            }
        }
    }
    gCoordinateRobot.reset();
    GraphicScale& scale = gGraphicScale();
    // scale is a reference, so Silent takes effect in the shared scale during the recalculation,
    // and the value found here is put back afterwards.
    const bool silent = scale.Silent;
    scale.Silent = true;
    RecalculateCoordinates(true, true, false);
    scale.Silent = silent;
}

} // namespace orbel
