#include "emulator/EmulatedUnit.h"

#include "emulator/ProgramDecoder.h"
#include "emulator/RobotMotion.h"
#include "emulator/Simulation.h"
#include "emulator/ValidationTimeOut.h"
#include "generator/SequenceAnalysis.h"
#include "generator/UnitOperands.h"
#include "link/BarcodeReader.h"
#include "link/PortHost.h"
#include "link/ReceiveBuffer.h"
#include "link/UnitTracker.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsBasketCodeReader.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsResponseObject.h"
#include "model/objects/clsRobot.h"
#include "model/queries/IOLookups.h"
#include "model/queries/RobotSpeeds.h"
#include "platform/ErrorGuard.h"
#include "platform/LineBreak.h"
#include "platform/ProfilingCounters.h"
#include "platform/Prompter.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "platform/Sound.h"
#include "platform/TextFile.h"
#include "platform/TextInPlace.h"
#include "shell/Folders.h"
#include "shell/NumericInput.h"
#include "shell/OpenWithShell.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace orbel {

namespace {

const QChar kStx(2);
const QChar kEsc(27);
const QChar kCr(13);
// The buttons' commands as the unit reports them, made once: a stopped unit is started again
// often. By button (PROGR has none).
const std::array<QString, 5> kCommands{QString(), QString(kEsc) + QStringLiteral("GR") + kCr,
                                       QString(kEsc) + QStringLiteral("Gs") + kCr,
                                       QString(kEsc) + QStringLiteral("G!") + kCr,
                                       QString(kEsc) + QStringLiteral("B") + kCr};

QString Two(int n) {
    if (n >= 0 && n < 100) {
        const QChar two[2] = {QChar(static_cast<char16_t>(u'0' + n / 10)), QChar(static_cast<char16_t>(u'0' + n % 10))};
        return QString(two, 2);
    }
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}
// The number in characters from..from+count-1 (1-based) of an instruction, as the make reads
// it too; 0 when missing.
int Operand(const QString& text, int from, int count = 2) {
    return UnitOperand(QStringView(text), from, count);
}
// Writes Two(v) over the last two characters of text, which start at `at`; false (nothing
// written) when text does not end there or v has not two digits.
bool ReplaceTwo(QString& text, qsizetype at, int v) {
    if (v < 0 || v >= 100 || text.size() != at + 2) return false;
    const QChar tens(static_cast<char16_t>(u'0' + v / 10)), units(static_cast<char16_t>(u'0' + v % 10));
    const QString& shown = text;
    if (shown[at] == tens && shown[at + 1] == units) return true;
    QChar* d = text.data();
    d[at] = tens;
    d[at + 1] = units;
    return true;
}
int DecimalDigits(int n) {
    int digits = 1;
    for (int rest = n < 0 ? -n : n; rest >= 10; rest /= 10)
        ++digits;
    return n < 0 ? digits + 1 : digits;
}
QString MinutesSeconds(int seconds) {
    return Two(seconds / 60) + QLatin1Char('"') + Two(seconds % 60);
}
// A decoded line as the tree shows it: the comment follows the instruction, three blanks
// apart when there is no instruction or the comment is a single character.
QString WithoutSemicolon(const QString& decoded) {
    const qsizetype semicolon = decoded.indexOf(QLatin1Char(';'));
    if (semicolon < 0) return decoded;
    // Joined in one piece, read in place: every commented line of a program passes here as
    // the program loads, and the parts and their joins each took storage of their own.
    const QStringView before = QStringView(decoded).left(semicolon);
    const QStringView comment = QStringView(decoded).mid(semicolon + 1);
    const bool blanks = before.trimmed().isEmpty() || comment.size() <= 1;
    const QStringView gap = blanks ? QStringView(u"   ") : QStringView();
    QString shown;
    shown.reserve(before.size() + gap.size() + comment.size());
    shown.append(before);
    shown.append(gap);
    shown.append(comment);
    return shown;
}
// Whether the text reads the same in capitals. An ASCII instruction, the usual one, is looked
// at in place instead of being copied in capitals at every wait.
bool ReadsAsCapitals(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) return text == text.toUpper();
        if (u >= u'a' && u <= u'z') return false;
    }
    return true;
}
// The bracket commands of a message that the unit acts on itself: a validation run's end
// ("[U", while one runs), a manual reading of a basket code, a debug entry. Any other message
// only goes out in the record after its instruction.
constexpr QStringView kValidationMessage = u"[U";
constexpr QStringView kReadCodeMessage = u"[RC]";
constexpr QStringView kDebugMessage = u"[HH]";
// Whether the message starts with the four characters of the command, compared in place: a
// bracketed message is read at every run of its line.
bool StartsWithCommand(QStringView message, QStringView command) {
    return message.size() >= 4 && message[0] == command[0] && message[1] == command[1] &&
           message[2] == command[2] && message[3] == command[3];
}
} // namespace

// What one instruction did to the cycle.
struct EmulatedUnit::Step {
    // The instruction, read in place: the node's tag (ExecuteInstruction holds the tree, so the
    // node outlives the step even if a nested event loop reloads the program) or the immediate
    // command. Copying the tag at every tick cost two atomic reference counts. A step that
    // rewrites its instruction for the record keeps the new text in `own`.
    const QString* text = &own;
    QString own;
    const QString& Text() const { return *text; }
    void Rewrite(QString rewritten) {
        own = std::move(rewritten);
        text = &own;
    }
    ProgramNode* node = nullptr; // the node in work
    // The line whose tag is the instruction: a call or a return moves the node in work on, and
    // the record is still that line's own.
    ProgramNode* line = nullptr;
    bool immediate = false;
    bool record = true; // send the record
    bool stay = false;  // the unit stays on its line (a wait)
    bool done = false;  // returned early: nothing further
    bool hasValue = false;
    QString value;
    // Sent after the text in the same record (a message after its instruction): kept apart,
    // as joining the two would copy them at every message. Read in place from the unit's
    // messages, or from tailText when the step must keep its own copy.
    QStringView tail;
    QString tailText;
    // What went wrong, when the instruction failed without throwing.
    QString failure;
    ProgramNode* next = nullptr; // jump target made current instead of the line after the node
    bool jumped = false;
};

const std::array<QString, DescriptionMenus::kMenus>& DescriptionMenus::Keys() {
    static const std::array<QString, kMenus> keys{
        QStringLiteral("Inputs = "),       QStringLiteral("Outputs = "),      QStringLiteral("Timers = "),
        QStringLiteral("Coordinate X = "), QStringLiteral("Coordinate Y = "), QStringLiteral("Cell = "),
        QStringLiteral("Flags = ")};
    return keys;
}

const std::array<QString, DescriptionMenus::kMenus>& DescriptionMenus::EmptyItems() {
    static const std::array<QString, kMenus> items{
        QStringLiteral("No Input Descriptions found"),
        QStringLiteral("No Output Descriptions found"),
        QStringLiteral("No Timers Descriptions found"),
        QStringLiteral("No X Coordinates Descriptions found"),
        QStringLiteral("No Y Coordinates Descriptions found"),
        QStringLiteral("No Historic Register Cells Description found"),
        QStringLiteral("No Flag Descriptions found")};
    return items;
}

EmulatedUnit::EmulatedUnit(clsProgrammer* client)
    : client_(client), robot_(client ? client->Parent() : nullptr) {
    // The cells the make checks its lines against: 0 to the last one.
    cells_.assign(static_cast<std::size_t>(LastUnitCell(gMaxCells)) + 1, 0);
    cellUsed_.assign(cells_.size(), false);
    staleRows_.assign(cells_.size(), false);
    ios_ = std::make_unique<UnitIOPanel>(client);
    ios_->Parent = this;
    if (client_) ClearBeforeSimulation(*client_);
    tmrInstruction.SetHandler([this] { InstructionTick(); });
    tmrInstruction.SetInterval(gInstructionInterval);
    UpdateButtons();
    if (gEmulatorMode) OpenEmulationPort();
}

void EmulatedUnit::OpenEmulationPort() {
    if (!client_) return;
    SerialPort* port = gPortHost().PortOfUnit(*client_);
    if (!port) return;
    if (!port->IsOpen()) {
        if (client_->PortAssigned) port->SetPortNumber(client_->PortNumber);
        port->Open();
    }
    if (!port->IsOpen()) {
        MsgBox((robot_ ? robot_->Text() : QString()) + kCrLf + Translate(QStringLiteral("Could not open port")) + QLatin1Char(' ') +
                   QString::number(port->PortNumber()),
               MsgButtons::OK, MsgIcon::Exclamation, Translate(QStringLiteral("Emulation Mode")));
        return;
    }
    // The other end takes the unit's records from here on.
    port->Write(QByteArrayView("\x11", 1));
}

void EmulatedUnit::CloseEmulationPort() {
    if (!client_) return;
    if (SerialPort* port = gPortHost().PortOfUnit(*client_); port && port->IsOpen()) port->Close();
}

