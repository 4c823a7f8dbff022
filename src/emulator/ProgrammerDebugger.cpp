/*
 * Carries out the debugger commands of one emulated unit by changing its stop lines, current node
 * and cells. The line commands start from selected_, which LineOf maps to a line that can hold a
 * stop line. A run-to is a stop line plus a START click; the unit's showRequested event then comes
 * back through StopLineReached, which ends the run and removes a stop line the run-to added. A
 * line's state is kept both in the unit's StopLines and in the node's backColor and bold, so the
 * two have to change together. While gLoggerRunning is set, the typed instruction and the cell
 * edits do nothing.
 */
#include "emulator/ProgrammerDebugger.h"

#include "emulator/EmulatorGlobals.h"
#include "emulator/ProgramDecoder.h"
#include "link/PortHost.h"
#include "model/objects/clsRobot.h"
#include "platform/DesktopOpen.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/SerialPort.h"
#include "platform/TextFile.h"
#include "shell/Folders.h"
#include "shell/NumericInput.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

namespace {
// A number longer than two digits stays whole, because rightJustified does not truncate by
// default: 5 gives "05", 65 gives "65".
QString Two(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}
} // namespace

// The one shared set of hooks, built at the first call. Each hook is empty until somebody fills
// it, so test it before calling.
ProgrammerWindowHooks& gProgrammerWindowHooks() {
    static ProgrammerWindowHooks hooks;
    return hooks;
}

ProgrammerDebugger::ProgrammerDebugger(EmulatedUnit& unit) : unit_(unit) {
    // The event is static and fires for every unit, so StopLineReached has to filter by unit. The
    // lambda holds this, which is why the connection is kept for the destructor.
    shown_ = EmulatedUnit::showRequested.Connect([this](EmulatedUnit* u) { StopLineReached(u); },
                                                 QStringLiteral("emulator"));
}

ProgrammerDebugger::~ProgrammerDebugger() {
    // Without this the static event would go on calling into a destroyed debugger.
    EmulatedUnit::showRequested.Disconnect(shown_);
}

ProgramNode* ProgrammerDebugger::Current() const {
    return unit_.CurrentNode();
}

// Colours are red + green * 256 + blue * 65536. STEP, for example, is 192 + 49152 = 49344, a dark
// yellow with no blue.
int ProgrammerDebugger::ButtonColor(int button) {
    switch (button) {
    case EmulatedUnit::PROGR:
        return 128 + 128 * 256 + 255 * 65536;
    case EmulatedUnit::START:
        return 192 * 256;
    case EmulatedUnit::STEP:
        return 192 + 192 * 256;
    case EmulatedUnit::STOP:
        return kRgbRed;
    case EmulatedUnit::EDIT:
        return kRgbCyan;
    default:
        return kRgbWhite;
    }
}

const ProgrammerDebugger::Controls& ProgrammerDebugger::EnableControls(int status) {
    // The run state, "Refresh Program", the timer and the captions are the unit's own: a remote
    // logger's command changes them whether or not the window exists.
    unit_.EnableControls(status);
    const bool logger = gLoggerRunning;
    controls_.help = !logger;
    // Read back only after unit_.EnableControls, so that a status passed in already counts. The
    // default of -1 leaves the run state as it is.
    const int state = unit_.Status();
    // Stepping needs a line to stand on: STEP without a current node leaves step-into and run-to
    // disabled. Stop lines can also be toggled in STOP, where no current node is needed.
    const bool stepping = state == EmulatedUnit::STEP && Current();
    controls_.stepInto = stepping;
    controls_.runToSelected = stepping;
    controls_.toggleStopLine = stepping || state == EmulatedUnit::STOP;
    controls_.refreshProgram = unit_.RefreshEnabled();
    controls_.instructionTimer = unit_.tmrInstruction.Enabled();
    controls_.backColor = ButtonColor(state);
    controls_.setNext = controls_.stepOver = controls_.immediate = controls_.codeCell = !logger;
    controls_.synchronize = gDebugMode;
    return controls_;
}

