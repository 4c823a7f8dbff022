/*
 * Splits the part of each treatment that the robot gMakeRobotNumber carries out into single
 * movements, and answers questions about those parts for the rest of the make. MakeMovements walks
 * the part's text and has NewMovement fill one record per source and destination. The records live
 * in Store, while gRobotMovements, gMovementsByPriority and gAllMovements hold plain pointers to
 * them. CollectRevisitedPositions has to run before MakeMovements, because the coming-back flags
 * depend on it. ReserveMovementProcedures then folds equal movements, and CollectMovementCodes and
 * CollectCodeMasterBaskets supply the codes that MakeMovementDescriptions writes into the
 * headings.
 */
#include "generator/SequenceAnalysis.h"

#include "generator/ProgramCheck.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/clsMovement.h"
#include "model/objects/PositionIds.h"
#include "model/objects/SequenceSyntax.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "shell/TextHelpers.h"
#include "shell/Translate.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orbel {

namespace {

// Every movement record of the run; the lists above hold pointers into it.
std::vector<std::unique_ptr<clsMovement>>& Store() {
    // Each record has its own allocation, so the plain pointers in the lists stay valid while this
    // vector grows. They end only when ResetMovementRun empties it.
    static std::vector<std::unique_ptr<clsMovement>> store;
    return store;
}

// With a single robot both this and IsLastRobot hold, so one part can have a loading and an
// unloading end. A robot number of 0 counts as the first robot too.
bool IsRobot1() {
    return gMakeRobotNumber <= 1;
}
bool IsLastRobot() {
    return gMakeRobotNumber >= gRobots.Count();
}

// An ID without a line position is no chain position.
bool IsChain(QChar id) {
    const clsPosition* p = LinePositionOfId(id);
    return p && p->Typ() == QLatin1String("Chain");
}

// Two chain positions of two different chains of the line: the robot carries the basket from
// the end of the one to the start of the other.
bool OfOtherChains(QChar a, QChar b) {
    int number = 0;
    const QString first = FindChainOfPosition(QString(a), &number);
    const QString second = FindChainOfPosition(QString(b), &number);
    return !first.isEmpty() && !second.isEmpty() && first != second;
}

// A chain carries every basket put on it to its last position and steps on when that place is
// free: a treatment that takes its basket off at an earlier place (to the next position or into
// a group) finds it gone, and its basket stands at the chain's end, where no procedure takes its
// code.
void RefuseLeavingAChainBeforeItsEnd(QChar from, QChar to, const clsMasterBasket* masterBasket) {
    int number = 0;
    const QString chain = FindChainOfPosition(QString(from), &number);
    // Three moves are in order: from a position in no chain, from the chain's last position, and
    // from one position of the chain to another of the same chain.
    if (chain.isEmpty() || chain.back() == from || chain.contains(to)) return;
    RefuseProgram(gChainNames.value(chain, TranslateMake(QStringLiteral("Chain"))) + QStringLiteral(": ") +
                  TranslateMake(QStringLiteral("The chain carries its baskets to its last position, but a treatment "
                                               "takes them off before:")) +
                  QLatin1Char(' ') + masterBasket->Codes() + QStringLiteral(": ") +
                  TranslateSeq(masterBasket->Sequence(), true) + QLatin1Char(' ') +
                  TranslateMake(QStringLiteral("Let the treatment pass every position of the chain.")),
                  QString::fromLatin1(refusal_rule::kChainSequence));
}

// Made as a put on a FIFO of the unloading positions, the movement would test cells they do not
// have and never unload its basket there.
void RefuseFromAMultipleLoadingStraightToAMultipleUnloading(const clsMasterBasket* masterBasket) {
    RefuseProgram(TranslateMake(QStringLiteral("A treatment goes from a multiple loading straight to a multiple "
                                               "unloading:")) +
                  QLatin1Char(' ') + masterBasket->Codes() + QStringLiteral(": ") +
                  TranslateSeq(masterBasket->Sequence(), true) + QLatin1Char(' ') +
                  TranslateMake(QStringLiteral("Let it put its baskets on a position between them.")),
                  QString::fromLatin1(refusal_rule::kMultipleLoadingToUnloading));
}

QString NodeTextOfId(QChar id) {
    const clsPosition* p = LinePositionOfId(id);
    return p ? p->Text() : QString();
}

// Sequence indexes count from 1. An index outside the list gives nullptr, which CodesOfSequences
// skips.
clsMasterBasket* MasterBasketAt(int seqIndex) {
    const std::vector<clsMasterBasket*> all = GetAllMasterBaskets();
    return seqIndex >= 1 && seqIndex <= static_cast<int>(all.size())
               ? all[static_cast<std::size_t>(seqIndex - 1)]
               : nullptr;
}

// The codes 1 to 64 of the master baskets at the given sequence indexes.
QList<int> CodesOfSequences(const QList<int>& seqIndexes) {
    QList<int> codes;
    for (int s : seqIndexes)
        if (clsMasterBasket* mb = MasterBasketAt(s))
            for (int c : mb->GetCodesCollection())
                if (c >= 1 && c <= 64) AddOnce(codes, c);
    return codes;
}

// The text without every position passed without deposit: each "*" goes with the
// character before it.
QString WithoutNoDeposits(const QString& text) {
    // "AB*CD" becomes "ACD": the star removes the B already written. A star with nothing before it
    // is dropped.
    QString out;
    for (QChar ch : text) {
        if (ch == QLatin1Char('*')) {
            if (!out.isEmpty()) out.chop(1);
        } else {
            out += ch;
        }
    }
    return out;
}

QString WithoutBrackets(QString text) {
    text.remove(QLatin1Char('['));
    text.remove(QLatin1Char(']'));
    return text;
}

// Where in the treatment the basket leaves `from` for `to`: the place of `from` in the text,
// -1 when the treatment makes no such move. The two IDs side by side, or either of them in a
// group: a take from a tank into a FIFO or a multiple unloading, or out of a FIFO.
qsizetype PlaceOfMovement(const QString& seq, QChar from, QChar to) {
    // In "A(BC)D" the pair A, C is not side by side, but the group after A contains C, so the
    // place is 0. For B to D the basket leaves at the bracket in place 4, where D follows, so the
    // result is the place of B, 2.
    const qsizetype plain = seq.indexOf(QString(from) + to);
    if (plain >= 0) return plain;
    for (qsizetype i = seq.indexOf(from); i >= 0; i = seq.indexOf(from, i + 1)) {
        // Out of a group the basket leaves at the group's end.
        qsizetype leave = i;
        const qsizetype opened = seq.lastIndexOf(QLatin1Char('('), i);
        // The position stands in a group when the nearest opening bracket before it comes after
        // the nearest closing one.
        if (opened >= 0 && opened > seq.lastIndexOf(QLatin1Char(')'), i)) leave = seq.indexOf(QLatin1Char(')'), i);
        if (leave < 0 || leave + 1 >= seq.size()) continue;
        const QChar next = seq.at(leave + 1);
        // Without a group (leave equal to i) this neighbour was already covered by the plain
        // search above.
        if (next == to && leave != i) return i;
        if (next != QLatin1Char('(')) continue;
        const qsizetype closed = seq.indexOf(QLatin1Char(')'), leave + 1);
        if (closed > 0 && seq.mid(leave + 2, closed - leave - 2).contains(to)) return i;
    }
    return -1;
}

// CollectUniqueRobotSequences adds the indexes of equal master baskets to this list, so what an
// earlier robot merged has to go before a new comparison.
void ResetOwnIndex(clsMasterBasket* mb) {
    mb->SeqIndexes.clear();
    mb->SeqIndexes << mb->SeqIndex;
}

} // namespace

