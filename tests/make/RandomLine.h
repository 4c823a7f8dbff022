#pragma once
// Seeded random installations for the make, and the fixture that makes them.
//
// RandomLine::Build makes, from one seed, a line of 1 to 7 robots and 3 to 40 positions:
// tanks and other treatment positions, ovens with their basket capacity, chains, extra
// loading or unloading positions, lids, doors, ramps and the other accessories, 1 to 10
// master baskets whose sequences walk the robots' stretches (FIFO groups, multiple loading
// and unloading, no-deposit marks, robot liftouts, a visit back now and then), one of the
// four programmer versions and, now and then, basket authorization or checked feedback of
// ultrasounds and infrareds. The default wiring is made and the project taken as saved; a
// few lines change a position after the wiring, as a user may. The same seed always builds
// the same line.
//
// A wider line (the `wider` switch) also has what the make supports and the plain line never
// has: a chain that loads the line, robots of every model with any of their grips, the
// accessories the tree allows that the plain line leaves out, per-code minimum times, tanks that hold more than one basket, lids closed or left as the next movement
// needs, robots two widths wide. Its draws come from a generator of their own, so that the
// plain line of a seed stays the line it always was.
//
// A shaped line (the `shapes` switch) also has what the make must get right where positions and
// robots meet, each drawn from a generator of its own as the wider line's: a position that
// treatments use in different roles (a treatment hands over early, so that its hand-over is the
// other treatments' middle tank, and the usual hand-over the next robot's middle tank), now and
// then at the first place of a chain whose end the first robot takes from for the others and
// the next robot for this one (two robots take from one chain end), lids and Hot Airs on
// hand-overs, a position visited twice in a row, a re-dip before a multiple unloading, more dips
// without deposit, and grips that turn the basket in the liquids of the tanks. Shapes() tells
// which a line got.
//
// RandomLineMake::Make builds a line and makes its program from the Program menu; a check
// reads the result (ReadProgramBlocks of generator/ProgramCheck.h cuts the program into its
// units' routines and lines, so a check can name the robot, the routine and the line).

#include "LineChecks.h"
#include "MakeFixture.h"

#include "emulator/Simulation.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgramText.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsBasketCodeReader.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "model/wiring/DefaultWiring.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace orbel::test {

// A number from the environment (ORBEL_RANDOM_...), fallback when it holds none.
inline int EnvironmentNumber(const char* name, int fallback) {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok ? n : fallback;
}

// A small generator of its own (xorshift), so that a seed builds the same line with every
// compiler and standard library.
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (state_ == 0) state_ = 1;
        for (int i = 0; i < 4; ++i)
            Next();
    }
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // A whole number from low to high, both included.
    int Between(int low, int high) {
        if (high <= low) return low;
        return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    // True in percent cases of a hundred.
    bool Chance(int percent) { return Between(1, 100) <= percent; }
    template <class T> const T& Pick(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
    }

private:
    std::uint64_t state_;
};

class RandomLine {
public:
    // At most maxRobots robots; robots wider than a position in widePercent lines of a hundred
    // (drawn last, so that without them a seed builds the line it always built).
    explicit RandomLine(std::uint64_t seed, int maxRobots = 7, int widePercent = 0, bool wider = false,
                        bool shapes = false)
        : seed_(seed), random_(seed), more_(seed ^ 0x57494445524C494Eull),
          shaping_(seed ^ 0x5348415045533738ull), maxRobots_(maxRobots), widePercent_(widePercent), wider_(wider),
          shapes_(shapes) {}

    // The shapes a shaped line got (each a line of the table's counts).
    struct ShapeFlags {
        bool sharedRoles = false;   // a hand-over one place early: a position of two roles
        bool chainEndShared = false; // that hand-over at a chain's end: two robots take from it
        bool lidOnHandOver = false;  // a lid on a hand-over position
        bool hotAirHandOver = false; // a hand-over position of type Hot Air
        bool twiceInARow = false;    // a position visited twice in a row
        bool reDipBeforeMultipleUnloading = false;
        bool dip = false;           // a dip without deposit
        bool turnedInLiquid = false; // grips that turn the basket, tanks with a liquid
    };
    const ShapeFlags& Shapes() const { return shapeFlags_; }
    // The shapes' names, in the table's order, and whether a line has each.
    static QStringList ShapeNames() {
        return {QStringLiteral("position of two roles"),       QStringLiteral("two robots take from a chain end"),
                QStringLiteral("lid on a hand-over"),           QStringLiteral("Hot Air hand-over"),
                QStringLiteral("position visited twice in a row"), QStringLiteral("re-dip before multiple unloading"),
                QStringLiteral("dip without deposit"),          QStringLiteral("basket turned in a liquid")};
    }
    std::vector<bool> ShapesHad() const {
        const ShapeFlags& f = shapeFlags_;
        return {f.sharedRoles, f.chainEndShared, f.lidOnHandOver, f.hotAirHandOver,
                f.twiceInARow, f.reDipBeforeMultipleUnloading, f.dip, f.turnedInLiquid};
    }

    // The new installation's robots, positions and version: the wizard as a test answers it.
    using NewLine = std::function<void(int robots, int positions, const QString& version)>;