// Maps a selected tree node to the line that commands act on. A routine gives children[1], because
// children[0] is its header line; a routine with nothing but a header gives null, as does a
// section.
ProgramNode* ProgrammerDebugger::LineOf(ProgramNode* node) {
    if (!node || !node->parent) return nullptr; // a section
    if (node->IsRoutine()) return node->children.size() > 1 ? node->children[1] : nullptr;
    // The header line stands for the line after it.
    if (node->index == 0 && node->parent->children.size() > 1) return node->parent->children[1];
    // A header that is its routine's only child also ends here and stands for itself.
    return node;
}

void ProgrammerDebugger::ToggleStopLine() {
    ProgramNode* node = selected_;
    ProgramNode* line = LineOf(node);
    if (!line) return;
    // With a routine selected, its first line goes into StopLines and the routine node is only
    // painted along with it.
    const bool whole = node->IsRoutine();
    if (!unit_.StopLines.contains(line)) {
        unit_.StopLines.insert(line);
        line->backColor = kRgbRed;
        if (whole) node->backColor = kRgbRed;
        return;
    }
    unit_.StopLines.remove(line);
    // The line the unit stands on goes back to the yellow of the current line and keeps its bold;
    // another line becomes plain.
    if (line == Current()) {
        line->backColor = kRgbYellow;
    } else {
        line->backColor = kRgbWhite;
        line->bold = false;
    }
    if (whole) node->backColor = kRgbWhite;
}

// A null line is refused with the same message, so callers pass null for a selection that cannot
// be accepted.
bool ProgrammerDebugger::InCurrentRoutine(ProgramNode* line, const QString& title) const {
    ProgramNode* current = Current();
    if (line && current && ProgramTree::RoutineOf(line) == ProgramTree::RoutineOf(current)) return true;
    MsgBox(Translate(QStringLiteral("Next Instruction can only be set within the current Routine!")),
           MsgButtons::OK, MsgIcon::Exclamation, title);
    return false;
}

// Moves the unit to the selected line without executing anything. A wrong run state or a missing
// current node returns false silently, while a line outside the current routine also shows the
// message.
bool ProgrammerDebugger::SetNextInstruction(const QString& title) {
    const int state = unit_.Status();
    ProgramNode* current = Current();
    if ((state != EmulatedUnit::STEP && state != EmulatedUnit::STOP) || !current) return false;
    ProgramNode* line = LineOf(selected_);
    if (selected_ && selected_->IsRoutine()) line = selected_; // a routine is not a line of the current one
    // After this check line is not null, which the writes below rely on.
    if (!InCurrentRoutine(line && line->IsLine() ? line : nullptr, title)) return false;
    // A stop line keeps its red even as the current line; there only the bold shows the position.
    if (line->backColor != kRgbRed) line->backColor = kRgbYellow;
    line->bold = true;
    if (current != line) {
        if (current->backColor != kRgbRed) current->backColor = kRgbWhite;
        current->bold = false;
    }
    unit_.SetCurrentNode(line);
    // The selection may have been a header, so it moves to the line really used.
    selected_ = line;
    return true;
}

bool ProgrammerDebugger::RunToSelectedLine(const QString& title) {
    ProgramNode* line = LineOf(selected_);
    if (selected_ && selected_->IsRoutine()) line = nullptr;
    if (!InCurrentRoutine(line, title)) return false;
    // Stays null when the line already was a stop line, so one set by the user survives the end of
    // the run.
    runToAdded_ = nullptr;
    if (!unit_.StopLines.contains(line)) {
        unit_.StopLines.insert(line);
        line->backColor = kRgbRed;
        runToAdded_ = line;
    }
    // Set before Start, so that a stop line reached during the click already counts as the end of
    // the run.
    runTo_ = true;
    Start();
    return true;
}

void ProgrammerDebugger::StopLineReached(EmulatedUnit* unit) {
    if (unit != &unit_ || !runTo_) return;
    ProgramNode* at = Current();
    // A show request at a line that is no stop line leaves the run-to pending.
    if (!at || !unit_.StopLines.contains(at)) return;
    // The run-to ends at the first stop line; only the stop line it set itself goes.
    runTo_ = false;
    if (runToAdded_) {
        unit_.StopLines.remove(runToAdded_);
        runToAdded_->backColor = runToAdded_ == at ? kRgbYellow : kRgbWhite;
        runToAdded_ = nullptr;
    }
}

