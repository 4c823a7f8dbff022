/*
 * Works out how much of each maintenance criterion is left and turns that into a status, which
 * drives the picture, the node icon, the alarm and the window. Actual reads the owner's present
 * use, Remains subtracts it from the criteria, and CheckStatus judges the result and reports it
 * through the hooks. Baskets, OperationDone and HourReset are the base of the count;
 * MaintenanceDone renews them but leaves the status to the next check. A criterion of 0 is unused.
 */
#include "model/objects/clsMaintenance.h"

#include "model/objects/ImageFiles.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsLiquid.h"
#include "platform/NumberText.h"
#include "platform/OleDate.h"
#include "platform/Scheduler.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDateTime>
#include <cmath>

namespace orbel {

static const ClassRegistration regMaintenance{QStringLiteral("Maintenance"),
                                              [] { return std::make_unique<clsMaintenance>(); }};

namespace {
// A text of several lines in one field: each line break as a lone CR.
QString OneField(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    return text;
}
QString Lines(QString text) {
    // Pairs are first reduced to a lone CR, or the second replacement would turn a CR LF already
    // present into CR LF LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    return text;
}
std::int32_t Rounded32(const QString& text) {
    return Whole32(text);
}
} // namespace

clsMaintenance::clsMaintenance() : ModelObject(kClassName) {
    if (GraphicControl* c = CreateControl()) {
        // A small picture of its own size, not stretched, with a transparent label over it.
        constexpr float kSide = 240;
        c->label = {0, 0, kSide, kSide};
        c->image = c->label;
        c->BackStyle = 0;
        c->BorderStyle = 0;
        c->Picture = StatusPicture(0);
        c->Visible = false;
        c->LabelToFront();
    }
    ResetCriteria();
    // The interval in days starts at creation; a record that holds the field replaces this moment
    // on loading.
    HourReset = ToOleDate(CurrentDateTime());
    RegisterAllowedObjects(ClassName(), {});
}

void clsMaintenance::ResetCriteria() {
    // Index 0 is the unused slot. A new plan is due after 100 baskets, 100 hours or 30 days, with
    // margins of 20, 10 and 2; the date and the weekly criterion start switched off.
    criteria_ = {0, 100, 100, 30, 0, 0};
    prewarns_ = {0, 20, 10, 2, 0, 0};
}

void clsMaintenance::SetNode() {
    const ModelObject* owner = Parent();
    SetText(Translate(kClassName) + (owner ? QStringLiteral(", ") + owner->OwnName() : QString()));
    if (gLoadingInstallation || !owner) return;
    // A maintenance added now counts from the owner's present use, not from its first day.
    Baskets = owner->BasketsCount();
    OperationDone = owner->Operation();
    if (!owner->Control() || !control_) return;
    const TwipsRect at = owner->Control()->label;
    const float space = static_cast<float>(GraphicsLayout(5));
    // Width and height of 0 make Move keep the picture's own size.
    Move(at.Left + space, at.Top + space, 0, 0);
    ShowStatus();
}

QString clsMaintenance::StatusPicture(int status) {
    switch (status) {
    case 1:
        return QStringLiteral("Maintenance Yellow.png");
    case 2:
        return QStringLiteral("Maintenance Red.png");
    default:
        return QStringLiteral("Maintenance Green.png");
    }
}

void clsMaintenance::SetVisible(bool visible) {
    if (!control_) return;
    // Changes the picture's flag alone, and the next ShowStatus sets it again from the status.
    control_->ImageVisible = visible;
    GraphicChanged();
}

void clsMaintenance::Move(float x, float y, float w, float h) {
    GraphicControl* c = control_.get();
    if (!c) return;
    c->label = {x, y, w == 0 ? c->label.Width : w, h == 0 ? c->label.Height : h};
    c->image = c->label;
    GraphicChanged();
}

void clsMaintenance::Zorder(int pos) {
    GraphicControl* c = control_.get();
    if (!c) return;
    // Either way the label ends above its picture, so it keeps the tooltip and the clicks.
    if (pos != 0) {
        c->LabelToBack();
        c->ImageToBack();
        // Sending the picture back after the label leaves it underneath or above depending on the
        // calls, so the label's order is set explicitly, one above the picture.
        c->LabelZ = c->ImageZ + 1;
    } else {
        c->ImageToFront();
        c->LabelToFront();
    }
    GraphicChanged();
}

void clsMaintenance::Remove() {
    // The hook needs the maintenance to find its alarm, so it must run before the base class
    // removes the object.
    if (gMaintenanceHooks().dropAlarm) gMaintenanceHooks().dropAlarm(*this);
    ModelObject::Remove();
}

ModelObject* clsMaintenance::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target, false);
}