void EmulatedUnit::Unload() {
    // The next program is offered again at the next run (65, the start-up program, as 1).
    SaveSetting(QStringLiteral("Programmer"), QStringLiteral("Next Program"), QString::number(np_ == 65 ? 1 : np_));
    if (DebugLog.isEmpty()) return;
    const QFileInfo project(gProjectFile);
    const QString path =
        project.absolutePath() + QLatin1Char('/') + project.completeBaseName() + QStringLiteral(" SimulationDebug.txt");
    // A log that cannot be written is passed over as any failing statement of an unload.
    if (!Guard("simulation debug log", [&] { WriteTextFile(path, DebugLog); })) return;
    DebugLog.clear();
    if (MsgBox(Translate(QStringLiteral("Saved")) + QLatin1Char(' ') + path + kCrLf +
                   Translate(QStringLiteral("Open now?")),
               MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes)
        OpenWithShell(QStringLiteral("open"), path);
}

EmulatedUnit::~EmulatedUnit() {
    destroying(this);
    Remove();
}

void EmulatedUnit::Remove() {
    tmrInstruction.SetEnabled(false);
    if (ios_) {
        ios_->Parent = nullptr;
        ios_.reset();
    }
    client_ = nullptr;
    robot_ = nullptr;
}

EmulatedUnit* EmulatedUnit::Of(const clsProgrammer* unit) {
    UnitIOPanel* panel = UnitIOPanel::Of(unit);
    return panel ? dynamic_cast<EmulatedUnit*>(panel->Parent) : nullptr;
}

clsRobot* EmulatedUnit::Robot() const {
    return robot_;
}

namespace {
QString RobotName(const EmulatedUnit& u) {
    clsRobot* r = u.Robot();
    return r ? r->Text() : QString();
}
} // namespace

// ---------------------------------------------------------------------------------------
// Loading

QString EmulatedUnit::TextBetween(const QString& text, const QString& startMarker, const QString& endMarker) {
    const qsizetype from = text.indexOf(startMarker);
    if (from < 0) return {};
    const qsizetype begin = from + startMarker.size();
    const qsizetype end = text.indexOf(endMarker, begin);
    if (end < 0) return {};
    return text.mid(begin, end - begin).trimmed();
}

QString EmulatedUnit::StripComments(QString& text, bool inPlace) {
    QString result = text;
    for (qsizetype semicolon = result.indexOf(QLatin1Char(';')); semicolon >= 0;
         semicolon = result.indexOf(QLatin1Char(';'))) {
        const qsizetype cr = result.indexOf(kCr, semicolon);
        if (cr >= 0)
            result = result.left(semicolon).trimmed() + result.mid(cr).trimmed();
        else
            result = result.left(semicolon).trimmed();
    }
    if (inPlace) text = result;
    return result;
}

void EmulatedUnit::SetProgram(const QString& block) {
    if (clsRobot* robot = Robot())
        robot->RunPrg65 =
            !TextBetween(block, QString(kEsc) + QStringLiteral("Use Prg 65 = "), QString(kCr)).isEmpty();
    QString text = block;
    if (text.contains(QLatin1Char('['))) {
        qsizetype start = text.indexOf(QStringLiteral("]\r\n{"));
        qsizetype length = 4;
        if (start < 0) {
            start = text.indexOf(QStringLiteral("]\r\n\r\n{"));
            length = 6;
        }
        if (start >= 0) {
            BuildDescriptionMenus(text.left(start));
            text = text.mid(start + length);
        }
    }
    if (text.endsWith(QLatin1Char('}'))) text.chop(1);
    const QString groups[] = {QString(kCr) + QLatin1Char('\\') + kStx, QString(kCr) + QLatin1Char('\\'),
                              QString(QLatin1Char('\\')) + kStx, QStringLiteral("\\}")};
    for (const QString& group : groups) {
        const qsizetype at = text.indexOf(group);
        if (at < 0) continue;
        const qsizetype slash = at + group.indexOf(QLatin1Char('\\'));
        BuildMessageMenus(text.mid(slash + 1));
        text = text.left(slash);
        break;
    }
    text.replace(kEsc, kCr);
    program_ = text;
    robotNumber_ = 0;
    // Nothing may point into the old tree.
    callStack_.clear();
    StopLines.clear();
    routineKey_.clear();
    CancelWait();
    nodes_.Clear();
    currentNode_ = nullptr;
    BuildProgramTree();
    ios_->LoadDescriptions(menus_.items[DescriptionMenus::Inputs], menus_.items[DescriptionMenus::Outputs],
                           menus_.items[DescriptionMenus::Flags]);
    for (std::size_t i = 0; i < menus_.historic.size(); ++i) {
        DescriptionMenus::Row& row = menus_.historic[i];
        if (i == 0)
            row.description = Translate(QStringLiteral("Latest lecture"));
        else if (i == 65)
            row.description = Translate(QStringLiteral("Waste basket cell"));
        else if (row.used)
            for (const QString& item : menus_.items[DescriptionMenus::Cells])
                if (item.left(2).toInt() == static_cast<int>(i)) row.description = item.mid(5);
    }
    programLoaded(this);
}

void EmulatedUnit::BuildProgramTree() {
    problems_.clear();
    if (program_.isEmpty()) return;
    currentNode_ = nullptr;
    callStack_.clear();
    StopLines.clear();
    nodes_.Clear();
    QString text = program_;
    const QStringList& sections = SectionNames();
    for (int i = 0; i < kSectionLetters.size(); ++i) {
        const QChar letter = kSectionLetters[i];
        ProgramNode* section = nodes_.Add(nullptr, sections[i], Translate(sections[i]));
        if (text.startsWith(kStx)) text.remove(0, 1);
        while (text.startsWith(letter)) {
            const qsizetype cr = text.indexOf(kCr);
            QString header = cr < 0 ? text : text.left(cr);
            const QString shown = WithoutSemicolon(DecodeInstruction(header));
            StripComments(header, true);
            if (nodes_.Find(header)) header.clear(); // a routine twice: the first is the one found
            ProgramNode* routine = nodes_.Add(section, header, shown, header);
            DecodeRoutine(routine, text, problems_);
            if (text.startsWith(kStx)) text.remove(0, 1);
        }
    }
    FindCallees();
    if (problems_.empty()) return;
    showRequested(this);
    QString message;
    if (problems_.size() >= 11) {
        message = QString::number(problems_.size()) + QLatin1Char(' ') +
                  Translate(QStringLiteral("problems encountered!"));
    } else {
        QStringList lines;
        for (const ProgramNode* line : problems_)
            lines << RobotName(*this) + QLatin1Char(' ') + line->parent->text + QStringLiteral(":  ") +
                         line->text;
        message = lines.join(kCrLf);
    }
    MsgBox(message, MsgButtons::OK, MsgIcon::Exclamation,
           Translate(QStringLiteral("There were problems during decoding")));
}

namespace {
// The routine key a call line makes as the unit executes it ("C", "P", "s": the section and
// characters 2-3; "H", "K": the section of character 4 and characters 5-6); empty for any
// other line, the jump of "H"/"K" to its routine's end ("c00") among them.
QString CallKeyOf(QStringView tag) {
    if (tag.isEmpty()) return {};
    const QChar c = tag[0];
    if (c == QLatin1Char('C') || c == QLatin1Char('P') || c == QLatin1Char('s')) {
        const QChar section = c == QLatin1Char('C')   ? QLatin1Char('<')
                              : c == QLatin1Char('P') ? QLatin1Char('=')
                                                      : QLatin1Char('?');
        QString key(section);
        key.append(tag.mid(1, 2));
        return key;
    }
    if (c == QLatin1Char('H') || c == QLatin1Char('K')) {
        const QChar kind = tag.size() > 3 ? tag[3] : QChar();
        const QStringView number = tag.mid(4, 2);
        if (kind == QLatin1Char('c') && number == u"00") return {};
        QString key = SectionOfKind(kind).toString();
        key.append(number);
        return key;
    }
    return {};
}
} // namespace

void EmulatedUnit::FindCallees() {
    for (int i = 1; i <= static_cast<int>(nodes_.Count()); ++i) {
        ProgramNode* node = nodes_.AtIndex(i);
        if (!node->IsLine()) continue;
        if (node->work == LineWork::EndIfSet || node->work == LineWork::EndIfClear) {
            // The routine's last line, where the jump goes.
            const ProgramNode* routine = ProgramTree::RoutineOf(node);
            node->callee = routine && !routine->children.empty() ? routine->children.back() : nullptr;
            continue;
        }
        if (node->work != LineWork::Call && node->work != LineWork::CallIfSet &&
            node->work != LineWork::CallIfClear)
            continue;
        node->calleeKey = CallKeyOf(node->tag);
        node->callee = node->calleeKey.isEmpty() ? nullptr : nodes_.Find(node->calleeKey);
    }
}

ProgramNode* EmulatedUnit::DecodeRoutine(ProgramNode* routine, QString& text,
                                         std::vector<ProgramNode*>& problems) {
    const QString endLine = text.startsWith(QLatin1Char('#')) ? QStringLiteral("J") : QStringLiteral("R");
    ProgramNode* first = nullptr;
    // The lines are read from a moving start and the text is cut once at the end: cutting it
    // at every line copied the rest of the program each time.
    qsizetype start = 0;
    for (;;) {
        const qsizetype cr = text.indexOf(kCr, start);
        const QString line = cr < 0 ? text.mid(start) : text.mid(start, cr - start);
        start = cr < 0 ? text.size() : cr + 1;
        if (start < text.size() && text.at(start) == kStx) ++start;
        bool error = false;
        QString shown = DecodeInstruction(line, &error);
        if (error) {
            shown = Translate(QStringLiteral("Problem decoding")) + QLatin1Char(' ') + line;
            routine->bold = true;
            routine->foreColor = kRgbRed;
        } else {
            shown = WithoutSemicolon(shown);
        }
        QString tag = line;
        StripComments(tag, true);
        ProgramNode* node = nodes_.Add(routine, QString(), shown, tag);
        if (!first) first = node;
        if (error) {
            node->bold = true;
            node->foreColor = kRgbRed;
            problems.push_back(node);
        } else if (tag == QStringLiteral("§")) {
            node->bold = true;
            node->foreColor = kRgbBlue;
        }
        const QStringView rest = QStringView(text).mid(start);
        if (tag == endLine || rest.trimmed().isEmpty() || !rest.contains(kCr)) break;
    }
    text.remove(0, start);
    return first;
}

void EmulatedUnit::BuildDescriptionMenus(const QString& configuration) {
    for (int k = 0; k < DescriptionMenus::kMenus; ++k) {
        QStringList& items = menus_.items[static_cast<std::size_t>(k)];
        items.clear();
        QString entries =
            TextBetween(configuration, QString(kEsc) + DescriptionMenus::Keys()[static_cast<std::size_t>(k)],
                        QString(kCr));
        for (qsizetype stx = entries.indexOf(kStx); stx >= 0; stx = entries.indexOf(kStx)) {
            const int number = entries.left(2).toInt();
            const QString description = entries.mid(2, stx - 2);
            entries = entries.mid(stx + 1);
            if (description.isEmpty()) continue;
            if (k == DescriptionMenus::Cells && number >= 0 && number < static_cast<int>(cellUsed_.size()))
                cellUsed_[static_cast<std::size_t>(number)] = true;
            items << Two(number) + QStringLiteral(" = ") + description;
        }
    }
    // Outputs wired to accessories and inputs with an object light up without a description.
    clsRobot* robot = Robot();
    if (!robot) return;
    for (int n = 1; n <= gConfigInputs && n <= UnitIOPanel::kCells; ++n) {
        if (!ios_->CellAt(UnitIOPanel::Kind::Output, n).enabled) {
            bool described = false;
            for (const QString& item : menus_.items[DescriptionMenus::Outputs])
                described = described || item.left(2).toInt() == n;
            OutputBase* output = described ? nullptr : OutputByNumber(n, robot);
            const std::vector<clsAccessory*> accessories =
                output ? output->ConnectedAccessories() : std::vector<clsAccessory*>{};
            if (!accessories.empty()) {
                QStringList names;
                for (clsAccessory* a : accessories)
                    names << a->Text();
                ios_->Describe(UnitIOPanel::Kind::Output, n, names.join(QStringLiteral(" | ")));
            }
        }
        if (!ios_->CellAt(UnitIOPanel::Kind::Input, n).enabled) {
            bool described = false;
            for (const QString& item : menus_.items[DescriptionMenus::Inputs])
                described = described || item.left(2).toInt() == n;
            InputBase* input = described ? nullptr : InputByNumber(n, robot);
            if (input && input->Object())
                ios_->Describe(UnitIOPanel::Kind::Input, n, QStringLiteral("IN %1").arg(Two(n)));
        }
    }
}

void EmulatedUnit::BuildMessageMenus(const QString& messagePart) {
    menus_.historic.clear();
    menus_.historicItems.clear();
    for (int i = 0; i <= gMaxCells + 1; ++i) {
        const int v = Cell(i);
        menus_.historicItems << QString::number(i) + QStringLiteral(" = ") + Two(v);
        DescriptionMenus::Row row;
        row.number = Two(i);
        row.used = i == 0 || cellUsed_[static_cast<std::size_t>(i)];
        if (row.used) {
            row.value = Two(v);
            row.bold = v != 0 && v != 64;
            row.color = kRgbBlack;
        } else {
            row.color = 200 + 200 * 256;
        }
        menus_.historic.push_back(row);
    }
    auto readLines = [&](QChar letter, int last, auto& store, QStringList& items) {
        items.clear();
        // Each line is looked for after the one found before; the text is not cut. The places
        // of every line's mark (STX, the letter, two digits) are noted in one pass over the text:
        // looking for each number in turn read the whole rest of the text for every number
        // without a line, at every load of the program.
        const QString& text = messagePart;
        std::vector<std::vector<qsizetype>> marks(static_cast<std::size_t>(last) + 1);
        const QChar* const chars = text.constData();
        for (qsizetype p = 0; p + 3 < text.size(); ++p) {
            if (chars[p] != kStx || chars[p + 1] != letter) continue;
            const char16_t tens = chars[p + 2].unicode(), units = chars[p + 3].unicode();
            if (tens < u'0' || tens > u'9' || units < u'0' || units > u'9') continue;
            const int n = (tens - u'0') * 10 + (units - u'0');
            if (n <= last) marks[static_cast<std::size_t>(n)].push_back(p);
        }
        qsizetype start = 0;
        for (int i = 0; i <= last; ++i) {
            store[static_cast<std::size_t>(i)].clear();
            // The first mark of the number at or after the start, as indexOf finds it.
            const std::vector<qsizetype>& places = marks[static_cast<std::size_t>(i)];
            const auto found = std::lower_bound(places.begin(), places.end(), start);
            if (found == places.end()) continue;
            const qsizetype at = *found;
            const qsizetype cr = text.indexOf(kCr, at);
            if (cr < 0) continue;
            const QString line = text.mid(at, cr - at);
            store[static_cast<std::size_t>(i)] = line.mid(4);
            if (!line.mid(4).isEmpty()) items << Two(i) + QStringLiteral(" = ") + line.mid(4);
            start = cr + 1;
        }
    };
    readLines(QLatin1Char('*'), 99, messages_, menus_.messages);
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        const QStringView message(messages_[i]);
        const bool actedOn =
            StartsWithCommand(message, kReadCodeMessage) || StartsWithCommand(message, kDebugMessage);
        messageCommands_[i] = message.startsWith(kValidationMessage) ? MessageCommand::Validation
                              : actedOn                              ? MessageCommand::ActedOn
                                                                     : MessageCommand::None;
    }
    // The lines' records made with the old messages are made again when next sent.
    ++messagesRevision_;
    readLines(QLatin1Char('P'), 64, procedures_, menus_.procedures);
}

