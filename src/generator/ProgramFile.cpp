/*
 * Assembles the whole program text in memory and writes it in one go: the header, a bracketed
 * configuration block and a braced program for each robot, the same for the external liftouts, and
 * last the destinations table. WriteAutomaticProgram drives this and takes the finished robot
 * programs from gRobotPrograms, while the other functions supply pieces of text built from the
 * model and the generator globals. The order of calls matters: robot blocks are built before the
 * header, and building the header empties gSequenceWarnings after listing them, so a second header
 * would lack the remarks.
 */
#include "generator/ProgramFile.h"

#include "generator/Destinations.h"
#include "generator/LineSequenceCheck.h"
#include "generator/MakeDriver.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/SequenceAnalysis.h"
#include "generator/TreatmentInfo.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/RobotGrips.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsPrgItem.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/MakeQueries.h"
#include "model/wiring/DefaultWiring.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "shell/DateTimeText.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/VersionText.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace orbel {

namespace {

const QChar kEsc = QChar(27);
const QChar kCr = QChar(13);
// Closes each entry of the section and coordinate lists; in WriteAutomaticProgram it is also
// matched as the first character of a program line.
const QChar kStx = QChar(2);
// A line of five blanks separates the parts of the general information.
const QString kSeparator = QStringLiteral("     ");

QString Field(const QString& keyAndValue) {
    return kEsc + keyAndValue + kCr;
}

// Pads with zeros on the left but never cuts: Digits(7, 2) gives "07", while Digits(123, 2) stays
// "123" and would break the fixed columns that CoordinateTypesList relies on. Only values from 0
// up take the short way, because its zeros go in front of the finished number text.
QString Digits(int value, int width) {
    if (value < 0) return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
    // The common case without the general argument formatting: zeros before the digits.
    const QString digits = QString::number(value);
    return digits.size() < width ? QString(width - digits.size(), u'0') + digits : digits;
}

// The const_cast only serves the parent search, which is called with a non-const object. The
// result is null when the parent found is not a clsPosition, and callers use that as the test for
// "gets no block".
clsPosition* PositionOf(const clsAccessory* liftout) {
    return dynamic_cast<clsPosition*>(FindParentOfClass(const_cast<clsAccessory*>(liftout), QStringLiteral("Position")));
}

// The liftouts that get a block, with their numbers (a liftout without a position keeps
// its number but gets no block).
std::vector<std::pair<clsAccessory*, int>> LiftoutsWithBlocks() {
    std::vector<std::pair<clsAccessory*, int>> out;
    int number = 0;
    for (const auto& ref : gMakeLiftouts) {
        // Counted before the tests, so a skipped entry leaves a gap: when the second of three
        // liftouts has no position, the blocks carry the numbers 1 and 3.
        ++number;
        clsAccessory* a = ref.get();
        if (a && PositionOf(a)) out.emplace_back(a, number);
    }
    return out;
}

QString TranslatedGrip(const clsRobot* robot) {
    return Translate(robot->Grip());
}

} // namespace

// A missing robot, programmer or section gives an empty list, so the caller still writes the
// field's key with nothing after it.
QString SectionList(const QString& section, const clsRobot* robot, int from) {
    if (!robot || !robot->Programmer()) return {};
    const std::shared_ptr<clsPrgItem> item = robot->Programmer()->PrgItem(section);
    if (!item) return {};
    QString out;
    // The start is the higher of from and the section's own lower bound, so from can skip leading
    // numbers but never reach below the section. Each entry carries its number, which is why blank
    // descriptions can be left out: "Pump" at 7 and nothing at 8 gives "07Pump" and STX only.
    for (int n = std::max(from, item->Lower()); n <= item->Upper(); ++n) {
        const QString d = item->Description(n).trimmed();
        if (d.isEmpty()) continue;
        out += TwoDigits(n) + d + kStx;
    }
    return out;
}