clsPosition* LinePositionOfId(QChar id) {
    return id.isNull() ? nullptr : gLinePositions.Item(QString(id));
}

// An ID that is not in gASSP gives -1 + 1 = 0, the value callers use for "not on the line".
int LineIndexOfId(QChar id) {
    return id.isNull() ? 0 : static_cast<int>(gASSP.indexOf(id)) + 1;
}

bool IsLoadingPosition(const clsPosition* p) {
    return p && (p->Loading || p->Typ() == QLatin1String("Loading"));
}
bool IsUnloadingPosition(const clsPosition* p) {
    return p && (p->Unloading || p->Typ() == QLatin1String("Unloading"));
}

// Starts a whole run. The lists are emptied together with the store, since their pointers would
// otherwise refer to destroyed records. The chain names count from 1 in the order of gChains and
// serve the refusal text for a chain left too early.
void ResetMovementRun() {
    ResetRobotMovements();
    gAllMovements.clear();
    Store().clear();
    gChainNames.clear();
    for (qsizetype n = 0; n < gChains.size(); ++n)
        gChainNames.insert(gChains[n], TranslateMake(QStringLiteral("Chain")) + QLatin1Char(' ') +
                                           QString::number(n + 1));
}

// Clears what belongs to one robot only. Store and gAllMovements are left alone, so the movements
// of robots already described stay reachable.
void ResetRobotMovements() {
    gUniqueRobotSequences.Clear();
    gRevisitedPositions.clear();
    gRobotLiftoutPositions.clear();
    gChainRun.clear();
    gRobotMovements.clear();
    gMovementsByPriority.clear();
    gDefinedCodes.clear();
}

