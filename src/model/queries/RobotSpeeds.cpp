#include "model/queries/RobotSpeeds.h"

#include "model/objects/SimulationLink.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/Prompter.h"
#include "shell/MessageHelpers.h"
#include "shell/NameTables.h"
#include "shell/Translate.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <map>
#include <cstdio>

namespace orbel {

namespace {
const QString kTitle = QStringLiteral("Read Robot Speed Data");
// Steps of the move-time iteration before it gives up: 100000 steps are 1000 simulated
// seconds, far beyond any travel of a line.
constexpr int kMaxSteps = 100000;
} // namespace

void InitializeMovements(clsRobot& robot, const QString& type, double x, double y, int nominalSpeed) {
    robot.NominalSpeed = nominalSpeed;
    SetCurrentPosition(robot, x, y);
    ReadRobotSpeedData(robot, type);
}

void SetCurrentPosition(clsRobot& robot, double x, double y) {
    robot.motion.location = {x, y};
}

bool ReadRobotSpeedData(clsRobot& robot, const QString& type) {
    const QString path = RobotDataPath();
    if (path.isEmpty()) {
        MsgPathNotFound(QStringLiteral("Robot Data.qvb"), kTitle);
        return false;
    }
    return ReadRobotSpeedData(robot, type, path);
}

bool ReadRobotSpeedData(clsRobot& robot, const QString& type, const QString& databasePath) {
    static const char* const kFields[] = {"AccConstX", "AccConstY", "MaxSpeedX", "MaxSpeedY",
                                          "BrakingX",  "BrakingY",  "RoundoffX", "RoundoffY"};
    double v[8] = {};
    bool found = false;
    try {
        OpenOptions options;
        options.readOnly = true;
        auto db = Database::Open(databasePath, {}, options);
        // The type is a bound value, compared without its trailing blanks.
        db->Query(QStringLiteral("SELECT * FROM \"Robot Data\" WHERE \"Type\" = ?"), {type.trimmed()},
                  [&](const Statement& row) {
                      if (found) return;
                      found = true;
                      for (int i = 0; i < 8; ++i)
                          v[i] = row.Value(QString::fromLatin1(kFields[i])).toDouble();
                  });
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "robot data: %s\n", e.what());
    }
    if (!found) {
        MsgBox(Translate(QStringLiteral("Robot type not found")), MsgButtons::OK, MsgIcon::Exclamation, type);
        return false;
    }
    // A constant, top speed or braking of 0 or less would divide by zero or never end a move.
    for (int i = 0; i < 6; ++i) {
        if (v[i] > 0) continue;
        MsgBox(Translate(QStringLiteral("The speed data of robot type")) + QLatin1Char(' ') + type.trimmed() +
                   QLatin1Char(' ') + Translate(QStringLiteral("must be above 0:")) + QLatin1Char(' ') +
                   QString::fromLatin1(kFields[i]),
               MsgButtons::OK, MsgIcon::Exclamation, kTitle);
        return false;
    }
    clsRobot::Motion& m = robot.motion;
    m.accConst = {v[0], v[1]};
    m.maxSpeed = {v[2] * 1000 / 60, v[3] * 1000 / 60};
    m.braking = {v[4], v[5]};
    m.roundoff = {v[6], v[7]};
    return true;
}

namespace {

// A move's run in steps of 10 ms: accelerating from start towards top, braking when the
// remaining distance asks for it, until less than the round-off is left.
struct MoveProfile {
    double t = 0, speed = 0, brakingStart = 0;
    bool braking = false;
};

MoveProfile ProfileOfMove(double start, double top, double distance, double accConst, double maxSpeed,
                          double brakingDistance, double roundoff) {
    MoveProfile p;
    double remaining = distance, covered = 0;
    for (int step = 0; step < kMaxSteps; ++step) {
        p.t += 0.01;
        const double accelerating = start + (top - start) * (1 - std::pow(2.71828, -p.t / accConst));
        const double limit = remaining * maxSpeed / brakingDistance;
        if (remaining == 0 || accelerating < limit) {
            p.speed = accelerating;
        } else {
            p.speed = limit;
            if (!p.braking) p.brakingStart = p.t;
            p.braking = true;
        }
        covered += 0.01 * p.speed;
        remaining = std::abs(covered - distance);
        if (remaining < roundoff) break;
    }
    return p;
}

// A line repeats the same few moves all day: each profile is computed once. The profile is a
// pure function of its inputs, so a remembered one is the same to the last bit.
MoveProfile RememberedProfile(double start, double top, double distance, double accConst, double maxSpeed,
                              double brakingDistance, double roundoff) {
    using Key = std::array<double, 7>;
    static std::map<Key, MoveProfile> remembered;
    const Key key{start, top, distance, accConst, maxSpeed, brakingDistance, roundoff};
    for (double v : key)
        if (std::isnan(v)) return ProfileOfMove(start, top, distance, accConst, maxSpeed, brakingDistance, roundoff);
    const auto found = remembered.find(key);
    if (found != remembered.end()) return found->second;
    if (remembered.size() >= 100000) remembered.clear();
    const MoveProfile p = ProfileOfMove(start, top, distance, accConst, maxSpeed, brakingDistance, roundoff);
    remembered.emplace(key, p);
    return p;
}

} // namespace

int NominalSpeedOf(QStringView instruction) {
    // Plain digits after the letter, the usual text, are read in place: the tracker reads the
    // speed of every "S" a unit executes.
    const QStringView digits = instruction.mid(1);
    if (!digits.isEmpty() && digits.size() <= 9 &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        int speed = 0;
        for (const QChar c : digits)
            speed = speed * 10 + (c.unicode() - u'0');
        return speed >= 1 && speed <= 4 ? speed : 4;
    }
    bool number = false;
    const int speed = instruction.mid(1).trimmed().toInt(&number);
    return number && speed >= 1 && speed <= 4 ? speed : 4;
}

double CalculateMoveTime(clsRobot& robot, double target, int axis) {
    if (robot.NominalSpeed == 0) robot.NominalSpeed = 4;
    clsRobot::Motion& m = robot.motion;
    const auto a = static_cast<std::size_t>(axis == 1 ? 1 : 0);
    const double distance = std::abs(m.location[a] - target);
    const double top = robot.NominalSpeed * 0.25 * m.maxSpeed[a];
    double start = 0;
    const bool sameAxis = m.lastAxis == static_cast<int>(a);
    if (sameAxis)
        start = m.lastSpeed[a];
    else
        m.lastAxis = static_cast<int>(a);
    const bool usable = m.accConst[a] > 0 && m.braking[a] > 0;
    const MoveProfile p = usable ? RememberedProfile(start, top, distance, m.accConst[a], m.maxSpeed[a],
                                                     m.braking[a], m.roundoff[a])
                                 : MoveProfile{};
    double t = p.t;
    const double speed = p.speed, brakingStart = p.brakingStart;
    const bool braking = p.braking;
    m.location[a] = target;
    m.lastSpeed[a] = speed;
    if (sameAxis) {
        t -= m.carriedTime;
        m.carriedTime = 0;
    } else {
        m.carriedTime = braking ? t - brakingStart : t;
    }
    if (t < 0.001) t = 0.001;
    return t * gSimFactor;
}

} // namespace orbel
