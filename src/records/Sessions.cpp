/*
 * Opens and closes rows of table Session, and lists them for a text report. WriteSessionRecord
 * drives a session: a start inserts the row and keeps its key in gSessionID, an end completes the
 * row, saves baskets if asked, writes the object records and sets gSessionID back to 0. Beside it
 * a session clock adds up simulated seconds; they go into the row's Log at closing, and
 * ListSessions reads them back as the session's length. SessionFactorChanging has to run before
 * gSimFactor changes, or time already passed would be counted at the new factor.
 */
#include "records/Sessions.h"

#include "editors/Connections.h"
#include "model/files/Revisions.h"
#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ObjectRecords.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/LineBreak.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "records/BasketRecord.h"
#include "records/Baskets.h"
#include "shell/DateTimeText.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace orbel {

namespace {
// Separates the robots' stop times in the StepStop column; CloseSession writes it and ListSessions
// splits at it.
const QChar kEsc(27);
// Left untranslated because SimulatedSecondsOfLog knows a simulation's row by this exact text.
// With other wording, rows already stored would be read as having no simulated length.
const QString kSimulatedSeconds = QStringLiteral("Simulated seconds: ");

// The simulated time of the open simulation's session: what was folded in at factor changes,
// and the real moment from which the present factor runs.
struct SessionClock {
    // True only while a simulation's session is open; a Logger session leaves the clock at rest.
    bool running = false;
    // Already in simulated seconds, whereas markMs is a real time in milliseconds.
    double folded = 0;
    std::int64_t markMs = 0;
};
SessionClock& Clock() {
    static SessionClock clock;
    return clock;
}
// Real seconds are divided by this to give simulated ones: 60 real seconds at factor 0.5 are 120
// simulated. A factor of 0 or less counts as 1, which keeps the divisions valid.
double Factor() {
    return gSimFactor > 0 ? gSimFactor : 1.0;
}

// The new row's key becomes gSessionID, and the clock restarts, only after the insert has
// succeeded. Both callers come here with gSessionID 0, so after a failure it is still 0. Mode 2
// marks a simulation, 1 the Logger.
void InsertSessionRow(Database& db, const QDateTime& now) {
    try {
        db.Exec(QStringLiteral("INSERT INTO \"Session\" (\"Operator\", \"Start\", \"Mode\", \"Log\") "
                               "VALUES (?, ?, ?, '')"),
                {gOperator, ToOleDate(now), gSimulation ? 2 : 1});
        gSessionID = static_cast<std::int32_t>(db.LastInsertId());
        Clock() = SessionClock{gSimulation != 0, 0, CurrentEpochMs()};
    } catch (const OrbelError&) {
        // A session that could not be written leaves its records without one.
    }
}

// Basket counter and stop times start from zero here, because CloseSession stores them as the
// session's totals. Row and robots take the same moment as their start.
void OpenSession(Database& db) {
    if (gOperator.isEmpty()) gOperator = Translate(QStringLiteral("Unknown"));
    gBaskets().ResetCounter();
    const QDateTime now = CurrentDateTime();
    InsertSessionRow(db, now);
    for (clsRobot* r : gRobots.Objects()) {
        r->StepStop = 0;
        r->StepStopStarted = now.toMSecsSinceEpoch();
        r->PreviousExit = 0;
    }
}

// Returns before touching robots or clock when no session is open or its row is gone from the
// table.
void CloseSession(Database& db) {
    if (gSessionID == 0) return;
    const bool found =
        db.Scalar(QStringLiteral("SELECT count(*) FROM \"Session\" WHERE \"Counter\" = ?"), {gSessionID})
            .toInt() > 0;
    if (!found) return;
    QString stepStop;
    // The order of gRobots is the only link between a stop time and its robot. Open intervals are
    // booked before StepStop is read, so a stop still going on is included. Two robots with 30 and
    // 0 give "30", escape, "0", escape.
    for (clsRobot* r : gRobots.Objects()) {
        // A unit that is not running books its open step-stop interval now.
        if (clsProgrammer* unit = r->Programmer()) r->AccumulateStepStopTime(true, unit->backcolor);
        stepStop += QString::number(r->StepStop) + kEsc;
    }
    // Must be taken before the clock is reset on the next line, after which
    // SimulatedSessionSeconds returns 0.
    const QString log = Clock().running ? SimulatedSecondsLog(SimulatedSessionSeconds()) : QString();
    Clock() = SessionClock{};
    try {
        db.Exec(QStringLiteral(
                    "UPDATE \"Session\" SET \"OperatorClosing\" = ?, \"StepStop\" = ?, \"Baskets\" = ?, "
                    "\"End\" = ?, \"Log\" = ? WHERE \"Counter\" = ?"),
                {gOperator, stepStop, gBaskets().Counter(), ToOleDate(CurrentDateTime()), log, gSessionID});
    } catch (const OrbelError&) {
        // The row keeps its start; the baskets are still written below.
    }
}
} // namespace