// Finds the positions that one treatment uses more than once within this robot's part. In "ABCB"
// that is B; in "AB*CB" it is none, because the pass over B without deposit does not count. It
// only adds to the list, so ResetRobotMovements must have emptied it for the robot.
void CollectRevisitedPositions() {
    for (clsMasterBasket* mb : GetAllMasterBaskets()) {
        ResetOwnIndex(mb);
        if (!mb->CalculatePseudos({}, true)) continue;
        const QString part = WithoutNoDeposits(mb->RobotSequence(gMakeRobotNumber));
        for (qsizetype i = 0; i < part.size(); ++i) {
            const QChar c = part[i];
            if (!gASSP.contains(c) || gRevisitedPositions.contains(c)) continue;
            if (part.indexOf(c, i + 1) >= 0) gRevisitedPositions += c;
        }
    }
}

// Master baskets whose part for this robot reads the same share one representative, the first
// found. If numbers 1 and 3 both have "ABD", number 1 is kept with the indexes 1 and 3. One whose
// CalculatePseudos fails gets no representative.
void CollectUniqueRobotSequences() {
    const std::vector<clsMasterBasket*> all = GetAllMasterBaskets();
    for (clsMasterBasket* mb : all)
        ResetOwnIndex(mb);
    gUniqueRobotSequences.Clear();
    for (clsMasterBasket* mb : all) {
        if (!mb->CalculatePseudos({}, true)) continue;
        QString key = mb->RobotSequence(gMakeRobotNumber);
        // The suffix keeps a unique master basket apart from an ordinary one with the same part.
        if (mb->Unique) key += QStringLiteral(" Unique");
        if (clsMasterBasket* rep = gUniqueRobotSequences.Item(key))
            AddAllOnce(rep->SeqIndexes, mb->SeqIndexes);
        else
            gUniqueRobotSequences.Add(key, mb);
    }
    // The codes can be gathered only now, when every representative has its full list of indexes.
    for (clsMasterBasket* rep : gUniqueRobotSequences.Objects())
        rep->AccCodes = CodesOfSequences(rep->SeqIndexes);
}