// ---------------------------------------------------------------------------------------
// State

QString EmulatedUnit::Message(int n) const {
    return MessageAt(n);
}

const QString& EmulatedUnit::MessageAt(int n) const {
    if (n < 0 || n > kUnitMessages) throw OrbelError(OutOfRangeText(UnitTable::Message, n));
    return messages_[static_cast<std::size_t>(n)];
}

QString EmulatedUnit::ProcedureName(int n) const {
    return n >= 0 && n <= 64 ? procedures_[static_cast<std::size_t>(n)] : QString();
}

void EmulatedUnit::SetCurrentNode(ProgramNode* node) {
    currentNode_ = node;
    if (node) node->bold = true;
}

int EmulatedUnit::Cell(int index) const {
    if (index < 0 || index >= static_cast<int>(cells_.size()))
        throw OrbelError(OutOfRangeText(UnitTable::Cell, index));
    return cells_[static_cast<std::size_t>(index)];
}

void EmulatedUnit::SetCell(int index, int v) {
    Cell(index); // range check
    cells_[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(v);
    RefreshRow(index);
}

void EmulatedUnit::RefreshRow(int index) {
    // Only noted: the row is made again when the menus are read (Menus). A running unit changes
    // a cell at most instructions, and no window reads the rows at that rate.
    if (index < 0 || index >= static_cast<int>(staleRows_.size())) return;
    staleRows_[static_cast<std::size_t>(index)] = true;
    anyStaleRow_ = true;
}

const DescriptionMenus& EmulatedUnit::Menus() const {
    if (anyStaleRow_) {
        anyStaleRow_ = false;
        for (std::size_t i = 0; i < staleRows_.size(); ++i) {
            if (!staleRows_[i]) continue;
            staleRows_[i] = false;
            ShowCell(static_cast<int>(i));
        }
    }
    return menus_;
}

void EmulatedUnit::ShowCell(int index) const {
    if (index < 0 || index >= static_cast<int>(menus_.historic.size())) return;
    const int v = cells_[static_cast<std::size_t>(index)];
    // A cell changes at many instructions: its two digits are written over the old ones
    // instead of making the texts again.
    QString& item = menus_.historicItems[index];
    const qsizetype digitsAt = DecimalDigits(index) + 3; // after "i = "
    if (!ReplaceTwo(item, digitsAt, v)) item = QString::number(index) + QStringLiteral(" = ") + Two(v);
    DescriptionMenus::Row& row = menus_.historic[static_cast<std::size_t>(index)];
    if (row.used) {
        if (!ReplaceTwo(row.value, 0, v)) row.value = Two(v);
        row.bold = v != 0 && v != 64;
    }
}

void EmulatedUnit::ClearHistoric() {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        cells_[i] = 0;
        RefreshRow(static_cast<int>(i));
    }
}

void EmulatedUnit::WatchCell(int index) {
    // Nothing watched, the usual case: no key is made (a cell changes at most instructions).
    if (WatchCells.isEmpty()) return;
    if (!gLoggerRunning && WatchCells.contains(QStringLiteral("K") + QString::number(index))) {
        StopAll();
        showRequested(this);
    }
}

void EmulatedUnit::WatchFlag(int n) {
    if (!gLoggerRunning && WatchesFlag(n)) {
        StopAll();
        showRequested(this);
    }
}

bool EmulatedUnit::WatchesFlag(int n) const {
    if (WatchFlags.isEmpty()) return false;
    return WatchFlags.contains(QStringLiteral("K") + QString::number(n));
}

void EmulatedUnit::StopAll() {
    for (clsProgrammer* unit : gEmulators.Objects())
        if (EmulatedUnit* e = Of(unit)) e->Stop();
}

void EmulatedUnit::SetHistoric(int index, int v) {
    SetCell(index, v);
    WatchCell(index);
}

void EmulatedUnit::UpdateHistoricCell(int index, int v) {
    SetCell(index, v);
    WatchCell(index);
}

void EmulatedUnit::LetNextProgram(int v) {
    np_ = v;
    UpdateButtons();
}

void EmulatedUnit::SetNextProgram(int v) {
    for (clsProgrammer* unit : gEmulators.Objects())
        if (EmulatedUnit* e = Of(unit)) e->LetNextProgram(v);
}

void EmulatedUnit::LetCurrentProgram(int v) {
    cp_ = v;
    UpdateButtons();
}

void EmulatedUnit::LetCode(int v) {
    cd_ = v;
    UpdateButtons();
}

void EmulatedUnit::UpdateButtons() {
    // The caption and tooltip are made when the window asks for them (ButtonCaption): a
    // running unit changes its numbers far more often than a window repaints.
}

QString EmulatedUnit::ButtonCaption() const {
    return QStringLiteral("CP=") + Two(cp_) + QStringLiteral("   NP=") + Two(np_) + QStringLiteral("   CD=") +
           Two(cd_);
}

QString EmulatedUnit::ButtonToolTip() const {
    return Translate(QStringLiteral("Current Program")) + QLatin1Char(':') + Two(cp_) +
           QStringLiteral("   ") + Translate(QStringLiteral("Next Program")) + QLatin1Char(':') + Two(np_) +
           QStringLiteral("   ") + Translate(QStringLiteral("Code Cell")) + QLatin1Char(':') + Two(cd_);
}

double EmulatedUnit::NowSeconds() {
    return timeGetTime() / 1000.0;
}

double EmulatedUnit::ElapsedSimSeconds(double start) {
    const double factor = gSimFactor > 0 ? gSimFactor : 1.0;
    return std::fabs(NowSeconds() - start) / factor;
}

void EmulatedUnit::SendUnitRecord(const QString& text) {
    recordBytes_.resize(0); // keeps its storage
    AppendCp1252(recordBytes_, text);
    // A status the unit sends again and again (its run reports) goes as the record of its
    // frame, which the tracker then reads as prepared.
    if (const PreparedRecordRef record = PreparedRecord::ForFrame(QByteArrayView(recordBytes_))) {
        SendPreparedBytes(record);
        return;
    }
    SendUnitBytes(QByteArrayView(recordBytes_));
}

void EmulatedUnit::SendFramedRecord(QStringView text, const QString* value) {
    SendFramedRecord(text, {}, value);
}