// -- counting and status --------------------------------------------------------------------

namespace {
// Rounded to one decimal, halves to even (the default rounding mode).
double Round1(double v) {
    // For example, 2.25 becomes 22.5, then 22, and gives 2.2.
    return std::nearbyint(v * 10) / 10;
}
double NowSerial() {
    return ToOleDate(CurrentDateTime());
}
// Weekday of a date serial: 0 Monday ... 6 Sunday (serial 2 is Monday 1 January 1900).
int WeekdayOf(double serial) {
    const auto day = static_cast<long long>(std::floor(serial));
    // The second modulo keeps the result from 0 to 6 for serials below 2 as well: serial 0 gives
    // -2, then 5, a Saturday.
    return static_cast<int>(((day - 2) % 7 + 7) % 7);
}
} // namespace

std::vector<double> clsMaintenance::Actual() const {
    const ModelObject* owner = Parent();
    if (!owner) return {};
    const double now = NowSerial();
    return {static_cast<double>(owner->BasketsCount()), owner->Operation(), now, now, now};
}

double clsMaintenance::NextPeriodDate() {
    const double v = Criteria(5);
    if (v == 0) return 0;
    const double whole = std::trunc(v);
    // The criterion packs weeks, weekday and time of day into one number: 16.5 is 2 weeks (14),
    // weekday 2 (Wednesday) and 0.5 (noon).
    const long long w = static_cast<long long>(whole) / 7;
    const double rest = v - 7.0 * static_cast<double>(w);
    const double d = std::trunc(rest);
    const double t = rest - d;
    const double r = HourReset;
    const int weekday = WeekdayOf(r);
    const int target = static_cast<int>(d);
    const int forward = ((target - weekday) % 7 + 7) % 7;
    const int back = ((weekday - target) % 7 + 7) % 7;
    // The anchor is the wanted weekday nearest to the last reset, before or after it. With 16.5
    // and a reset on a Monday, Wednesday is 2 days ahead and 5 back, so the anchor is that
    // Wednesday noon and the due moment lies 14 days later.
    const double anchorDay = forward < back ? r + forward : r - back;
    const double anchor = std::floor(anchorDay) + t;
    const double due = anchor + 7.0 * static_cast<double>(w);
    const double now = NowSerial();
    // When the anchor lies after the reset, the full weeks run out before the due moment. The flag
    // marks those days in between, and CheckStatus then warns whatever the prewarn margin is.
    if (due >= now && now - r > 7.0 * static_cast<double>(w)) periodPassed_ = true;
    // Whole days, halves to even, so half a day or less before the due moment already gives 0 and
    // counts as due.
    return std::nearbyint(due - now);
}

std::vector<double> clsMaintenance::Remains() {
    // NextPeriodDate only ever sets this flag, so it has to be cleared before each calculation.
    periodPassed_ = false;
    const std::vector<double> a = Actual();
    // Without an owner all five remainders are 0, which CheckStatus takes as due for any criterion
    // in use.
    if (a.size() < 5) return std::vector<double>(5, 0.0);
    std::vector<double> r(5);
    // With a criterion of 100, 40 baskets at the last maintenance and 130 now, 10 are left. A
    // negative result tells how far it is overdue.
    r[0] = Criteria(1) - (a[0] - Baskets);
    // The owner's hours are divided by the simulation factor; a factor of 0 counts as 1 to avoid
    // dividing by zero.
    const double factor = gSimFactor != 0 ? gSimFactor : 1.0;
    r[1] = Round1(Criteria(2) - (a[1] - OperationDone) / factor);
    r[2] = Round1(Criteria(3) - (a[2] - HourReset));
    // This criterion is itself a date serial, so unlike the others it doesn't depend on the last
    // reset.
    r[3] = Round1(Criteria(4) - std::nearbyint(a[3]));
    r[4] = NextPeriodDate();
    return r;
}