// Reads the part character by character. prev is the last position where the basket was put down,
// group the IDs of the latest bracket, and intermediate the positions passed without deposit since
// the last movement. "AB*CD" gives A to C with intermediate "B" as step 1, then C to D as step 2.
void MakeMovements(clsMasterBasket* masterBasket) {
    if (!masterBasket) return;
    const QString raw = masterBasket->RobotSequence(gMakeRobotNumber);
    // The position behind each "[" is a liftout position. They are collected before the brackets
    // are removed, because NewMovement looks them up in this list.
    gRobotLiftoutPositions.clear();
    for (qsizetype i = 0; i + 1 < raw.size(); ++i)
        if (raw[i] == QLatin1Char('[')) gRobotLiftoutPositions += raw[i + 1];
    const QString part = WithoutBrackets(raw);
    // A run of chain positions belongs to one robot part: a run left open by the previous
    // master basket must not become the take of this one's first movement.
    gChainRun.clear();

    QString prev, group, previousGroup, intermediate;
    int step = 0;
    bool inGroup = false, multipleLoading = false;
    const int seqIndex = masterBasket->SeqIndex;
    // Captures by reference, so each call takes the step and the intermediate positions as they
    // stand at that moment.
    auto make = [&](QChar f, QChar t, const QString& fifoPut, const QString& fifoTake, const QString& multiL,
                    const QString& multiU) {
        NewMovement(QString(f) + t, masterBasket, seqIndex, step, intermediate, fifoPut, fifoTake, multiL,
                    multiU);
    };

    for (qsizetype i = 0; i < part.size(); ++i) {
        const QChar c = part[i];
        if (c == QLatin1Char('*')) {
            if (i > 0 && !intermediate.contains(part[i - 1])) intermediate += part[i - 1];
        } else if (c == QLatin1Char('(')) {
            // The group just closed may be the source of the one now opening, as in "(AB)(CD)", so
            // it is saved before group is emptied.
            previousGroup = group;
            group.clear();
            inGroup = true;
            multipleLoading = multipleLoading || (i == 0 && IsRobot1());
        } else if (c == QLatin1Char(')')) {
            const bool unloadingGroup = i == part.size() - 1 && IsLastRobot();
            const QString sources = previousGroup.isEmpty() ? prev : previousGroup;
            if (previousGroup.isEmpty() && !prev.isEmpty() && !group.isEmpty())
                RefuseLeavingAChainBeforeItsEnd(prev.front(), group.front(), masterBasket);
            if (unloadingGroup && multipleLoading && sources.size() > 1)
                RefuseFromAMultipleLoadingStraightToAMultipleUnloading(masterBasket);
            // The step advances even when the group opens the part and has no source yet. In
            // "(AB)C" the closing bracket takes step 1 without a movement, and A to C and B to C
            // both get step 2.
            ++step;
            previousGroup.clear();
            // Every source is paired with every destination under the same step: "(AB)(CD)" yields
            // A to C, A to D, B to C and B to D. The other arguments record whether each side is a
            // FIFO, a multiple loading or a multiple unloading.
            for (QChar f : sources)
                for (QChar t : group) {
                    if (sources.size() == 1) {
                        if (unloadingGroup)
                            make(f, t, {}, {}, {}, group);
                        else
                            make(f, t, group, {}, {}, {});
                    } else if (multipleLoading) {
                        make(f, t, group, {}, sources, {});
                    } else if (unloadingGroup) {
                        make(f, t, {}, sources, {}, group);
                    } else {
                        make(f, t, group, sources, {}, {});
                    }
                }
            intermediate.clear();
            inGroup = false;
            // The mark survives only the closing of the opening group itself. Once that group has
            // served as the source, later groups are FIFOs.
            multipleLoading = multipleLoading && sources.isEmpty();
        } else if (inGroup) {
            group += c;
        } else {
            const bool nextChain = IsChain(c) && !prev.isEmpty() && IsChain(prev.front()) &&
                                   OfOtherChains(prev.front(), c);
            if (nextChain) gChainRun.clear();
            // The run is extended before the first-character test below, so a part that starts on
            // a chain has its first position in the run as well.
            if (IsChain(c)) gChainRun += c;
            if (i == 0) {
                prev = c;
                continue;
            }
            // Between two positions of one chain the robot does nothing. With the chain XYZ,
            // "AXYZB" gives only A to X and Z to B, and prev moves along to Z.
            if (IsChain(c) && !prev.isEmpty() && IsChain(prev.front()) && !nextChain) {
                prev = c;
                continue;
            }
            // A position followed by a star gets no movement of its own. The next turn of the loop
            // adds it to intermediate.
            if (i + 1 < part.size() && part[i + 1] == QLatin1Char('*')) continue;
            ++step;
            if (!group.isEmpty()) {
                // Tells a multiple loading from a FIFO. In "(AB)C" the second character is A, the
                // first of the group, so it is a loading for robot 1; in "A(BC)D" it is the
                // bracket, so B and C are a FIFO take.
                const bool opensPart = IsRobot1() && part.size() > 1 && part[1] == group.front();
                for (QChar f : group)
                    make(f, c, {}, opensPart ? QString() : group, opensPart ? group : QString(), {});
                group.clear();
            } else if (!prev.isEmpty()) {
                RefuseLeavingAChainBeforeItsEnd(prev.front(), c, masterBasket);
                make(prev.front(), c, {}, {}, {}, {});
            }
            intermediate.clear();
            prev = c;
            if (gChainRun.size() > 1 && !IsChain(c)) gChainRun.clear();
        }
    }
}

