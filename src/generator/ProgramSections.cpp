#include "generator/ProgramSections.h"

#include "generator/ProgramCheck.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ResourceNaming.h"
#include "generator/SequenceAnalysis.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsRobot.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

#include <algorithm>
#include <optional>

namespace orbel {

namespace {

clsProgrammer* MakeUnit() {
    clsRobot* robot = gMakeRobot.get();
    return robot ? robot->Programmer() : nullptr;
}

std::shared_ptr<clsPrgItem> MakeSection(const QString& code) {
    clsProgrammer* unit = MakeUnit();
    return unit ? unit->PrgItem(code) : nullptr;
}

QString RobotTitle() {
    clsRobot* robot = gMakeRobot.get();
    return robot ? robot->Text() : QString();
}

QString RunOutText(const QString& group) {
    clsProgrammer* unit = MakeUnit();
    const QString name = unit ? unit->ItemNames().Value(group, group) : group;
    return TranslateMake(QStringLiteral("Run out of")) + ' ' + TranslateMake(name);
}

// The rotation state of a routine section: its last-dealt counter, its wrap and its
// shortage counter (none for messages).
struct Rotation {
    int* last;
    int wrap;
    int* shortages;
};

std::optional<Rotation> RotationOf(const QString& group) {
    if (group == QStringLiteral("PRC")) return Rotation{&gLastPRC, 64, &gRunOutPRC};
    if (group == QStringLiteral("SUB")) return Rotation{&gLastSUB, 64, &gRunOutSUB};
    if (group == QStringLiteral("SBR")) return Rotation{&gLastSBR, 64, &gRunOutSBR};
    if (group == QStringLiteral("MMM")) return Rotation{&gLastMMM, 99, nullptr};
    return std::nullopt;
}

int FreeCoordinate(int axis, int start) {
    clsRobot* robot = gMakeRobot.get();
    for (int i = std::max(1, start); robot && i <= 63; ++i)
        if (clsCoordinate* c = robot->Coord(axis, i); c && c->Typ() == 0) return i;
    // Not a shortage the program cannot run with: a line left with coordinate 00 is refused by
    // the operand check, and the other callers do without (the coordinates program lists the
    // coordinates the robot has, a common height takes the unit's fixed number).
    MsgBox(QStringLiteral("Run of coordinates"), MsgButtons::OK, MsgIcon::None, kAppTitle);
    return 0;
}

// The lowest (or highest) free number from..to; 0 when none.
int ScanFree(const clsPrgItem& section, int from, int to, bool fromTop, int start) {
    const int first = start != 1 ? std::clamp(start, from, to) : from;
    if (fromTop) {
        for (int n = to; n >= from; --n)
            if (section.Description(n).isEmpty()) return n;
    } else {
        for (int n = first; n <= to; ++n)
            if (section.Description(n).isEmpty()) return n;
    }
    if (start != 1)
        for (int n = from; n <= to; ++n)
            if (section.Description(n).isEmpty()) return n;
    return 0;
}

} // namespace

void ResetRobotWorkingState() {
    // The generators' per-robot collections and counters start empty for each robot; each
    // generator that keeps such state clears it here.
    ResetRobotMovements();
    ResetRobotNaming();
}

void ResetMakeCounters() {
    gLastPRC = gLastSUB = gLastSBR = gLastMMM = 0;
    gRunOutPRC = gRunOutSUB = gRunOutSBR = 0;
    gLoggerMessages.clear();
}

int GetPrgNumber(const QString& description, const QString& key, const QString& section, bool local) {
    const QString code = section.toUpper();
    std::shared_ptr<clsPrgItem> item = MakeSection(code);
    if (!item) return 0;
    const QString group = code == QStringLiteral("FFF") ? (local ? QStringLiteral("OFL") : QStringLiteral("OFC"))
                                                        : code;
    if (const int* known = item->PrgKeys.Find(key)) return *known;
    const int n = FindFreePrgNumber(group, false, 1);
    item->PrgKeys.Add(key, n);
    // A message in brackets is one the logger follows the baskets by (a take, a put, a visit, a
    // chain's step): numbered 00 it never reaches the logger, which loses the basket.
    if (group == QStringLiteral("MMM") && description.startsWith(QLatin1Char('['))) {
        LoggerMessages& asked = gLoggerMessages[gMakeRobot.get() ? gMakeRobot->id : 0];
        asked.asked.emplace_back(description, key);
        if (n == 0) {
            asked.leftAt00 = true;
            NoteRunOut(RunOutText(group));
        }
    }
    // A key that found no number leaves the reserved entries below the range alone (cell 0
    // is the latest reading, number 0 is never given).
    if (n != 0) item->SetDescription(n, description.isEmpty() ? TranslateMake(key) : description);
    return n;
}

int FindFreePrgNumber(const QString& group, bool fromTop, int start) {
    if (!gMakeRobot.get()) return 0;
    if (group == QStringLiteral("X") || group == QStringLiteral("Y"))
        return FreeCoordinate(group == QStringLiteral("X") ? 0 : 1, start);

    std::shared_ptr<clsPrgItem> section;
    int from = 0, to = 0;
    if (group == QStringLiteral("OFC")) {
        section = MakeSection(QStringLiteral("FFF"));
        // A line without common flags gets ten: the program file header reports the count.
        if (gConfigFlags == 0) gConfigFlags = 10;
        from = 1;
        to = gConfigFlags;
    } else if (group == QStringLiteral("OFL")) {
        section = MakeSection(QStringLiteral("FFF"));
        from = gConfigFlags + 1;
        to = 64;
    } else {
        section = MakeSection(group);
        if (section) {
            from = section->Lower();
            to = section->Upper();
            if (group == QStringLiteral("NNN")) from = std::max(from, 1);
        }
    }
    if (!section) return 0;

    int n = 0;
    const std::optional<Rotation> rotation = RotationOf(group);
    if (rotation && !gKeepNumbering) {
        int& last = *rotation->last;
        last = last >= rotation->wrap ? 1 : last + 1;
        if (section->Description(last).isEmpty()) n = last;
    } else {
        n = ScanFree(*section, from, to, fromTop, start);
    }
    if (n != 0) {
        section->SetDescription(n, kReserved);
        return n;
    }

    // The group has run out.
    QString text = RunOutText(group);
    if (rotation && rotation->shortages) {
        // A run of shortages is told three times per section and make; the make's last word
        // names every one.
        if (++*rotation->shortages >= 4) {
            NoteRunOut(text);
            return 0;
        }
    } else if (group == QStringLiteral("OFL")) {
        const int common = FindFreePrgNumber(QStringLiteral("OFC"), true, 1);
        if (common != 0) {
            MsgBox(text + QStringLiteral("\r\n") + Translate(QStringLiteral("Using Common Flag instead of Local!")),
                   MsgButtons::OK, MsgIcon::Information, RobotTitle());
            return common;
        }
        text = TranslateMake(QStringLiteral("Run out of")) + ' ' + TranslateMake(QStringLiteral("Flags"));
    }
    // A message 00 only clears the unit's display (one the logger follows is noted where its
    // text is known); every other 00 stops the program running as written.
    if (group != QStringLiteral("MMM")) NoteRunOut(text);
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, RobotTitle());
    return 0;
}