// Runs to the line after the selected one, so a routine called in between is passed without
// stepping through it, unless a stop line halts the run there. With no following line it becomes a
// single step.
void ProgrammerDebugger::StepOver(const QString& title) {
    if (!selected_) return;
    ProgramNode* line = LineOf(selected_);
    if (!line || !ProgramTree::Next(line)) {
        StepInto();
        return;
    }
    // RunToSelectedLine works from selected_, so the selection has to move first.
    selected_ = ProgramTree::Next(line);
    RunToSelectedLine(title);
}

void ProgrammerDebugger::ExecuteImmediateInstruction() {
    if (gLoggerRunning) return;
    const QString title = Translate(QStringLiteral("Immediate Instruction"));
    const QString prompt =
        Translate(QStringLiteral("Immediate instructions can be sent from the programmer simulator "
                                 "one at a time")) +
        kCrLf + Translate(QStringLiteral("Enter the ASCII format for the instruction, eg O23 for OL 23"));
    const QString text = InputBox(prompt, title, lastImmediate_);
    if (text.isEmpty()) return;
    bool error = false;
    // Called for its error flag alone; the text must both decode and be allowed as an immediate
    // instruction.
    DecodeInstruction(text, &error);
    if (error || !IsImmediateInstruction(text)) {
        MsgBox(Translate(QStringLiteral("Problem decoding")) + QLatin1Char(' ') + text, MsgButtons::OK,
               MsgIcon::Exclamation, title);
        return;
    }
    unit_.ExecuteInstruction(text);
    // Only an accepted text is remembered, so a rejected one is not offered at the next prompt.
    lastImmediate_ = text;
}

void ProgrammerDebugger::CodeCell(const QString& title) {
    if (gLoggerRunning) return;
    const int v =
        InputNumericValue(title, 0, 64, unit_.Code(), Translate(QStringLiteral("Change Code Cell value")));
    // The prompt is given the range 0 to 64, yet 0 changes nothing: the code cell takes 1 to 64
    // only.
    if (v < 1 || v > 64) return;
    unit_.LetCode(v);
    EnableControls();
}

QString ProgrammerDebugger::HistoricToolTip(int n) const {
    const QString cell = Translate(QStringLiteral("Cell"));
    if (n == 0) return cell + QStringLiteral(" 00 = ") + Translate(QStringLiteral("Latest lecture"));
    if (n == 65)
        return cell + QLatin1Char(' ') + Two(n) + QStringLiteral(" = ") +
               Translate(QStringLiteral("Waste basket cell"));
    const auto& rows = unit_.Menus().historic;
    // Cells 0 and 65 have fixed texts above. A used cell takes the description that begins with
    // its number, so cell 7 matches "07 = text". A caption without a leading number converts to 0,
    // which cannot match here because n is above 0.
    if (n > 0 && n < static_cast<int>(rows.size()) && rows[static_cast<std::size_t>(n)].used) {
        for (const QString& item : unit_.Menus().items[DescriptionMenus::Cells])
            if (item.left(2).toInt() == n) return cell + QLatin1Char(' ') + item;
    }
    return cell + QLatin1Char(' ') + QString::number(n) + QStringLiteral(" = ") +
           Translate(QStringLiteral("Not used Cell"));
}

void ProgrammerDebugger::EditHistoricCell(int n) {
    if (gLoggerRunning) return;
    const auto& cells = unit_.Historic();
    if (n < 0 || n >= static_cast<int>(cells.size())) return;
    const int v = InputNumericValue(Translate(QStringLiteral("Historic Register Cell")) + QLatin1Char(' ') +
                                        QString::number(n),
                                    0, 64, cells[static_cast<std::size_t>(n)], HistoricToolTip(n));
    // Zero is a valid content here, unlike in CodeCell; only a negative result leaves the cell
    // alone.
    if (v < 0) return;
    unit_.SetHistoric(n, v);
}