// The returned record belongs to Store and must not be deleted by the caller. Besides its
// arguments the function reads gRobotLiftoutPositions and gChainRun, which MakeMovements has to
// have set for the same part.
clsMovement* NewMovement(const QString& movement, clsMasterBasket* masterBasket, int seqIndex, int step,
                         const QString& intermediate, const QString& fifoPut, const QString& fifoTake,
                         const QString& multipleL, const QString& multipleU) {
    Store().push_back(std::make_unique<clsMovement>());
    clsMovement* m = Store().back().get();
    const QString part =
        masterBasket ? WithoutBrackets(masterBasket->RobotSequence(gMakeRobotNumber)) : QString();
    const QChar from = movement.size() > 0 ? movement[0] : QChar();
    const QChar to = movement.size() > 1 ? movement[1] : QChar();

    m->Movement = movement;
    m->SeqIndex = seqIndex;
    m->Sequence = part;
    m->Operation = step;
    m->Unique = masterBasket && masterBasket->Unique;
    if (masterBasket) m->SeqIndexes = masterBasket->SeqIndexes;

    m->FIFOp = fifoPut;
    m->FIFOt = fifoTake;
    m->FIFOput = !fifoPut.isEmpty();
    m->FIFOtake = !fifoTake.isEmpty();
    m->MultipleL = multipleL;
    m->MultipleU = multipleU;
    m->Intermediate = intermediate;
    m->NoDeposit = !intermediate.isEmpty();

    // A position passed without deposit goes into both lists, since the robot dips in and lifts
    // out there; the source counts only for the liftout and the destination only for the deposit.
    for (QChar r : gRobotLiftoutPositions) {
        if (r == from || intermediate.contains(r)) m->RobotLiftout += r;
        if (r == to || intermediate.contains(r)) m->DepInRobLift += r;
    }

    ReserveComingBackFlags(m, part);

    if (IsChain(to)) {
        m->ChainPut = to;
    } else {
        // The put on a chain is made while only its first position is known. The take from the
        // chain's end knows the whole run and completes the earlier puts: in "AXYZB" the ChainPut
        // of A to X changes from "X" to "XYZ" when Z to B is made.
        m->ChainTake = gChainRun;
        if (!gChainRun.isEmpty())
            for (clsMovement* other : gRobotMovements)
                if (!other->ChainPut.isEmpty() && other->ChainPut == QString(gChainRun.front()))
                    other->ChainPut = gChainRun;
    }

    const clsPosition* source = LinePositionOfId(from);
    const clsPosition* destination = LinePositionOfId(to);
    m->MaxResidence = destination && destination->RespectMax() != 0;
    if (m->MaxResidence) m->MaxRes = destination->RespectMax();
    m->FromMaxRes = source && source->RespectMax() != 0;
    // When both positions have a maximum, the source's value replaces the destination's in MaxRes.
    if (m->FromMaxRes) m->MaxRes = source->RespectMax();

    if (IsRobot1()) m->Loading = !multipleL.isEmpty() || (!part.isEmpty() && part.front() == from);
    if (IsLastRobot()) m->Unloading = !multipleU.isEmpty() || (!part.isEmpty() && part.back() == to);
    // The first robot never takes from a transfer position and the last one never puts on one;
    // those ends are loading and unloading. A part may also begin or end with a group, and then
    // each position in it counts.
    if (!IsRobot1()) {
        const bool opening =
            part.startsWith(QLatin1Char('(')) && part.left(part.indexOf(QLatin1Char(')'))).contains(from);
        m->TransferTake = (!part.isEmpty() && part.front() == from) || opening;
    }
    if (!IsLastRobot()) {
        const bool closing =
            part.endsWith(QLatin1Char(')')) && part.mid(part.lastIndexOf(QLatin1Char('('))).contains(to);
        m->TransferPut = (!part.isEmpty() && part.back() == to) || closing;
    }

    // A movement beyond the step limit is missing from the table by step but still goes into
    // gRobotMovements. Steps skipped by the resize keep empty lists.
    if (step >= 1 && step <= kMaxMovementSteps) {
        if (static_cast<int>(gMovementsByPriority.size()) < step)
            gMovementsByPriority.resize(static_cast<std::size_t>(step));
        gMovementsByPriority[static_cast<std::size_t>(step - 1)].push_back(m);
    }
    gRobotMovements.push_back(m);
    return m;
}