    // Builds the line in the running program and wires it; the project counts as saved.
    void Build(const NewLine& newLine) {
        robots_ = random_.Between(1, maxRobots_);
        const int least = 2 * robots_ + 1;
        positions_ = std::max(least, random_.Between(3, 40));
        static const std::vector<QString> versions{
            QStringLiteral("Ver 11.04.qvs"), QStringLiteral("Ver 11.06.qvs"), QStringLiteral("Ver 12.00.qvs"),
            QStringLiteral("Ver 12.01.qvs")};
        version_ = random_.Pick(versions);
        newLine(robots_, positions_, version_);
        widerNotes_.clear();
        shapeNotes_.clear();
        shapeFlags_ = {};
        if (wider_) ChooseRobots();
        gDefaultResidenceTime = QTime(0, 0).addSecs(random_.Between(30, 400));
        gDefaultResidenceTime = QTime(0, 0).addSecs(random_.Between(30, 400));
        ChooseStretches();
        ChooseTypes();
        if (wider_) ChooseLoadingChain();
        if (shapes_) ShapeTypesAndGrips();
        AddAccessories();
        if (wider_) AddOtherAccessories();
        if (shapes_) ShapeAccessories();
        ChooseTimes();
        IdentifyChainsAndConveyors();
        AddTreatments();
        if (wider_) ChooseOtherSettings();
        gCreateBasketAuthorization = random_.Chance(30);
        // Checked ultrasounds and infrareds give each a feedback input and a failed-test routine.
        gCheckUSandIR = random_.Chance(70) ? 0 : random_.Between(1, 2);
        // The default connections as the menu makes them, without its two-second output test.
        MakeDefaultConnections();
        if (widePercent_ > 0 && random_.Chance(widePercent_)) gRobotsWidth = 1;
        if (wider_ && more_.Chance(15)) gRobotsWidth = 2;
        gSavedProjectText = GetInstallationString(false);
        ChangeAfterWiring();
    }

    // What was built, for a failure message.
    QString Describe() const {
        QString out =
            QStringLiteral("seed %1: %2 robots, %3 positions, %4%5\n  types %6")
                .arg(seed_)
                .arg(robots_)
                .arg(positions_)
                .arg(version_, QString(gCreateBasketAuthorization ? QStringLiteral(", authorization") : QString()) +
                                   (gRobotsWidth > 0 ? QStringLiteral(", wide robots") : QString()))
                .arg(types_.join(QLatin1Char(' ')));
        for (const QString& t : treatments_)
            out += QStringLiteral("\n  ") + t;
        for (const QString& w : widerNotes_)
            out += QStringLiteral("\n  wider: ") + w;
        for (const QString& w : shapeNotes_)
            out += QStringLiteral("\n  shape: ") + w;
        if (wider_ && gRobotsWidth == 2) out += QStringLiteral("\n  wider: robots two widths wide");
        for (const QString& c : changes_)
            out += QStringLiteral("\n  after wiring: ") + c;
        return out;
    }
    std::uint64_t Seed() const { return seed_; }

private:
    static clsPosition* At(int index) { return gLinePositions.At(index); } // from 0
    static bool IsChain(int index) { return At(index) && At(index)->Typ() == QLatin1String("Chain"); }
    // A stretch of the line: the first and last place (from 0) of one robot.
    struct Stretch {
        int first, last;
    };

    // Each robot serves a run of at least three places; neighbours share the transfer place.
    void ChooseStretches() {
        stretches_.clear();
        std::vector<int> cuts{0};
        const int last = positions_ - 1;
        for (int r = 1; r < robots_; ++r) {
            const int room = last - cuts.back() - 2 * (robots_ - r);
            cuts.push_back(cuts.back() + 2 + random_.Between(0, std::max(0, room / 2)));
        }
        cuts.push_back(last);
        for (int r = 0; r < robots_; ++r)
            stretches_.push_back({cuts[static_cast<std::size_t>(r)], cuts[static_cast<std::size_t>(r) + 1]});
    }
    bool IsTransfer(int index) const {
        for (std::size_t r = 1; r < stretches_.size(); ++r)
            if (stretches_[r].first == index) return true;
        return false;
    }