QString CoordinateTypesList(const clsRobot* robot) {
    if (!robot) return {};
    auto* r = const_cast<clsRobot*>(robot);
    QString out;
    for (int axis = 0; axis <= 1; ++axis) {
        // Written even when an axis has no entries, so a reader can tell the two axes apart by
        // this character alone.
        if (axis == 1) out += QChar(3);
        for (int i = 1; i <= 63; ++i) {
            clsCoordinate* c = r->Coord(axis, i);
            if (!c || c->Typ() == 0) continue;
            // Fractional millimetres round to the nearest, halves to the even neighbour.
            const int loc = static_cast<int>(std::nearbyint(c->Loc.value_or(0.0)));
            // Ten digits per entry without separators, so the widths 2, 2 and 6 are the only way
            // to take it apart. Coordinate 3 of type 2 at 1250.5 rounds to 1250 and becomes
            // "0302001250".
            out += Digits(i, 2) + Digits(c->Typ(), 2) + Digits(loc, 6) + kStx;
        }
    }
    return out;
}

// A liftout takes precedence: when one is given, the robot is ignored. With neither, the brackets
// stay empty. The block ends with a line break, and the caller adds the program in braces after
// it.
QString MakeProgrammerBlock(const clsRobot* robot, const clsAccessory* liftout, int liftoutNumber) {
    QString t = kCrLf + QLatin1Char('[');
    if (liftout) {
        // Port 0 stands for a unit without an assigned port, whatever PortNumber holds.
        t += Field(QStringLiteral("Port = ") + QString::number(liftout->PortAssigned ? liftout->PortNumber : 0));
        t += Field(QStringLiteral("Name = ") + liftout->Text());
        t += Field(QStringLiteral("Number = ") + QString::number(liftoutNumber));
        t += Field(QStringLiteral("Type = External Liftout"));
    } else if (robot) {
        t += Field(QStringLiteral("Port = ") +
                   QString::number(robot->UnitPortAssigned() ? robot->UnitPortNumber() : 0));
        t += Field(QStringLiteral("Name = ") + robot->Text());
        t += Field(QStringLiteral("Number = ") + QString::number(robot->id));
        t += Field(QStringLiteral("Run Stop Output = 0"));
        t += Field(QStringLiteral("Type = ") + robot->Typ());
        t += Field(QStringLiteral("Use Prg 65 = -1"));
        // These two fields, and "Cases" further down, are written only when gVer1104 is set; the
        // other fields do not depend on it.
        if (gVer1104) {
            t += Field(QStringLiteral("With Robot = 1"));
            t += Field(QStringLiteral("XonXoff = 0"));
        }
        t += Field(QStringLiteral("Inputs = ") + SectionList(QStringLiteral("III"), robot));
        t += Field(QStringLiteral("Outputs = ") + SectionList(QStringLiteral("OOO"), robot));
        t += Field(QStringLiteral("Timers = ") + SectionList(QStringLiteral("TMR"), robot));
        t += Field(QStringLiteral("Coordinate X = ") + SectionList(QStringLiteral("XXX"), robot));
        t += Field(QStringLiteral("Coordinate Y = ") + SectionList(QStringLiteral("YYY"), robot));
        // "Cell" and "Numbers" are listed from 0, the other sections from 1, so an entry with
        // number 0 appears only in these two.
        t += Field(QStringLiteral("Cell = ") + SectionList(QStringLiteral("HCR"), robot, 0));
        t += Field(QStringLiteral("Flags = ") + SectionList(QStringLiteral("FFF"), robot));
        t += Field(QStringLiteral("Numbers = ") + SectionList(QStringLiteral("NNN"), robot, 0));
        if (gVer1104) t += Field(QStringLiteral("Cases = ") + SectionList(QStringLiteral("CCC"), robot));
        t += Field(QStringLiteral("Coordinate Types = ") + CoordinateTypesList(robot));
    }
    return t + QLatin1Char(']') + kCrLf;
}