// Keeps a place free for a basket that will return to it. In "ABCBD" the movement A to B checks
// the flag of B, B to C sets it because B comes again, and B to D clears it. C to B does not check
// it, since B already stands before it in the text. All of them ask for the flag by the same key.
void ReserveComingBackFlags(clsMovement* movement, const QString& part) {
    if (!movement || movement->Movement.size() < 2) return;
    const QString seq = WithoutNoDeposits(WithoutBrackets(part));
    const QChar from = movement->Source();
    const QChar to = movement->Destination();
    const QString reserved = QStringLiteral("Reserved for coming back");
    auto flagOf = [&](QChar id) {
        return GetPrgNumber(NodeTextOfId(id) + QLatin1Char(' ') + TranslateMake(reserved),
                            QString(id) + QLatin1Char(' ') + reserved, QStringLiteral("FFF"), true);
    };
    const qsizetype at = seq.indexOf(movement->Movement);
    if (seq.count(from) > 1) {
        const int flag = flagOf(from);
        // A take into a FIFO or a multiple unloading (or out of a FIFO) is the first or the last
        // take as a plain one is: without its flag the basket coming back is never taken, and
        // the position stays reserved for it.
        if (const qsizetype place = PlaceOfMovement(seq, from, to); place >= 0) {
            if (seq.indexOf(from, place + 1) >= 0)
                movement->SetFlags << flag;
            else
                movement->UnsetFlags << flag;
            movement->MultipleTakes = movement->Operation;
        }
    }
    if (gRevisitedPositions.contains(to) && at >= 0 && !seq.left(at).contains(to))
        movement->CheckFlags << flagOf(to);
}

void ReserveMovementProcedures() {
    // One procedure per movement key: later movements with the key of an earlier one fold into
    // it. Each key is built once, since a line of many robots has thousands of movements.
    std::unordered_map<QString, clsMovement*> firstOfKey;
    std::vector<std::pair<clsMovement*, QString>> kept;
    for (clsMovement* m : gRobotMovements) {
        m->MarkForRemoval = false;
        QString key = m->Key();
        auto [at, inserted] = firstOfKey.try_emplace(key, m);
        if (inserted) {
            kept.emplace_back(m, std::move(key));
            continue;
        }
        // The folded record leaves gRobotMovements but stays in gMovementsByPriority, so
        // MovementsOfSequence can still return it. It gets no procedure number here.
        m->MarkForRemoval = true;
        AddAllOnce(at->second->SeqIndexes, m->SeqIndexes);
        AddAllOnce(at->second->AccCodes, m->AccCodes);
    }
    gRobotMovements.clear();
    for (auto& [m, key] : kept) {
        // Numbers are asked for after the folding, in the order in which the keys first appeared.
        m->Index = GetPrgNumber(kReserved, key, QStringLiteral("PRC"));
        gRobotMovements.push_back(m);
    }
}

// Has to follow the folding, because the surviving movement then also holds the indexes of the
// folded ones. A folded movement ends up with no codes.
void CollectMovementCodes(const std::vector<clsMovement*>& movements) {
    for (clsMovement* m : movements) {
        m->AccCodes.clear();
        if (!m->MarkForRemoval) m->AccCodes = CodesOfSequences(m->SeqIndexes);
    }
}