void EmulatedUnit::SendFramedRecord(QStringView text, QStringView tail, const QString* value,
                                    const PreparedRecordRef* prepared, PreparedRecordRef* keep) {
    // Framed on the stack: a record leaves at every tick, and resizing a byte array costs
    // more than the short record itself. Records are plain ASCII but for a rare message (or
    // a rare long one): those are written into the unit's byte buffer.
    const QStringView valueText = value ? QStringView(*value) : QStringView();
    const qsizetype size = text.size() + tail.size() + (value ? valueText.size() + 5 : 2);
    constexpr qsizetype kShort = 256;
    char frame[kShort];
    if (size <= kShort) {
        char* d = frame;
        char16_t any = 0; // every character or'ed: 0x80 and above means one is not ASCII
        auto put = [&d, &any](QStringView part) {
            for (const QChar c : part) {
                any |= c.unicode();
                *d++ = static_cast<char>(c.unicode());
            }
        };
        *d++ = '\x02';
        put(text);
        put(tail);
        *d++ = '\r';
        if (value) {
            *d++ = '\x02';
            *d++ = '|';
            put(valueText);
            *d++ = '\r';
        }
        if (any < 0x80) {
            // An instruction with the value it read goes as the record of the two: a unit reads
            // the same few values again and again, and the tracker then reads them as prepared.
            if (value && !(prepared && *prepared)) {
                if (const PreparedRecordRef record = PreparedRecord::ForFrame(QByteArrayView(frame, size))) {
                    SendPreparedBytes(record);
                    if (keep) *keep = record;
                    return;
                }
            }
            SendUnitBytes(QByteArrayView(frame, size), prepared);
            return;
        }
    }
    recordBytes_.resize(0); // keeps its storage
    recordBytes_.append('\x02');
    AppendCp1252(recordBytes_, text);
    AppendCp1252(recordBytes_, tail);
    recordBytes_.append('\r');
    if (value) {
        recordBytes_.append("\x02|");
        AppendCp1252(recordBytes_, *value);
        recordBytes_.append('\r');
    }
    SendUnitBytes(QByteArrayView(recordBytes_), prepared);
}

void EmulatedUnit::SendPreparedBytes(const PreparedRecordRef& record) {
    // SendUnitBytes(record->Framed(), &record) for a unit whose robot is known and that writes
    // to no port: what nearly every tick sends.
    if (robotNumber_ == 0 || gEmulatorMode) [[unlikely]] {
        SendUnitBytes(record->Framed(), &record);
        return;
    }
    __builtin_prefetch(record->Text().constData());
    gReceiveBuffer().AddToBuffer(record->Framed(), robotNumber_, record);
}

bool EmulatedUnit::SendPreparedRecord(const PreparedRecordRef& record) {
    if (!record || record->Framed().isEmpty()) return false;
    SendPreparedBytes(record);
    return true;
}

void EmulatedUnit::SendUnitBytes(QByteArrayView bytes, const PreparedRecordRef* prepared) {
    // The robot's number is looked up once per program load: records come every tick.
    if (robotNumber_ == 0) {
        clsRobot* robot = Robot();
        if (!robot) return;
        robotNumber_ = robot->Index();
    }
    if (prepared && *prepared) {
        // The tracker reads the record's text within the next few ticks, long after the text
        // was last read at the line's previous run: it is asked for now.
        __builtin_prefetch((*prepared)->Text().constData());
        gReceiveBuffer().AddToBuffer(bytes, robotNumber_, *prepared);
    } else {
        gReceiveBuffer().AddToBuffer(bytes, robotNumber_);
    }
    if (gEmulatorMode && client_) {
        SerialPort* port = gPortHost().PortOfUnit(*client_);
        if (port && port->IsOpen()) port->Write(bytes);
    }
}

// ---------------------------------------------------------------------------------------
// The cycle

namespace {
// Held while a unit executes an instruction, which reads its node and the node's tag in place.
// Written in place: the release was left a call of its own at every tick.
class TreeHold {
public:
    [[gnu::always_inline]] explicit TreeHold(ProgramTree& tree) : tree_(tree) { tree_.Hold(); }
    [[gnu::always_inline]] ~TreeHold() { tree_.Release(); }
    TreeHold(const TreeHold&) = delete;
    TreeHold& operator=(const TreeHold&) = delete;

private:
    ProgramTree& tree_;
};
} // namespace

void EmulatedUnit::MoveTo(ProgramNode* next, bool stay) {
    if (currentNode_ && currentNode_ != next) currentNode_->bold = false;
    SetCurrentNode(next);
    if (!next) return;
    // The next tick reads this line's instruction and marks the line after it: both are asked
    // for now, so they arrive while the other units and the tracker take their turns (a
    // program is too large to stay in the cache from one of its cycles to the next).
    if (const ProgramNode* after = next->following) {
        __builtin_prefetch(after, 1);
        if (next->followingReadsMore) __builtin_prefetch(reinterpret_cast<const char*>(after) + 64, 1);
    }
    // The line's prepared record: the unit copies its bytes, the tracker reads the rest.
    if (const PreparedRecord* record = next->record.get()) {
        __builtin_prefetch(record);
        __builtin_prefetch(reinterpret_cast<const char*>(record) + 64);
    }
    __builtin_prefetch(next->tag.constData());
    // The set is looked into only when a line is marked: most runs mark none.
    if (!stay && !StopLines.isEmpty() && StopLines.contains(next)) {
        status_ = STEP;
        tmrInstruction.SetEnabled(false);
        showRequested(this);
    } else if (!next->Red()) {
        next->backColor = kRgbYellow;
    }
}

bool EmulatedUnit::RunDecodedLine(ProgramNode& node) {
    const PreparedRecord* record = node.record.get();
    if (!record || record->Framed().isEmpty()) return false;
    switch (node.work) {
    case LineWork::ReportOnly:
        break;
    case LineWork::CallIfSet:
    case LineWork::CallIfClear: {
        const int n = node.operand;
        if (n < 0 || n >= static_cast<int>(cells_.size())) return false; // reported in full
        const bool set = cells_[static_cast<std::size_t>(n)] != 0;
        if (set == (node.work == LineWork::CallIfSet)) return RunCall(node, false);
        break;
    }
    case LineWork::EndIfSet:
    case LineWork::EndIfClear: {
        const int n = node.operand;
        if (n < 0 || n >= static_cast<int>(cells_.size()) || !node.callee) return false; // read in full
        const bool set = cells_[static_cast<std::size_t>(n)] != 0;
        if (set == (node.work == LineWork::EndIfSet)) return RunLineWork(node);
        break;
    }
    case LineWork::Call:
        return RunCall(node, true);
    case LineWork::Return:
        return RunReturn(node);
    case LineWork::TimerWait: {
        // A timer not started or run out only lets the line report itself; the unit waits on
        // a running one as the full reading tells.
        const int n = node.operand;
        double remaining = 0;
        if (n < 1 || n > kUnitTimers || TimerRunsOn(n, remaining)) return false;
        break;
    }
    case LineWork::Output:
    case LineWork::TimedOutput:
    case LineWork::MoveCell:
    case LineWork::TimerStart:
    case LineWork::Stop:
    case LineWork::End:
    case LineWork::Program:
        return RunLineWork(node);
    case LineWork::Speed:
        // The robot's speed in quarters of its top speed for the moves that follow.
        if (robot_) robot_->NominalSpeed = node.operand;
        break;
    case LineWork::Message: {
        const int n = node.operand;
        if (n < 0 || n > kUnitMessages) return false; // reported in full
        // A message with a bracket command the unit acts on asks for more than its record.
        const MessageCommand command = messageCommands_[static_cast<std::size_t>(n)];
        if (command == MessageCommand::ActedOn || (command == MessageCommand::Validation && gValidationRunning))
            return false;
        break;
    }
    default:
        return false;
    }
    const TreeHold held(nodes_);
    overflowed_ = false;
    // The message follows its instruction in the record (the line's own record when it is empty).
    const QString* message =
        node.work == LineWork::Message ? &messages_[static_cast<std::size_t>(node.operand)] : nullptr;
    try {
        const PreparedRecordRef* send = &node.record;
        if (message && !message->isEmpty()) {
            // The line with its message is one record, prepared once for the line: the message is
            // the unit's own, so the line's record of it stands while the messages stay the same.
            const PreparedRecordRef* prepared =
                node.messageRevision == messagesRevision_ ? &node.messageRecord : MessageRecord(node, *message);
            send = prepared && *prepared && !(*prepared)->Framed().isEmpty() ? prepared : nullptr;
            if (!send) SendFramedRecord(node.tag, *message, nullptr, prepared);
        }
        // One copy of the sending for both: it is written into the tick.
        if (send) SendPreparedBytes(*send);
    } catch (const std::exception& e) {
        ExecutionError(message ? node.tag + *message : node.tag, QString::fromStdString(e.what()));
        return true;
    }
    if (message) UpdateButtons();
    if (!node.Red()) node.backColor = kRgbWhite;
    MoveTo(node.following, false);
    return true;
}

bool EmulatedUnit::RunCall(ProgramNode& node, bool always) {
    ProgramNode* const routine = node.callee;
    if (!routine || callStack_.size() >= kMaxCallDepth) return false;
    // The routine's header (asked for when the call became current) is here by now: its record
    // and the line after it are read at the end of this call.
    __builtin_prefetch(routine->following, 1);
    __builtin_prefetch(routine->record.get());
    const TreeHold held(nodes_);
    overflowed_ = false;
    try {
        // As Dispatch calls: an "H" or "K" call of the routine in work pushes no call.
        if (always || QStringView(routineKey_) != QStringView(node.calleeKey)) PushCall(&node);
        SetRoutineKey(node.calleeKey, {});
        // As FinishInstruction ends it: the line's own record, then into the routine.
        SendPreparedBytes(node.record);
        GoPast(routine);
    } catch (const std::exception& e) {
        ExecutionError(node.tag, QString::fromStdString(e.what()));
    }
    return true;
}