// Each liftout gets one program per basket code whose sequence visits the liftout's position. A
// liftout that no basket visits still gets its block, followed by empty braces.
QString MakeLiftoutPrograms() {
    QString out;
    for (const auto& [liftout, number] : LiftoutsWithBlocks()) {
        clsPosition* position = PositionOf(liftout);
        QString programs;
        for (clsMasterBasket* mb : GetAllMasterBaskets()) {
            // Template baskets are passed over, and the position is matched by its ID within the
            // sequence text.
            if (mb->Template || !mb->Sequence().contains(position->ID)) continue;
            // A basket with several codes gets the same lift movements once per code, each run
            // opened by its own "#" line: codes 4 and 12 give two complete programs.
            for (int code : mb->GetCodesCollection()) {
                programs += MakePrgLine(QStringLiteral("#") + TwoDigits(code),
                                        TranslateMake(QStringLiteral("Program for Basket Code")) + QLatin1Char(' ') +
                                            QString::number(code));
                programs += MakePrgLine(QStringLiteral("S255Y000"),
                                        TranslateMake(QStringLiteral("Immerge the basket without touching the bottom of the tank")));
                programs += MakePrgLine(QStringLiteral("'00\"05"), TranslateMake(QStringLiteral("Pause")));
                programs += MakePrgLine(QStringLiteral("S255Y100"), TranslateMake(QStringLiteral("Just below the surface")));
                programs += MakePrgLine(QStringLiteral("S150Y120"),
                                        TranslateMake(QStringLiteral("Basket has exited completely")));
                programs += MakePrgLine(QStringLiteral("S255Y255"), TranslateMake(QStringLiteral("Highest position")));
                programs += MakePrgLine(QStringLiteral("J"));
            }
        }
        out += MakeProgrammerBlock(nullptr, liftout, number) + QLatin1Char('{') + programs + QLatin1Char('}');
    }
    return out + kCrLf;
}

// Walks the tree parent first and appends to text. Each line starts with its line break instead of
// ending with one, so the caller can put a heading directly in front. The indent is three blanks
// per level, six at depth 2.
void MakeInstallationStructure(const ModelObject* node, int depth, QString& text) {
    if (!node) return;
    const QString indent(3 * depth, QLatin1Char(' '));
    QString line;
    bool masterBasket = false;
    if (const auto* mb = dynamic_cast<const clsMasterBasket*>(node)) {
        masterBasket = true;
        // A template basket writes no line of its own, but its children are still visited below.
        if (!mb->Template) {
            line = mb->Codes() + QLatin1Char(':') + TranslateSeq(mb->Sequence(), true);
            if (!mb->Description().isEmpty())
                for (const QString& l : SplitLines(mb->Description()))
                    line += kCrLf + indent + QStringLiteral("   ") + l;
            text += kCrLf + indent + line;
        }
    } else {
        if (const auto* p = dynamic_cast<const clsPosition*>(node))
            line = p->Denomination() + QStringLiteral(" - ") + p->Text();
        else if (const auto* r = dynamic_cast<const clsRobot*>(node))
            line = r->Text() + QStringLiteral(" = ") + r->Typ() + QStringLiteral(" (") + TranslatedGrip(r) +
                   QLatin1Char(')');
        else
            line = node->Text();
        text += kCrLf + indent + line;
        // Unlike a basket's description, which is split and indented line by line, this one is
        // appended as it stands, without indent.
        if (!node->Description().isEmpty()) text += kCrLf + node->Description();
    }
    (void)masterBasket;
    for (ModelObject* child : node->Children())
        MakeInstallationStructure(child, depth + 1, text);
}