QString ProgrammerDebugger::RefreshRealUnitInstructions(const QString& caption) {
    const QString title = QStringLiteral("Refresh a Robot without interrupting Logging");
    const QString steps =
        QStringList{
            QStringLiteral("You need to perform the following operations:"),
            QString(),
            QStringLiteral("1. Click the EDIT button, the robot will go in Edit Mode after reaching JMP."),
            QStringLiteral(
                "2. Close the serial port temporarily by using the menu under menu Ports in the main "
                "Window."),
            QStringLiteral("3. Transfer the appropriate routines to the Programming Unit by using PX 7000."),
            QStringLiteral("4. Reopen the serial port by clicking the same menu."),
            QStringLiteral("5. Start the Robot.")}
            .join(kCrLf);
    // The title doubles as the file name, so it must not contain characters that a file name
    // forbids.
    const QString path = InstallationPath() + QLatin1Char('/') + title + QStringLiteral(".txt");
    // Written before the question, which tells the user that the file is saved and offers to open
    // it.
    WriteTextFile(path, title + kCrLf + kCrLf + QStringLiteral("(not translated)") + kCrLf + steps + kCrLf);
    const QString question = caption + kCrLf + kCrLf + steps + kCrLf + kCrLf +
                             QStringLiteral("These instructions are saved as:") + kCrLf + path +
                             QLatin1Char('.') + kCrLf + QStringLiteral("Open now?");
    if (MsgBox(question, MsgButtons::YesNo, MsgIcon::Question, title) == MsgResult::Yes)
        DesktopOpen(QStringLiteral("open"), path, QString(), InstallationPath());
    return path;
}

// With the Logger running the user gets written steps instead of a reload. Otherwise the reload
// happens only in a simulation with the hook filled; in other cases the call does nothing.
void ProgrammerDebugger::RefreshProgram(const QString& caption) {
    if (gLoggerRunning) {
        RefreshRealUnitInstructions(caption);
        return;
    }
    if (gSimulation && gProgrammerWindowHooks().refreshProgram)
        gProgrammerWindowHooks().refreshProgram(unit_);
}

// True means that both commands were written to an open port, not that the unit has answered.
bool ProgrammerDebugger::SynchronizeWithPU() {
    clsProgrammer* client = unit_.Client();
    SerialPort* port = client ? gPortHost().PortOfUnit(*client) : nullptr;
    if (!port || !port->IsOpen()) return false;
    port->Write(QByteArrayView("\x01I\r"));
    if (clsRobot* robot = unit_.Robot()) robot->SetBackcolor(1);
    // The literal is split because B is a hex digit: written as one piece, "\x1bB" would be read
    // as a single, longer escape.
    port->Write(QByteArrayView("\x1b"
                               "B\r"));
    return true;
}

bool ProgrammerDebugger::ToggleWatch(DescriptionMenus::Menu menu, const QString& caption, bool ticked) {
    QSet<QString>* watches = menu == DescriptionMenus::Cells   ? &unit_.WatchCells
                             : menu == DescriptionMenus::Flags ? &unit_.WatchFlags
                                                               : nullptr;
    if (!watches) return false;
    // The conversion drops a leading zero, so "07 = text" gives the key "K7".
    const QString key = QStringLiteral("K") + QString::number(caption.left(2).toInt());
    watches->remove(key);
    if (ticked) watches->insert(key);
    return ticked;
}

ProgramNode* ProgrammerDebugger::NodeOfIndex(int index) const {
    return unit_.Nodes().AtIndex(index);
}

int ProgrammerDebugger::IndexOfNode(const ProgramNode* node) const {
    return unit_.Nodes().IndexOf(node);
}

QStringList ProgrammerDebugger::CallStackItems(const QString& keys, std::vector<ProgramNode*>* nodes) const {
    QStringList items;
    // Takes whole groups of five digits: "0001200045" gives nodes 12 and 45, and a shorter rest is
    // ignored. The first index without a node ends the list. Items and nodes grow together, so
    // equal positions belong to the same entry.
    for (qsizetype at = 0; keys.size() - at > 4; at += 5) {
        ProgramNode* node = NodeOfIndex(keys.mid(at, 5).toInt());
        if (!node) break;
        ProgramNode* routine = ProgramTree::RoutineOf(node);
        const QString name = routine ? routine->text.section(QLatin1Char(';'), 0, 0).trimmed() : QString();
        QString text = node->text;
        text.replace(QLatin1Char(';'), QStringLiteral("   "));
        items << name + QStringLiteral(" : ") + text;
        if (nodes) nodes->push_back(node);
    }
    return items;
}

int ProgrammerDebugger::BackColorOf(const ProgramNode* node) const {
    // The cast serves the lookup only, since the set holds non-const pointers; the node is not
    // changed.
    return unit_.StopLines.contains(const_cast<ProgramNode*>(node)) ? kRgbRed : node->backColor;
}

} // namespace orbel
