#pragma once
// The alarm service: every abnormal condition of the line becomes an alarm of one of 23
// types on one object of the installation or on a basket. All alarms of the session stand in
// gAlarms; they are raised, found, attached to the baskets they concern, reset, saved and
// dropped here only.

#include "model/objects/ModelObject.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace orbel {

class clsBasket;
class clsPosition;
class Database;

// The Counter of the open Session row; 0 outside sessions (nothing is written then).
inline std::int32_t gSessionID = 0;

// What the alarm service asks of the windows; empty hooks do nothing (no sound, no window).
struct AlarmHooks {
    std::function<bool()> audible;               // "Audible Alarms" is checked
    std::function<void(bool trigger)> playSound; // "Trigger.wav" or "Reset.wav", asynchronously
    std::function<void()> showAlarmWindow;       // the alarm window reopened on a new alarm
    std::function<void()> reloadAlarmWindow;     // its list reloaded after a reset
};
AlarmHooks& gAlarmHooks();

class clsAlarm : public WeakTarget {
public:
    static inline const QString kClassName = QStringLiteral("Alarm");
    std::int32_t Typ = 0;
    QString Description;
    ObjectRef<WeakTarget> Object; // a basket or a model object
    QString Name;
    QDateTime Triggered;
    QDateTime ResettedDate;
    QDateTime AckknowledgedDate;
    std::int32_t id = 0;

    bool Resetted() const { return resetted_; }
    // A reset is final: false, or a second reset, changes nothing.
    void SetResetted(bool value);
    bool Acknowledged() const { return acknowledged_; }
    void SetAcknowledged(bool value);
    // The flags of a stored alarm as read back (no sound, no window, dates kept as read).
    void SetStoredState(bool resetted, bool acknowledged) {
        resetted_ = resetted;
        acknowledged_ = acknowledged;
    }
    // Written only while the project database is open and a session runs.
    void Save();
    // Dropped from gAlarms and from every basket; the alarm is destroyed.
    void Remove();

private:
    bool resetted_ = false;
    bool acknowledged_ = false;
};

// The alarms of the session, in order of raising; owns them.
class clsAlarms {
public:
    clsAlarm* Add();
    int Count() const { return static_cast<int>(items_.size()); }
    clsAlarm* Item(int index) const; // 1-based; none outside
    std::vector<clsAlarm*> Objects() const;
    // Whether an alarm passes the test, asked without listing them.
    template <class Test> bool Any(const Test& test) const { return Find(test) != nullptr; }
    // The first alarm that passes the test, or none.
    template <class Test> clsAlarm* Find(const Test& test) const {
        for (const auto& a : items_)
            if (test(*a)) return a.get();
        return nullptr;
    }
    // Destroys one alarm (its references die with it).
    void Drop(clsAlarm* alarm);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<clsAlarm>> items_;
};
clsAlarms& gAlarms();

// Raises an alarm (basket: attach to that basket only); none while neither the Logger nor a
// simulation runs, when alarms are off in simulation, or for type 2 without maintenance
// alarms. An active alarm with the same object, type and a description beginning with the
// given one is returned unchanged.
clsAlarm* RaiseAlarm(WeakTarget* object, int type, const QString& description, clsBasket* basket);
// While it lives, the baskets a session's end writes take their "Unfinished basket" alarm
// (type 11) even though the Logger has already stopped: the Logger's stop ends the run before
// the session writes what was left in the line, and the record must say the same as after a
// simulation's stop.
class SessionEndAlarms {
public:
    SessionEndAlarms();
    ~SessionEndAlarms();
    SessionEndAlarms(const SessionEndAlarms&) = delete;
    SessionEndAlarms& operator=(const SessionEndAlarms&) = delete;
};
// The first active alarm on that very object with that type whose description begins with
// prefix (any when empty).
clsAlarm* FindActiveAlarm(const WeakTarget* object, int type, const QString& prefix);
// Attaches an active alarm to the baskets it concerns (all of them, or only basket).
void AttachAlarm(clsAlarm* alarm, clsBasket* basket);
// Attaches the alarm to one basket with its code suffix.
void BasketAlarmText(clsBasket* basket, clsAlarm* alarm, clsPosition* position);
// Adds or updates the alarm's row in table "Alarms" (inside the caller's transaction); its id
// becomes the row's Counter.
void WriteAlarmRow(Database& db, clsAlarm& alarm);
// Writes the alarms in one transaction while a session runs; false when it was rolled back
// (their ids as before, one message until a batch is written again).
bool SaveAlarmBatch(const std::vector<clsAlarm*>& alarms);
// Writes every alarm; with clear removes them all (not when the writing failed).
void SaveAlarms(bool clear);
// Writes and drops every alarm that no basket in the line holds.
void SaveAlarmsNotInBaskets();
void PlayAlarmSound(bool trigger);
// The tree text of the object an alarm stands on (a basket: its name; a maintenance: its
// parent's text).
QString AlarmObjectName(const WeakTarget* object);

} // namespace orbel