// Collects the information as a list of lines and joins them at the end. It also has effects: it
// empties gSequenceWarnings and adds to the phase times when those are being collected.
QString MakeGeneralInfo(int robots, int liftouts) {
    QStringList lines;
    lines << TranslateMake(QStringLiteral("Program created by")) + QLatin1Char(' ') + VersionText(true, false, true);
    lines << QStringLiteral("[QVG = ") + gProjectFile + QLatin1Char(']');
    lines << TranslateMake(QStringLiteral("Creation date")) + QStringLiteral("; ") +
                 DateAndTimeText(CurrentDateTime());
    lines << QString() << TranslateMake(QStringLiteral("User Settings")) + QLatin1Char(':');
    if (robots >= 2) lines << MakeMenuCaption(QStringLiteral("mnuInterferenceWidth"));
    for (clsRobot* r : gRobots.Objects())
        lines << r->Text() + QStringLiteral(" = ") + TranslatedGrip(r);
    if (!GetHotAirLids().empty() && gCloseLids) lines << MakeMenuCaption(QStringLiteral("mnuCloseLids"));
    if (MakeMenuChecked(QStringLiteral("mnuInvert"))) lines << MakeMenuCaption(QStringLiteral("mnuInvert"));
    for (int i = 0; i <= 1; ++i) {
        const QString id = QStringLiteral("mnuCheckUS(%1)").arg(i);
        if (MakeMenuChecked(id)) lines << MakeMenuCaption(id);
    }
    lines << MakeMenuCaption(QStringLiteral("mnuCycle"));
    lines << kSeparator;
    lines << TranslateMake(QStringLiteral("Programmer Version")) + QStringLiteral(" = ") + ProgrammingToolVersion();
    lines << TranslateMake(QStringLiteral("Number of Robots")) + QStringLiteral(" = ") + QString::number(robots);
    if (liftouts > 0)
        lines << TranslateMake(QStringLiteral("Number of External Liftouts")) + QStringLiteral(" = ") +
                     QString::number(liftouts);
    if (gModuleIOs != 0)
        lines << TranslateMake(QStringLiteral("ExternalIOs")) + QStringLiteral(" = ") + QString::number(gModuleIOs);
    lines << TranslateMake(QStringLiteral("ConfigInputs")) + QStringLiteral(" = ") + QString::number(gConfigInputs);
    lines << TranslateMake(QStringLiteral("ConfigOutputs")) + QStringLiteral(" = ") + QString::number(gConfigOutputs);
    lines << TranslateMake(QStringLiteral("ConfigFlags")) + QStringLiteral(" = ") + QString::number(gConfigFlags);
    lines << kSeparator;
    if (!gSequenceWarnings.isEmpty()) {
        lines << QString() << TranslateMake(QStringLiteral("Remarks"));
        for (qsizetype i = 0; i < gSequenceWarnings.size(); ++i) {
            if (i > 0) lines << QString();
            lines << gSequenceWarnings.at(i);
        }
        lines << kSeparator;
        // The remarks are used up here, so those of one run do not turn up again in the next
        // header.
        gSequenceWarnings.clear();
    }
    if (!gParticularPositions.isEmpty()) {
        lines << TranslateMake(QStringLiteral("Particular Positions")) + QLatin1Char(':');
        // Each character of gParticularPositions is one position ID; an ID without a matching line
        // position is passed over.
        for (QChar id : gParticularPositions)
            if (clsPosition* p = gLinePositions.Item(QString(id))) lines << p->Text();
        lines << kSeparator;
    }
    QElapsedTimer treatmentTimer;
    treatmentTimer.start();
    lines << MakeTreatmentInfo();
    // Nanoseconds divided by 1e6 give milliseconds, so 2500000 ns adds 2.5. The value is added to
    // the entry, so several calls sum up.
    if (gMakePhaseTimes)
        (*gMakePhaseTimes)[QStringLiteral("18a of which treatment information")] +=
            static_cast<double>(treatmentTimer.nsecsElapsed()) / 1e6;
    QString structure;
    MakeInstallationStructure(gInstallation, 0, structure);
    lines << TranslateMake(QStringLiteral("Installation Structure")) + structure;
    lines << kSeparator;
    // The information's lines are separated by CR alone; line breaks inside are made so.
    QString text = lines.join(kCr);
    // The pairs must be replaced first. If single LF characters went first, each CR LF would turn
    // into two CRs and every such line break into a blank line. Afterwards no LF is left, so the
    // first CR LF that follows in the header ends the "General Info" field.
    text.replace(kCrLf, QString(kCr));
    text.replace(QChar(10), kCr);
    return text;
}