    void ChooseTypes() {
        static const std::vector<QString> others{QStringLiteral("IR Dryer"), QStringLiteral("Hot Air"),
                                                 QStringLiteral("Blowing"), QStringLiteral("Other")};
        const int last = positions_ - 1;
        // A second loading or unloading place makes a multiple loading or unloading.
        secondLoading_ = robots_ == 1 || stretches_[0].last > 2 ? random_.Chance(15) : false;
        secondUnloading_ = stretches_.back().last - stretches_.back().first > 2 && random_.Chance(15);
        // Most treatments of a line load and unload alike.
        loadingGroup_ = random_.Chance(70);
        unloadingGroup_ = random_.Chance(70);
        if (secondLoading_) At(1)->SetTyp(QStringLiteral("Loading"));
        if (secondUnloading_) At(last - 1)->SetTyp(QStringLiteral("Unloading"));
        for (int i = 1; i < last; ++i) {
            if ((secondLoading_ && i == 1) || (secondUnloading_ && i == last - 1)) continue;
            const int roll = random_.Between(1, 100);
            if (roll <= 10) {
                // A chain of two to four places, which a transfer may enter at its first place only.
                const int length = random_.Between(2, 4);
                int end = i + length - 1;
                if (end >= last - (secondUnloading_ ? 1 : 0)) continue;
                bool crosses = false;
                for (int k = i + 1; k <= end; ++k)
                    crosses = crosses || IsTransfer(k);
                if (crosses) continue;
                for (int k = i; k <= end; ++k)
                    At(k)->SetTyp(QStringLiteral("Chain"));
                i = end + 1; // a tank after the chain keeps two chains apart
                continue;
            }
            if (roll <= 18) {
                At(i)->SetTyp(QStringLiteral("Oven"));
                At(i)->SetMaxBaskets(random_.Between(1, 4));
            } else if (roll <= 30) {
                At(i)->SetTyp(random_.Pick(others));
            }
        }
        types_.clear();
        for (int i = 0; i <= last; ++i)
            types_ << At(i)->Typ().left(4);
    }

    static void AddAccessory(clsPosition* p, const QString& type) {
        auto o = CreateObjectOfClass(clsAccessory::kClassName);
        o->SetTyp(type);
        AddObjectNode(p, tvwChild, o);
    }
    void AddAccessories() {
        static const std::vector<QString> tankAccessories{QStringLiteral("Lid"),
                                                          QStringLiteral("Internal Lid"),
                                                          QStringLiteral("Spray Ramp"),
                                                          QStringLiteral("Skim Ramp"),
                                                          QStringLiteral("Ultrasound"),
                                                          QStringLiteral("Infrared"),
                                                          QStringLiteral("Agitation"),
                                                          QStringLiteral("Pump"),
                                                          QStringLiteral("Electrovalve"),
                                                          QStringLiteral("External Liftout"),
                                                          QStringLiteral("Vertical Door before"),
                                                          QStringLiteral("Vertical Door after"),
                                                          QStringLiteral("Lamp")};
        for (int i = 0; i < positions_; ++i) {
            clsPosition* p = At(i);
            const QString type = p->Typ();
            if (type == QLatin1String("Loading") || type == QLatin1String("Unloading")) {
                if (random_.Chance(20)) AddAccessory(p, QStringLiteral("Door"));
                if (i == 0 && random_.Chance(10)) {
                    auto reader = CreateObjectOfClass(clsBasketCodeReader::kClassName);
                    reader->SetTyp(QString::number(random_.Between(1, 3)));
                    AddObjectNode(p, tvwChild, reader);
                }
                continue;
            }
            if (type == QLatin1String("Oven") || type == QLatin1String("Chain")) {
                // The tree puts a chain's motor under the chain's last place, as a chain needs
                // it there; other places get one now and then.
                const bool chainEnd = type == QLatin1String("Chain") &&
                                      (i + 1 >= positions_ || At(i + 1)->Typ() != QLatin1String("Chain"));
                const bool drawn = random_.Chance(30);
                if (drawn || chainEnd) AddAccessory(p, QStringLiteral("Chain Motor"));
                if (type == QLatin1String("Chain") && random_.Chance(20))
                    AddAccessory(p, QStringLiteral("Infrared"));
                continue;
            }
            const int count = random_.Between(0, 2);
            for (int k = 0; k < count; ++k)
                AddAccessory(p, random_.Pick(tankAccessories));
        }
    }

    void ChooseTimes() {
        gLoadingInstallation = kTrue;
        for (int i = 1; i + 1 < positions_; ++i) {
            clsPosition* p = At(i);
            if (p->Typ() == QLatin1String("Loading") || p->Typ() == QLatin1String("Unloading")) continue;
            const int roll = random_.Between(1, 100);
            if (roll <= 50) p->SetMinTime(random_.Between(10, 600));
            // Now and then longer than the unit's two minute digits can hold for the whole oven.
            if (roll > 95) p->SetMinTime(random_.Between(1500, 7200));
            if (random_.Chance(10)) p->SetRespectMax(p->MinTime() + random_.Between(30, 300));
        }
        gLoadingInstallation = kFalse;
    }