bool IsPrgDefined(const QString& section, int number) {
    const QString code = section.toUpper();
    QChar header;
    if (code == QStringLiteral("SUB"))
        header = '<';
    else if (code == QStringLiteral("SBR"))
        header = '?';
    else if (code == QStringLiteral("PRC"))
        header = '=';
    else
        return false;
    std::shared_ptr<clsPrgItem> item = MakeSection(code);
    if (!item) return false;
    const QString text = item->Description(number);
    const QString head = QString(QChar(2)) + header + QStringLiteral("%1").arg(number, 2, 10, QChar('0'));
    const QString tail = QStringLiteral("\x02R\r");
    return text.size() >= head.size() + tail.size() && text.startsWith(head) && text.endsWith(tail);
}

void InitializePrgItems() {
    ResetRobotWorkingState();
    gRobotPositions = PositionsOfRobot(gMakeRobotNumber);
    gRobotPositionsStart = 0;
    const std::pair<const char*, std::shared_ptr<clsPrgItem>*> shortcuts[] = {
        {"PRG", &gPRG}, {"SUB", &gSUB}, {"SBX", &gSBX}, {"PRC", &gPRC}, {"SBR", &gSBR}, {"NNN", &gNNN},
        {"CCC", &gCCC}, {"MMM", &gMMM}, {"PRN", &gPRN}, {"XXX", &gXXX}, {"YYY", &gYYY}, {"HCR", &gHCR},
        {"TMR", &gTMR}, {"OOO", &gOOO}, {"III", &gIII}, {"FFF", &gFFF}};
    for (const auto& [code, shortcut] : shortcuts)
        *shortcut = MakeSection(QString::fromLatin1(code)); // CCC exists only from version 11.04
    if (gNNN) gNNN->SetDescription(0, QString());
    if (gHCR) {
        gHCR->SetDescription(0, TranslateMake(QStringLiteral("Cell 00 is for latest lecture.")));
        gHCR->SetDescription(gMaxCells + 1, TranslateMake(QStringLiteral("This is the 'Waste Basket' cell")));
        if (gMakeRobotNumber == 1)
            gHCR->SetDescription(gMaxCells, TranslateMake(QStringLiteral("Code for Basket in Loading Position")));
    }
    if (gKeepNumbering)
        for (const auto& section : {gPRC, gSUB, gSBR})
            for (int n = 1; section && n <= 64; ++n)
                if (!section->Description(n).isEmpty()) section->SetDescription(n, kReserved);
    // Made again because it left a message the logger follows at 00: those messages are
    // numbered first, in the order they were asked for.
    if (const auto first = gLoggerMessagesFirst.find(gMakeRobot.get() ? gMakeRobot->id : 0);
        first != gLoggerMessagesFirst.end())
        for (const auto& [description, key] : first->second)
            GetPrgNumber(description, key, QStringLiteral("MMM"));
}

void SnapshotSections() {
    gSectionSnapshots.clear();
    for (clsRobot* robot : gRobots.Objects())
        if (clsProgrammer* unit = robot->Programmer()) gSectionSnapshots[robot->id] = unit->PrgItems();
}

} // namespace orbel