std::map<int, clsMasterBasket*> CollectCodeMasterBaskets() {
    std::map<int, clsMasterBasket*> owners;
    gDefinedCodes.clear();
    for (clsMasterBasket* mb : GetAllMasterBaskets())
        for (int c : mb->GetCodesCollection()) {
            // A code used by several master baskets belongs to the first of them and is listed
            // once.
            if (owners.count(c)) continue;
            owners[c] = mb;
            gDefinedCodes << c;
        }
    return owners;
}

// With one master basket the text is "01" whatever the list holds. Otherwise the indexes are put
// in ascending order, and those above 64 are left out.
QString SequenceIndexesText(const QList<int>& indexes) {
    const auto all = static_cast<qsizetype>(GetAllMasterBaskets().size());
    if (all == 1) return QStringLiteral("01");
    QList<int> present;
    for (int s = 1; s <= 64; ++s)
        if (indexes.contains(s)) present << s;
    if (present.size() == all) return TranslateMake(QStringLiteral("All Sequences"));
    return TwoDigitRunsText(present);
}

// The step counts from 1. A step with a group returns several movements, and a step outside the
// table returns none. The comparison uses the movement's own index, not those merged into it.
std::vector<clsMovement*> MovementsOfSequence(int step, int seqIndex) {
    std::vector<clsMovement*> out;
    if (step < 1 || step > static_cast<int>(gMovementsByPriority.size())) return out;
    for (clsMovement* m : gMovementsByPriority[static_cast<std::size_t>(step - 1)])
        if (m->SeqIndex == seqIndex) out.push_back(m);
    return out;
}

// An empty list gives false, and front() is not reached for it.
bool HasSeveralSequences(const std::vector<clsMovement*>& movements) {
    for (const clsMovement* m : movements)
        if (m->SeqIndex != movements.front()->SeqIndex) return true;
    return false;
}

clsMasterBasket* RepresentativeOfSequence(int seqIndex) {
    for (clsMasterBasket* rep : gUniqueRobotSequences.Objects())
        if (rep->SeqIndexes.contains(seqIndex)) return rep;
    return nullptr;
}

// With the line order ABCD, "ACB" has the places 1, 3, 2 and goes backward at B. "AC*B" does not,
// because C is only passed. Brackets and other characters outside gASSP have place 0 and are
// skipped, and the same place twice in a row is not backward.
bool IsBackwardSequence(const QString& robotPart) {
    int previous = 0;
    bool found = false;
    for (qsizetype i = 0; i < robotPart.size(); ++i) {
        const QChar c = robotPart[i];
        if (c == QLatin1Char('*') || (i + 1 < robotPart.size() && robotPart[i + 1] == QLatin1Char('*')))
            continue;
        const int place = LineIndexOfId(c);
        if (place == 0) continue;
        if (found && place < previous) return true;
        previous = place;
        found = true;
    }
    return false;
}

namespace {

// Whether a place of some treatment's part for the robot, between its first place (where the
// robot takes the basket over) and its last (where it leaves it), is what `is` looks for: `is`
// gets the part without its group and liftout marks and the place's index.
template <class Place> bool AnyPlaceBetween(int robot, Place is) {
    for (const clsMasterBasket* mb : MasterBasketsThatRun()) {
        QString part = mb->RobotSequence(robot);
        part.remove(QLatin1Char('['))
            .remove(QLatin1Char(']'))
            .remove(QLatin1Char('('))
            .remove(QLatin1Char(')'));
        // Leaving out the first and last index also means that the tests may read the characters
        // at k - 1 and k + 1 without a range check. A part of fewer than three characters has no
        // such place.
        for (qsizetype k = 1; k + 1 < part.size(); ++k)
            if (is(part, k)) return true;
    }
    return false;
}

} // namespace

bool RobotKeepsBasketsOn(int robot, QChar id) {
    return AnyPlaceBetween(robot, [id](const QString& part, qsizetype k) {
        return part[k] == id && part[k + 1] != QLatin1Char('*');
    });
}

