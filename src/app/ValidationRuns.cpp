/*
 * Works through a queue of project files, simulating one after the other and logging how each
 * ends. StartValidation prepares the log and asks for the basket number and the simulation factor;
 * StartNextValidation then takes the first pending path through the hooks in steps. A run never
 * ends on the spot: RequestEnd and ArmStacksEnd switch tmrValidate on, and its handler unloads the
 * simulation and either starts the next test or closes the list. Limits, counters and the running
 * flag are globals, so they are set before the simulation starts.
 */
#include "app/ValidationRuns.h"

#include "emulator/EmulatedUnit.h"
#include "emulator/ValidationTimeOut.h"
#include "generator/ValidationLog.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsRobot.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/Random.h"
#include "shell/DateTimeText.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <exception>

namespace orbel {

namespace {
const QString kBlankLine = QString(20, QLatin1Char(' '));

QString AddFilesText() {
    return Translate(QStringLiteral("Add files to validate by clicking on the corresponding menu item!"));
}

QString BaseNames(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths)
        names << QFileInfo(p).completeBaseName();
    return names.join(kCrLf);
}
} // namespace

ValidationRuns& gValidationRuns() {
    static ValidationRuns runs;
    return runs;
}

ValidationRuns::ValidationRuns() {
    tmrValidate.SetInterval(kEndInterval);
    tmrValidate.SetEnabled(false);
    tmrValidate.SetHandler([this] { tmrValidate_Timer(); });
    tmrLimit.SetInterval(1000);
    tmrLimit.SetEnabled(false);
    tmrLimit.SetHandler([this] {
        // With the ending timer on, the run is already on its way out, so no time-out is logged on
        // top.
        if (!gValidationRunning || tmrValidate.Enabled()) return;
        // With a limit of 2000 the watch acts only once more than 2060 simulated seconds have
        // passed.
        if (EmulatedUnit::ElapsedSimSeconds(gValidationStartTime) <= gValidationTimeLimit + kIdleGrace)
            return;
        tmrLimit.SetEnabled(false);
        LogValidationTimeOut();
        RequestEnd();
    });
}

bool ValidationRuns::Running() const {
    return gValidationRunning != 0;
}

QStringList ValidationRuns::LoadValidationTests(const QString& installationFolder) {
    gNumberOfBasketsOnLoadings = 20;
    pending_.clear();
    gValidationRunning = kFalse;
    folder_ = installationFolder + QStringLiteral("/Validations");
    // Creates the folder when it is missing, so a first use gives an empty list of tests.
    QDir().mkpath(folder_);
    tests_.clear();
    const QStringList files = QDir(folder_).entryList(QDir::Files, QDir::Name);
    for (const QString& name : files) {
        if (QFileInfo(name).suffix().compare(QStringLiteral("qvg"), Qt::CaseInsensitive) != 0) continue;
        // The Logger's own project is never a test.
        if (name.compare(QStringLiteral("logger.qvg"), Qt::CaseInsensitive) == 0) continue;
        tests_ << QDir(folder_).filePath(name);
    }
    return tests_;
}

bool ValidationRuns::AddValidation(const QString& path) {
    // Paths are compared as exact text; a second add keeps the place the path already has in the
    // queue.
    if (pending_.contains(path)) return false;
    pending_ << path;
    return true;
}

void ValidationRuns::ToggleValidation(const QString& path) {
    // removeOne tells whether the path was there, so a single call both tests for it and takes it
    // off.
    if (!pending_.removeOne(path)) AddValidation(path);
    if (steps.refreshMenus) steps.refreshMenus();
}