int clsMaintenance::CheckStatus(QString& answer) {
    static const char* const dueIn[] = {"Maintenance due in number of baskets",
                                        "Maintenance due in number of hours",
                                        "Maintenance due in number of days"};
    static const char* const overdue[] = {"Maintenance due number of baskets ago",
                                          "Maintenance due number of hours ago",
                                          "Maintenance due number of days ago"};
    const auto phrase = [](const char* const* table, int i) {
        // Criteria 3 to 5 are all counted in days and share the third phrase.
        return Translate(QString::fromLatin1(table[std::min(i, 3) - 1])) + QStringLiteral(": ");
    };
    const std::vector<double> r = Remains();
    std::int16_t status = 0;
    QString text;
    // Due is looked for in all criteria before any prewarning, so a due weekly criterion wins over
    // a prewarning on baskets. Within each pass the lowest number wins and gives the text.
    for (int i = 1; i <= kCriteria && status == 0; ++i) {
        if (Criteria(i) != 0 && r[static_cast<std::size_t>(i - 1)] <= 0) {
            status = 2;
            // Adding 0.0 turns the negative zero of a remainder of exactly 0 into plain 0 before
            // it becomes text.
            text = phrase(overdue, i) + NumberText(-r[static_cast<std::size_t>(i - 1)] + 0.0);
        }
    }
    for (int i = 1; i <= kCriteria && status == 0; ++i) {
        const double left = r[static_cast<std::size_t>(i - 1)];
        // With a margin of 20, 15 baskets left give status 1 and 20 do too; 21 don't.
        if (Criteria(i) != 0 && (left <= Prewarn(i) || (i == 5 && periodPassed_))) {
            status = 1;
            text = phrase(dueIn, i) + NumberText(left);
        }
    }
    status_ = status;
    ShowStatus();

    const bool running = gSimulation != 0 || gLoggerRunning != 0;
    MaintenanceHooks& hooks = gMaintenanceHooks();
    if (status != 0) {
        if (running && GeneratesAlarm) {
            // An alarm still held gets the new text instead of a second alarm beside it, also when
            // the status has fallen back to prewarn. A new one is raised for the due state alone.
            if (WeakTarget* alarm = CurrentAlarm.get()) {
                if (hooks.describeAlarm) hooks.describeAlarm(alarm, text);
            } else if (status == 2 && hooks.raiseDueAlarm) {
                CurrentAlarm = hooks.raiseDueAlarm(*this, text);
            }
        }
        const bool show =
            status == 1 ? gShowMaintenanceWindowOnPrewarn != 0 : gShowMaintenanceWindowOnDue != 0;
        if (show && running && hooks.showWindow) hooks.showWindow(*this, status == 2);
    } else if (WeakTarget* alarm = CurrentAlarm.get()) {
        // Back at status 0 the alarm is reset even when neither simulation nor logger runs.
        // Passing false leaves it among the current alarms.
        if (hooks.resetAlarm) hooks.resetAlarm(alarm, false);
        CurrentAlarm = nullptr;
    }
    const ModelObject* owner = Parent();
    // At status 0 the answer is still the owner's name and a colon, with nothing after it.
    answer_ = (owner ? owner->OwnName() : QString()) + QStringLiteral(": ") + text;
    answer = answer_;
    return status;
}

void clsMaintenance::ShowStatus() {
    const bool generating = gGenerateMaintenanceAlarms != 0;
    // With maintenance alarms switched off the picture and icon show OK, while status_ keeps the
    // real result for Status and the tooltip.
    const int shown = generating ? status_ : 0;
    static const char* const icons[] = {"Maintenance", "Maintenance Prewarn", "Maintenance Due"};
    SetNodeImage(QString::fromLatin1(icons[shown]));
    GraphicControl* c = control_.get();
    if (!c) return;
    c->Picture = StatusPicture(shown);
    // An OK maintenance is hidden unless all are to be shown; with alarms switched off that option
    // alone makes one visible.
    c->Visible = gShowAllMaintenances || (status_ != 0 && generating);
    c->ImageVisible = c->Visible;
    const ModelObject* owner = Parent();
    c->Caption.clear();
    tooltip_ = status_ != 0 && !Message.isEmpty() ? Message : (owner ? owner->Text() : QString());
    GraphicChanged();
}