// Closes the stretch run at the present factor and starts a new one. For example, 10 real seconds
// at factor 0.5 fold in 20; 10 more at factor 1 bring the total to 30.
void SessionFactorChanging() {
    SessionClock& clock = Clock();
    if (!clock.running) return;
    const std::int64_t now = CurrentEpochMs();
    clock.folded += static_cast<double>(now - clock.markMs) / 1000.0 / Factor();
    clock.markMs = now;
}

// Adds the running stretch to the folded ones without changing the clock, so it can be asked at
// any moment of a session.
double SimulatedSessionSeconds() {
    const SessionClock& clock = Clock();
    if (!clock.running) return 0;
    return clock.folded + static_cast<double>(CurrentEpochMs() - clock.markMs) / 1000.0 / Factor();
}

QString SimulatedSecondsLog(double seconds) {
    return kSimulatedSeconds + QString::number(std::llround(seconds));
}

// Returns -1 for a log without a usable simulated length, such as the empty log of a Logger
// session. 0 is a valid length, so callers test for >= 0.
double SimulatedSecondsOfLog(const QString& log) {
    if (!log.startsWith(kSimulatedSeconds)) return -1;
    bool ok = false;
    const double seconds = log.mid(kSimulatedSeconds.size()).trimmed().toDouble(&ok);
    return ok && seconds >= 0 ? seconds : -1;
}

// Serves a run whose database opened only after the run began. Just the row is inserted: basket
// counter and robots' stop times stay as they are, and Start and the simulated clock begin at this
// moment. With a session already open it does nothing, so a second call adds no second row.
void WriteLateSessionRecord() {
    Database* db = gBasketsDatabase();
    if (!db || gSessionID != 0 || (!gLoggerRunning && !gSimulation)) return;
    if (gOperator.isEmpty()) gOperator = Translate(QStringLiteral("Unknown"));
    InsertSessionRow(*db, CurrentDateTime());
}

// Returns the session number in force afterwards, 0 once closed. Without a database one case goes
// on: a closing that saves baskets while a database is awaited. The Session row is then skipped,
// but the baskets are still handed over.
int WriteSessionRecord(bool start, bool saveBaskets) {
    Database* db = gBasketsDatabase();
    // An awaited database holds the closing session's baskets until it opens.
    if (!db && (start || !saveBaskets || AwaitedBasketsDatabase().isEmpty())) return gSessionID;
    // A start over an open session closes that one first, leaving its baskets on the line. The
    // closing call sets gSessionID to 0, so the second call does not come back here.
    if (start && gSessionID != 0) {
        WriteSessionRecord(false, false);
        return WriteSessionRecord(true, false);
    }
    if (start) {
        OpenSession(*db);
        return gSessionID;
    }
    if (db) CloseSession(*db);
    if (saveBaskets) {
        // Nothing reads this object, but it has to live to the end of the block, around both the
        // saving of the baskets and TestOutputs.
        const SessionEndAlarms unfinished;
        SaveAndRemoveAllBaskets();
        TestOutputs(true);
    }
    WriteObjectRecords();
    // Cleared last, so that the baskets and object records above are written while the closing
    // session's number is still set.
    gSessionID = 0;
    return gSessionID;
}

// The columns must keep the order in which SessionsText lines up its cells, with one column per
// robot between closing operator and mode.
QStringList SessionHeader() {
    QStringList header = {Translate(QStringLiteral("Operator")), Translate(QStringLiteral("Started")),
                          Translate(QStringLiteral("Duration")),
                          Translate(QStringLiteral("Operator Closing"))};
    for (clsRobot* r : gRobots.Objects())
        header << Translate(QStringLiteral("Not Running")) + ' ' + r->Text();
    header << Translate(QStringLiteral("Mode")) << Translate(QStringLiteral("Baskets Entered"));
    return header;
}