    // The places of one robot's part, in line order, with the marks of the notation. A shaped
    // treatment that hands over early (early_[r], the place of the hand-over from robot r - 1 to
    // r) ends the robot before at that place and starts robot r there.
    QString RobotPart(const Stretch& s, bool firstRobot, bool lastRobot, int robot = 0) {
        QString part;
        auto id = [](int index) { return QString(gASSP.at(index)); };
        const auto early = [this](int r) {
            return r >= 1 && static_cast<std::size_t>(r) < early_.size() && early_[static_cast<std::size_t>(r)] > 0;
        };
        int i = s.first;
        // The start: the loading place (or both, as a multiple loading) or the transfer.
        QChar previous; // the last place visited alone: a visit back returns to it
        if (firstRobot && secondLoading_ && loadingGroup_ != random_.Chance(10)) {
            part += QLatin1Char('(') + id(0) + id(1) + QLatin1Char(')');
            i = 2;
        } else if (early(robot)) {
            // From the early hand-over on: a chain is walked whole up to the usual one.
            for (int k = early_[static_cast<std::size_t>(robot)]; k < s.first; ++k)
                part += id(k);
            previous = IsChain(s.first - 1) ? QChar() : gASSP.at(s.first - 1);
        } else {
            part += id(i);
            previous = gASSP.at(i);
            i = firstRobot && secondLoading_ ? 2 : i + 1;
        }
        const int last = early(robot + 1) ? early_[static_cast<std::size_t>(robot) + 1] : s.last;
        const int end = lastRobot && secondUnloading_ ? last - 1 : last;
        bool fifoOpen = false;
        int fifoLength = 0;
        for (; i < end; ++i) {
            if (IsChain(i)) {
                // A chain is walked whole from its first place.
                int k = i;
                while (k < end && IsChain(k))
                    ++k;
                if (fifoOpen) {
                    part += QLatin1Char(')');
                    fifoOpen = false;
                }
                if (random_.Chance(97))
                    for (int c = i; c < k; ++c)
                        part += id(c);
                i = k - 1;
                previous = QChar();
                continue;
            }
            if (fifoOpen) {
                part += id(i);
                if (++fifoLength >= 2 && random_.Chance(60)) {
                    part += QLatin1Char(')');
                    fifoOpen = false;
                }
                previous = QChar();
                continue;
            }
            if (!random_.Chance(70)) continue;
            const int roll = random_.Between(1, 100);
            if (roll <= 8 && i + 1 < end && !IsChain(i + 1)) {
                part += QLatin1Char('(') + id(i);
                fifoOpen = true;
                fifoLength = 1;
            } else if (roll <= 14) {
                part += id(i) + QLatin1Char('*');
            } else if (roll <= 17 && At(i)->Typ() == QLatin1String("Tank")) {
                part += QLatin1Char('[') + id(i) + QLatin1Char(']');
            } else if (roll <= 20 && !previous.isNull()) {
                // A visit back to the place before: a second take from it.
                part += id(i) + QString(previous) + id(i);
            } else if (!shapes_ || !ShapedVisit(part, i)) {
                part += id(i);
            }
            previous = gASSP.at(i);
        }
        if (fifoOpen) part += QLatin1Char(')');
        if (lastRobot && secondUnloading_) {
            const bool group = unloadingGroup_ != random_.Chance(10);
            // A re-dip of the last tank before the multiple unloading.
            if (shapes_ && group && !fifoOpen && end - 1 > s.first && At(end - 1)->Typ() == QLatin1String("Tank") &&
                shaping_.Chance(50)) {
                if (part.back() != gASSP.at(end - 1)) part += id(end - 1);
                part += id(end - 1);
                shapeFlags_.reDipBeforeMultipleUnloading = true;
            }
            part += group ? QLatin1Char('(') + id(s.last - 1) + id(s.last) + QLatin1Char(')') : id(s.last);
        } else {
            part += id(last);
        }
        return part;
    }

    // -- The shaped line's parts (drawn from shaping_ only) ---------------------------------

    // A plain visit of a shaped line: now and then twice in a row or a dip without deposit.
    // False: the visit is the plain one.
    bool ShapedVisit(QString& part, int i) {
        const QString id(gASSP.at(i));
        if (At(i)->Typ() == QLatin1String("Tank") && shaping_.Chance(6)) {
            part += id + id;
            shapeFlags_.twiceInARow = true;
            return true;
        }
        if (shaping_.Chance(8)) {
            part += id + QLatin1Char('*');
            return true;
        }
        return false;
    }

    // The place of an early hand-over from robot r - 1 to r, 0 for none: the tank just before
    // the usual hand-over, or the first place of a chain that ends there, past the robot's own
    // first place.
    int EarlyHandOverPlace(int r) const {
        const Stretch& before = stretches_[static_cast<std::size_t>(r) - 1];
        int place = stretches_[static_cast<std::size_t>(r)].first - 1;
        while (IsChain(place) && IsChain(place - 1))
            --place;
        if (place <= before.first + 1 || (r == 1 && secondLoading_ && place <= 2)) return 0;
        const QString type = At(place)->Typ();
        const bool fits = type == QLatin1String("Chain") || type == QLatin1String("Tank") ||
                          type == QLatin1String("Hot Air") || type == QLatin1String("Other");
        return fits ? place : 0;
    }

