/*
 * Fills the global instrument hooks with lambdas that pass an instrument's value to basket visits
 * and its alarms to the alarm records. The hooks must be attached before values are to reach the
 * records. A separate check gathers alarm messages from the bus instruments.
 */
#include "link/InstrumentLink.h"

#include "link/InstrumentFamilies.h"
#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsInstrument.h"
#include "records/Alarms.h"
#include "records/Baskets.h"

namespace orbel {

void AttachInstrumentRecords() {
    // Each slot is filled only while empty, so a second call changes nothing and a handler set
    // earlier stays.
    if (!gMakeFamilies) gMakeFamilies = MakeFamilies;
    InstrumentHooks& hooks = gInstrumentHooks();
    if (!hooks.reportValue)
        hooks.reportValue = [](clsInstrument& instrument) {
            for (clsVisit* visit : BasketsAtPositionOf(&instrument))
                visit->NewValue(instrument, instrument.Value());
        };
    if (!hooks.raiseAlarm)
        hooks.raiseAlarm = [](clsInstrument& instrument, int type,
                              const QString& description) -> WeakTarget* {
            return RaiseAlarm(&instrument, type, description, nullptr);
        };
    if (!hooks.alarmType)
        hooks.alarmType = [](const WeakTarget* alarm) {
            const auto* a = dynamic_cast<const clsAlarm*>(alarm);
            // A null alarm, or a target that is no clsAlarm, fails the cast and gives -1.
            return a ? a->Typ : -1;
        };
    if (!hooks.markReset)
        hooks.markReset = [](WeakTarget* alarm) {
            if (auto* a = dynamic_cast<clsAlarm*>(alarm)) a->SetResetted(true);
        };
}

bool InstrumentRecordsAttached() {
    const InstrumentHooks& hooks = gInstrumentHooks();
    return gMakeFamilies && hooks.reportValue && hooks.raiseAlarm && hooks.alarmType && hooks.markReset;
}

QString CheckAllInstruments() {
    QStringList failed;
    for (ModelObject* o : GetBusInstruments()) {
        auto* instrument = dynamic_cast<clsInstrument*>(o);
        if (!instrument) continue;
        QString message;
        // A check that fails without a message adds nothing, so an empty result does not prove
        // that all passed.
        if (!instrument->CheckMe(message) && !message.isEmpty()) failed << message;
    }
    return failed.join(QStringLiteral("\r\n"));
}

} // namespace orbel