std::vector<SessionRow> ListSessions() {
    std::vector<SessionRow> rows;
    Database* db = gBasketsDatabase();
    if (!db) return rows;
    // The present robots set the number of stop columns, whatever an older row holds: surplus
    // entries are left out and missing ones count as 0. This also passes over the empty piece
    // after the last separator.
    const int robots = static_cast<int>(gRobots.Objects().size());
    try {
        db->Query(QStringLiteral("SELECT * FROM \"Session\" ORDER BY rowid"), {}, [&](const Statement& st) {
            SessionRow row;
            row.operatorName = st.Value(QStringLiteral("Operator")).toString();
            const double start = st.Value(QStringLiteral("Start")).toDouble();
            const QVariant end = st.Value(QStringLiteral("End"));
            row.started = DateAndTimeText(start);
            const bool ended = !end.isNull();
            // Start and End are counted in days, so a difference of 0.0625 is 5400 seconds. A row
            // without End has no length; its duration shows question marks and its shares stay 0.
            double seconds = ended ? std::round((end.toDouble() - start) * 86400.0) : 0;
            // A simulation's stop times are simulated seconds: so are its length and shares.
            const double simulated = SimulatedSecondsOfLog(st.Value(QStringLiteral("Log")).toString());
            if (ended && simulated >= 0) seconds = simulated;
            row.duration = !ended           ? QStringLiteral("??:??:??")
                           : simulated >= 0 ? DurationText(simulated / 86400.0)
                                            : DurationText(end.toDouble() - start);
            row.operatorClosing = st.Value(QStringLiteral("OperatorClosing")).toString();
            row.closedByAnother = row.operatorClosing != row.operatorName;
            const QStringList stops = st.Value(QStringLiteral("StepStop")).toString().split(kEsc);
            for (int k = 0; k < robots; ++k) {
                // The share is rounded to whole percent: 90 seconds of 3600 are 2.5, shown as 3%.
                // A length of 0 gives 0%, which avoids a division by zero.
                const double stopped = k < stops.size() ? stops.at(k).toDouble() : 0;
                // Booked report by report, a stop can pass the session's length by a rounding.
                const long long share =
                    seconds > 0 ? std::min(100LL, std::llround(stopped * 100 / seconds)) : 0;
                row.stopped << SecondsToTimeOfDay(stopped) + QStringLiteral(" (") + QString::number(share) +
                                   QStringLiteral("%)");
            }
            row.mode = st.Value(QStringLiteral("Mode")).toInt() == 2 ? Translate(QStringLiteral("Simulation"))
                                                                     : Translate(QStringLiteral("Logging"));
            row.basketsEntered = st.Value(QStringLiteral("Baskets")).toString();
            rows.push_back(std::move(row));
        });
    } catch (const OrbelError&) {
        // A damaged table lists what it gave.
    }
    return rows;
}

namespace {
// One row's cells as text lines: each cell's n-th line goes on the row's n-th line.
QString RowText(QStringList cells) {
    // Cells with fewer lines are filled with empty text so that the columns stay aligned: a cell
    // with lines A and B beside a cell C gives A, tab, C and then B, tab.
    std::vector<QStringList> parts;
    qsizetype lines = 1;
    for (const QString& c : cells) {
        parts.push_back(c.split(kCrLf));
        lines = std::max(lines, parts.back().size());
    }
    QStringList out;
    for (qsizetype n = 0; n < lines; ++n) {
        QStringList line;
        for (const QStringList& p : parts)
            line << (n < p.size() ? p.at(n) : QString());
        out << line.join('\t');
    }
    return out.join(kCrLf);
}
} // namespace

QString SessionsText(const QStringList& header, const std::vector<SessionRow>& rows) {
    const QString to = ' ' + Translate(QStringLiteral("to")) + ' ';
    QStringList lines;
    QStringList first = header;
    // Hyphens in the first column, header and operator names alike, are written as the translated
    // word: "1-2" becomes "1 to 2" in English. The names are changed in a copy, so the caller's
    // rows stay as they are.
    if (!first.isEmpty()) first[0].replace('-', to);
    lines << RowText(first);
    for (const SessionRow& r : rows) {
        QStringList cells = {QString(r.operatorName).replace('-', to), r.started, r.duration,
                             r.operatorClosing};
        cells << r.stopped << r.mode << r.basketsEntered;
        lines << RowText(cells);
    }
    return lines.join(kCrLf);
}

QString SessionsReportPath() {
    if (!gProjectFile.isEmpty()) {
        const QFileInfo fi(gProjectFile);
        // Only the last extension is cut, so "Line.A.qvg" keeps "Line.A" in the report's name.
        return fi.absolutePath() + '/' + fi.completeBaseName() + '-' +
               TranslateMake(QStringLiteral("Sessions")) + QStringLiteral(".qvt");
    }
    return InstallationPath() + QStringLiteral("/Reports/Sessions.qvt");
}

// Without an open database the report still gets written, holding just the header line, since
// ListSessions then returns no rows.
bool SaveSessionsReport(const QString& caption) {
    const QString path = SessionsReportPath();
    try {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteTextFile(path, SessionsText(SessionHeader(), ListSessions()));
    } catch (const OrbelError& e) {
        MsgBox(Translate(QStringLiteral("Could not save report")) + ' ' + path + kCrLf +
                   QString::fromUtf8(e.what()),
               MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    MsgBox(Translate(QStringLiteral("Saved in")) + ' ' + path + kCrLf +
               Translate(QStringLiteral("Open the report in Excel to edit and print")),
           MsgButtons::OK, MsgIcon::Information, caption + ' ' + Translate(QStringLiteral("Report")));
    return true;
}

} // namespace orbel