void clsMaintenance::MaintenanceDone() {
    ModelObject* owner = Parent();
    if (owner && owner->ClassName() == clsLiquid::kClassName) {
        // A liquid's counters restart at zero, and this must come before the base is read below.
        // With 120 baskets read first and cleared afterwards, a criterion of 100 would leave 220.
        owner->SetBasketsCount(0);
        owner->SetOperation(0);
    }
    if (owner) {
        Baskets = owner->BasketsCount();
        // Read back rather than set to 0, because a liquid's Operation adds the base class's hours
        // to the ones just cleared.
        OperationDone = owner->Operation();
    }
    const double now = NowSerial();
    Reset = static_cast<std::int32_t>(std::nearbyint(now));
    HourReset = now;
}

void clsMaintenance::FlashPanel() {
    if (!control_) return;
    control_->Visible = true;
    GraphicChanged();
    // Ten half-periods of 50 ms each on the scheduler, never a wait: a removed maintenance
    // stops the blinking.
    const std::uint64_t id = WeakId();
    // The function holds itself only weakly, as a strong reference would be a cycle that never
    // frees it. The timer that is waiting keeps it alive, and after the last half-period it goes
    // away.
    auto step = std::make_shared<std::function<void(int)>>();
    *step = [id, weakStep = std::weak_ptr<std::function<void(int)>>(step)](int half) {
        auto* m = dynamic_cast<clsMaintenance*>(WeakTarget::Lookup(id));
        if (!m || !m->control_) return;
        // Even halves hide the label and odd ones show it, so the last one, 9, leaves it visible.
        m->control_->Visible = half % 2 == 1;
        m->GraphicChanged();
        HookRedrawMain();
        if (half >= 9) return;
        auto next = weakStep.lock();
        if (!next) return;
        gScheduler().Arm(50, false, [next, half] { (*next)(half + 1); });
    };
    gScheduler().Arm(50, false, [step] { (*step)(0); });
}

MaintenanceHooks& gMaintenanceHooks() {
    static MaintenanceHooks hooks;
    return hooks;
}

void CheckAllMaintenanceObjects() {
    for (ModelObject* o : GetMaintenances()) {
        QString answer;
        // The answer text is dropped; the check is made for its effects on the pictures, alarms
        // and windows.
        if (auto* m = dynamic_cast<clsMaintenance*>(o)) m->CheckStatus(answer);
    }
}

// -- text record --------------------------------------------------------------------------------

QString clsMaintenance::MakeData() {
    QString record = MakeRecordHead(*this, kClassName, Typ());
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(OneField(Message)).Add(OneField(Instruction));
    // The fifth prewarn and criterion follow the alarm flag instead of joining these loops.
    // ReadData takes the fields by position, so both methods must keep the same order.
    for (int i = 1; i <= 4; ++i)
        w.Add(Prewarn(i));
    for (int i = 1; i <= 4; ++i)
        w.AddReal(Criteria(i));
    w.AddFlag(GeneratesAlarm).Add(Prewarn(5)).AddReal(Criteria(5)).AddReal(HourReset);
    record += w.Text();
    return record;
}

void clsMaintenance::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    if (control_) {
        ReadControlData(reader, *control_);
        // The picture follows the label's stored corner; its size is not changed here.
        control_->image.Left = control_->label.Left;
        control_->image.Top = control_->label.Top;
        GraphicChanged();
    }
    if (auto f = reader.Next()) Message = Lines(*f);
    if (auto f = reader.Next()) Instruction = Lines(*f);
    for (int i = 1; i <= 4; ++i)
        if (auto f = reader.Next()) Prewarn(i) = Rounded32(*f);
    for (int i = 1; i <= 4; ++i)
        if (auto f = reader.Next()) Criteria(i) = Val(*f);
    // Older files end here; the missing fields keep the values of a new maintenance.
    if (auto f = reader.Next()) GeneratesAlarm = TruthOf(*f, false);
    if (auto f = reader.Next()) Prewarn(5) = Rounded32(*f);
    if (auto f = reader.Next()) Criteria(5) = Val(*f);
    if (auto f = reader.Next()) HourReset = Val(*f);
}

} // namespace orbel
