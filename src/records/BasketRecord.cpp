#include "records/BasketRecord.h"

#include "emulator/RobotMotion.h"
#include "generator/SequenceAnalysis.h"
#include "model/BasketsDatabase.h"
#include "model/ModelGlobals.h"
#include "model/SimulationLink.h"
#include "model/clsAccessory.h"
#include "model/clsCleaningLine.h"
#include "model/clsInstrument.h"
#include "model/clsPosition.h"
#include "model/clsRobot.h"
#include "platform/Database.h"
#include "platform/NumberText.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "records/Alarms.h"
#include "records/BasketQuickReport.h"
#include "records/Baskets.h"
#include "shell/DateTimeText.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <cmath>

namespace orbel {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Baskets that left the line but whose record could not be written yet.
ObjectRefList<clsBasket>& Unsaved() {
    static ObjectRefList<clsBasket> list;
    return list;
}
bool gFailureShown = false;

double Factor() {
    return gSimFactor > 0 ? gSimFactor : 1.0;
}

QVariant DateValue(const QDateTime& d) {
    return d.isValid() ? QVariant(ToOleDate(d)) : QVariant();
}

void CloseLastVisit(clsBasket& basket) {
    clsVisit* v = basket.Visits().Last();
    if (!v || v->Exited() != 0) return;
    const double entry = v->Entered();
    v->SetExited(entry + std::abs(TickSeconds() - entry) / Factor());
}

QString RecordName(clsBasket& basket) {
    if (!basket.Caption().isEmpty()) return basket.Caption();
    return QString::number(basket.Index()) + kCrLf + QStringLiteral("P ") +
           QStringLiteral("%1").arg(basket.Code(), 2, 10, QLatin1Char('0'));
}

// A basket that never left the line normally is written unfinished, once: its last visit
// closed, an alarm that says where it stood, a remark.
double UnfinishedTimeInLine(clsBasket& basket) {
    bool marked = false;
    for (clsAlarm* a : basket.Alarms.Objects())
        marked = marked || a->Typ == 11;
    if (!marked) {
        CloseLastVisit(basket);
        QString where;
        ModelObject* holder = basket.Position();
        if (!holder) holder = basket.Robot();
        if (holder && !holder->Text().isEmpty())
            where = ' ' + Translate(QStringLiteral("in")) + ' ' + holder->Text();
        const QString description = Translate(QStringLiteral("Unfinished basket")) + QStringLiteral(" N° ") +
                                    QString::number(basket.Index()) + ' ' + where;
        if (clsAlarm* a = RaiseAlarm(&basket, 11, description, &basket))
            if (!basket.Alarms.Contains(a)) basket.Alarms.Add(a);
        basket.SetRemark(true);
    }
    if (!basket.Entered.isValid()) return 0;
    return SecondsToDays(std::round(basket.TickTimeInLine()));
}

void WriteVisits(Database& db, clsBasket& basket) {
    const QDateTime now = CurrentDateTime();
    const double tick = TickSeconds();
    clsVisits& visits = basket.Visits();
    for (int n = 1; n <= visits.Count(); ++n) {
        clsVisit* v = visits.Item(n);
        clsPosition* post = v->Post();
        const double entered = ToOleDate(now) - SecondsToDays(std::abs(tick - v->Entered()) / Factor());
        const double residence = v->Residence();
        db.Exec(
            QStringLiteral("INSERT INTO \"Visits\" (\"BasketsID\", \"Counter\", \"Name\", \"Description\", "
                           "\"Entered\", \"Residence\", \"Post\", \"PostIndex\", \"ExtLiftPrg\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {basket.id, n, post ? post->Text() : QString(), v->Messages, entered, SecondsToDays(residence),
             post ? static_cast<qint16>(post->LineIndex) : 0,
             post ? static_cast<qint64>(post->KeyNumber()) : static_cast<qint64>(0),
             v->ExternalLiftoutProgram.isEmpty() ? QVariant(QString())
                                                 : QVariant(v->ExternalLiftoutProgram)});
        for (const clsVisit::ValueStats& s : v->Variables()) {
            clsInstrument* instrument = s.instrument.get();
            if (!instrument || instrument->Key().isEmpty()) continue;
            const std::optional<double> average = s.Average();
            db.Exec(QStringLiteral("INSERT INTO \"Visit Values\" (\"BasketID\", \"VisitID\", \"Manual\", "
                                   "\"InstrumentID\", \"Average\", \"Min\", \"Max\", \"Values\") "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                    {basket.id, n, instrument->Manual ? -1 : 0, static_cast<qint64>(instrument->KeyNumber()),
                     average ? QVariant(std::round(*average * 10) / 10) : QVariant(),
                     s.min ? QVariant(*s.min) : QVariant(), s.max ? QVariant(*s.max) : QVariant(),
                     QStringLiteral(" ")});
        }
        for (const clsVisit::Exposure& e : v->Exposures()) {
            clsAccessory* accessory = e.accessory.get();
            if (!accessory || accessory->Key().isEmpty()) continue;
            double total = 0;
            QString items;
            for (double item : e.items) {
                // A start mark left open, or a time longer than the stay, is no exposure of it.
                if (item <= 2 * residence) total += item;
                items += NumberText(item) + QChar(27);
            }
            db.Exec(QStringLiteral(
                        "INSERT INTO \"Visit Exposures\" (\"BasketsID\", \"VisitID\", \"AccessoryID\", "
                        "\"Total\", \"Values\") VALUES (?, ?, ?, ?, ?)"),
                    {basket.id, n, static_cast<qint64>(accessory->KeyNumber()),
                     SecondsToDays(std::round(total)), items.isEmpty() ? QVariant() : QVariant(items)});
        }
    }
}

void RemoveFromLine(clsBasket& basket) {
    Unsaved().RemoveAll(&basket);
    gBaskets().RemoveItem(&basket);
}

} // namespace

namespace {
// Written and out of the line; one whose record failed leaves its holder and waits.
void SaveAndRemoveOne(clsBasket& basket) {
    if (SaveBasket(basket) != BasketSaved::Failed) {
        RemoveFromLine(basket);
        return;
    }
    if (clsPosition* p = basket.Position()) p->RemoveBasket(&basket);
    if (clsRobot* r = basket.Robot()) r->Baskets.RemoveAll(&basket);
    if (gCleaningLine) gCleaningLine->Baskets.RemoveAll(&basket);
    basket.SetPosition(nullptr);
    basket.SetRobot(nullptr);
}
} // namespace

BasketSaved SaveBasket(clsBasket& basket) {
    if (gSimulation && !gSaveSimulatedBaskets) return BasketSaved::NotWritten;
    if (basket.Code() == 0 && !gSaveBasketsOfCode0) return BasketSaved::NotWritten;
    Database* db = gBasketsDatabase();
    if (!db) return BasketSaved::NotWritten;

    double timeInLine = basket.TimeInLine;
    if (timeInLine == 0) timeInLine = UnfinishedTimeInLine(basket);
    if (timeInLine > 10000) timeInLine = 0;

    const std::int32_t basketId = basket.id;
    std::vector<std::pair<clsAlarm*, std::int32_t>> alarmIds;
    for (clsAlarm* a : basket.Alarms.Objects())
        alarmIds.emplace_back(a, a->id);
    try {
        // The whole record or nothing: a crash or a failed commit never leaves half a basket.
        db->RunInTransaction([&] {
            db->Exec(QStringLiteral(
                         "INSERT INTO \"Baskets\" (\"SessionID\", \"Name\", \"Description\", "
                         "\"Simulation\", \"Result\", \"Created\", \"Code\", \"BarCodes\", \"Barcode\", "
                         "\"Entered\", \"Exited\", \"SimFactor\", \"Difference\", \"TimeInLine\", "
                         "\"Remark\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {gSessionID, RecordName(basket), basket.Description,
                      (gLoggerRunning ? basket.Simulation() : gSimulation != 0) ? -1 : 0, basket.Result,
                      DateValue(basket.Created), basket.Code(), basket.CodesInBasket, basket.Barcode,
                      DateValue(basket.Entered), SecondsToDays(basket.Exited), Factor(),
                      SecondsToDays(basket.Difference), timeInLine, basket.Remark() ? -1 : 0});
            basket.id = static_cast<std::int32_t>(db->LastInsertId());
            WriteVisits(*db, basket);
            for (clsAlarm* a : basket.Alarms.Objects()) {
                if (a->id == 0) WriteAlarmRow(*db, *a);
                db->Exec(
                    QStringLiteral("INSERT INTO \"BasketAlarms\" (\"BasketID\", \"AlarmID\") VALUES (?, ?)"),
                    {basket.id, a->id});
            }
        });
    } catch (const OrbelError& e) {
        basket.id = basketId;
        for (const auto& [alarm, id] : alarmIds)
            alarm->id = id;
        if (!Unsaved().Contains(&basket)) Unsaved().Add(&basket);
        // Said once while the database refuses; every basket is kept and tried again.
        if (!gFailureShown)
            MsgBox(Translate(QStringLiteral("The basket could not be written to the database.")) + kCrLf +
                       Translate(QStringLiteral("It is kept and written at the next occasion.")) + kCrLf +
                       kCrLf + QString::fromUtf8(e.what()),
                   MsgButtons::OK, MsgIcon::Exclamation);
        gFailureShown = true;
        return BasketSaved::Failed;
    }
    gFailureShown = false;
    Unsaved().RemoveAll(&basket);
    basket.Alarms.Clear();
    return BasketSaved::Written;
}

void RetryUnsavedBaskets() {
    for (clsBasket* b : Unsaved().Objects()) {
        if (SaveBasket(*b) == BasketSaved::Failed) return;
        // A basket kept only for its record leaves the line once written.
        if (!b->Position() && !b->Robot()) RemoveFromLine(*b);
    }
}

int UnsavedBasketCount() {
    return static_cast<int>(Unsaved().Objects().size());
}

void SaveAllBaskets() {
    RetryUnsavedBaskets();
    for (clsBasket* b : gBaskets().Objects())
        SaveBasket(*b);
}

void SaveAndRemoveAllBaskets() {
    RetryUnsavedBaskets();
    for (clsBasket* b : gBaskets().Objects())
        SaveAndRemoveOne(*b);
}

void ClearBasketsAt(clsPosition* position, bool remove, clsRobot* robot) {
    RetryUnsavedBaskets();
    std::vector<clsBasket*> list;
    if (position)
        list = BasketsOn(position);
    else if (robot)
        list = BasketsOf(robot);
    else if (gCleaningLine)
        for (WeakTarget* t : gCleaningLine->Baskets.Objects())
            if (auto* b = dynamic_cast<clsBasket*>(t)) list.push_back(b);
    gPrompter().BeginWait(QString());
    const QDateTime now = CurrentDateTime();
    for (clsBasket* b : list) {
        gBasketUnloading(*b);
        b->TimeInLine = b->Entered.isValid() ? (ToOleDate(now) - ToOleDate(b->Entered)) / Factor() : 0;
        CloseLastVisit(*b);
        MakeBasketQuickReport(b, false);
        const bool written = SaveBasket(*b) != BasketSaved::Failed;
        if (remove) {
            b->MoveBasketControl(nullptr);
            if (written) {
                RemoveFromLine(*b);
            } else {
                // Out of the line, kept in memory until its record is written.
                if (clsPosition* p = b->Position()) p->RemoveBasket(b);
                b->SetPosition(nullptr);
                b->SetRobot(nullptr);
            }
        } else {
            b->Visits().Remove();
            b->SetCode(0);
            b->SetRemark(false);
        }
    }
    if (!position) {
        if (robot)
            robot->Baskets.Clear();
        else if (gCleaningLine)
            gCleaningLine->Baskets.Clear();
    } else {
        position->SetCaption(QString());
        if (robot) SimulatedActivationOfBasketDetectors(position, true);
        position->Baskets.Clear();
    }
    gPrompter().EndWait();
}

void SaveAndRemoveBasket(clsBasket* basket) {
    if (!basket) return;
    RetryUnsavedBaskets();
    SaveAndRemoveOne(*basket);
}

void ShowBasket(clsBasket* basket) {
    if (basket && gShowBasket) gShowBasket(basket);
}

bool MoveDroppedObject(clsBasket* basket, ModelObject* node) {
    // Only a supervisor moves a basket by hand, onto a position or a robot; on an unloading
    // position it leaves the line with its record written.
    if (!basket || !node || !gSupervisorMode) return false;
    auto* position = dynamic_cast<clsPosition*>(node);
    if (!position && !dynamic_cast<clsRobot*>(node)) return false;
    basket->MoveBasketControl(node);
    if (position && IsUnloadingPosition(position)) SaveAndRemoveBasket(basket);
    return true;
}

void CheckNumberOfBasketsAndAlarms(const clsBasket* keep) {
    if (!gSimulation && !gLoggerRunning) return;
    RetryUnsavedBaskets();
    if (gBaskets().Count() > 100) {
        for (clsBasket* b : gBaskets().Objects()) {
            if (b == keep || b->Position() || b->Robot()) continue;
            // The carrier's list is searched only for a basket neither placed nor held.
            if (gCleaningLine && gCleaningLine->Baskets.Contains(b)) continue;
            if (SaveBasket(*b) != BasketSaved::Failed) RemoveFromLine(*b);
        }
    }
    if (gAlarms().Count() > 100) SaveAlarmsNotInBaskets();
}

} // namespace orbel
