#pragma once
// Sessions: each period of logging or of simulation is one row of table "Session", with the
// operator who opened it, the one logged in when it closed, the baskets that entered and the
// time each robot stood stopped. Every record written meanwhile carries its id (gSessionID).
// The sessions list is read here as plain rows; its window only shows them.

#include <QString>
#include <QStringList>
#include <vector>

namespace orbel {

// Opens a session (start; an open one is closed first) or closes the open one; with
// saveBaskets the baskets still in the line are written and leave it. Nothing without an
// open project database, but for the baskets of a closing session while the database is
// awaited (they are held until it opens). Gives gSessionID.
int WriteSessionRecord(bool start, bool saveBaskets);
// The session's row written when the project's database opens during a run that started
// while it could not be opened: the records written from then on carry it.
void WriteLateSessionRecord();

// A simulation's session counts simulated seconds: real time divided by the simulation
// factor in force. Called just before the factor changes during a run, so that the time
// before the change keeps the factor it ran at.
void SessionFactorChanging();
// The simulated seconds of the open simulation's session so far (0 outside one).
double SimulatedSessionSeconds();
// The session's Log of a simulation names its simulated length ("Simulated seconds: 600");
// the list's duration and shares of such a row are simulated seconds, as its stop times are.
QString SimulatedSecondsLog(double seconds);
// The simulated seconds a Log names, or -1 when it names none.
double SimulatedSecondsOfLog(const QString& log);

// One row of the sessions list, as its window shows it.
struct SessionRow {
    QString operatorName;
    QString started;
    QString duration; // "??:??:??" while the row has no end; a simulation's in simulated time
    QString operatorClosing;
    bool closedByAnother = false; // shown in red, bold and underlined
    QStringList stopped;          // per robot: "hh:mm:ss (n%)", n at most 100
    QString mode;                 // "Simulation" or "Logging"
    QString basketsEntered;
};

// The header: "Operator", "Started", "Duration", "Operator Closing", one "Not Running <robot>"
// per robot, "Mode", "Baskets Entered" (translated).
QStringList SessionHeader();
// Every row of table "Session" in table order; none without an open project database.
std::vector<SessionRow> ListSessions();
// The list as tab-delimited text (CR LF between lines); a "-" in the first column reads
// " to " (the operator "A-B" is "A to B").
QString SessionsText(const QStringList& header, const std::vector<SessionRow>& rows);
// Where "Save" writes the list: beside the project ("<name>-Sessions.qvt"), else in the
// installation's "Reports" folder.
QString SessionsReportPath();
// Writes the text there and says where (or why not).
bool SaveSessionsReport(const QString& caption);

} // namespace orbel