    // Before the accessories: a chain ending just before a hand-over, Hot Airs on hand-overs,
    // grips that turn the basket.
    void ShapeTypesAndGrips() {
        bool changed = false;
        for (int r = 1; r < robots_; ++r) {
            const int t = stretches_[static_cast<std::size_t>(r)].first;
            const int a = t - 2, b = t - 1;
            const bool plain = a > stretches_[static_cast<std::size_t>(r) - 1].first + 1 &&
                               At(a)->Typ() == QLatin1String("Tank") && At(b)->Typ() == QLatin1String("Tank") &&
                               !IsChain(a - 1) && !IsTransfer(a) && !IsTransfer(b);
            if (plain && shaping_.Chance(25)) {
                At(a)->SetTyp(QStringLiteral("Chain"));
                At(b)->SetTyp(QStringLiteral("Chain"));
                shapeNotes_ << QStringLiteral("a chain ends before the hand-over at ") + Named(t);
                changed = true;
            }
        }
        // A second unloading place, for a multiple unloading (and a re-dip before it).
        const int last = positions_ - 1;
        if (!secondUnloading_ && last - 1 > stretches_.back().first + 2 &&
            At(last - 1)->Typ() == QLatin1String("Tank") && !IsTransfer(last - 1) && shaping_.Chance(20)) {
            At(last - 1)->SetTyp(QStringLiteral("Unloading"));
            secondUnloading_ = true;
            unloadingGroup_ = true;
            changed = true;
            shapeNotes_ << QStringLiteral("a multiple unloading");
        }
        for (int r = 1; r < robots_; ++r) {
            const int t = stretches_[static_cast<std::size_t>(r)].first;
            if (At(t)->Typ() == QLatin1String("Tank") && shaping_.Chance(20)) {
                At(t)->SetTyp(QStringLiteral("Hot Air"));
                shapeFlags_.hotAirHandOver = true;
                shapeNotes_ << QStringLiteral("Hot Air hand-over ") + Named(t);
            }
        }
        if (changed) {
            types_.clear();
            for (int i = 0; i < positions_; ++i)
                types_ << At(i)->Typ().left(4);
        }
        if (shaping_.Chance(25)) {
            gLoadingInstallation = kTrue;
            for (clsRobot* robot : gRobots.Objects()) {
                if (robot->Types().contains(QStringLiteral("LM20KBE"))) robot->SetTyp(QStringLiteral("LM20KBE"));
                if (robot->Grips().contains(QStringLiteral("Rotating with Unhook")))
                    robot->SetGrip(QStringLiteral("Rotating with Unhook"));
            }
            gLoadingInstallation = kFalse;
            turning_ = true;
            shapeNotes_ << QStringLiteral("grips that turn the basket");
        } else {
            turning_ = false;
        }
    }

    // After the accessories: lids on hand-overs, liquids in tanks (turned in by the grips).
    void ShapeAccessories() {
        for (int r = 1; r < robots_; ++r) {
            clsPosition* p = At(stretches_[static_cast<std::size_t>(r)].first);
            if (IsChain(stretches_[static_cast<std::size_t>(r)].first) || !shaping_.Chance(40)) continue;
            if (FindAllowedObject(p, clsAccessory::kClassName, QStringLiteral("Lid"), false) == 0) continue;
            AddAccessory(p, QStringLiteral("Lid"));
            shapeFlags_.lidOnHandOver = true;
            shapeNotes_ << QStringLiteral("lid on the hand-over ") + Named(stretches_[static_cast<std::size_t>(r)].first);
        }
        if (!turning_) return;
        for (int i = 1; i + 1 < positions_; ++i)
            if (At(i)->Typ() == QLatin1String("Tank") && shaping_.Chance(40))
                AddObjectNode(At(i), tvwChild, CreateObjectOfClass(QStringLiteral("Liquid")));
    }

    // A treatment's early hand-overs, where a place can take them.
    void ChooseEarlyHandOvers() {
        early_.assign(static_cast<std::size_t>(robots_) + 1, 0);
        if (!shapes_) return;
        for (int r = 1; r < robots_; ++r)
            if (const int place = EarlyHandOverPlace(r); place > 0 && shaping_.Chance(35))
                early_[static_cast<std::size_t>(r)] = place;
    }

    // What the treatments written make of the line's shapes.
    void NoteTreatmentShapes(const QString& sequence) {
        if (sequence.contains(QLatin1Char('*'))) shapeFlags_.dip = true;
        for (int r = 1; r < robots_; ++r) {
            const int place = early_[static_cast<std::size_t>(r)];
            if (place == 0) continue;
            shapeFlags_.sharedRoles = true;
            if (IsChain(place)) shapeFlags_.chainEndShared = true;
        }
        if (turning_ && sequence.contains(QLatin1Char('*'))) shapeFlags_.turnedInLiquid = true;
    }

    static QString Named(int index) { return TranslateSeq(QString(gASSP.at(index)), true); }

    void AddTreatments() {
        treatments_.clear();
        const int count = random_.Between(1, 10);
        // Disjoint code ranges: count - 1 cuts in 1..64.
        std::vector<int> starts{1};
        for (int k = 1; k < count; ++k)
            starts.push_back(std::min(64, starts.back() + random_.Between(1, std::max(1, 60 / count))));
        for (int k = 0; k < count; ++k) {
            const int from = starts[static_cast<std::size_t>(k)];
            if (k > 0 && from <= starts[static_cast<std::size_t>(k) - 1]) break;
            int to =
                k + 1 < count ? starts[static_cast<std::size_t>(k) + 1] - 1 : from + random_.Between(0, 3);
            to = std::clamp(to, from, 64);
            QString sequence;
            ChooseEarlyHandOvers();
            for (int r = 0; r < robots_; ++r) {
                if (r > 0) sequence += QLatin1Char('-');
                sequence += RobotPart(stretches_[static_cast<std::size_t>(r)], r == 0, r == robots_ - 1, r);
            }
            if (shapes_) NoteTreatmentShapes(sequence);
            const QString codes =
                QStringLiteral("%1-%2").arg(from, 2, 10, QLatin1Char('0')).arg(to, 2, 10, QLatin1Char('0'));
            clsMasterBasket* mb = AddMasterBasket(true);
            if (!mb) break;
            gLoadingInstallation = kTrue;
            mb->SetCodes(codes);
            gLoadingInstallation = kFalse;
            mb->SetSequence(sequence);
            mb->CalculatePseudos();
            treatments_ << codes + QStringLiteral(": ") + TranslateSeq(sequence, true);
        }
        RenumberAllSequencs();
    }

