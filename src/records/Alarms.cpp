/*
 * Keeps the session's alarms from raising to storage. RaiseAlarm checks whether alarms are
 * allowed, returns a matching active alarm or creates one in gAlarms(), and AttachAlarm passes it
 * to the baskets it concerns. The collection owns the alarms, while baskets and list rows hold
 * plain pointers, which is why Remove clears the baskets before it drops an alarm. Saving goes
 * through SaveAlarmBatch, one transaction for the whole batch, and alarms leave memory after it
 * has reported success. Windows and sound are reached through gAlarmHooks(), whose entries may be
 * empty.
 */
#include "records/Alarms.h"

#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/Database.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "records/Baskets.h"
#include "shell/DateTimeText.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <algorithm>

namespace orbel {

AlarmHooks& gAlarmHooks() {
    static AlarmHooks hooks;
    return hooks;
}

namespace {
// The accessory an alarm of types 6, 21 and 22 puts into alarm state, or nullptr.
clsAccessory* AccessoryInAlarm(const clsAlarm& alarm) {
    // The type is tested before the cast, so other alarms on an accessory leave its alarm state
    // alone.
    if (alarm.Typ != 6 && alarm.Typ != 21 && alarm.Typ != 22) return nullptr;
    return dynamic_cast<clsAccessory*>(alarm.Object.get());
}
} // namespace

clsAlarms& gAlarms() {
    static clsAlarms alarms;
    return alarms;
}

clsAlarm* clsAlarms::Add() {
    // Each alarm has its own allocation, so the returned pointer stays valid when the vector
    // grows; it ends with Drop or Clear.
    items_.push_back(std::make_unique<clsAlarm>());
    return items_.back().get();
}

clsAlarm* clsAlarms::Item(int index) const {
    // Positions count from 1: Item(1) is the first alarm, and 0 or Count() + 1 gives nullptr.
    if (index < 1 || index > Count()) return nullptr;
    return items_[static_cast<std::size_t>(index - 1)].get();
}

std::vector<clsAlarm*> clsAlarms::Objects() const {
    // A separate list of pointers, so callers can remove alarms from the collection while they
    // loop over it.
    std::vector<clsAlarm*> out;
    for (const auto& a : items_)
        out.push_back(a.get());
    return out;
}

void clsAlarms::Drop(clsAlarm* alarm) {
    std::erase_if(items_, [alarm](const auto& a) { return a.get() == alarm; });
}

void clsAlarm::SetResetted(bool value) {
    // Resetting goes one way and happens once: a second call keeps the first date and plays no
    // sound.
    if (resetted_ || !value) return;
    PlayAlarmSound(false);
    ResettedDate = CurrentDateTime();
    resetted_ = true;
    // The reload comes after the flag and the date are set, so that the list is rebuilt with the
    // alarm already reset.
    if (gAlarmHooks().reloadAlarmWindow) gAlarmHooks().reloadAlarmWindow();
    if (auto* accessory = AccessoryInAlarm(*this)) accessory->SetAlarmState(false);
}

void clsAlarm::SetAcknowledged(bool value) {
    if (!value) return;
    acknowledged_ = true;
    // Unlike a reset, acknowledging again moves the time to the latest call.
    AckknowledgedDate = CurrentDateTime();
}

namespace {
QVariant DateValue(const QDateTime& d) {
    return d.isValid() ? QVariant(ToOleDate(d)) : QVariant();
}

// An alarm on a basket is told by the cleaning line's node.
qint64 AlarmObjectNumber(const WeakTarget* object) {
    if (dynamic_cast<const clsBasket*>(object)) return gCleaningLine ? gCleaningLine->KeyNumber() : 0;
    if (auto* m = dynamic_cast<const ModelObject*>(object)) return m->KeyNumber();
    return 0;
}

// The alarms' ids as they were, for a batch whose transaction is rolled back.
std::vector<std::pair<clsAlarm*, std::int32_t>> Ids(const std::vector<clsAlarm*>& alarms) {
    // WriteAlarmRow changes ids while the transaction is still open, so they are noted before it
    // starts.
    std::vector<std::pair<clsAlarm*, std::int32_t>> out;
    out.reserve(alarms.size());
    for (clsAlarm* a : alarms)
        out.emplace_back(a, a->id);
    return out;
}

// Set after a failed batch so that repeated saves do not repeat the message; the next batch
// written clears it, and a later failure is told again.
bool gAlarmFailureShown = false;
// A count and not a flag, so that nested SessionEndAlarms objects work: the state lasts until the
// outermost one is destroyed.
int gSessionEnding = 0;
} // namespace

void WriteAlarmRow(Database& db, clsAlarm& alarm) {
    if (alarm.Name.isEmpty()) alarm.Name = QStringLiteral("Unnamed");
    // Both statements below name their columns in this order; the update appends the id for its
    // WHERE. Yes/no values are stored as -1 and 0.
    const QVariantList values = {gSessionID,
                                 DateValue(alarm.Triggered),
                                 alarm.Resetted() ? -1 : 0,
                                 DateValue(alarm.ResettedDate),
                                 alarm.Acknowledged() ? -1 : 0,
                                 DateValue(alarm.AckknowledgedDate),
                                 AlarmObjectNumber(alarm.Object.get()),
                                 alarm.Name,
                                 alarm.Description,
                                 alarm.Typ};
    if (alarm.id != 0) {
        QVariantList update = values;
        update << alarm.id;
        db.Exec(QStringLiteral("UPDATE \"Alarms\" SET \"SessionID\" = ?, \"Time\" = ?, \"Resetted\" = ?, "
                               "\"ResTime\" = ?, \"Acknowledged\" = ?, \"AckTime\" = ?, \"ObjectID\" = ?, "
                               "\"Name\" = ?, \"Description\" = ?, \"Type\" = ? WHERE \"Counter\" = ?"),
                update);
        // An id whose row no longer exists changes nothing; the alarm is then inserted and takes
        // the new row's id.
        if (db.Changes() > 0) return;
    }
    db.Exec(
        QStringLiteral("INSERT INTO \"Alarms\" (\"SessionID\", \"Time\", \"Resetted\", \"ResTime\", "
                       "\"Acknowledged\", \"AckTime\", \"ObjectID\", \"Name\", \"Description\", \"Type\") "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        values);
    alarm.id = static_cast<std::int32_t>(db.LastInsertId());
}

// True means that nothing stands in the way of dropping the alarms, which includes the cases with
// nothing to write. On false the whole batch is unwritten and must be kept.
bool SaveAlarmBatch(const std::vector<clsAlarm*>& alarms) {
    Database* db = gBasketsDatabase();
    // The alarm's row carries the session; outside a session nothing is written.
    if (gSessionID == 0 || !db || alarms.empty()) return true;
    const auto before = Ids(alarms);
    try {
        db->RunInTransaction([&] {
            for (clsAlarm* a : alarms)
                WriteAlarmRow(*db, *a);
        });
        gAlarmFailureShown = false;
        return true;
    } catch (const OrbelError& e) {
        // The rollback took the inserted rows away. An id left from one of them could later match
        // a row that was given the same number, and the next save would overwrite that row.
        for (const auto& [alarm, id] : before)
            alarm->id = id;
        if (!gAlarmFailureShown)
            MsgBox(Translate(QStringLiteral("The alarms could not be written to the database.")) +
                       QStringLiteral("\r\n") + QString::fromUtf8(e.what()),
                   MsgButtons::OK, MsgIcon::Exclamation);
        gAlarmFailureShown = true;
        return false;
    }
}

void clsAlarm::Save() {
    SaveAlarmBatch({this});
}

void clsAlarm::Remove() {
    // The baskets hold plain pointers, so they let go of the alarm before it is destroyed.
    for (clsBasket* b : gBaskets().Objects())
        b->Alarms.RemoveAll(this);
    Object.reset();
    // Drop deletes this very object: no member may be touched after it, and the caller's pointer
    // is dead.
    gAlarms().Drop(this);
}

QString AlarmObjectName(const WeakTarget* object) {
    if (auto* b = dynamic_cast<const clsBasket*>(object)) return b->Name;
    auto* m = dynamic_cast<const ModelObject*>(object);
    if (!m) return {};
    // A maintenance object is told by the name of the object it belongs to.
    if (m->ClassName() == QLatin1String("Maintenance") && m->Parent()) return m->Parent()->OwnName();
    return m->OwnName();
}

clsAlarm* FindActiveAlarm(const WeakTarget* object, int type, const QString& prefix) {
    // A living object is compared by its reference alone (ids are never given twice, so an
    // alarm whose object is gone cannot match it): asked at every run report of a unit, over
    // every alarm of the run.
    const ObjectRef<WeakTarget> wanted(const_cast<WeakTarget*>(object));
    // The description is matched by its beginning because BasketAlarmText may have appended limits
    // to it: "Too hot" still finds "Too hot [ > 80 C Code=3]". An empty prefix matches every
    // description, and a null object matches alarms that have no living object.
    return gAlarms().Find([&](const clsAlarm& a) {
        if (a.Resetted() || a.Typ != type) return false;
        const bool same = object ? a.Object == wanted : a.Object.get() == nullptr;
        return same && (prefix.isEmpty() || a.Description.startsWith(prefix));
    });
}

// While such an object lives, RaiseAlarm accepts type 11 even though neither the Logger nor a
// simulation runs.
SessionEndAlarms::SessionEndAlarms() {
    ++gSessionEnding;
}

SessionEndAlarms::~SessionEndAlarms() {
    --gSessionEnding;
}

clsAlarm* RaiseAlarm(WeakTarget* object, int type, const QString& description, clsBasket* basket) {
    if (!gLoggerRunning && !gSimulation && !(type == 11 && gSessionEnding > 0)) return nullptr;
    if (gSimulation && gDoNotTriggerAlarmsInSimulation) return nullptr;
    if (type == 2 && !gGenerateMaintenanceAlarms) return nullptr;
    // A condition reported again and again yields one alarm until that one is reset. The found
    // alarm is returned as it is, without being offered to the basket again.
    if (clsAlarm* found = FindActiveAlarm(object, type, description)) return found;
    clsAlarm* alarm = gAlarms().Add();
    alarm->Typ = type;
    alarm->Description = description;
    alarm->Object = object;
    alarm->Triggered = CurrentDateTime();
    // Must come before the reset below, since AttachAlarm turns away alarms that are already
    // reset.
    AttachAlarm(alarm, basket);
    if (auto* accessory = AccessoryInAlarm(*alarm)) {
        accessory->SetAlarmState(true);
        // Exposures during an alarm state do not count: the open visits at its position drop them.
        for (clsVisit* v : BasketsAtPositionOf(accessory))
            v->AccOnOff(*accessory, true);
    }
    // These two types are recorded as events already over. As FindActiveAlarm skips reset alarms,
    // each further report makes a new alarm.
    if (type == 10 || type == 11) alarm->SetResetted(true);
    // An alarm on a basket is named and listed, but plays no trigger sound and opens no window.
    if (dynamic_cast<clsBasket*>(object)) {
        alarm->Name = AlarmObjectName(object);
        return alarm;
    }
    alarm->Name = AlarmObjectName(object);
    // While an installation loads, the trigger sound is left out; the window hook is still called.
    if (!gLoadingInstallation) PlayAlarmSound(true);
    if (gAlarmHooks().showAlarmWindow) gAlarmHooks().showAlarmWindow();
    return alarm;
}

// Finds the baskets an alarm concerns from where its object stands in the model, going from the
// narrowest place to the widest. A given basket limits the choice to itself. Alarms whose object
// is a basket, or is gone, are not attached here.
void AttachAlarm(clsAlarm* alarm, clsBasket* basket) {
    if (!alarm || alarm->Resetted() || alarm->Typ == 1) return;
    WeakTarget* object = alarm->Object.get();
    if (!object || dynamic_cast<clsBasket*>(object)) return;
    if (auto* robot = dynamic_cast<clsRobot*>(object)) {
        // No position is passed for a robot, so BasketAlarmText falls back to the one each basket
        // is at.
        if (!basket)
            for (clsBasket* b : BasketsOf(robot))
                BasketAlarmText(b, alarm, nullptr);
        return;
    }
    auto* node = dynamic_cast<ModelObject*>(object);
    if (!node) return;
    auto offer = [&](clsPosition* p) {
        for (clsBasket* b : BasketsOn(p))
            if (!basket || b == basket) BasketAlarmText(b, alarm, p);
    };
    // The order of these tests decides the reach: an object under a position concerns the baskets
    // there, one under a control panel none, and one under a module those at the module's
    // positions. What remains concerns all baskets, except for type 11.
    if (auto* p = dynamic_cast<clsPosition*>(FindParentOfClass(node, clsPosition::kClassName))) {
        offer(p);
    } else if (FindParentOfClass(node, QStringLiteral("Control Panel"))) {
        return;
    } else if (ModelObject* module = FindParentOfClass(node, QStringLiteral("Module"))) {
        for (auto* p : ObjectsOfClass<clsPosition>(clsPosition::kClassName, module, true))
            offer(p);
    } else if (alarm->Typ != 11) {
        for (clsBasket* b : gBaskets().Objects())
            if (!basket || b == basket) BasketAlarmText(b, alarm, nullptr);
    }
}

void BasketAlarmText(clsBasket* basket, clsAlarm* alarm, clsPosition* position) {
    // Baskets with code 0 take no alarms, and the check for an alarm already held makes repeated
    // offers harmless, such as those for several positions of one module.
    if (!basket || !alarm || alarm->Resetted() || basket->Code() == 0 || basket->Alarms.Contains(alarm))
        return;
    if (!position) position = basket->Position();
    const int code = basket->Code();
    if (GetDefinedCodesString().size() > 2) {
        // Closes the bracket that the suffix opens: with limit 80, unit "C" and code 3 the
        // untranslated suffix is " [ > 80 C Code=3]".
        const QString codeText = QLatin1Char(' ') + Translate(QStringLiteral("Code")) + QLatin1Char('=') +
                                 QString::number(code) + QLatin1Char(']');
        QString suffix;
        auto* instrument = dynamic_cast<clsInstrument*>(alarm->Object.get());
        if (instrument && (alarm->Typ == 3 || alarm->Typ == 4)) {
            const std::optional<double> limit =
                alarm->Typ == 3 ? instrument->Amax(code) : instrument->Amin(code);
            suffix = (alarm->Typ == 3 ? QStringLiteral(" [ > ") : QStringLiteral(" [ < ")) +
                     (limit ? QString::number(*limit) : QString()) + QLatin1Char(' ') + instrument->Unit +
                     codeText;
        } else if (position && (alarm->Typ == 9 || alarm->Typ == 10)) {
            const double limit = alarm->Typ == 9 ? position->CodeMax(code) : position->CodeMin(code);
            suffix = (alarm->Typ == 9 ? QStringLiteral(" [ > ") : QStringLiteral(" [ < ")) +
                     SecondsToHMS(limit) + codeText;
        }
        // Baskets with the same code and limit add their suffix once; a basket with another code
        // adds a second one to the same description.
        if (!suffix.isEmpty() && !alarm->Description.contains(suffix)) alarm->Description += suffix;
    }
    basket->Alarms.Add(alarm);
    basket->SetRemark(true);
}

void SaveAlarms(bool clear) {
    // A batch that could not be written stays in memory for the next save.
    if (!SaveAlarmBatch(gAlarms().Objects()) || !clear) return;
    for (clsAlarm* a : gAlarms().Objects())
        a->Remove();
    // Remove has already detached each alarm from the baskets, so no basket points at what is
    // cleared here.
    gAlarms().Clear();
}

// Writes out and drops the alarms that no basket refers to, whether reset or not. Those held by a
// basket stay in memory, because the basket still points at them.
void SaveAlarmsNotInBaskets() {
    std::vector<clsAlarm*> loose;
    for (clsAlarm* a : gAlarms().Objects()) {
        bool held = false;
        for (clsBasket* b : gBaskets().Objects())
            held = held || b->Alarms.Contains(a);
        if (!held) loose.push_back(a);
    }
    // After a failed write the alarms stay, to be tried again at the next save.
    if (!SaveAlarmBatch(loose)) return;
    for (clsAlarm* a : loose)
        a->Remove();
}

void PlayAlarmSound(bool trigger) {
    const AlarmHooks& hooks = gAlarmHooks();
    // Without an audible hook there is silence; the hook is asked at every call, so a changed
    // answer takes effect at once.
    if (!hooks.audible || !hooks.audible() || !hooks.playSound) return;
    hooks.playSound(trigger);
}

} // namespace orbel
