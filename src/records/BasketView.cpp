/*
 * Builds the texts and the icon name that describe one basket, and takes baskets out of the line.
 * The text functions read the basket's current state anew at each call and keep nothing between
 * calls. The removals end in gBaskets(), which owns the baskets: a removed one is destroyed, so a
 * caller must not use its pointer afterwards. When a record is asked for, the result of SaveBasket
 * decides whether the basket may go.
 */
#include "records/BasketView.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/OleDate.h"
#include "platform/Scheduler.h"
#include "records/Alarms.h"
#include "records/BasketRecord.h"
#include "records/Baskets.h"
#include "shell/DateTimeText.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

namespace orbel {

QString BasketDetailsText(const clsBasket& b) {
    QStringList lines;
    QString first = QStringLiteral("P") + QString::number(b.Code());
    if (b.Remark()) first += QStringLiteral(" (") + Translate(QStringLiteral("Remark")) + ')';
    lines << first;
    lines << Translate(QStringLiteral("Created")) + QStringLiteral(" = ") + DateAndTimeText(b.Created);
    if (clsPosition* p = b.Position()) {
        lines << Translate(QStringLiteral("Current Position")) + QStringLiteral(" = ") + p->Text();
        // PositionOrder counts towards the exit: with MaxBaskets 12, a basket at place 9 has 3
        // steps left.
        if (p->Typ() == QLatin1String("Oven"))
            lines << Translate(QStringLiteral("Conveyor steps to Exit")) + QStringLiteral(" = ") +
                         QString::number(p->MaxBaskets() - b.PositionOrder);
    }
    if (b.Entered.isValid()) {
        // OLE dates count in days, so the difference is a fraction of a day: 0.25 stands for six
        // hours.
        const double inLine = ToOleDate(CurrentDateTime()) - ToOleDate(b.Entered);
        lines << Translate(QStringLiteral("Time in Line")) + QStringLiteral(" = ") + TimeText(inLine);
    }
    return lines.join(QStringLiteral("\r\n"));
}

QStringList BasketAlarmLines(const clsBasket& b) {
    QStringList lines;
    for (clsAlarm* a : b.Alarms.Objects()) {
        QString line;
        if (a->Typ == 7) line = AlarmObjectName(a->Object.get()) + QStringLiteral(" - ");
        line += a->Description + QStringLiteral(" (") + Translate(NameAt(gAlarmTypeNames, a->Typ)) +
                QStringLiteral(") - ") + Translate(QStringLiteral("Triggered")) + ' ' +
                TimeText(a->Triggered);
        lines << line;
    }
    return lines;
}

QStringList BasketVisitLines(clsBasket& b) {
    QStringList lines;
    // Item counts from 1 and gives null outside 1 to Count().
    for (int i = 1; i <= b.Visits().Count(); ++i) {
        clsVisit* v = b.Visits().Item(i);
        if (!v) continue;
        // A visit may have no post, and its line then starts with an empty name. For a visit still
        // open, Residence runs up to now, so the text changes from call to call.
        lines << (v->Post() ? v->Post()->Text() : QString()) + QStringLiteral(" - ") +
                     SecondsToHMS(v->Residence());
    }
    return lines;
}

QString BasketIconName(const clsBasket& b) {
    QString icon = QStringLiteral("Normal");
    if (b.Simulation()) icon = QStringLiteral("Blue");
    if (b.Remark()) icon = QStringLiteral("Red");
    if (b.Code() == 0) icon = QStringLiteral("Yellow");
    return icon;
}

QString ConveyorBasketCaption(const clsBasket& b) {
    const QString step = TranslateMake(QStringLiteral("Step"));
    // Padding never cuts: code 7 gives "P07", code 123 stays "P123".
    return QStringLiteral("P") + QString::number(b.Code()).rightJustified(2, QLatin1Char('0')) + ' ' + b.Name +
           ' ' + step + ' ' + QString::number(b.PositionOrder);
}

bool BasketRemovable(const clsBasket& b) {
    if (gSimulation) return true;
    return !b.Position() && !b.Robot();
}

void RemoveBasketFromLine(clsBasket* basket, bool save) {
    if (!basket) return;
    // Without save nothing is written and the basket counts as done. NotWritten lets it go too;
    // only Failed keeps it.
    const bool written = !save || SaveBasket(*basket) != BasketSaved::Failed;
    if (clsPosition* p = basket->Position()) p->RemoveBasket(basket);
    if (clsRobot* r = basket->Robot()) r->Baskets.Clear();
    if (gCleaningLine && gCleaningLine->Baskets.Contains(basket)) gCleaningLine->Baskets.Clear();
    if (written) {
        // Clears the basket's visits and alarms and destroys it, so it comes after the record and
        // the holders' lists.
        gBaskets().RemoveItem(basket);
        return;
    }
    // Kept for its record: the next save point writes it and lets it go.
    basket->SetPosition(nullptr);
    basket->SetRobot(nullptr);
    basket->Machine.reset();
}

int RemoveAllOrphanBaskets() {
    int removed = 0;
    // Objects() returns a separate list of pointers, so RemoveItem can erase from the collection
    // during the loop.
    for (clsBasket* b : gBaskets().Objects()) {
        if (b->Position() || b->Robot()) continue;
        if (gCleaningLine && gCleaningLine->Baskets.Contains(b)) continue;
        gBaskets().RemoveItem(b);
        ++removed;
    }
    return removed;
}

} // namespace orbel