    // -- The wider line's parts (drawn from more_ only) ----------------------------------

    // Each robot of a model of its own, with one of the model's grips.
    void ChooseRobots() {
        gLoadingInstallation = kTrue;
        int r = 0;
        for (clsRobot* robot : gRobots.Objects()) {
            const QStringList models = robot->Types();
            if (!models.isEmpty()) robot->SetTyp(models.at(more_.Between(0, static_cast<int>(models.size()) - 1)));
            const QStringList grips = robot->Grips();
            if (!grips.isEmpty()) robot->SetGrip(grips.at(more_.Between(0, static_cast<int>(grips.size()) - 1)));
            widerNotes_ << QStringLiteral("robot %1 %2, %3").arg(++r).arg(robot->Typ(), robot->Grip());
        }
        gLoadingInstallation = kFalse;
    }

    // The line's first places a chain that loads it: the first robot takes from its end.
    void ChooseLoadingChain() {
        if (secondLoading_ || !more_.Chance(20)) return;
        const int length = more_.Between(2, 3);
        // The place after the chain is the first robot's, and no chain.
        if (stretches_[0].last < length || length + 1 >= positions_ || IsChain(length)) return;
        for (int k = 0; k < length; ++k) {
            At(k)->SetTyp(QStringLiteral("Chain"));
            At(k)->SetMaxBaskets(1);
        }
        types_.clear();
        for (int i = 0; i < positions_; ++i)
            types_ << At(i)->Typ().left(4);
        widerNotes_ << QStringLiteral("a chain of %1 places loads the line").arg(length);
    }

    // The kinds of accessory the plain line never hangs where the tree allows them: lids on
    // chains, conveyor motors at loadings and unloadings, user accessories, activators and
    // doors anywhere, and the tanks' kinds once more (a second liftout is refused as the tree
    // refuses it).
    void AddOtherAccessories() {
        static const std::vector<QString> kinds{
            QStringLiteral("External Liftout"), QStringLiteral("Spray Ramp"),    QStringLiteral("Lid"),
            QStringLiteral("Internal Lid"),     QStringLiteral("User Accessory"), QStringLiteral("Activator"),
            QStringLiteral("Door"),             QStringLiteral("Conveyor Motor"), QStringLiteral("Agitation")};
        for (int i = 0; i < positions_; ++i) {
            clsPosition* p = At(i);
            if (!more_.Chance(IsChain(i) || p->Typ() == QLatin1String("Oven") ? 30 : 15)) continue;
            const QString kind = more_.Pick(kinds);
            if (FindAllowedObject(p, clsAccessory::kClassName, kind, false) == 0) continue;
            AddAccessory(p, kind);
            widerNotes_ << kind + QStringLiteral(" at ") + TranslateSeq(QString(gASSP.at(i)), true);
        }
    }

    // Per-code minimum times, tanks holding more than one basket, lids closed or not.
    void ChooseOtherSettings() {
        std::vector<int> codes;
        for (int code : DefinedBasketCodes())
            if (code >= 1 && code <= clsPosition::kCodes) codes.push_back(code);
        for (int i = 1; i + 1 < positions_ && !codes.empty(); ++i) {
            clsPosition* p = At(i);
            if (p->Typ() != QLatin1String("Tank") || !more_.Chance(15)) continue;
            QStringList set;
            for (int code : codes) {
                if (!more_.Chance(50)) continue;
                const int seconds = more_.Between(10, 600);
                p->SetCodeMinTime(code, seconds);
                set << QStringLiteral("%1: %2 s").arg(code).arg(seconds);
            }
            if (!set.isEmpty())
                widerNotes_ << QStringLiteral("times by code at %1 (%2)")
                                    .arg(TranslateSeq(QString(gASSP.at(i)), true), set.join(QStringLiteral(", ")));
        }
        if (more_.Chance(10)) {
            gAcceptMoreThanOneBasket = true;
            for (int i = 1; i + 1 < positions_; ++i) {
                clsPosition* p = At(i);
                if (p->Typ() != QLatin1String("Tank") || !more_.Chance(30)) continue;
                p->SetMaxBaskets(more_.Between(2, 3));
                widerNotes_ << QStringLiteral("%1 holds %2 baskets")
                                    .arg(TranslateSeq(QString(gASSP.at(i)), true))
                                    .arg(p->MaxBaskets());
            }
        }
        if (more_.Chance(30)) {
            gCloseLids = !gCloseLids;
            widerNotes_ << (gCloseLids ? QStringLiteral("lids closed by the next movement")
                                        : QStringLiteral("lids not closed by the next movement"));
        }
    }