bool EmulatedUnit::RunReturn(ProgramNode& node) {
    if (callStack_.empty()) return false;
    // The call returned to (asked for when the return became current) is here by now: the
    // line after it is made current at the end of this return.
    __builtin_prefetch(callStack_.back()->following, 1);
    const TreeHold held(nodes_);
    overflowed_ = false;
    try {
        ProgramNode* const caller = ReturnToCaller();
        SendPreparedBytes(node.record);
        GoPast(caller);
    } catch (const std::exception& e) {
        ExecutionError(node.tag, QString::fromStdString(e.what()));
    }
    return true;
}

bool EmulatedUnit::RunLineWork(ProgramNode& node) {
    const TreeHold held(nodes_);
    overflowed_ = false;
    const QString& t = node.tag;
    // As ExecuteInFull runs the line: its work, its record, the move on, and an error of any
    // of them reported with the line's text.
    try {
        switch (node.work) {
        case LineWork::Output:
            SetOutput(t);
            break;
        case LineWork::TimedOutput:
            TimeOutput(t);
            break;
        case LineWork::MoveCell:
            MoveCell(t);
            break;
        case LineWork::TimerStart:
            StartTimer(t);
            break;
        case LineWork::Stop:
            cmdBox_Click(STOP);
            break;
        case LineWork::End:
            // Nothing reported: the next program goes on at once.
            EndOfProgram();
            return true;
        case LineWork::Program:
            EnterProgram(&node);
            break;
        default:
            break; // a jump to its routine's end, its cell tested by the tick
        }
        if (overflowed_) return true;
        SendPreparedBytes(node.record);
        if (node.work == LineWork::EndIfSet || node.work == LineWork::EndIfClear) {
            // The line jumped from keeps its mark, as when read in full.
            MoveTo(node.callee, false);
            return true;
        }
        if (!node.Red()) node.backColor = kRgbWhite;
        MoveTo(node.following, false);
    } catch (const std::exception& e) {
        ExecutionError(t, QString::fromStdString(e.what()));
    }
    return true;
}

bool EmulatedUnit::MayExecute() {
    if (gLoggerRunning && gTrapErrors) return false;
    if (gValidationRunning && ValidationTimeOutStops()) return false; // no call outside a validation run
    return !nodes_.Empty();
}

void EmulatedUnit::ExecuteCurrentLine() {
    if (!MayExecute()) return;
    ProgramNode* node = currentNode_;
    // A unit between two programs starts the header of its current program, as the full
    // reading finds it.
    if (!node && cp_ != 0) node = nodes_.Program(cp_);
    if (node) {
        // The line after this one is read when the unit moves on, at the end of the
        // instruction: asked for now, it arrives while the instruction runs.
        __builtin_prefetch(node->following);
        if (RunDecodedLine(*node)) return;
    }
    ExecuteInFull(QString());
}

void EmulatedUnit::ExecuteInstruction(const QString& immediate) {
    if (immediate.isEmpty()) {
        ExecuteCurrentLine();
        return;
    }
    if (MayExecute()) ExecuteInFull(immediate);
}

void EmulatedUnit::Tick() {
    if (gLoggerRunning && gTrapErrors) {
        tmrInstruction.SetEnabled(false);
        return;
    }
    tmrInstruction.SetInterval(gInstructionInterval);
    clsRobot* robot = Robot();
    if (robot && robot->PerformingMovement) return;
    ExecuteCurrentLine();
}

void EmulatedUnit::InstructionTick() {
    // Measured only while the profiler reads the counters: every other tick goes without the
    // measuring scope.
    if (CpuTimesMeasured()) [[unlikely]] {
        const CpuTimeScope scope(CpuCounter::Instruction);
        Tick();
        return;
    }
    Tick();
}

void EmulatedUnit::ExecuteCommand(Button button) {
    const QString& command = kCommands[static_cast<std::size_t>(button)];
    if (!MayExecute()) return;
    // As SendUnitRecord sends it, the record found once.
    PreparedRecordRef& record = commandRecords_[static_cast<std::size_t>(button)];
    if (!record) {
        QByteArray bytes;
        AppendCp1252(bytes, command);
        record = PreparedRecord::ForFrame(QByteArrayView(bytes));
    }
    if (record)
        SendPreparedBytes(record);
    else
        SendUnitRecord(command);
}

void EmulatedUnit::ExecuteInFull(const QString& immediate) {
    const TreeHold held(nodes_);
    Step s;
    s.immediate = !immediate.isEmpty();
    s.node = currentNode_;
    if (s.immediate) {
        s.text = &immediate;
    } else {
        if (!s.node) {
            if (cp_ == 0) return;
            s.node = nodes_.Program(cp_);
            if (!s.node) {
                MsgBox(Translate(QStringLiteral("Could not Continue")), MsgButtons::OK, MsgIcon::Exclamation,
                       Translate(QStringLiteral("Restart Simulation")));
                StopAll();
                return;
            }
        }
        s.text = &s.node->tag;
        s.line = s.node;
    }
    if (!s.Text().isEmpty() && s.Text().at(0) == kEsc) {
        SendUnitRecord(s.Text());
        return;
    }
    try {
        overflowed_ = false;
        Dispatch(s);
        if (s.failure.isEmpty()) FinishInstruction(s);
    } catch (const std::exception& e) {
        ExecutionError(s.Text() + s.tail.toString(), QString::fromStdString(e.what()));
    }
    // An error found without a throw (where it comes at every cycle of a program): reported as
    // the handler above reports one.
    if (!s.failure.isEmpty()) ExecutionError(s.Text() + s.tail.toString(), s.failure);
}

const PreparedRecordRef* EmulatedUnit::LineRecord(const Step& s) {
    // A line's own instruction alone is the record prepared for the line; with its message
    // after it, the record prepared for the two.
    if (!s.line || s.text != &s.line->tag || s.hasValue) return nullptr;
    if (s.tail.isEmpty()) return &s.line->record;
    return MessageRecord(*s.line, s.tail);
}

const PreparedRecordRef* EmulatedUnit::MessageRecord(ProgramNode& node, QStringView message) {
    if (node.work != LineWork::Message || node.operand < 0 || node.operand > kUnitMessages) return nullptr;
    // The message read in place from the unit's table (or a copy sharing its text): only then
    // is it the one the line's record holds.
    const QString& stored = messages_[static_cast<std::size_t>(node.operand)];
    if (message.data() != stored.constData() || message.size() != stored.size()) return nullptr;
    if (node.messageRevision != messagesRevision_) [[unlikely]] {
        node.messageRecord = PreparedRecord::Make(node.tag + stored);
        node.messageRevision = messagesRevision_;
    }
    return &node.messageRecord;
}

bool EmulatedUnit::SendValueRecord(const Step& s) {
    if (!s.hasValue || !s.line || s.text != &s.line->tag || !s.tail.isEmpty()) return false;
    const PreparedRecord* record = s.line->valueRecord.get();
    if (!record) return false;
    // The kept record frames the line's own tag (STX, the tag, CR) and then STX, "|", its value
    // and CR: only the value is compared.
    const QByteArrayView framed = record->Framed();
    const qsizetype at = s.line->tag.size() + 4;
    if (framed.size() != at + s.value.size() + 1) return false;
    for (qsizetype i = 0; i < s.value.size(); ++i)
        if (s.value.at(i).unicode() != static_cast<unsigned char>(framed[at + i])) return false;
    SendPreparedBytes(s.line->valueRecord);
    return true;
}

// The record of an executed instruction and the move to the line that comes next.
void EmulatedUnit::FinishInstruction(Step& s) {
    if (s.done || overflowed_) return;
    if (s.record) {
        const QString& text = s.Text();
        const PreparedRecordRef* prepared = LineRecord(s);
        if (prepared ? !SendPreparedRecord(*prepared) : !SendValueRecord(s)) {
            // A line's own instruction with its value: the record found for the two is kept.
            const bool ownValue = s.hasValue && s.line && s.text == &s.line->tag && s.tail.isEmpty();
            SendFramedRecord(text, s.tail, s.hasValue ? &s.value : nullptr, prepared,
                             ownValue ? &s.line->valueRecord : nullptr);
        }
        if (!text.isEmpty() && text.at(0) == QLatin1Char('*')) UpdateButtons();
    }
    if (s.immediate) return;
    if (s.stay)
        MoveTo(currentNode_ ? currentNode_ : s.node, true);
    else if (s.jumped)
        MoveTo(s.next, false);
    else
        GoPast(s.node);
}

void EmulatedUnit::GoPast(ProgramNode* work) {
    if (work) {
        if (!work->Red()) work->backColor = kRgbWhite;
        if (work->opensRoutine && !SendPreparedRecord(work->record))
            SendFramedRecord(work->tag, {}, nullptr, &work->record);
    }
    MoveTo(ProgramTree::Next(work), false);
}

void EmulatedUnit::ExecutionError(const QString& text, const QString& description) {
    cmdBox_Click(STOP);
    // Made in one piece: a program may fail at every cycle.
    const QString question = Translate(QStringLiteral("Stop simulation Now?"));
    QString message;
    message.reserve(text.size() + description.size() + question.size() + 2 * kCrLf.size());
    message += text;
    message += kCrLf;
    message += description;
    message += kCrLf;
    message += question;
    const MsgResult answer = MsgBox(message, MsgButtons::YesNo, MsgIcon::Question, RobotName(*this), 2);
    if (answer == MsgResult::Yes) endSimulationRequested();
}

UnitIOPanel& EmulatedUnit::PanelFor(UnitIOPanel::Kind kind, int n) {
    if (!UnitIOPanel::IsCommon(kind, n)) return *ios_;
    // The first living unit holds the common cells: looked for without making the list of all.
    for (const ObjectRef<clsProgrammer>& ref : gEmulators.Refs()) {
        clsProgrammer* unit = ref.get();
        if (!unit) continue;
        UnitIOPanel* first = UnitIOPanel::Of(unit);
        return first ? *first : *ios_;
    }
    return *ios_;
}

namespace {
void CheckIO(int n, UnitTable table) {
    if (n < 0 || n > kUnitIOs) throw OrbelError(OutOfRangeText(table, n));
}
void CheckTimer(int n) {
    if (n < 1 || n > kUnitTimers) throw OrbelError(OutOfRangeText(UnitTable::Timer, n));
}
} // namespace

void EmulatedUnit::SetOutput(const QString& t) {
    const int n = Operand(t, 2);
    CheckIO(n, UnitTable::Output);
    if (n == 0) return;
    UnitIOPanel& panel = PanelFor(UnitIOPanel::Kind::Output, n);
    panel.SetInterval(n, 0);
    ios_->SetOutputs(n, t[0] == QLatin1Char('O'));
}

