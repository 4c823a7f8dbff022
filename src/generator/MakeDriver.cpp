#include "generator/MakeDriver.h"

#include "editors/Connections.h"
#include "generator/AccessoryLines.h"
#include "generator/BasketCodePrograms.h"
#include "generator/CoordinateCreation.h"
#include "generator/MainRoutine.h"
#include "generator/ProgramCheck.h"
#include "generator/ProgramFile.h"
#include "generator/ProgramMenu.h"
#include "generator/ProgramSections.h"
#include "generator/ProgramText.h"
#include "generator/ProgrammerVersions.h"
#include "generator/ProgrammingToolLink.h"
#include "generator/ResourceNaming.h"
#include "generator/RobotTravel.h"
#include "generator/SequenceAnalysis.h"
#include "generator/StartupPrograms.h"
#include "generator/ValidationLog.h"
#include "model/files/ProjectTextFile.h"
#include "model/files/Revisions.h"
#include "model/installation/GeneratorOptions.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBasketCodeReader.h"
#include "model/objects/clsCoordinate.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "model/queries/MakeQueries.h"
#include "model/wiring/DefaultWiring.h"
#include "model/wiring/PendingConnections.h"
#include "platform/DesktopOpen.h"
#include "platform/LineBreak.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace orbel {

namespace {

QString Title() {
    return Translate(QStringLiteral("Automatic Program"));
}

// Questions and warnings appear in a delivered run outside validation only.
bool WarningsShown() {
    return !IsSourceRun() && !gValidationRunning;
}

void ShowSource(const QString& text) {
    if (gMakeHost().showSource) gMakeHost().showSource(text);
}

void Busy(bool on) {
    if (gMakeHost().busy) gMakeHost().busy(on);
}

// Runs a call on the programming tool; a failing call counts as a dead link.
template <class F> bool TryTool(F call) {
    if (!gProgrammingTool) return false;
    try {
        call();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

QString FailedMakeText() {
    return Translate(QStringLiteral("The project could not be created.")) + kCrLf +
           Translate(QStringLiteral("Check all the master baskets for correct sequence syntax.")) + kCrLf +
           Translate(QStringLiteral("Check connections for Inputs and Outputs")) + kCrLf +
           Translate(QStringLiteral("or Make Default Connections before trying to create the Project.")) + kCrLf +
           Translate(QStringLiteral("Add more robots if the number of coordinates exceeds 63!"));
}

QString LeftOutMasterBasketsText() {
    QStringList lines;
    for (clsMasterBasket* mb : GetAllMasterBaskets())
        if (!mb->NotationFault.isEmpty())
            lines << mb->Codes() + QStringLiteral(": ") + TranslateSeq(mb->Sequence(), true) +
                         QStringLiteral(" - ") + mb->NotationFault.simplified();
    if (lines.isEmpty()) return {};
    // One look-up a statement: a source run adds a phrase it does not know to the database.
    const QString head = Translate(QStringLiteral("These master baskets take no part in the program:"));
    const QString tail =
        Translate(QStringLiteral("A basket of their codes stops the line as an undefined basket code."));
    return head + kCrLf + lines.join(kCrLf) + kCrLf + kCrLf + tail;
}

namespace {

// The codes a loading's optical reader cannot tell. Its sensors carry the code in binary, so
// n sensors read 1 to 2^n - 1; a higher code reaches the unit as its lowest n bits, as the
// undefined code 0 or as another treatment's code.
QString UnreadableCodesText() {
    QList<int> codes;
    GetDefinedCodesString(&codes);
    QStringList lines;
    for (clsPosition* p : gLinePositions.Objects()) {
        if (!p->Loading) continue;
        const ModelObject* reader = FindNodeOfClass(p, clsBasketCodeReader::kClassName);
        if (!reader) continue;
        const int sensors = clsBasketCodeReader::SensorsOfType(reader->Typ());
        const int highest = (1 << sensors) - 1;
        QList<int> unreadable;
        for (int code : codes)
            if (code > highest) unreadable << code;
        if (unreadable.isEmpty()) continue;
        QStringList numbers;
        for (int code : unreadable)
            numbers << TwoDigits(code);
        lines << reader->Text() + QStringLiteral(" (") + p->Text() + QStringLiteral("): ") +
                     Translate(QStringLiteral("its sensors read the codes up to")) + QLatin1Char(' ') +
                     TwoDigits(highest) + QStringLiteral("; ") +
                     Translate(QStringLiteral("codes it cannot read:")) + QLatin1Char(' ') +
                     numbers.join(QStringLiteral(", "));
    }
    if (lines.isEmpty()) return {};
    const QString tail = Translate(
        QStringLiteral("A basket of such a code is read as another code. Give the reader more sensors or the "
                       "master baskets lower codes."));
    return lines.join(kCrLf) + kCrLf + kCrLf + tail;
}

// The make's last word: the master baskets it left out and the codes a reader cannot tell,
// in the validation log during a validation run.
void TellLeftOutMasterBaskets(const QString& leftOut) {
    if (leftOut.isEmpty()) return;
    if (gValidationRunning)
        WriteValidationLog(Title() + kCrLf + leftOut);
    else
        MsgBox(leftOut, MsgButtons::OK, MsgIcon::Exclamation, Title());
}

// The sequence without robot liftout brackets, robot separators and no-deposit marks, with
// every FIFO or multiple group removed.
QString ForwardOrderText(const QString& sequence) {
    QString s;
    int depth = 0;
    for (QChar c : sequence) {
        if (c == QLatin1Char('(')) {
            ++depth;
            continue;
        }
        if (c == QLatin1Char(')')) {
            if (depth > 0) --depth;
            continue;
        }
        if (depth > 0) continue;
        if (c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('-') || c == QLatin1Char('*')) continue;
        s += c;
    }
    return s;
}

// Step 5 of the command: the particular positions (only from programmer version 11.04).
bool AskParticularPositions(const std::vector<clsMasterBasket*>& baskets) {
    if (!gVer1104) {
        gParticularPositions.clear();
        return true;
    }
    bool range = false;
    if (baskets.size() == 1) {
        const QString codes = baskets.front()->Codes();
        range = codes.size() >= 4 && codes.right(2) > codes.left(2);
    }
    if (baskets.size() < 2 && !range) return true;
    const QString title = Translate(QStringLiteral("Particular basket positions"));
    const QString head = Translate(QStringLiteral("New for Programmer Version 11.04"));
    QString prompt =
        head + kCrLf + QString(head.size(), QLatin1Char('*')) + kCrLf +
        Translate(QStringLiteral("Define basket position where conditions vary depending on the basket code.")) + kCrLf +
        Translate(QStringLiteral("Procedures will do Exec using the Case instruction to set Timers or activate accessories."));
    if (gParticularPositions.isEmpty())
        for (clsPosition* p : gLinePositions.Objects())
            if (p->IndividualTimes()) gParticularPositions += p->ID;
    const QString proposal = TranslateSeq(gParticularPositions, true);
    if (!proposal.isEmpty()) prompt += kCrLf + kCrLf + Translate(QStringLiteral("Spacebar character to clear"));
    if (!gValidationRunning) {
        const QString answer = InputBox(prompt, title, proposal);
        if (!answer.isEmpty()) {
            const QString typed = answer.trimmed();
            QString stored;
            for (QChar c : typed) {
                const QChar s = gPositionIdDictionaries.Stored(c);
                if (!s.isNull()) stored += s;
            }
            gParticularPositions.clear();
            for (clsPosition* p : gLinePositions.Objects())
                if (!p->ID.isEmpty() && stored.contains(p->ID)) gParticularPositions += p->ID;
        }
    }
    if (gParticularPositions.isEmpty() || gValidationRunning) return true;
    QString text = Translate(QStringLiteral("The following basket positions were identified as particular:")) +
                   QLatin1Char(' ') + TranslateSeq(gParticularPositions, true);
    for (QChar id : gParticularPositions) {
        clsPosition* p = gLinePositions.Item(QString(id));
        text += kCrLf + TranslateSeq(QString(id), true) + QStringLiteral(" = ") + (p ? p->Text() : QString());
    }
    return MsgBox(text, MsgButtons::OKCancel, MsgIcon::Information, title) != MsgResult::Cancel;
}

// Step 8 of the command: a file that is only read-only is refused.
bool FileIsLocked(const QString& path) {
    return QFileInfo::exists(path) && !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

// The per-robot phases, in their fixed order.
void AnalyseRobotSequences() {
    CollectCodeMasterBaskets();
    CollectRevisitedPositions();
    CollectUniqueRobotSequences();
    // Working out each treatment's groups marks the positions of that treatment's groups, the
    // last treatment's over the others': the line's loadings and unloadings are marked again
    // from all the treatments together, whatever their order.
    MarkLoadingUnloading();
    for (clsMasterBasket* rep : gUniqueRobotSequences.Objects())
        MakeMovements(rep);
    ReserveMovementProcedures();
    CollectMovementCodes(gRobotMovements);
}

// Runs one phase, timing it when the times are asked for.
template <class F> void Phase(const char* name, F phase) {
    if (!gMakePhaseTimes) {
        phase();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    phase();
    (*gMakePhaseTimes)[QString::fromLatin1(name)] += static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void MakeRobot() {
    Phase("01 InitializePrgItems", InitializePrgItems);
    Phase("02 CopyCoordinateDescriptions", CopyCoordinateDescriptions);
    Phase("03 AllocateFlags", AllocateFlags);
    Phase("04 AllocateTimeCells", AllocateTimeCells);
    Phase("05 NameOutputs", NameOutputs);
    Phase("06 NameInputs", NameInputs);
    Phase("07 CheckDoors", CheckDoors);
    Phase("07 CheckPlaceToWait", CheckPlaceToWait);
    Phase("08 sequence analysis", AnalyseRobotSequences);
    Phase("09 MakeBasketCodePrograms", MakeBasketCodePrograms);
    Phase("10 MakeStartupProgram", MakeStartupProgram);
    Phase("11 MakeMainRoutine", MakeMainRoutine);
    Phase("12 MakeMovementDescriptions", MakeMovementDescriptions);
    Phase("13 MakeIOModuleProgram", MakeIOModuleProgram);
    Phase("14 MakeCoordinatesProgram", MakeCoordinatesProgram);
    Phase("15 AssembleRobotProgram", AssembleRobotProgram);
    Phase("16 CopyItemDescriptions", CopyItemDescriptions);
    Phase("17 CheckInstructionCharacters", CheckInstructionCharacters);
}

// What the robots' making told: its boxes with their answers and its validation log entries.
// Made again, the robots tell only what the first making did not, and a question asked again
// gets the answer it got then.
class ToldOnce : public Prompter {
public:
    ToldOnce() : shown_(gPrompter()) {
        SetPrompter(this);
        gValidationLogRepeats = [this](const QString& text) { return Logged(text); };
    }
    ~ToldOnce() override {
        gValidationLogRepeats = nullptr;
        SetPrompter(&shown_);
    }
    ToldOnce(const ToldOnce&) = delete;
    ToldOnce& operator=(const ToldOnce&) = delete;

    // From now on what was told is told no more.
    void Repeat() { repeating_ = true; }

    MsgResult Message(const MessageRequest& request) override {
        const QString told = request.title + QLatin1Char('\x1b') + request.text + QLatin1Char('\x1b') +
                             QString::number(static_cast<int>(request.buttons)) + QLatin1Char('\x1b') +
                             QString::number(static_cast<int>(request.icon));
        if (repeating_) {
            const auto before = std::find_if(boxes_.begin(), boxes_.end(),
                                             [&told](const auto& box) { return box.first == told; });
            if (before != boxes_.end()) {
                const MsgResult answer = before->second;
                boxes_.erase(before);
                return answer;
            }
            return shown_.Message(request);
        }
        const MsgResult answer = shown_.Message(request);
        boxes_.emplace_back(told, answer);
        return answer;
    }
    std::optional<QString> Input(const InputRequest& request) override { return shown_.Input(request); }
    QString FileDialog(const FileDialogRequest& request) override { return shown_.FileDialog(request); }
    void ShowModal(ScriptableWindow& window) override { shown_.ShowModal(window); }
    void BeginWait(const QString& text) override { shown_.BeginWait(text); }
    void EndWait() override { shown_.EndWait(); }

private:
    // True when the entry is not to be written again.
    bool Logged(const QString& text) {
        if (!repeating_) {
            logged_ << text;
            return false;
        }
        return logged_.removeOne(text);
    }

    Prompter& shown_;
    bool repeating_ = false;
    std::vector<std::pair<QString, MsgResult>> boxes_;
    QStringList logged_;
};

// Every robot made in turn.
void MakeRobots() {
    int number = 0;
    for (clsRobot* robot : gRobots.Objects()) {
        gMakeRobot = robot;
        gMakeRobotNumber = ++number;
        ShowSource(robot->Text());
        MakeRobot();
    }
}

// A robot that left a message the logger follows at 00 has run out of messages: the robots are
// made again, such a robot numbering those messages first (its display messages, whose 00 only
// clears the unit's display, take what is left). Any other robot is made as the first time.
void MakeRobotsNumberingLoggerMessagesFirst() {
    MarkMakeNotes();
    ToldOnce told;
    MakeRobots();
    for (const auto& [robot, messages] : gLoggerMessages)
        if (messages.leftAt00) gLoggerMessagesFirst[robot] = messages.asked;
    if (gLoggerMessagesFirst.empty()) return;
    struct FirstEnd {
        ~FirstEnd() { gLoggerMessagesFirst.clear(); }
    } firstEnd;
    BackToMarkedMakeNotes();
    told.Repeat();
    if (!InitializeMake()) return;
    MakeRobots();
}

} // namespace

MakeHost& gMakeHost() {
    static MakeHost host;
    return host;
}

QString MakeMenuCaption(const QString& id) {
    if (gMakeHost().menuCaption) return gMakeHost().menuCaption(id);
    return MenuTag(id);
}

bool MakeMenuChecked(const QString& id) {
    return gMakeHost().menuChecked && gMakeHost().menuChecked(id);
}

QString ProgramFileOfProject(const QString& projectPath) {
    if (projectPath.isEmpty()) return {};
    const QFileInfo info(projectPath);
    return QDir(info.absolutePath()).filePath(BaseNameWithoutRevision(projectPath) + QStringLiteral(".qve"));
}

QString mnuAutomaticProgram_Click() {
    struct SplashCloser {
        ~SplashCloser() {
            if (gMakeHost().closeSplash) gMakeHost().closeSplash();
        }
    } splashCloser;
    if (!gInstallation) return {};
    // The checks' messages, the questions and the make read names without the shown IDs.
    const PositionIdsOff idsOff;
    ResetFiredRefusalRules();
    // 1. The model's checks, each with its own message.
    if (!CheckRobotTypesDefined()) return {};
    if (!CheckGripsDefined()) return {};
    if (!CheckAllSequences()) return {};
    if (!CheckLoadingsAndUnloadingsMatch()) return {};
    if (!CheckTreatmentsLeaveTheLoading()) return {};
    // Named at the end, whatever the make's outcome: a code left out must not pass unseen.
    QString leftOut = LeftOutMasterBasketsText();
    if (const QString unreadable = UnreadableCodesText(); !unreadable.isEmpty())
        leftOut += (leftOut.isEmpty() ? QString() : kCrLf + kCrLf) + unreadable;
    // 2. Nothing wired yet: the default connections first.
    if (ListIOConnections() == 0) {
        const int made = gMakeHost().makeDefaultConnections
                             ? gMakeHost().makeDefaultConnections()
                             : IOSConnections(true, false, MakeMenuCaption(QStringLiteral("mnuIOSConnections")));
        if (made != -1) return {};
    }
    // 3. Objects added, removed or changed in kind since the connections were made or the
    // project loaded or saved. Other unsaved changes (a robot's model, a name, the default
    // connections just made) leave no connection pending.
    if (!IsSourceRun() && !gValidationRunning && ConnectionsPending()) {
        const QString text =
            Translate(QStringLiteral("Items have been added or removed.")) + kCrLf +
            Translate(QStringLiteral("Press 'OK' to continue Make Project with connections as they are.")) + kCrLf +
            Translate(QStringLiteral("Press 'Cancel' to modify connections before starting Make Project.")) + kCrLf +
            kCrLf + Translate(QStringLiteral("Save the Installation to avoid this message"));
        if (MsgBox(text, MsgButtons::OKCancel, MsgIcon::Information,
                   Translate(QStringLiteral("IOs Connections Pending"))) == MsgResult::Cancel)
            return {};
    }
    // 4. Nothing to make.
    const std::vector<clsMasterBasket*> baskets = GetAllMasterBaskets();
    if (baskets.empty()) return {};
    // 5. Particular positions.
    if (!AskParticularPositions(baskets)) return {};
    // 6. The program file beside the project.
    if (gProjectFile.isEmpty()) return {};
    const QString proposed = ProgramFileOfProject(gProjectFile);
    QString path;
    // 7. The file.
    if (gValidationRunning) {
        const QString modified = QDir(QFileInfo(gProjectFile).absolutePath())
                                     .filePath(BaseNameWithoutRevision(gProjectFile) + QStringLiteral("_Modif.qve"));
        if (QFileInfo::exists(modified)) {
            WriteValidationLog(QStringLiteral("Using modified file for Simulation: ") + modified);
            return {};
        }
        path = proposed;
    } else {
        FileDialogRequest request;
        request.mode = FileDialogMode::Save;
        request.filter = QStringLiteral("*.qve|*.qve");
        request.initialDir = QFileInfo(proposed).absolutePath();
        request.fileName = QFileInfo(proposed).fileName();
        request.defaultExt = QStringLiteral("qve");
        request.overwritePrompt = false;
        request.title = Translate(QStringLiteral("Save Automatic Program for")) + QLatin1Char(' ') +
                        QFileInfo(gProjectFile).fileName();
        path = gPrompter().FileDialog(request);
        if (path.isEmpty()) return {};
    }
    // 8. A locked file.
    if (FileIsLocked(path)) {
        MsgBox(Translate(QStringLiteral("The file is locked and modifications cannot be saved.")) + kCrLf + path +
                   kCrLf + kCrLf + Translate(QStringLiteral("The project could not be created.")).toUpper(),
               MsgButtons::OK, MsgIcon::Exclamation, Title());
        return {};
    }
    // 9. The minimum residence time.
    if (gDefaultResidenceTime.isValid() ? QTime(0, 0).secsTo(gDefaultResidenceTime) == 0 : true) {
        if (gValidationRunning)
            gDefaultResidenceTime = QTime(0, 3, 0);
        else if (gMakeHost().askMinimumResidenceTime)
            gMakeHost().askMinimumResidenceTime();
    }
    // 10. Lids of hot-air positions.
    if (!GetHotAirLids().empty()) {
        if (gValidationRunning) {
            ++gValidationMakeRuns;
            gCloseLids = gValidationMakeRuns % 2 == 1;
        } else {
            const MsgResult r = MsgBox(
                Translate(QStringLiteral(
                    "Leave lids open after taking out basket and next movement is into the opened position?")),
                MsgButtons::YesNoCancel, MsgIcon::Question, Title(), gCloseLids ? 1 : 2);
            if (r == MsgResult::Cancel) return {};
            gCloseLids = r == MsgResult::Yes;
        }
        NotifyGeneratorOptionsChanged();
    }
    // 11. The confirmation of the settings.
    // Cancel is the window's default button: Return aborts, and the user learns that nothing
    // was made rather than finding no file.
    if (!gValidationRunning && gMakeHost().confirmCancelled && gMakeHost().confirmCancelled()) {
        MsgBox(Translate(QStringLiteral("The settings were not confirmed: no program was written.")), MsgButtons::OK,
               MsgIcon::Information, Title());
        return {};
    }
    // 12. The make.
    int tries = gValidationRunning ? 2 : 1;
    while (tries-- > 0) {
        if (MakeAutomaticProgram(path) != 0) {
            if (gMakeHost().reloadCoordinatesWindow) gMakeHost().reloadCoordinatesWindow();
            // Unattended runs hand nothing to the desktop: nobody is there to close it.
            if (!gValidationRunning) StartProgrammingTool(path);
            if (gInstallation) gInstallation->Defined = true;
            TellLeftOutMasterBaskets(leftOut);
            return path;
        }
        if (!gValidationRunning) {
            QString text = FailedMakeText();
            if (!leftOut.isEmpty()) text += kCrLf + kCrLf + leftOut;
            MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation, Title());
        }
    }
    if (gValidationRunning) TellLeftOutMasterBaskets(leftOut);
    return {};
}

int MakeAutomaticProgram(const QString& path) {
    // The program file and the make's messages name positions and accessories: without the
    // IDs the tree shows, which come back when the make is done.
    const PositionIdsOff idsOff;
    Phase("00 checks", [] {
        CheckBackwardMovements();
        CheckMultipleVisits();
    });
    if (CheckProgrammingToolFile() != -1) return 0;
    ResetMakeNotes();
    bool initialized = false;
    Phase("00 InitializeMake", [&initialized] { initialized = InitializeMake(); });
    if (!initialized) return 0;
    gCoordinatesCancelled = false;
    Phase("00 coordinates", [] { AskCreateCoordinates(false); });
    if (gCoordinatesCancelled) return 0;
    Phase("00 RecreateCellAssociations", RecreateCellAssociations);
    // A position kept without its cell would wait on timer 00, which no unit has.
    if (!CheckPositionCells()) return 0;
    Busy(true);
    struct BusyEnd {
        ~BusyEnd() { Busy(false); }
    } busyEnd;
    MakeRobotsNumberingLoggerMessagesFirst();
    ShowSource(TranslateMake(QStringLiteral("Finishing")) + QStringLiteral("..."));
    ShowSource(QString());
    if (gTakeSnapshot) SnapshotSections();
    int written = 0;
    Phase("18 WriteAutomaticProgram", [&written, &path] { written = WriteAutomaticProgram(path); });
    return written;
}

bool InitializeMake() {
    if (!gInstallation || gNodes().Count() == 0) return true;
    if (gRobotsWidth == 2) {
        const QString title = Translate(QStringLiteral("More than two position widths is not supported"));
        const QString text =
            Translate(QStringLiteral(
                "Stop Lights will be created as if the trolley width does not exceed two position widths.")) +
            kCrLf + Translate(QStringLiteral("Do you want do continue?"));
        if (gValidationRunning)
            WriteValidationLog(title + kCrLf + text);
        else if (MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes)
            return false;
        SetRobotsWidth(1);
    }
    ResetMakeCounters();
    ReadReplacementCharacters();
    // The take and the put of a liftout both look at the present tree: one added or retyped
    // since the robots were last numbered counts too.
    CollectExternalLiftouts();
    gMakeLiftouts.clear();
    for (clsAccessory* a : gExternalLiftouts.Objects())
        gMakeLiftouts.emplace_back(a);
    for (clsRobot* robot : gRobots.Objects()) {
        clsProgrammer* unit = robot->Programmer();
        if (!unit) continue;
        unit->InitializeDescriptions();
        if (gKeepNumbering) {
            auto snapshot = gSectionSnapshots.find(robot->id);
            if (snapshot != gSectionSnapshots.end()) unit->SetPrgItems(snapshot->second);
        }
    }
    DimensionRobotPrograms(static_cast<int>(gRobots.Objects().size()));
    InitializeNamingTables();
    ResetMovementRun();
    ResetBasketAuthorization();
    return true;
}

bool HasBackwardMovement(const QString& sequence) {
    const QString s = ForwardOrderText(sequence);
    for (qsizetype i = 1; i < s.size(); ++i)
        if (s.at(i).unicode() < s.at(i - 1).unicode()) return true;
    return false;
}

bool CheckBackwardMovements(const clsMasterBasket* masterBasket) {
    QStringList found;
    for (clsMasterBasket* mb : GetAllMasterBaskets()) {
        if (masterBasket && mb != masterBasket) continue;
        if (HasBackwardMovement(mb->Sequence()) && !found.contains(mb->Sequence())) found << mb->Sequence();
    }
    if (found.isEmpty()) return false;
    if (WarningsShown()) {
        QString text = Translate(QStringLiteral("The following sequences contain backwards movements:"));
        for (const QString& s : found)
            text += kCrLf + TranslateSeq(s, true);
        text += kCrLf + kCrLf + Translate(QStringLiteral("The program cannot be guaranteed to work")) + kCrLf +
                Translate(QStringLiteral("Combinations such as '23' and '32' can block the machine.")) + kCrLf +
                Translate(QStringLiteral("Backward movements can lower the productivity in the machine."));
        MsgBox(text, MsgButtons::OK, MsgIcon::Critical, Title());
    }
    return true;
}

bool CheckMultipleVisits() {
    QStringList lines;
    for (clsMasterBasket* mb : GetAllMasterBaskets()) {
        QString s = mb->Sequence();
        for (QChar c : QStringLiteral("[]()-*"))
            s.remove(c);
        QStringList ids;
        for (QChar id : gASSP)
            if (s.count(id) >= 3) ids << TranslateSeq(QString(id), true);
        if (ids.isEmpty()) continue;
        lines << TranslateSeq(mb->Sequence(), true) + QStringLiteral(" (") + Translate(QStringLiteral("Positions")) +
                     QLatin1Char(' ') + ids.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    if (lines.isEmpty()) return false;
    if (WarningsShown())
        MsgBox(Translate(QStringLiteral("The following sequences contain more than two visits to the same position:")) +
                   kCrLf + lines.join(kCrLf) + kCrLf + kCrLf +
                   Translate(QStringLiteral("The program cannot be guaranteed to work")),
               MsgButtons::OK, MsgIcon::Critical, Title());
    return true;
}

int CheckProgrammingToolFile() {
    int nodes = 0;
    if (!TryTool([&nodes] { nodes = gProgrammingTool->OpenNodeCount(); })) {
        // A tool that cannot be reached has no file open: the make goes on without it.
        if (!LinkProgrammingTool()) return -1;
        if (!TryTool([&nodes] { nodes = gProgrammingTool->OpenNodeCount(); })) return -1;
    }
    if (nodes <= 0) {
        TryTool([] { gProgrammingTool->SetWindowState(1); });
        return -1;
    }
    bool afterClose = false;
    for (int round = 0; round < 100; ++round) {
        bool dirty = false;
        QString toolPath;
        const bool ok = TryTool([&] {
            nodes = gProgrammingTool->OpenNodeCount();
            if (nodes <= 0) return;
            if (gValidationRunning) {
                gProgrammingTool->EndApplication();
                afterClose = true;
                nodes = 0;
                return;
            }
            dirty = gProgrammingTool->FileDirty();
            if (!dirty) {
                gProgrammingTool->CloseFile();
                afterClose = true;
            } else {
                toolPath = gProgrammingTool->GetPath();
            }
        });
        if (!ok) {
            if (afterClose) return -1;
            if (!LinkProgrammingTool()) return -1;
            continue;
        }
        if (nodes <= 0) {
            if (gValidationRunning) {
                ResetProgrammingToolLink();
                LinkProgrammingTool();
            }
            TryTool([] { gProgrammingTool->SetWindowState(1); });
            return -1;
        }
        if (!dirty) continue;
        if (MsgBox(Translate(QStringLiteral("Please close the opened file in PX 7000")) + kCrLf + toolPath,
                   MsgButtons::OKCancel, MsgIcon::Exclamation, Title()) == MsgResult::Cancel)
            return 0;
    }
    return 0;
}

void AskCreateCoordinates(bool force) {
    if (!force) {
        clsRobot* first = gRobots.Objects().empty() ? nullptr : gRobots.Objects().front();
        int found = 63;
        for (int i = 1; first && i <= 63; ++i) {
            clsCoordinate* x = first->Coord(0, i);
            clsCoordinate* y = first->Coord(1, i);
            if ((x && x->Position) || (y && y->Position)) {
                found = i;
                break;
            }
        }
        if (found < 63) {
            if (gSpecialFirstMake || gValidationRunning) return;
            const QString text =
                TranslateMake(QStringLiteral("Coordinates have already been defined.")) + kCrLf +
                Translate(QStringLiteral("Recreate coordinates for all robots?")) + kCrLf +
                Translate(QStringLiteral(
                    "Choosing 'No' will respect all existing coordinates, but will create any missing coordinates."));
            const MsgResult r = MsgBox(text, MsgButtons::YesNoCancel, MsgIcon::Question, Title(), 2);
            if (r == MsgResult::Cancel) {
                gCoordinatesCancelled = true;
                return;
            }
            if (r != MsgResult::Yes) return;
        }
    }
    CreateCoordinates();
}

void RecreateCoordinates(bool withoutQuestion) {
    if (!withoutQuestion) {
        const QString text = TranslateMake(QStringLiteral("Coordinates have already been defined.")) + kCrLf +
                             Translate(QStringLiteral("Recreate coordinates for all robots?"));
        if (MsgBox(text, MsgButtons::YesNoCancel, MsgIcon::Question, Title(), 2) != MsgResult::Yes) return;
    }
    if (!InitializeMake()) return;
    AskCreateCoordinates(true);
}

void StartProgrammingTool(const QString& path) {
    const bool linked = LinkProgrammingTool();
    QString file = path;
    if (file.isEmpty()) {
        if (!gProjectFile.isEmpty())
            file = ProgramFileOfProject(gProjectFile);
        else if (gInstallation)
            file = LatestToolFile(InstallationsFolder(), gInstallation->Text());
    }
    if (file.isEmpty() || !QFileInfo::exists(file)) return;
    if (linked && TryTool([&file] {
            gProgrammingTool->SetWindowState(0);
            gProgrammingTool->SetFocus();
            gProgrammingTool->OpenFile(file);
        }))
        return;
    // Without the tool the desktop's application for program files opens it; a desktop that
    // has none leaves the program to show the file itself.
    const int code = DesktopOpen(QStringLiteral("open"), file, QString(), QString());
    if (code > 32) return; // opened
    if (code == ShellCode::NoAssociation && gMakeHost().showProgramFile) {
        gMakeHost().showProgramFile(file);
        return;
    }
    const QString text = Translate(QStringLiteral("The program file could not be opened."));
    MsgBox(text + kCrLf + file, MsgButtons::OK, MsgIcon::Exclamation, Title());
}

} // namespace orbel