    // A user changes a tank's type, or takes an accessory away, once the wiring exists.
    void ChangeAfterWiring() {
        changes_.clear();
        if (!random_.Chance(12)) return;
        for (int tries = 0; tries < 5; ++tries) {
            const int i = random_.Between(1, positions_ - 2);
            clsPosition* p = At(i);
            if (p->Typ() != QLatin1String("Tank")) continue;
            const QString type = random_.Chance(60) ? QStringLiteral("Oven") : QStringLiteral("Other");
            p->SetTyp(type);
            changes_ << TranslateSeq(QString(gASSP.at(i)), true) + QStringLiteral(" made ") + type;
            IdentifyChainsAndConveyors();
            gSavedProjectText = GetInstallationString(false);
            return;
        }
    }

    std::uint64_t seed_;
    RandomSource random_;
    RandomSource more_;    // the wider line's draws
    RandomSource shaping_; // the shaped line's draws
    int maxRobots_ = 7, widePercent_ = 0;
    bool wider_ = false;
    bool shapes_ = false;
    QStringList widerNotes_, shapeNotes_;
    ShapeFlags shapeFlags_;
    bool turning_ = false;     // the robots' grips turn the basket
    std::vector<int> early_; // this treatment's early hand-overs' places, by robot (0: none)
    int robots_ = 1, positions_ = 3;
    QString version_;
    std::vector<Stretch> stretches_;
    bool secondLoading_ = false, secondUnloading_ = false;
    bool loadingGroup_ = false, unloadingGroup_ = false;
    QStringList types_, treatments_, changes_;
};

// One random line made: what was built, the program written (empty when the make
// refused) and the texts shown while building and while making.
struct MadeLine {
    std::uint64_t seed = 0;
    QString built;
    QString program;
    QStringList shownBuilding;
    std::vector<ScriptedPrompter::Shown> shown;
    QStringList ioConnectedTwice; // by the default connections the make made
    bool simulated = false;       // the program ran in the emulated units
    QStringList executionErrors;  // what the units stopped at while it ran
    QStringList shownSimulating;  // every text shown from the simulation's start on

    bool Saw(const QString& fragment) const {
        for (const auto& s : shown)
            if (s.text.contains(fragment) || s.title.contains(fragment)) return true;
        return false;
    }
};

class RandomLineMake : public MakeTest {
protected:
    // A line may have made its robots wide, its service mode on or its positions take more
    // than one basket: the next test starts from the defaults.
    void TearDown() override {
        gRobotsWidth = 0;
        gOrbelMode = kFalse;
        gAcceptMoreThanOneBasket = false;
        MakeTest::TearDown();
    }
    MadeLine Make(std::uint64_t seed) {
        QFile::remove(ProgramPath());
        gParticularPositions.clear();
        gIncludeBasketAuthorization = 0;
        AllowSeededBoxes();
        // ORBEL_RANDOM_LINES_SHAPES=1: shaped lines.
        RandomLine line(seed, 7, 0, false, EnvironmentNumber("ORBEL_RANDOM_LINES_SHAPES", 0) != 0);
        line.Build([this](int robots, int positions, const QString& version) {
            BuildLine(robots, positions, version);
        });
        MadeLine made;
        made.seed = seed;
        made.built = line.Describe();
        made.shownBuilding = answers.Texts();
        answers.shown.clear();
        MakeFromMenu();
        made.program = Written();
        made.shown = answers.shown;
        made.ioConnectedTwice = IOsConnectedTwice();
        // A program the make calls runnable runs: a make that stops or says the program cannot
        // run as written has told the user already.
        if (SimulatedMinutes() > 0 && (SimulatedLines() < 0 || simulatedLines_ < SimulatedLines()) &&
            !made.program.isEmpty() && !made.Saw(Translate(QStringLiteral("The program cannot run as written:")))) {
            ++simulatedLines_;
            Simulate(made);
        }
        return made;
    }

    // The seed decides whether a line's sequences, sizes and wiring draw the make's warnings
    // and refusals: each may come, none must. What the units stop at while a program runs is
    // not among them.
    void AllowSeededBoxes() {
        if (seededBoxesAllowed_) return;
        seededBoxesAllowed_ = true;
        static const char* const kSeeded[] = {
            // Sequences as typed and as the make checks them.
            "The following sequences contain backwards movements:",
            "The following sequences contain more than two visits to the same position:",
            "Transfer position to chain must be first the chain position!",
            "Transfer position to chain must be the first chain position!",
            "Chain or Oven positions are not allowed in FIFOs!",
            "These master baskets take no part in the program:",
            // A line larger than its unit.
            "Run out of IOS",
            "Run out of Programs",
            "Run out of Subroutines",
            "Run out of Procedures",
            "Run out of Indirect Subroutines",
            "Run out of Reserved Subroutines",
            "Run out of Messages",
            "Run out of Procedure Names",
            "Run out of Timers",
            "Run out of Outputs",
            "Run out of Flags",
            "Run out of Common Flags",
            "Run out of Inputs",
            "Run out of X Coordinates",
            "Run out of Y Coordinates",
            "Run out of Numbers",
            "Run out of Cases",
            "Run out of Historic Cells",
            "No free coordinate index left",
            "Minimum times longer than the unit can hold were cut:",
            "The program can stand still:",
            "Some Doors could not be included in the automatic program:",
            "its sensors read the codes up to",
            // The make's refusals and its last word.
            "The program cannot be made:",
            "These lines name numbers the unit does not have:",
            "The program cannot run as written:",
            "The project could not be created.",
        };
        for (const char* fragment : kSeeded)
            answers.AllowBox(QString::fromLatin1(fragment));
    }
    bool seededBoxesAllowed_ = false;