void EmulatedUnit::TimeOutput(const QString& t) {
    const int n = Operand(t, 2);
    CheckIO(n, UnitTable::Output);
    if (n == 0) return;
    const bool on = t[0] == QLatin1Char('T');
    const double time = 60.0 * Operand(t, 5) + Operand(t, 8) + Operand(t, 11) / 10.0;
    UnitIOPanel& panel = PanelFor(UnitIOPanel::Kind::Output, n);
    if (time == 0) {
        panel.SetOutputs(n, !on);
        panel.SetTimerStarted(n, 0);
        panel.SetInterval(n, 0);
    } else {
        panel.SetOutputs(n, on);
        panel.SetTimerStarted(n, std::max(NowSeconds(), 1e-3));
        panel.SetInterval(n, time);
    }
    ActivateBarcodeReader(n);
}

void EmulatedUnit::MoveCell(const QString& t) {
    const int from = Operand(t, 2), to = Operand(t, 5);
    const int v = Cell(from);
    Cell(to);
    if (from == to) return;
    SetCell(to, v);
    if (from != 0 && to != 0) SetCell(from, 0);
    WatchCell(from);
    WatchCell(to);
}

void EmulatedUnit::EnterProgram(ProgramNode* node) {
    if (node && node->IsRoutine()) PushCall(node);
    ResizeInPlace(routineKey_, 0); // keeps its storage for the next key
}

void EmulatedUnit::StartTimer(const QString& t) {
    const int n = Operand(t, 2);
    CheckTimer(n);
    MemoryTimer& timer = timers_[static_cast<std::size_t>(n)];
    // A timer started at clock 0 still counts as running.
    timer.start = std::max(NowSeconds(), 1e-3);
    timer.duration = 60.0 * Operand(t, 5) + Operand(t, 8);
}

void EmulatedUnit::Dispatch(Step& s) {
    const QString& t = s.Text();
    const QChar letter = t.isEmpty() ? QChar() : t[0];
    const char c = letter.toLatin1();
    using Kind = UnitIOPanel::Kind;
    switch (c) {
    case '#':
        EnterProgram(s.node);
        return;
    case 'J':
        EndOfProgram();
        s.done = true;
        return;
    case 'R':
        ReturnFromRoutine(s);
        return;
    case '_':
        CaseLabel(s);
        return;
    case 'C':
    case 'P':
    case 's': {
        const QChar section = c == 'C' ? QLatin1Char('<') : c == 'P' ? QLatin1Char('=') : QLatin1Char('?');
        if (s.node && !s.immediate) PushCall(s.node);
        SetRoutineKey(QStringView(&section, 1), QStringView(t).mid(1, 2));
        CallRoutine(s, routineKey_, routineKey_, true);
        return;
    }
    case 'E': {
        Case() = 0;
        int v = Cell(Operand(t, 2));
        if (v == 65) v = 0;
        if (t.size() == 6) Case() = Operand(t, 5);
        if (v <= 0) return;
        const QString key = QStringLiteral(">") + Two(v);
        ProgramNode* routine = nodes_.Find(key);
        if (!routine) return; // the push is not made: nothing reported beyond the call
        if (s.node && !s.immediate) PushCall(s.node);
        routineKey_ = key;
        s.node = routine;
        return;
    }
    case 'H':
    case 'K': {
        const int cell = Cell(Operand(t, 2));
        const bool call = c == 'H' ? cell != 0 : cell == 0;
        if (!call) return;
        const QChar kind = t.size() > 3 ? t[3] : QChar();
        const QStringView number = QStringView(t).mid(4, 2);
        if (kind == QLatin1Char('c') && number == u"00") {
            ProgramNode* routine = ProgramTree::RoutineOf(s.node);
            if (routine && !routine->children.empty()) {
                s.jumped = true;
                s.next = routine->children.back();
            }
            return;
        }
        // The key is compared with the one in work, and written over it, without being made.
        const QStringView section = SectionOfKind(kind);
        const QStringView current(routineKey_);
        const bool same = current.size() == section.size() + number.size() && current.startsWith(section) &&
                          current.endsWith(number);
        if (!same && s.node && !s.immediate) PushCall(s.node);
        SetRoutineKey(section, number);
        CallRoutine(s, routineKey_, t, false);
        return;
    }
    case '=':
    case '<':
    case '>':
    case '?':
        return;
    case 'O':
    case 'o':
        SetOutput(t);
        return;
    case 'B':
    case 'b': {
        const int n = Operand(t, 2);
        CheckIO(n, UnitTable::Flag);
        if (n == 0) return;
        PanelFor(Kind::Flag, n).SetFlagInterval(n, 0);
        ios_->SetFlags(n, c == 'B');
        WatchFlag(n);
        return;
    }
    case '!':
        cmdBox_Click(STOP);
        return;
    case 'I':
    case 'i':
    case 'U':
    case 'u': {
        const bool input = c == 'I' || c == 'i';
        const int n = Operand(t, 2);
        CheckIO(n, input ? UnitTable::Input : UnitTable::Flag);
        int& reported = input ? waitingForInput_ : waitingForFlag_;
        bool on = false;
        if (input) {
            RefreshResponseObjects();
            ios_->RefreshTimedOutput(n);
            // Waiting on the any-loading detector: a basket waiting on one of them is signalled.
            if (n > 0 && n == LLinput) gSimulationWindow().ActivateDetectedBasket();
            on = n > 0 && ios_->Inputs(n);
        } else {
            ios_->RefreshFlag(n);
            on = n > 0 && ios_->Flags(n);
        }
        const bool wanted = ReadsAsCapitals(t) ? on : !on;
        if (reported != n) {
            reported = n;
        } else {
            s.record = false;
        }
        if (wanted) {
            reported = 0;
            return;
        }
        s.stay = true;
        return;
    }
    case 'M':
        MoveCell(t);
        return;
    case '-': {
        const int n = Operand(t, 2);
        if (Cell(n) > 0) SetCell(n, Cell(n) - 1);
        WatchCell(n);
        return;
    }
    case 'a': {
        const int v = Operand(t, 2), n = Operand(t, 5);
        if (Cell(n) != v) SetCell(n, v);
        WatchCell(n);
        return;
    }
    case ':': {
        const int v = Cell(Operand(t, 2));
        if (v == 0)
            LetNextProgram(cp_);
        else if (v != 65)
            LetNextProgram(v);
        return;
    }
    case 'V':
    case 'g': {
        const int n = Operand(t, 2);
        CheckIO(n, c == 'V' ? UnitTable::Flag : UnitTable::Output);
        bool on = false;
        if (n > 0) {
            if (c == 'g') {
                ios_->RefreshTimedOutput(n);
                on = ios_->Outputs(n);
            } else {
                on = ios_->Flags(n);
            }
        }
        SetCell(0, on ? 65 : 0);
        s.hasValue = true;
        s.value = on ? QStringLiteral("L") : QStringLiteral("H");
        return;
    }
    case '~': {
        const int a = Operand(t, 2), b = Operand(t, 5);
        Cell(a);
        Cell(b);
        if (a < b) {
            for (int i = b; i > a; --i) {
                SetCell(i, Cell(i - 1));
                WatchCell(i);
            }
        } else if (a > b) {
            for (int i = b; i < a; ++i) {
                SetCell(i, Cell(i + 1));
                WatchCell(i);
            }
        }
        if (a != b) {
            SetCell(a, 0);
            if (a > b) WatchCell(a);
        }
        return;
    }
    case 'l':
    case 'L':
    case '@':
        ReadInputs(s);
        return;
    case '\'':
        Pause(s);
        return;
    case 'e': {
        const int n = Operand(t, 2);
        CheckTimer(n);
        const MemoryTimer& timer = timers_[static_cast<std::size_t>(n)];
        if (timer.start == 0) {
            SetCell(0, 65);
            return;
        }
        const double given = 60.0 * Operand(t, 5) + Operand(t, 8);
        const double remaining = timer.duration - ElapsedSimSeconds(timer.start);
        const bool yes = remaining <= given;
        SetCell(0, yes ? 65 : 0);
        s.hasValue = true;
        s.value = yes ? QStringLiteral("L") : QStringLiteral("H");
        return;
    }
    case 'W':
    case 'w':
        TimerWait(s);
        return;
    case 'T':
    case 't':
        TimeOutput(t);
        return;
    case 'Q':
    case 'q': {
        const int n = Operand(t, 2);
        CheckIO(n, UnitTable::Flag);
        if (n == 0) return;
        const double time = 60.0 * Operand(t, 5) + Operand(t, 8);
        UnitIOPanel& panel = PanelFor(Kind::Flag, n);
        if (time == 0) {
            panel.SetFlags(n, c == 'q');
            panel.SetTimerFlagStarted(n, 0);
            panel.SetFlagInterval(n, 0);
        } else {
            panel.SetFlags(n, c == 'Q');
            panel.SetTimerFlagStarted(n, std::max(NowSeconds(), 1e-3));
            panel.SetFlagInterval(n, time);
        }
        WatchFlag(n);
        return;
    }
    case 'c':
        StartTimer(t);
        return;
    case 'D': {
        const int v = Cell(Operand(t, 2));
        const int unit = Operand(t, 5);
        const auto units = gEmulators.Objects();
        if (unit < 0 || unit > static_cast<int>(units.size())) {
            // Not thrown: a program that sends codes to units not emulated fails here at every
            // cycle, and a throw costs far more than the instruction.
            s.failure = OutOfRangeText(UnitTable::Unit, unit);
            return;
        }
        for (int k = 1; k <= static_cast<int>(units.size()); ++k)
            if (unit == 0 || unit == k)
                if (EmulatedUnit* e = Of(units[static_cast<std::size_t>(k) - 1])) e->LetCode(v);
        s.hasValue = true;
        s.value = Two(cd_);
        return;
    }
    case 'd':
        LetCode(Operand(t, 2));
        s.hasValue = true;
        s.value = Two(cd_);
        return;
    case 'z':
        s.Rewrite(t.left(4) + Two(Cell(Operand(t, 5))));
        return;
    case 'S':
        // The robot's speed in quarters of its top speed for the moves that follow.
        if (robot_) robot_->NominalSpeed = NominalSpeedOf(t);
        return;
    case '*': {
        const QString& stored = MessageAt(Operand(t, 2));
        // Every message looked for below starts with a bracket; most messages have none. Such a
        // message is read in place: the record is framed before anything could load the program
        // again, and a copy cost two atomic counts per message.
        if (!stored.startsWith(QLatin1Char('['))) {
            s.tail = stored;
            return;
        }
        // Kept by the step: what follows may reach a nested event loop that loads the program again.
        s.tailText = stored;
        s.tail = s.tailText;
        const QString& message = s.tailText;
        // A message may end a validation run: the stacks tell whether the last basket is in work.
        if (gValidationRunning && message.startsWith(kValidationMessage))
            gSimulationWindow().CheckBasketStacks();
        if (message.startsWith(kReadCodeMessage)) {
            // A manual reader "reads" the basket the unit asks for: its next program.
            clsBarCodeReader* reader = FirstBarcodeReader();
            if (reader && reader->Manual())
                SimulateABarcode(*reader, np_, gPortHost().PCC(PortHost::kBarcode));
        }
        if (message.startsWith(kDebugMessage)) {
            // A debug entry: the line and the historic cells 1 to 64 at this moment.
            QString numbers, values;
            for (int i = 1; i <= 64 && i < static_cast<int>(cells_.size()); ++i) {
                numbers += Two(i) + QLatin1Char(' ');
                const int v = cells_[static_cast<std::size_t>(i)];
                values += v == 0 ? QStringLiteral("   ") : Two(v) + QLatin1Char(' ');
            }
            const QString line = s.node ? s.node->text.mid(4).trimmed() : (t + message).mid(4).trimmed();
            DebugLog += kCrLf + kCrLf + line + kCrLf + numbers + kCrLf + values;
        }
        return;
    }
    default:
        return; // reported only
    }
}