QString MakeProgramHeader(int robots, int liftouts) {
    QString t;
    t += kEsc + QStringLiteral("General Info = ") + MakeGeneralInfo(robots, liftouts) + kCrLf;
    t += kEsc + QStringLiteral("Programmer Version = ") + ChosenVersionText() + kCrLf;
    // Each external liftout with a block counts as a unit here: two robots and one liftout give 3.
    // The general information lists the two numbers separately instead.
    t += kEsc + QStringLiteral("Number of Robots = ") + QString::number(robots + liftouts) + kCrLf;
    t += kEsc + QStringLiteral("ExternalIOs = ") + QString::number(gModuleIOs) + kCrLf;
    t += kEsc + QStringLiteral("ConfigInputs = ") + QString::number(gConfigInputs) + kCrLf;
    t += kEsc + QStringLiteral("ConfigOutputs = ") + QString::number(gConfigOutputs) + kCrLf;
    t += kEsc + QStringLiteral("ConfigFlags = ") + QString::number(gConfigFlags) + kCrLf;
    return t + kCrLf;
}

int WriteAutomaticProgram(const QString& path) {
    // The robots' blocks and programs are taken before the header: building the header
    // re-analyses every robot for the treatment information.
    QString body;
    int robots = 0;
    for (clsRobot* robot : gRobots.Objects()) {
        ++robots;
        const auto n = static_cast<std::size_t>(robots);
        // Programs are stored from index 1, as robots has already been raised: the first robot
        // takes gRobotPrograms[1]. A robot beyond the end of the list gets an empty program but
        // keeps its block.
        const QString program = n < gRobotPrograms.size() ? gRobotPrograms[n] : QString();
        // Appended piece by piece: a robot's program is long, and a sum would copy it once more.
        body += MakeProgrammerBlock(robot);
        body += QLatin1Char('{');
        body += program;
        body += QLatin1Char('}');
    }
    body += MakeLiftoutPrograms();
    // Counts only the liftouts that received a block, so the header's number of units agrees with
    // the blocks in the body.
    const int liftouts = static_cast<int>(LiftoutsWithBlocks().size());
    QString text = MakeProgramHeader(robots, liftouts);
    text += body;

    // Asked only for an existing file whose owner may not write. Any answer but Yes leaves the
    // permissions alone, and the method still goes on to the write, where a failure ends in the
    // result 0.
    if (QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner)) {
        const QString title = QStringLiteral("The file is Read-Ony");
        if (MsgBox(title + QStringLiteral("\r\n") + path + QStringLiteral("\r\n") +
                       Translate(QStringLiteral("Remove Read-Only atrribute?")),
                   MsgButtons::YesNo, MsgIcon::Exclamation, Translate(title), 2) == MsgResult::Yes)
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
    // The match covers the whole line from STX to CR, so the line vanishes without leaving a blank
    // one, while a line with further text after the asterisk stays. The second removal depends on
    // the current language, since it looks for the translated wording.
    text.remove(kStx + QStringLiteral("\u00A7;*") + kCr);
    text.remove(kStx + QStringLiteral("\u00A7;") + Translate(QStringLiteral("Start Select Case")) + kCr);
    // Appended after the removals, so these cannot touch the table, but before the check, which
    // therefore sees the complete text.
    text += DestinationsTableSection(gAllMovements);
    // A program the unit would refuse is not written.
    if (!CheckProgramLines(text)) return 0;
    try {
        // Any exception from the write becomes the result 0, and the notes are then not reported.
        WriteTextFile(path, text);
    } catch (...) {
        return 0;
    }
    ReportMakeNotes(text);
    return -1;
}

} // namespace orbel