    // The make's warnings: its exclamation and critical boxes from `from` on, each its title
    // and text (questions and information, the particular positions it found among them, are
    // no warning).
    QStringList Warnings(std::size_t from) const {
        QStringList out;
        for (std::size_t k = from; k < answers.shown.size(); ++k) {
            const auto& s = answers.shown[k];
            if (s.kind == ScriptedPrompter::Shown::Message &&
                (s.icon == MsgIcon::Exclamation || s.icon == MsgIcon::Critical))
                out << s.title + QStringLiteral(": ") + s.text.simplified().left(200);
        }
        return out;
    }

    // How many made programs of one test are simulated (ORBEL_RANDOM_SIMULATED, -1 every
    // one): a simulation costs more than a make, and the default keeps the tests' time.
    static int SimulatedLines() {
        bool ok = false;
        const int lines = qEnvironmentVariableIntValue("ORBEL_RANDOM_SIMULATED", &ok);
        return ok ? lines : 5;
    }
    int simulatedLines_ = 0;

    // The simulated minutes each made program runs, on virtual time at a tenth of its times
    // (ORBEL_RANDOM_SIMULATED_MINUTES, 0 simulates nothing).
    static int SimulatedMinutes() {
        bool ok = false;
        const int minutes = qEnvironmentVariableIntValue("ORBEL_RANDOM_SIMULATED_MINUTES", &ok);
        return ok ? minutes : 2;
    }

    // Simulation > Simulate with the written program, as a user starts it: its residence times
    // at 10 %, a stack of baskets of the treatments' codes at the first loading, every robot
    // started with the first code; then a few simulated minutes. What the units stop at (a
    // number their tables do not have, a routine or program not found, a call stack overrun,
    // a put onto an occupied position) is noted; the run is stopped.
    void Simulate(MadeLine& made) {
        // The loadings' visits are not registered: the start asks nothing about them.
        for (clsPosition* p : gLinePositions.Objects())
            p->RegisterVisit = false;
        QStringList codes = Simulation::GetCodes().split(QLatin1Char('|'), Qt::SkipEmptyParts);
        codes.removeAll(QStringLiteral("0"));
        if (codes.isEmpty()) return;
        const std::size_t before = answers.shown.size();
        answers.messageAnswers.clear();
        answers.inputAnswers.clear();
        answers.AnswerFile(ProgramPath());
        answers.AnswerInput(QStringLiteral("10")); // Limit Residence Time to 10 %
        program.Main().Click(QStringLiteral("mnuSimulate"));
        QApplication::processEvents();
        Simulation& simulation = gSimulationWindow();
        if (gSimulation && simulation.Stacks().size() > 1) {
            made.simulated = true;
            QStringList stack;
            for (int k = 0; k < 6; ++k)
                stack << codes.at(k % codes.size());
            answers.AnswerInput(stack.join(QLatin1Char(',')));
            simulation.mnuBasketStack_Click(1);
            for (int i = 1; i <= simulation.EmulatorCount(); ++i)
                if (EmulatedUnit* e = simulation.Emulator(i)) e->LetNextProgram(codes.front().toInt());
            simulation.Command1_Click(1); // Start all Robots
            const int end = static_cast<int>(SimulatedMinutes() * 60000 * gSimFactor);
            for (int t = 0; t < end && gSimulation; t += 10)
                program.Product().scheduler.Advance(10);
        }
        if (gSimulation) {
            program.Main().Click(QStringLiteral("mnuSimulate"));
            QApplication::processEvents();
        }
        const QStringList stops{QStringLiteral(" number out of range: "), Translate(QStringLiteral("Did not find")),
                                Translate(QStringLiteral("Not found!")),
                                Translate(QStringLiteral("Call stack exceeds 16!")),
                                Translate(QStringLiteral("Could not Continue")),
                                Translate(QStringLiteral("Basket put onto an occupied position"))};
        for (std::size_t k = before; k < answers.shown.size(); ++k) {
            const auto& shown = answers.shown[k];
            for (const QString& stop : stops)
                if (shown.text.contains(stop)) {
                    made.executionErrors << shown.title + QStringLiteral(": ") + shown.text.simplified();
                    break;
                }
        }
        made.shownSimulating.clear();
        for (std::size_t k = before; k < answers.shown.size(); ++k)
            made.shownSimulating << answers.shown[k].text.simplified().left(120);
    }
};

} // namespace orbel::test