void EmulatedUnit::ActivateBarcodeReader(int n) {
    // Only a simulation with a reader at a loading simulates readings.
    const std::vector<clsBarCodeReader*>& readers = gSimulationWindow().BarcodeReaders;
    if (std::none_of(readers.begin(), readers.end(), [](const clsBarCodeReader* r) { return r != nullptr; }))
        return;
    const clsOutput* output = client_ ? client_->Output(n) : nullptr;
    if (!output || output->Action != QStringLiteral("Activation")) return;
    clsBarCodeReader* reader = FirstBarcodeReader();
    if (!reader || reader->Manual()) return;
    const std::vector<clsAccessory*> driven = output->ConnectedAccessories();
    const bool activates = std::any_of(driven.begin(), driven.end(), [reader](const clsAccessory* a) {
        return a->Typ() == QStringLiteral("Activator") && a->Parent() == reader;
    });
    if (!activates) return;
    int code = gSimulationWindow().DoBasketStacks(0);
    if (code == 0) code = np_;
    SimulateABarcode(*reader, code, gPortHost().PCC(PortHost::kBarcode));
}

void EmulatedUnit::CallRoutine(Step& s, const QString& key, const QString& missingText, bool show) {
    // The key is mostly the one in work already: assigning it to itself costs two atomic counts.
    if (&key != &routineKey_) routineKey_ = key;
    ProgramNode* routine = nodes_.Find(key);
    if (!routine) {
        const QString title = RobotName(*this);
        MsgBox(Translate(QStringLiteral("Did not find")) + QLatin1Char(' ') + missingText.trimmed(),
               MsgButtons::OK, MsgIcon::Exclamation, title);
        if (show) showRequested(this);
        cmdBox_Click(STOP);
        s.done = true;
        return;
    }
    if (s.immediate) {
        SetCurrentNode(routine);
        routine->backColor = kRgbYellow;
    }
    s.node = routine;
}

void EmulatedUnit::ReturnFromRoutine(Step& s) {
    if (callStack_.empty()) return;
    s.node = ReturnToCaller();
}

ProgramNode* EmulatedUnit::ReturnToCaller() {
    ProgramNode* top = callStack_.back();
    PopCall();
    ResizeInPlace(routineKey_, 0); // keeps its storage for the next key
    if (callStack_.empty() || !top) return top;
    const ProgramNode* caller = callStack_.back();
    switch (caller->returnKeyKind) {
    case ProgramNode::ReturnKey::Fixed:
        SetRoutineKey(QStringView(caller->returnKey.data(), caller->returnKeySize), {});
        break;
    case ProgramNode::ReturnKey::OfCell:
        routineKey_ = QStringLiteral(">") + Two(cells_.empty() ? 0 : cells_[0]);
        break;
    case ProgramNode::ReturnKey::Empty:
        break;
    }
    return top;
}

void EmulatedUnit::SetRoutineKey(QStringView section, QStringView number) {
    // Written over the old key, whose storage is kept: a key is made at every call and return.
    ResizeInPlace(routineKey_, section.size() + number.size());
    QChar* d = routineKey_.data();
    std::copy(section.begin(), section.end(), d);
    std::copy(number.begin(), number.end(), d + section.size());
}

void EmulatedUnit::CaseLabel(Step& s) {
    s.record = false;
    const int k = Operand(s.Text(), 2, 2);
    if (k == Case() || !s.node || !s.node->IsLine()) return;
    const QString label = QStringLiteral("_") + Two(Case());
    for (ProgramNode* line = ProgramTree::Next(s.node); line; line = ProgramTree::Next(line)) {
        if (line->tag == QStringLiteral("R")) {
            s.jumped = true;
            s.next = line;
            break;
        }
        if (Case() != 0 && line->tag == label) {
            s.jumped = true;
            s.next = ProgramTree::Next(line);
            break;
        }
    }
    if (!s.node->Red()) s.node->backColor = kRgbWhite;
}

void EmulatedUnit::PushCall(ProgramNode* node) {
    if (!callStack_.empty() && callStack_.back() == node) return;
    callStack_.push_back(node);
    if (!node->Red()) node->backColor = kRgbCyan;
    UpdateButtons();
    if (callStack_.size() <= kMaxCallDepth) return;
    QStringList texts;
    for (const ProgramNode* n : callStack_)
        texts << n->text;
    const QString path = QDir(InstallationPath()).filePath(QStringLiteral("Calls.txt"));
    WriteTextFile(path, texts.join(kCrLf));
    const QString caption = Translate(QStringLiteral("Call stack exceeds 16!"));
    const MsgResult answer = MsgBox(caption + kCrLf + Translate(QStringLiteral("Report saved as")) +
                                        QStringLiteral(": ") + path + kCrLf +
                                        Translate(QStringLiteral("View report now?")),
                                    MsgButtons::YesNo, MsgIcon::Critical,
                                    Translate(QStringLiteral("Simulation will end")));
    if (answer == MsgResult::Yes) reportRequested(caption, texts.join(kCrLf));
    tmrInstruction.SetEnabled(false);
    overflowed_ = true;
    endSimulationRequested();
}

void EmulatedUnit::PopCall() {
    if (callStack_.empty()) return;
    ProgramNode* top = callStack_.back();
    if (!top->Red()) top->backColor = kRgbWhite;
    callStack_.pop_back();
    UpdateButtons();
}

void EmulatedUnit::EndOfProgram() {
    PopCall();
    for (ProgramNode* n : callStack_)
        if (!n->Red()) n->backColor = kRgbWhite;
    callStack_.clear();
    ResizeInPlace(routineKey_, 0); // emptied, its storage kept for the next program's keys
    if (currentNode_) {
        currentNode_->bold = false;
        if (!currentNode_->Red()) currentNode_->backColor = kRgbWhite;
    }
    // The program's routine found by its key: the same as looking for its header in the text.
    if (!nodes_.Program(np_)) {
        if (!gValidationRunning)
            MsgBox(Translate(QStringLiteral("Not found!")) + kCrLf + QStringLiteral("Prg ") + Two(np_),
                   MsgButtons::OK, MsgIcon::Exclamation, RobotName(*this));
        AskNextProgram();
    }
    LetCurrentProgram(np_);
    currentNode_ = nullptr;
    if (editRequested_) {
        cmdBox_Click(EDIT);
        return;
    }
    ExecuteInstruction();
}

void EmulatedUnit::ReadInputs(Step& s) {
    const QString& t = s.Text();
    const QChar c = t[0];
    const int a = Operand(t, 2), b = Operand(t, 5);
    CheckIO(a, UnitTable::Input);
    CheckIO(b, UnitTable::Input);
    RefreshResponseObjects();
    if (a == b && a > 0) ios_->RefreshTimedOutput(a);
    if (a == b && a > 0 && !gDoingBasketStacks) TakeStackCode(a);
    int value = 0;
    bool single = false;
    if (a != 0 && b != 0 && a < 7 && b < 7) {
        for (int i = a; i <= b; ++i)
            if (ios_->Inputs(i)) value += 1 << (i - 1);
    } else if (a >= 7 || b >= 7) {
        single = true;
        value = a > 0 && ios_->Inputs(a) ? 65 : 0;
    } else if (a == 0 && b == 0) {
        if (c == QLatin1Char('@'))
            value = cp_;
        else
            value = cd_ != 0 ? cd_ : np_;
    }
    s.hasValue = true;
    if (c == QLatin1Char('l')) {
        SetCell(0, value);
        if (single)
            s.value = value ? QStringLiteral("L") : QStringLiteral("H");
        else if (a == b && a != 0)
            s.value = ios_->Inputs(a) ? QStringLiteral("Lo") : QStringLiteral("Hi");
        else
            s.value = Two(value);
    } else if (c == QLatin1Char('L')) {
        if (a != 0 && b != 0) SetCell(0, value);
        for (int i = gMaxCells + 1; i >= 1; --i)
            SetCell(i, Cell(i - 1));
        s.value = Two(value);
    } else {
        if (a == 0 && b == 0)
            SetNextProgram(cp_);
        else
            SetNextProgram(value == 0 ? 64 : value);
        SetCell(0, value);
        s.value = Two(value);
    }
    UpdateButtons();
}