void ValidationRuns::StartValidation(const QString& title) {
    if (Running()) {
        MsgBox(
            Translate(QStringLiteral(
                "Validation seems to be on. If you are experiencing problems please restart your project.")),
            MsgButtons::OK, MsgIcon::Exclamation, title);
        return;
    }
    if (pending_.isEmpty()) {
        MsgBox(AddFilesText(), MsgButtons::OK, MsgIcon::None, title);
        return;
    }
    // The log lies one level above folder_, in the installation folder, so LoadValidationTests
    // must have set folder_ before.
    const QString log = ValidationLogPathIn(QFileInfo(folder_).path());
    // Set again only after both questions are answered; a cancelled start leaves the path empty.
    gValidationLogPath.clear();
    if (QFile::exists(log) && !QFile::remove(log)) {
        MsgBox(Translate(QStringLiteral("The old log could not be deleted.")), MsgButtons::OK,
               MsgIcon::Critical, QFileInfo(log).fileName());
        return;
    }
    // The basket quick report of the previous run is kept once as "... Previous".
    const QString report = QFileInfo(folder_).path() + QStringLiteral("/Basket Quick Report.txt");
    const QString previous = report + QStringLiteral(" Previous");
    // Without a report an empty one is made, so that the copy below has a source and "Previous"
    // exists after every start that gets this far.
    if (!QFile::exists(report)) {
        QFile f(report);
        (void)f.open(QIODevice::WriteOnly);
    }
    // QFile::copy does not overwrite an existing file, so the older copy has to go first.
    QFile::remove(previous);
    QFile::copy(report, previous);
    QFile::remove(report);

    const std::optional<QString> baskets = InputBoxEx(QStringLiteral("gNumberOfBasketsOnLoadings"), title,
                                                      QString::number(gNumberOfBasketsOnLoadings));
    // Cancel and a blank answer both give the start up; the old log and report have already been
    // cleared away by then.
    if (!baskets || baskets->trimmed().isEmpty()) {
        FollowRunErrorMode();
        return;
    }
    const std::optional<QString> factor =
        InputBoxEx(QStringLiteral("Simulation Factor"), title, QStringLiteral("0.05"));
    if (!factor || factor->trimmed().isEmpty()) {
        FollowRunErrorMode();
        return;
    }
    gNumberOfBasketsOnLoadings = baskets->trimmed().toInt();
    bool ok = false;
    const double f = factor->trimmed().toDouble(&ok);
    if (ok && f > 0) gSimFactor = f;
    // The path has to be in place before the first WriteValidationLog below.
    gValidationLogPath = log;
    failedStarts_ = 0;
    failingPath_.clear();
    WriteValidationLog(QStringLiteral("Start Validation"));
    StartNextValidation();
    // Called after the first start, because the mode follows the running flag that
    // StartNextValidation sets.
    FollowRunErrorMode();
    if (steps.refreshMenus) steps.refreshMenus();
}