// Differs from RobotKeepsBasketsOn by the character before: a place whose ID directly repeats the
// previous one is not a new arrival.
bool RobotBringsBasketsTo(int robot, QChar id) {
    return AnyPlaceBetween(robot, [id](const QString& part, qsizetype k) {
        return part[k] == id && part[k + 1] != QLatin1Char('*') && part[k - 1] != id;
    });
}

bool RobotDipsInto(int robot, QChar id) {
    return AnyPlaceBetween(robot, [id](const QString& part, qsizetype k) {
        return part[k] == id && part[k + 1] == QLatin1Char('*');
    });
}

bool RobotHandsOverOn(int robot, QChar id) {
    for (const clsMasterBasket* mb : MasterBasketsThatRun()) {
        bool unclosed = false;
        if (TransferIdsOfRobot(mb->Sequence(), robot, &unclosed).contains(id)) return true;
    }
    return false;
}

// Unlike the tests above it includes the first and last place and those passed without deposit.
bool RobotVisits(int robot, QChar id) {
    const std::vector<clsMasterBasket*> running = MasterBasketsThatRun();
    return std::any_of(running.begin(), running.end(),
                       [robot, id](const clsMasterBasket* mb) { return mb->RobotSequence(robot).contains(id); });
}

// Needs the procedure numbers and both code collections, and the procedures' texts must already be
// stored, since the heading is written into their first line. It also appends the robot's
// movements to gAllMovements, so it may run only once per robot.
void MakeMovementDescriptions() {
    for (clsMovement* m : gRobotMovements) {
        gAllMovements.push_back(m);
        if (m->MarkForRemoval) continue;
        const QString title =
            NodeTextOfId(m->Source()) + QStringLiteral(" > ") + NodeTextOfId(m->Destination());
        if (gPRN) gPRN->SetDescription(m->Index, title);
        m->Heading = title + QStringLiteral(" [") +
                     GetCodesString(static_cast<int>(gDefinedCodes.size()), m->AccCodes) + QLatin1Char(']');
        QStringList qualifiers;
        // A movement that both takes from and puts on a transfer position is named as a take only.
        if (m->TransferTake)
            qualifiers << TranslateMake(QStringLiteral("(Take from Transfer position)"));
        else if (m->TransferPut)
            qualifiers << TranslateMake(QStringLiteral("(Put on Transfer position)"));
        if (m->FIFOtake)
            qualifiers << TranslateMake(QStringLiteral("Take from FIFO")) + QLatin1Char(' ') + m->FIFOt;
        if (m->FIFOput)
            qualifiers << TranslateMake(QStringLiteral("Put on FIFO")) + QLatin1Char(' ') + m->FIFOp;
        if (m->RobotLiftout.contains(m->Source()))
            qualifiers << TranslateMake(QStringLiteral("Robot Liftout"));
        if (m->NoDeposit)
            qualifiers << TranslateMake(QStringLiteral("No Deposit")) + QLatin1Char(' ') +
                              TranslateSeq(m->Intermediate, true);
        if (!m->MultipleU.isEmpty())
            qualifiers << TranslateMake(QStringLiteral("Multiple Unloading")) + QLatin1Char(' ') +
                              TranslateSeq(m->MultipleU, true);
        if (!qualifiers.isEmpty()) m->Heading += QLatin1Char(' ') + qualifiers.join(QStringLiteral(", "));

        if (!gPRC) continue;
        const QString text = gPRC->Description(m->Index);
        const QString lineBreak = QStringLiteral("\r\x02");
        const qsizetype firstEnd = text.indexOf(lineBreak);
        // A text without a second line is left as it is.
        if (firstEnd < 0) continue;
        QString first = text.left(firstEnd); // Chr(2), instruction, maybe ";" and comment
        const QString instruction = StripComment(first.mid(1));
        // Skipping one character drops the old "\r" and keeps the Chr(2) that opens the second
        // line, so the rebuilt first line has to bring its own line end.
        gPRC->SetDescription(m->Index, MakePrgLine(instruction, m->Heading) + text.mid(firstEnd + 1));
    }
}

} // namespace orbel