void EmulatedUnit::TakeStackCode(int n) {
    const InputBase* input = InputByNumber(n, robot_);
    if (!input) return;
    Simulation& simulation = gSimulationWindow();
    // Compared in place: the library's compare is a call of its own, at every read of a detector.
    if (IsText(input->Action, QLatin1String("Detected Basket on any Multiple Loadings"))) {
        simulation.ActivateDetectedBasket();
        return;
    }
    if (!IsText(input->Action, QLatin1String("Detected Basket"))) return;
    // A detector nearly always belongs to exactly a position: the type is compared before two
    // casts search the class tree.
    WeakTarget* object = input->Object();
    auto* loading = object && typeid(*object) == typeid(clsPosition) ? static_cast<clsPosition*>(object)
                                                                     : dynamic_cast<clsPosition*>(input->ObjectNode());
    if (!loading || !IsLoadingPosition(loading)) return;
    // Without a code reader the stack's next code tells the treatment of the basket waiting.
    const std::optional<int> code = simulation.PendingStackCode(loading);
    if (!code) return;
    if (*code != 0) {
        ios_->SetInputs(n, true);
        // The loading's own optical reader shows that basket's code: its sensors may still
        // hold the code of the basket taken before, as the stack deals the next codes only
        // once every loading has been served.
        if (const ModelObject* reader = FindNodeOfClass(loading, clsBasketCodeReader::kClassName))
            Simulation::ShowCodeOnReader(*ios_, *reader, *code);
        SetNextProgram(*code);
    } else {
        // A skipped basket: none stands there, and the stack brings on the next.
        ios_->SetInputs(n, false);
        simulation.DoBasketStacks(loading->LineIndex);
    }
}

void EmulatedUnit::Pause(Step& s) {
    const QString& t = s.Text();
    const double factor = gSimFactor > 0 ? gSimFactor : 1.0;
    int remaining = 0;
    if (pauseStart_ == 0) {
        pauseStart_ = std::max(NowSeconds(), 1e-3);
        pendingWait_ = static_cast<int>(std::lround(60.0 * Operand(t, 2) + Operand(t, 5)));
        remaining = pendingWait_;
    } else {
        remaining = static_cast<int>(std::lround(pendingWait_ - ElapsedSimSeconds(pauseStart_)));
    }
    if (remaining > 0) {
        tmrInstruction.SetInterval(std::max(1, static_cast<int>(std::lround(1000 * factor))));
        if (gSimulation) tmrInstruction.SetEnabled(true);
        startCaption_ = MinutesSeconds(remaining).replace(QLatin1Char('"'), QLatin1Char(':'));
        s.Rewrite(QStringLiteral("'") + MinutesSeconds(remaining));
        s.stay = true;
        return;
    }
    pauseStart_ = 0;
    pendingWait_ = 0;
    startCaption_ = QStringLiteral("START");
    if (status_ == STEP) tmrInstruction.SetEnabled(false);
    s.Rewrite(QStringLiteral("'00\"00"));
}

bool EmulatedUnit::TimerRunsOn(int n, double& remaining) {
    MemoryTimer& timer = timers_[static_cast<std::size_t>(n)];
    if (timer.start == 0) return false;
    remaining = timer.duration - ElapsedSimSeconds(timer.start);
    if (remaining > 1e-9) return true;
    timer = MemoryTimer{};
    pendingWait_ = 0;
    startCaption_ = QStringLiteral("START");
    if (status_ == STEP && gSimulation) tmrInstruction.SetEnabled(false);
    return false;
}

void EmulatedUnit::TimerWait(Step& s) {
    const QString& t = s.Text();
    const int n = Operand(t, 2);
    CheckTimer(n);
    double remaining = 0;
    if (!TimerRunsOn(n, remaining)) return;
    const double factor = gSimFactor > 0 ? gSimFactor : 1.0;
    pendingWait_ = n;
    // The next look comes one simulated second later, or when the time runs out, whatever the
    // factor: a fixed real second would overrun the wait at a fast factor.
    const double ms = std::min(1000.0, remaining * 1000.0) * factor + 1;
    tmrInstruction.SetInterval(std::max(1, static_cast<int>(std::ceil(ms))));
    const int shown = static_cast<int>(std::ceil(remaining - 1e-9));
    startCaption_ = MinutesSeconds(shown).replace(QLatin1Char('"'), QLatin1Char(':'));
    s.Rewrite(t.left(3) + QLatin1Char('\'') + MinutesSeconds(shown));
    s.stay = true;
}

void EmulatedUnit::CancelWait() {
    if (pendingWait_ != 0) {
        if (pauseStart_ != 0) {
            if (currentNode_) {
                currentNode_->bold = false;
                if (!currentNode_->Red()) currentNode_->backColor = kRgbWhite;
            }
        } else if (pendingWait_ >= 1 && pendingWait_ <= kUnitTimers) {
            timers_[static_cast<std::size_t>(pendingWait_)] = MemoryTimer{};
        }
    }
    pauseStart_ = 0;
    pendingWait_ = 0;
}

void EmulatedUnit::Stop() {
    cmdBox_Click(STOP);
}

void EmulatedUnit::AskNextProgram(bool allow65) {
    for (;;) {
        const int v = InputNumericValue(QStringLiteral("Next Program"), 1, allow65 ? 65 : 64,
                                        np_ == 0 ? 1 : np_, QStringLiteral("Enter number for Next Program"));
        if (v < 1) return; // cancelled: nothing changes
        if (v == 65 && MsgBox(QStringLiteral("Are you sure you want to set Prg 65 as next program?"),
                              MsgButtons::YesNo, MsgIcon::Question) != MsgResult::Yes)
            continue;
        SetNextProgram(v);
        if (cp_ == 0) LetCurrentProgram(v);
        if (cp_ == 65) LetCurrentProgram(np_);
        return;
    }
}

bool EmulatedUnit::RefreshEnabled() const {
    return gLoggerRunning || refreshEnabled_;
}

void EmulatedUnit::EnableControls(int status) {
    if (status >= 0) status_ = status;
    if (status_ == controlsStatus_) return;
    controlsStatus_ = status_;
    // Refreshing the program is offered once the unit is in edit mode, and stays offered
    // while it is stopped.
    refreshEnabled_ = refreshEnabled_ ? status_ == STOP : status_ == EDIT;
    if (gSimulation) tmrInstruction.SetEnabled(status_ == START || (status_ == STEP && pendingWait_ != 0));
    if (pendingWait_ != 0) ResetStartCaption();
    UpdateButtons();
}

void EmulatedUnit::ShowEditBox() {
    MsgBox(Translate(QStringLiteral("Edit and Save the program in PX 7000")) + kCrLf +
               Translate(QStringLiteral("Then click the Refresh menu (Options menu)")),
           MsgButtons::OK, MsgIcon::Information,
           Translate(QStringLiteral("Edit mode")) + QLatin1Char(' ') + RobotName(*this));
    Beep();
}

void EmulatedUnit::IncrementMovingRobots() {
    // The list as found once: a stopped unit is started again often. Read by index, its size at
    // each step: a step never adds or removes a robot, but a list found anew meanwhile would
    // still be read safely.
    const std::vector<clsRobot*>& robots = LivingRobots();
    for (std::size_t i = 0; i < robots.size(); ++i)
        if (clsRobot* robot = robots[i]; robot->PerformingMovement) MovementIncrement(*robot, false);
}

void EmulatedUnit::cmdBox_Click(int index) {
    const int before = status_;
    if (gLoggerRunning) {
        SerialPort* port = client_ ? gPortHost().PortOfUnit(*client_) : nullptr;
        if (port && port->IsOpen()) {
            static const char* const commands[] = {"", "\x01H\r", "\x01G\r", "\x01I\r", "\x01F\r"};
            if (index == PROGR) {
                const int v = InputNumericValue(QStringLiteral("Next Program"), 1, 64, np_ == 0 ? 1 : np_,
                                                QStringLiteral("Enter number for Next Program"));
                if (v >= 1) port->Write(QByteArrayView(QByteArray("\x02n") + Two(v).toLatin1() + "\r"));
            } else if (index > 0 && index <= 4) {
                port->Write(QByteArrayView(commands[index]));
            }
        }
    } else {
        switch (index) {
        case PROGR:
            AskNextProgram();
            break;
        case START: {
            ProgrammerStarted = true;
            if (clsRobot* robot = Robot()) robot->PerformingMovement = false;
            // The first robot's unit lets the basket stacks put their next baskets down (the
            // first living robot, from the list found once: a stopped unit is started again
            // often).
            const std::vector<clsRobot*>& robots = LivingRobots();
            if (!robots.empty() && robots.front() == robot_) gSimulationWindow().DoBasketStacks(0);
            if (cp_ == 0) {
                const bool none = np_ == 0;
                if (none) LetNextProgram(1);
                LetCurrentProgram(np_);
                // A unit started from nothing runs program 1: its inputs are shown to be set.
                if (none) iosRequested(this);
            }
            if (before == START || before == STEP) CancelWait();
            // Armed here only when the controls below leave the timer as it is (the unit ran
            // already): from any other state they arm it anew, after what the start sends, and
            // an arming here would only be undone (a stopped unit is started again often).
            if (gSimulation && controlsStatus_ == START) tmrInstruction.SetEnabled(true);
            ExecuteCommand(START);
            break;
        }
        case STEP:
            status_ = STEP;
            if (cp_ == 0) AskNextProgram();
            if (cp_ != 0) {
                CancelWait();
                if (gSimulation) tmrInstruction.SetEnabled(false);
                ExecuteInstruction();
            }
            ExecuteCommand(STEP);
            break;
        case STOP:
            if (clsRobot* robot = Robot()) FinishCurrentMovement(*robot);
            tmrInstruction.SetEnabled(false);
            ExecuteCommand(STOP);
            break;
        case EDIT:
            if (RefreshEnabled()) {
                // In edit mode already: the user is told again what to do.
                ShowEditBox();
            } else if (editRequested_ || !currentNode_) {
                editRequested_ = false;
                cmdBox_Click(STOP);
                ShowEditBox();
                ExecuteCommand(EDIT);
            } else {
                editRequested_ = true;
            }
            break;
        default:
            break;
        }
    }
    // A unit that leaves stepping or stopped lets the robots in the middle of a move go on.
    if ((index == START || index == STOP) && (before == STEP || before == STOP)) IncrementMovingRobots();
    if (index != PROGR && (index != EDIT || !editRequested_)) status_ = index;
    EnableControls();
    startCaption_ = QStringLiteral("START");
    if (gSimulation && status_ == STEP && pendingWait_ != 0) tmrInstruction.SetEnabled(true);
    UpdateButtons();
}

} // namespace orbel