void ValidationRuns::AbortValidation(const QString& title) {
    if (!Running()) {
        MsgBox(Translate(QStringLiteral("Validation does not seem to be going on!")), MsgButtons::OK,
               MsgIcon::None, title);
        return;
    }
    if (MsgBox(Translate(QStringLiteral("Are you sure you want to abort ongoing validation?")),
               MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes)
        return;
    WriteValidationLog(QStringLiteral("User aborted Validation"));
    // The list is emptied before the end is requested, so the timer's handler takes its finishing
    // branch instead of starting the next test.
    pending_.clear();
    gTrapErrors = kFalse;
    RequestEnd();
}

void ValidationRuns::SeePending(const QString& title) const {
    MsgBox(pending_.isEmpty() ? AddFilesText() : BaseNames(pending_), MsgButtons::OK, MsgIcon::None, title);
}

void ValidationRuns::RemovePending(const QString& title) {
    if (pending_.isEmpty()) {
        MsgBox(AddFilesText(), MsgButtons::OK, MsgIcon::Information, title);
        return;
    }
    // The names of the waiting tests are themselves the question; any answer but Yes keeps the
    // list.
    if (MsgBox(BaseNames(pending_), MsgButtons::YesNo, MsgIcon::Question, title) != MsgResult::Yes) return;
    pending_.clear();
    gValidationRunning = kFalse;
    // The error mode of the program's start: passed over unless it runs from its sources.
    gTrapErrors = ToVBool(!ProgramFolderIsSource());
    if (steps.refreshMenus) steps.refreshMenus();
}

void ValidationRuns::AddAll(const QString& title) {
    // Replaces the list instead of adding to it, so tests picked before do not appear twice.
    pending_ = tests_;
    if (steps.refreshMenus) steps.refreshMenus();
    if (MsgBox(Translate(QStringLiteral("Start Validation immediately?")), MsgButtons::YesNo,
               MsgIcon::Question, title) == MsgResult::Yes)
        StartValidation(title);
}

// Draws with replacement, so a code can come more than once and count may exceed the size of the
// pool. An empty pool gives an empty list.
QStringList ValidationRuns::DrawBasketCodes(const QList<int>& pool, int count) {
    QStringList codes;
    if (pool.isEmpty()) return codes;
    for (int i = 0; i < count; ++i) {
        // With four codes, r = 0 gives 0.49, rounds to 0 and is raised to 1; r = 0.5 gives 2.49
        // and takes the second; r = 0.99 gives 4.45 and takes the fourth.
        const double r = gRandom().Next();
        // Position r x size + 0.49 to the nearest whole number, a half to the even one; 0 counts as 1.
        int at = static_cast<int>(std::nearbyint(r * static_cast<double>(pool.size()) + 0.49));
        if (at < 1) at = 1;
        if (at > pool.size()) at = static_cast<int>(pool.size());
        codes << QString::number(pool.at(at - 1));
    }
    return codes;
}

void ValidationRuns::RequestEnd() {
    // Clearing the mark makes the end final: ArmStacksEnd(false) then returns without touching the
    // timer.
    stacksArmed_ = false;
    tmrValidate.SetEnabled(true);
}

void ValidationRuns::ArmStacksEnd(bool armed) {
    if (armed) {
        // A timer that is already on keeps its origin. Marking it here would let the stacks cancel
        // an end that something else asked for.
        if (tmrValidate.Enabled()) return;
        stacksArmed_ = true;
        tmrValidate.SetEnabled(true);
        return;
    }
    // An end asked for by the time-out, the basket count or the user is not taken back.
    if (!stacksArmed_) return;
    stacksArmed_ = false;
    tmrValidate.SetEnabled(false);
}

// Ends a run that is under way as well as a start that failed. A failed test stays first in the
// list, so the timer's handler tries it again, until the limit of tries takes it off.
void ValidationRuns::EndRun(const QString& text) {
    WriteValidationLog(text);
    tmrLimit.SetEnabled(false);
    RequestEnd();
    // A run that got going has already left the list, so pending_.first() is then the next test
    // and must not be charged with a failure.
    if (started_ || pending_.isEmpty()) return;
    // A start that keeps failing is given up after a few tries instead of looping for ever.
    if (failingPath_ != pending_.first()) {
        failingPath_ = pending_.first();
        failedStarts_ = 0;
    }
    // With a limit of 5 the first four failures return here and leave the test in place; the fifth
    // goes on and removes it.
    if (++failedStarts_ < kMaxStartTries) return;
    WriteValidationLog(QStringLiteral("Skipped after ") + QString::number(kMaxStartTries) +
                       QStringLiteral(" failed starts: ") + failingPath_);
    pending_.removeFirst();
    failedStarts_ = 0;
    failingPath_.clear();
}

void ValidationRuns::StartNextValidation() {
    // Reset first, so that an EndRun during the steps below counts as a failed start.
    started_ = false;
    // A test that has gone since it was chosen is logged and passed over.
    while (!pending_.isEmpty() && !QFileInfo::exists(pending_.first())) {
        WriteValidationLog(QStringLiteral("Validation file not found: ") + pending_.first());
        pending_.removeFirst();
    }
    if (pending_.isEmpty()) {
        WriteValidationLog(AddFilesText());
        // With the list empty, the timer's handler takes its finishing branch and writes the
        // closing lines.
        RequestEnd();
        return;
    }
    const QString path = pending_.first();
    current_ = path;
    // Set before the steps, so that code they call already sees a run in progress.
    gValidationRunning = kTrue;
    try {
        // A missing open or connect hook counts as success, whereas a missing startSimulation hook
        // counts as a failed start.
        if (steps.open && !steps.open(path)) {
            EndRun(QStringLiteral("Could not open ") + path);
            return;
        }
        WriteValidationLog(kBlankLine);
        WriteValidationLog(QStringLiteral("Opened file ") + QFileInfo(path).fileName() +
                           QStringLiteral(" - ") +
                           (steps.versionCaption ? steps.versionCaption() : QString()));
        if (steps.layOut) steps.layOut();
        const QFileInfo info(path);
        // For "Line1.qvg" this looks for "Line1_Modif.qve" in the same folder; when it is there,
        // the connect step is left out.
        const QString modified = info.dir().filePath(info.completeBaseName() + QStringLiteral("_Modif.qve"));
        if (QFileInfo::exists(modified)) {
            WriteValidationLog(
                QStringLiteral("Do not create automatic connections because modified file was found ") +
                modified);
        } else if (steps.connect && !steps.connect()) {
            EndRun(QStringLiteral("Could not create default connections successfully!"));
            return;
        }
        if (steps.makeProgram) steps.makeProgram();
        // Twenty baskets give 22 + 1 = 23, a margin of about a tenth and one more.
        gMaxValidationBaskets = static_cast<int>(std::lround(1.1 * gNumberOfBasketsOnLoadings)) + 1;
        const int residence =
            gDefaultResidenceTime.isValid() ? gDefaultResidenceTime.msecsSinceStartOfDay() / 1000 : 0;
        // A residence time of 60 seconds, 20 baskets and 4 entries in gASSP give 60 x 24 x 30 +
        // 2000 = 45200. Without a valid residence time the limit is 2000.
        gValidationTimeLimit = static_cast<double>(residence) *
                                   (gNumberOfBasketsOnLoadings + static_cast<int>(gASSP.size())) * 30 +
                               2000;
        gCreatedBaskets = 0;
        gUnloadedBaskets = 0;
        // The limit watch measures from this moment, so the saving and the making of responses
        // below count towards the run's time.
        gValidationStartTime = EmulatedUnit::NowSeconds();
        gBasketsToLoad = gNumberOfBasketsOnLoadings;
        if (steps.save) steps.save();
        if (steps.makeResponses) steps.makeResponses();
        if (!steps.startSimulation || !steps.startSimulation()) {
            EndRun(QStringLiteral("Could not start simulation"));
            return;
        }
        started_ = true;
        // Taken off only now that the simulation runs; before this point a failure has to find the
        // test still first in the list.
        pending_.removeFirst();
        failedStarts_ = 0;
        failingPath_.clear();
        QList<int> pool;
        // Codes are pooled without removing duplicates, so a code held by two master baskets is
        // twice as likely to be drawn.
        for (clsMasterBasket* m : GetAllMasterBaskets())
            pool += m->GetCodesCollection();
        const QString codes = DrawBasketCodes(pool, gNumberOfBasketsOnLoadings).join(QLatin1Char(','));
        if (steps.setStack) steps.setStack(codes);
        WriteValidationLog(QLatin1Char('\t') + (steps.stackCaption ? steps.stackCaption() : QString()));
        WriteValidationLog(QStringLiteral("gBasketsToLoad = ") + QString::number(gBasketsToLoad));
        if (steps.startRobots) steps.startRobots();
        // Switched on last, when the start time and the limit belong to this run.
        tmrLimit.SetEnabled(true);
    } catch (const std::exception& e) {
        // An exception is handled like any other end: before started_ is set it counts as a failed
        // try, after that it just ends the run.
        EndRun(QString::fromLocal8Bit(e.what()) + kCrLf + QStringLiteral("StartNextValidation"));
    }
}

void ValidationRuns::FollowRunErrorMode() {
    // Failures are passed over while a run goes on, so that the list runs unattended; when
    // none goes on they are shown to the developer who started it.
    gTrapErrors = ToVBool(Running());
}

// Only informs and logs; the ending timer is not switched on here. The test in progress is no
// longer in pending_, so two entries mean two tests still to come, and its name has to come from
// current_.
void ValidationRuns::UserClosedSimulation(const QString& title) {
    if (pending_.size() >= 2) {
        MsgBox(Translate(QStringLiteral("Use menu Abort Validation to stop all validation files")), MsgButtons::OK,
               MsgIcon::Information, title);
        if (steps.refreshMenus) steps.refreshMenus();
    }
    WriteValidationLog(QStringLiteral("User aborted validation of ") + QFileInfo(current_).fileName());
}

void ValidationRuns::tmrValidate_Timer() {
    // Switched off first, so one request gives one pass; a new end has to be requested for the
    // next run.
    tmrValidate.SetEnabled(false);
    stacksArmed_ = false;
    tmrLimit.SetEnabled(false);
    if (steps.unloadSimulation) steps.unloadSimulation();
    // The project is closed here only after the last test.
    if (pending_.isEmpty()) {
        if (steps.save) steps.save();
        if (steps.closeProject) steps.closeProject();
    }
    // Cleared between tests too; StartNextValidation sets it again once it has found a file to
    // open.
    gValidationRunning = kFalse;
    if (steps.refreshMenus) steps.refreshMenus();
    WriteValidationLog(QStringLiteral("gUnloadedBaskets = ") + QString::number(gUnloadedBaskets));
    if (!pending_.isEmpty()) {
        StartNextValidation();
        return;
    }
    WriteValidationLog(kBlankLine);
    WriteValidationLog(QStringLiteral("Validation finished"));
    // Copied because the global is cleared before the report can be opened.
    const QString log = gValidationLogPath;
    gValidationLogPath.clear();
    gTrapErrors = kFalse;
    const QString title = Translate(QStringLiteral("Validation Finished"));
    if (MsgBox(title + kCrLf + DateAndTimeText(CurrentDateTime()) + kCrLf +
                   Translate(QStringLiteral("Open report now?")),
               MsgButtons::YesNo, MsgIcon::Question, title) == MsgResult::Yes &&
        steps.openReport)
        steps.openReport(log);
    if (steps.closeWindow) steps.closeWindow();
}

} // namespace orbel
