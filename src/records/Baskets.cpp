#include "records/Baskets.h"

#include "generator/ValidationLog.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsRobot.h"
#include "platform/Scheduler.h"
#include "platform/TextFile.h"
#include "platform/TextInPlace.h"
#include "records/Alarms.h"
#include "shell/DateTimeText.h"
#include "shell/Folders.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <typeinfo>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBEL_ASAN 1
#endif
#endif
#if !defined(ORBEL_ASAN) && defined(__SANITIZE_ADDRESS__)
#define ORBEL_ASAN 1
#endif
#if !defined(ORBEL_ASAN)
#define ORBEL_ASAN 0
#endif
#if ORBEL_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace orbel {

double TickSeconds() {
    return timeGetTime() / 1000.0;
}

namespace {

double Factor() {
    return gSimFactor > 0 ? gSimFactor : 1.0;
}

bool IsExternalLiftoutBelow(const clsPosition& position) {
    return position.AccessoryBelow(QStringLiteral("External Liftout")) != nullptr;
}

// One pass over the references: no intermediate list of the living objects. The entries are
// nearly always exactly a T: the type is compared before a cast has to search the hierarchy.
template <class T> std::vector<T*> Living(const ObjectRefList<WeakTarget>& list) {
    std::vector<T*> out;
    for (const ObjectRef<WeakTarget>& r : list.Refs()) {
        WeakTarget* t = r.get();
        if (!t) continue;
        T* p = typeid(*t) == typeid(T) ? static_cast<T*>(t) : dynamic_cast<T*>(t);
        if (p) out.push_back(p);
    }
    return out;
}

// Two texts of the same length with the same characters, compared in place (no call into the
// text library for the few characters of a residence).
bool SameCharacters(QStringView a, QStringView b) {
    return std::equal(a.begin(), a.end(), b.begin());
}

// The text becomes head + tail in the buffer it already has (none is made when it is long
// enough and not shared).
void RewriteText(QString& text, QStringView head, QStringView tail) {
    text.resize(0);
    text.append(head);
    text.append(tail);
}

} // namespace

// --- visits ------------------------------------------------------------------------------

namespace {

// The storage of the visits. From the heap each visit cost a search of its bins, among the
// chunks a leaving basket's hundreds of visits had given back, longer than the hand-over that
// opened the visit. Here a visit takes the place last given back or one of a new slab; the
// slabs stay for the run. The free places are listed apart from them: a link kept inside a
// free place had to be read from it, long out of the cache, before the place could be handed
// out, and that wait was most of a visit's opening. The next place to go is fetched ahead
// instead. Visits are made and destroyed on the program's one thread.
class VisitStorage {
public:
    void* Take() {
        if (free_.empty()) [[unlikely]]
            AddSlab();
        Place* place = free_.back();
        free_.pop_back();
        Unpoison(place);
        if (!free_.empty()) FetchAhead(free_.back());
        return place;
    }
    void GiveBack(void* visit) {
        auto* place = static_cast<Place*>(visit);
        // Never grows here: the list has room for every place of the slabs.
        free_.push_back(place);
        Poison(place);
    }

private:
    struct Place {
        alignas(clsVisit) unsigned char bytes[sizeof(clsVisit)];
    };
    static constexpr std::size_t kSlab = 256;
    // Every cache line of the place: a visit's fields reach over several of them.
    static void FetchAhead(const Place* place) {
        const auto* bytes = reinterpret_cast<const char*>(place);
        for (std::size_t at = 0; at < sizeof(Place); at += 64)
            __builtin_prefetch(bytes + at, 1);
        __builtin_prefetch(bytes + sizeof(Place) - 1, 1);
    }
    void AddSlab() {
        slabs_.push_back(std::make_unique<Place[]>(kSlab));
        free_.reserve(slabs_.size() * kSlab);
        Place* slab = slabs_.back().get();
        // Handed out from the slab's start, in the order of the addresses.
        for (std::size_t k = kSlab; k-- > 0;)
            GiveBack(slab + k);
    }
    // Under AddressSanitizer a place given back may not be read until it is taken again, as a
    // visit freed on the heap could not.
    static void Poison([[maybe_unused]] Place* place) {
#if ORBEL_ASAN
        ASAN_POISON_MEMORY_REGION(place, sizeof(Place));
#endif
    }
    static void Unpoison([[maybe_unused]] Place* place) {
#if ORBEL_ASAN
        ASAN_UNPOISON_MEMORY_REGION(place, sizeof(Place));
#endif
    }
    std::vector<Place*> free_;
    std::vector<std::unique_ptr<Place[]>> slabs_;
};

VisitStorage& Visits() {
    // Never destroyed: visits of baskets held by other long-lived objects may outlast it.
    static VisitStorage* storage = new VisitStorage;
    return *storage;
}

} // namespace

void* clsVisit::operator new(std::size_t size) {
    if (size != sizeof(clsVisit)) return ::operator new(size);
    return Visits().Take();
}

void clsVisit::operator delete(void* visit, std::size_t size) noexcept {
    if (!visit) return;
    if (size != sizeof(clsVisit)) {
        ::operator delete(visit);
        return;
    }
    Visits().GiveBack(visit);
}

std::optional<double> clsVisit::ValueStats::Average() const {
    if (count == 0) return std::nullopt;
    return averaged ? sum : sum / count;
}

void clsVisit::SetPost(clsPosition* position) {
    post_ = position;
    exposures_.clear();
    if (!position) return;
    auto collect = [this](clsAccessory* a) {
        if (!a->ReportValues) return;
        Exposure e{a, {}, a->Value()};
        if (a->Value()) e.items << TickSeconds();
        exposures_.push_back(e);
    };
    for (clsAccessory* a : position->Surroundings().accessories)
        collect(a);
}

void clsVisit::SetEntered(double seconds) {
    entered_ = seconds;
    if (Parent && Parent->Parent) Parent->Parent->OnTimer();
}

double clsVisit::Residence() const {
    if (residence_ != 0) return residence_;
    if (entered_ == 0) return 0;
    if (exited_ != 0) return exited_ - entered_;
    return std::abs(TickSeconds() - entered_) / Factor();
}

void clsVisit::NewValue(const clsInstrument& instrument, std::optional<double> value) {
    auto it = std::find_if(values_.begin(), values_.end(),
                           [&](const ValueStats& v) { return v.instrument.get() == &instrument; });
    if (it == values_.end()) {
        values_.push_back(ValueStats{const_cast<clsInstrument*>(&instrument), 0, {}, {}, 0, false});
        it = values_.end() - 1;
    }
    if (!value) return;
    ++it->count;
    if (!it->min || *it->min > *value) it->min = value;
    if (!it->max || *it->max < *value) it->max = value;
    it->sum += *value;
}

void clsVisit::AccOnOff(const clsAccessory& accessory, bool clear) {
    if (!accessory.ReportValues) return;
    auto it = std::find_if(exposures_.begin(), exposures_.end(),
                           [&](const Exposure& e) { return e.accessory.get() == &accessory; });
    if (clear) {
        if (it != exposures_.end()) {
            it->items.clear();
            it->running = false;
        }
        return;
    }
    if (it == exposures_.end()) {
        exposures_.push_back(Exposure{const_cast<clsAccessory*>(&accessory), {}, false});
        it = exposures_.end() - 1;
    }
    const double now = TickSeconds();
    if (accessory.Value()) {
        it->items << now;
        it->running = true;
        return;
    }
    if (it->items.isEmpty() || !it->running) return;
    double start = it->items.takeLast();
    it->running = false;
    if (start >= now) return;
    if (start == 0) start = entered_;
    it->items << std::abs(now - start) / Factor();
}

void clsVisit::SetExited(double seconds) {
    for (ValueStats& v : values_)
        if (v.count > 0 && !v.averaged) {
            v.sum = v.sum / v.count;
            v.averaged = true;
        }
    const double now = TickSeconds();
    for (Exposure& e : exposures_) {
        clsAccessory* a = e.accessory.get();
        if (!a) continue;
        if (a->AlarmState()) {
            // Exposures during an alarm state do not count.
            e.items.clear();
            e.running = false;
        } else if (a->Value()) {
            if (e.items.isEmpty() || !e.running) {
                e.items << std::abs(now - entered_) / Factor();
            } else {
                const double start = e.items.takeLast();
                if (std::abs(start - now) > 0) e.items << std::abs(start - now) / Factor();
            }
            e.running = false;
        }
    }
    exited_ = seconds;
    if (Parent && Parent->Parent) Parent->Parent->OnTimer();
    ResidenceAlarms();
}

QString ResidenceAlarmText(clsBasket& basket, double residence, const QString& phrase, double limit,
                           clsPosition& position) {
    // One translation per statement: a source run adds new phrases in the order they are asked.
    const QString phraseText = Translate(phrase);
    const QString in = Translate(QStringLiteral("in"));
    QString text = basket.Name + QStringLiteral(": ") + MinSecText(SecondsToDays(std::round(residence)));
    text += QStringLiteral(" (") + phraseText + QLatin1Char(' ') + ResidenceText(limit);
    text += QLatin1Char(' ') + in + QLatin1Char(' ') + position.OwnName() + QLatin1Char(')');
    return text;
}

void clsVisit::ResidenceAlarms() {
    clsPosition* position = post_.get();
    clsBasket* basket = Parent ? Parent->Parent : nullptr;
    if (!position || !basket || basket->Code() == 0) return;
    const int code = basket->Code();
    const bool silent = gSimulation && gDoNotTriggerAlarmsInSimulation;
    const double r = Residence();
    const double min = position->CodeMin(code);
    if (min != 0 && min > r && !IsExternalLiftoutBelow(*position)) {
        const QString text = ResidenceAlarmText(*basket, r, QStringLiteral("Less than"), min, *position);
        if (!silent) RaiseAlarm(position, 10, text, nullptr);
    }
    const double max = position->CodeMax(code);
    if (max != 0 && r > max && !silent) {
        const QString text = ResidenceAlarmText(*basket, r, QStringLiteral("Exceeding"), max, *position);
        clsAlarm* alarm = FindActiveAlarm(position, 9, QString());
        if (alarm)
            alarm->Description = text;
        else
            alarm = RaiseAlarm(position, 9, text, nullptr);
        if (alarm) alarm->SetResetted(true);
    }
}

void clsVisit::Remove() {
    Parent = nullptr;
    post_.reset();
    values_.clear();
    exposures_.clear();
}

clsVisit* clsVisits::Add(clsPosition* position) {
    if (!position && Parent) position = Parent->Position();
    if (!position || !position->RegisterVisit) return nullptr;
    // Compared in place: a tank's type has the oven's length, and the library's comparison is
    // a call at every visit opened there.
    if (IsText(position->Typ(), QLatin1String("Oven"))) {
        const std::vector<clsBasket*> there = BasketsOn(position);
        if (!gSaveBasketsOfCode0 && !there.empty() && there.back()->Code() == 0) return nullptr;
    } else if (!Parent) {
        return nullptr;
    }
    auto visit = std::make_unique<clsVisit>();
    visit->Parent = this;
    visit->SetPost(position);
    clsVisit* v = visit.get();
    items_.push_back(std::move(visit));
    last_ = v;
    v->SetEntered(TickSeconds());
    if (Parent) Parent->ResidenceTimeScale(v);
    return v;
}

clsVisit* clsVisits::Item(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return items_[static_cast<std::size_t>(index - 1)].get();
}

void clsVisits::RemoveItem(int index) {
    if (index < 1 || index > Count()) return;
    items_[static_cast<std::size_t>(index - 1)]->Remove();
    items_.erase(items_.begin() + (index - 1));
    last_ = items_.empty() ? nullptr : items_.back().get();
}

void clsVisits::Remove() {
    for (auto& v : items_)
        v->Remove();
    items_.clear();
    last_ = nullptr;
}

// --- baskets -----------------------------------------------------------------------------

clsBasket::clsBasket() {
    visits_.Parent = this;
    Label.loaded = true;
    Label.visible = true;
    Created = CurrentDateTime();
    simulation_ = gSimulation != kFalse;
    Label.backColor = simulation_ ? BasketLabel::kLightBlue : BasketLabel::kLightYellow;
    SetCaption(QStringLiteral("0\r\nP 00"));
    ResizeBasketControl();
}

clsBasket::~clsBasket() = default;

void clsBasket::SetSimulation(bool value) {
    simulation_ = value;
    if (value) Label.backColor = BasketLabel::kLightBlue;
    LabelChanged();
}

void clsBasket::SetRemark(bool value) {
    remark_ = value;
    if (!value || !Label.loaded) return;
    Label.backColor = BasketLabel::kLightRed;
    if (clsPosition* p = Position()) p->SetNodeImage(QStringLiteral("SqGreen_Red"));
    LabelChanged();
}

void clsBasket::SetIndex(int index) {
    index_ = index;
    SetCaption(QString::number(index_) + QStringLiteral("\r\nP ") +
               QString::number(code_).rightJustified(2, '0'));
}

void clsBasket::SetCode(int v) {
    if (!gLoadingInstallation) {
        if (v == 0)
            Label.backColor = BasketLabel::kLightYellow;
        else if (gLoggerRunning)
            Label.backColor = BasketLabel::kWhite;
        else if (gSimulation)
            Label.backColor = BasketLabel::kLightBlue;
    }
    if (code_ == 0 && v != 0) {
        const int counter = gBaskets().Counter() + 1;
        gBaskets().SetCounter(counter);
        index_ = counter;
        Name = Translate(QStringLiteral("Basket")) + QLatin1Char(' ') + QString::number(counter);
    }
    code_ = v;
    if (Label.loaded) {
        SetCaption(QString::number(index_) + QStringLiteral("\r\nP ") +
                   QString::number(code_).rightJustified(2, '0'));
        if (clsMasterBasket* m = GetMasterBasketByCode(v)) Description = m->Description();
        ResizeBasketControl();
    }
    // The label of the reader's last reading is used up: it leaves the associations file,
    // which is replaced whole so that a failing write never leaves half a file.
    auto* reader =
        dynamic_cast<clsBarCodeReader*>(FirstInstallationNodeOfClass(clsBarCodeReader::kClassName));
    if (!reader || !reader->UseAssociations || reader->Label.isEmpty()) return;
    const QString path = InstallationPath() + QStringLiteral("/BarcodeLabelAssociations.txt");
    QString text;
    if (!TryReadTextFile(path, &text) || text.isEmpty()) return;
    if (!text.split(QStringLiteral("\r\n")).contains(reader->Label)) return;
    if (!text.endsWith(QStringLiteral("\r\n"))) text += QStringLiteral("\r\n");
    const QString line = reader->Label + QStringLiteral("\r\n");
    const qsizetype at = text.startsWith(line) ? 0 : text.indexOf(QStringLiteral("\r\n") + line);
    if (at < 0) return;
    text.remove(at == 0 ? 0 : at + 2, line.size());
    WriteTextFile(path, text);
}

clsRobot* clsBasket::Robot() const {
    return robot_.get();
}

void clsBasket::SetRobot(clsRobot* robot) {
    robot_ = robot;
    if (!robot) return;
    // The alarm's own fields are asked before its object is looked up; the alarms are listed
    // only when one of the robot's is active (nearly never, and a robot takes a basket often).
    const auto robots = [robot](const clsAlarm& a) {
        return (a.Typ == 0 || a.Typ == 8) && !a.Resetted() && a.Object.get() == robot;
    };
    if (!gAlarms().Any(robots)) return;
    for (clsAlarm* a : gAlarms().Objects())
        if (robots(*a) && a->Description.contains(Translate(QStringLiteral("Collision with"))))
            a->SetResetted(true);
}

void clsBasket::SetPosition(clsPosition* p) {
    TempPosition = p;
    if (code_ != 0 && p) {
        for (clsInstrument* i : p->Surroundings().instruments) {
            if (!i->Amin(code_)) i->Amin(code_) = i->Min;
            if (!i->Amax(code_)) i->Amax(code_) = i->max;
        }
    }
    position_ = p;
    if (!p) {
        if (Alarms.Refs().empty()) return;
        for (clsAlarm* a : Alarms.Objects()) {
            if (a->Resetted() || !(a->Typ == 6 || a->Typ == 7 || a->Typ == 21 || a->Typ == 22)) continue;
            bool heldElsewhere = false;
            for (clsBasket* b : gBaskets().Objects())
                if (b != this && b->Alarms.Contains(a)) heldElsewhere = true;
            if (!heldElsewhere) a->SetResetted(true);
        }
    } else if (code_ != 0) {
        const auto attached = [](const clsAlarm& a) {
            const int t = a.Typ;
            return t == 0 || t == 2 || t == 3 || t == 4 || t == 5 || t == 6 || t == 21 || t == 22;
        };
        if (!gAlarms().Any(attached)) return;
        for (clsAlarm* a : gAlarms().Objects())
            if (attached(*a)) AttachAlarm(a, this);
    }
}

void clsBasket::StampEntry() {
    Entered = CurrentDateTime();
    TickEntered = TickSeconds();
}

double clsBasket::TickTimeInLine() const {
    return std::abs(TickSeconds() - TickEntered) / Factor();
}

void clsBasket::SetCaption(const QString& text) {
    Label.caption = text;
    LabelChanged();
}

void clsBasket::LabelChanged() {
    if (Label.loaded) gBasketLabelChanged(*this);
}

void clsBasket::ResizeBasketControl(float width, float height) {
    if (width != 0) Label.picture.Width = width;
    if (height != 0) Label.picture.Height = height;
    // Two lines of caption over the residence time.
    const float minHeight = 1.1f * (2 * 195 + Label.residenceHeight);
    if (Label.picture.Height < minHeight) Label.picture.Height = minHeight;
    Label.residenceWidth = std::max(0.0f, Label.picture.Width - 60);
    Label.gaugeWidth = Label.residenceWidth * Label.percent / 100.0f;
    LabelChanged();
}

void clsBasket::Move(float x, float y, float width, float height) {
    if (x != 0) Label.picture.Left = x;
    if (y != 0) Label.picture.Top = y;
    if (width != 0) Label.picture.Width = width;
    if (height != 0) Label.picture.Height = height;
    LabelChanged();
}

void clsBasket::MoveBasketControl(ModelObject* object) {
    TwipsRect& pic = Label.picture;
    const GraphicControl* c = object ? object->Control() : nullptr;
    if (!object) {
        pic.Left = gMainInnerWidth;
        pic.Top = gMainInnerHeight - pic.Height;
    } else if (c && dynamic_cast<clsPosition*>(object)) {
        pic.Left = c->label.Left + (c->label.Width - pic.Width) * gDirection / 2;
        pic.Top = object->Typ() == QLatin1String("Loading")
                      ? c->label.Top - pic.Height
                      : c->label.Top + c->label.Height - 1.05f * pic.Height;
    } else if (auto* robot = dynamic_cast<clsRobot*>(object)) {
        const TwipsRect& r = robot->Trolley().rect;
        pic.Left = r.Left + (r.Width - pic.Width) * gDirection / 2;
        pic.Top = r.Top + r.Height;
    }
    Label.z = static_cast<std::int64_t>(GraphicControl::CountInUse()) + static_cast<std::int64_t>(WeakId());
    ResizeBasketControl();
}

void clsBasket::SetVisible(bool shown) {
    Label.visible = shown;
    if (shown) Label.z = static_cast<std::int64_t>(GraphicControl::CountInUse()) + static_cast<std::int64_t>(WeakId());
    LabelChanged();
}

void clsBasket::ShowResidence(double seconds, int shortSeconds) {
    // SecondsToHMS's text: written on the stack for the times below a hundred hours (all of
    // them but in a line left running for days), compared with the tag in place.
    QString made;
    QStringView t;
    std::array<char16_t, 8> digits;
    if (shortSeconds >= 0) {
        const auto digit = [](int d) { return static_cast<char16_t>(u'0' + d); };
        const int h = shortSeconds / 3600, m = shortSeconds / 60 % 60, sec = shortSeconds % 60;
        digits = {digit(h / 10), digit(h % 10),   u':',           digit(m / 10), digit(m % 10),
                  u':',          digit(sec / 10), digit(sec % 10)};
        t = QStringView(digits.data(), 8);
    } else {
        made = SecondsToHMS(seconds);
        t = made;
    }
    const bool hours = !(t.size() >= 3 && t[0] == u'0' && t[1] == u'0' && t[2] == u':');
    static constexpr QStringView kTagHead = u"hh:mm:ss = ";
    const QStringView tag(Label.residenceTag);
    const bool shownAlready = tag.size() == kTagHead.size() + t.size() &&
                              SameCharacters(tag.first(kTagHead.size()), kTagHead) &&
                              SameCharacters(tag.sliced(kTagHead.size()), t);
    if (shownAlready) {
        // The same time again (the residence is asked more often than once a second): both
        // texts, made only from it, stand as they are.
    } else if (t.size() > 3) {
        // Rewritten in the texts' own buffers: a label's residence is refreshed at every visit's
        // exit and every second, always with the same lengths.
        RewriteText(Label.residenceTag, kTagHead, t);
        const QStringView shown = hours ? QStringView(t).left(t.size() - 3) : QStringView(t).mid(3);
        RewriteText(Label.residence, shown, {});
    } else {
        Label.residenceTag = QStringLiteral("hh:mm:ss = ") + t.toString();
        Label.residence = (hours ? t.left(t.size() - 3) : t.mid(3)).toString();
    }
    residenceShownSeconds_ = shortSeconds;
}

void clsBasket::ResidenceTimeScale(clsVisit* visit) {
    // A visit that has just begun has no time to show: decided before the position is looked up.
    if (!visit) return;
    const double r = visit->Residence();
    if (r <= 0) return;
    clsPosition* position = Position();
    if (!position) position = TempPosition.get();
    if (!position) return;
    const double seconds = std::round(r);
    const bool shortForm = std::isfinite(seconds) && seconds >= 0 && seconds < 100 * 3600;
    const int all = shortForm ? static_cast<int>(seconds) : -1;
    // Most visits of a line in its rhythm last the same whole seconds as the basket's one
    // before: the texts written then stand, known by the number alone.
    if (all < 0 || all != residenceShownSeconds_) ShowResidence(seconds, all);
    double limit = code_ >= 1 ? position->CodeMinTime(code_) : 0;
    if (limit == 0) limit = position->MinTime();
    if (limit == 0 && gDefaultResidenceTime.isValid())
        limit = gDefaultResidenceTime.msecsSinceStartOfDay() / 1000.0;
    // Without any minimum the time alone is shown, over an empty gauge.
    const double f = limit > 0 ? r / limit : 0;
    Label.gaugeWidth = static_cast<float>(f * Label.residenceWidth);
    Label.percent = static_cast<int>(std::lround(f * 100));
    LabelChanged();
}

void clsBasket::OnTimer() {
    // Each visit's entry and exit come here; a visit just entered shows nothing yet.
    clsVisit* last = visits_.Last();
    if (!last || last->Residence() <= 0) return;
    clsPosition* position = Position();
    if (!position) position = TempPosition.get();
    if (!position || !position->RegisterVisit) return;
    ResidenceTimeScale(last);
}

void clsBasket::Remove() {
    if (clsPosition* p = Position()) p->RemoveBasket(this);
    if (clsRobot* r = Robot()) r->Baskets.RemoveAll(this);
    position_.reset();
    robot_.reset();
    Loading.reset();
    Machine.reset();
    ModulesVisited.Clear();
    if (Label.loaded) {
        Label.loaded = false;
        gBasketLabelRemoved(*this);
    }
    visits_.Remove();
    Alarms.Clear();
}

clsBasket* clsBaskets::Add() {
    items_.push_back(std::make_unique<clsBasket>());
    clsBasket* added = items_.back().get();
    if (gValidationRunning) {
        // A run whose line keeps producing baskets after the stacks are done is ended.
        ++gCreatedBaskets;
        if (gUnloadedBaskets >= gBasketsToLoad && gCreatedBaskets > gMaxValidationBaskets) {
            const QString crlf = QStringLiteral("\r\n");
            WriteValidationLog(QStringLiteral("Validation timed out because of too many baskets produced ") +
                               QString::number(gCreatedBaskets) + QLatin1Char('!') + crlf + crlf);
            if (gEndValidationRun) gEndValidationRun();
        }
    }
    return added;
}

clsBasket* clsBaskets::Item(int index) const {
    if (index < 1 || index > Count()) return nullptr;
    return items_[static_cast<std::size_t>(index - 1)].get();
}

std::vector<clsBasket*> clsBaskets::Objects() const {
    std::vector<clsBasket*> out;
    for (const auto& b : items_)
        out.push_back(b.get());
    return out;
}

void clsBaskets::RemoveItem(clsBasket* basket) {
    auto it =
        std::find_if(items_.begin(), items_.end(), [basket](const auto& b) { return b.get() == basket; });
    if (it == items_.end()) return;
    (*it)->Remove();
    items_.erase(it);
    if (gValidationRunning) ++gUnloadedBaskets;
}

void clsBaskets::Remove() {
    for (auto& b : items_)
        b->Remove();
    items_.clear();
}

clsBaskets& gBaskets() {
    static clsBaskets baskets;
    return baskets;
}

// --- queries -------------------------------------------------------------------------------

std::vector<clsBasket*> BasketsOn(const clsPosition* position) {
    return position ? Living<clsBasket>(position->Baskets) : std::vector<clsBasket*>{};
}

std::vector<clsBasket*> BasketsOf(const clsRobot* robot) {
    return robot ? Living<clsBasket>(robot->Baskets) : std::vector<clsBasket*>{};
}

ModelObject* FirstNodeBelow(ModelObject* node, const QString& c, const QString& t) {
    if (!node) return nullptr;
    const int count = node->ChildCount();
    for (int i = 0; i < count; ++i) {
        ModelObject* child = node->Child(i);
        if (child->ClassName() == c) {
            if (t.isEmpty() || child->Typ() == t) return child;
            continue;
        }
        if (ModelObject* found = FirstNodeBelow(child, c, t)) return found;
    }
    return nullptr;
}

namespace {
clsBasket* AsBasket(const ObjectRef<WeakTarget>& r) {
    WeakTarget* t = r.get();
    if (!t) return nullptr;
    return typeid(*t) == typeid(clsBasket) ? static_cast<clsBasket*>(t) : dynamic_cast<clsBasket*>(t);
}
} // namespace

LivingBaskets::LivingBaskets(const ObjectRefList<WeakTarget>& list) {
    for (const ObjectRef<WeakTarget>& r : list.Refs()) {
        clsBasket* b = AsBasket(r);
        if (!b) continue;
        if (size_ < kInPlace) {
            local_[size_++] = b;
            continue;
        }
        if (more_.empty()) more_.assign(local_.begin(), local_.end());
        more_.push_back(b);
        ++size_;
    }
}

int LivingBasketCount(const ObjectRefList<WeakTarget>& list) {
    int count = 0;
    for (const ObjectRef<WeakTarget>& r : list.Refs())
        if (AsBasket(r)) ++count;
    return count;
}

int LivingCount(const ObjectRefList<WeakTarget>& list) {
    int count = 0;
    for (const ObjectRef<WeakTarget>& r : list.Refs())
        if (r.get()) ++count;
    return count;
}

std::vector<clsVisit*> BasketsAtPositionOf(ModelObject* object) {
    std::vector<clsPosition*> positions;
    if (auto* p = dynamic_cast<clsPosition*>(FindParentOfClass(object, clsPosition::kClassName))) {
        positions.push_back(p);
    } else {
        for (ModelObject* n = object; n && positions.empty(); n = n->Parent())
            positions = ObjectsOfClass<clsPosition>(clsPosition::kClassName, n, true);
    }
    std::vector<clsVisit*> out;
    for (clsPosition* p : positions) {
        if (!p->RegisterVisit) continue;
        for (clsBasket* b : BasketsOn(p))
            if (clsVisit* v = b->Visits().Last(); v && v->Post() == p && v->Exited() == 0) out.push_back(v);
    }
    return out;
}

void BasketMessagesAtPosition(ModelObject* accessory, const QString& message) {
    for (clsVisit* v : BasketsAtPositionOf(accessory))
        v->Messages += message + QStringLiteral("\r\n");
}

void AddToBasketsCount(clsPosition& position, clsBasket& basket) {
    position.Baskets.Add(&basket);
    basket.SetPosition(&position);
    basket.SetRobot(nullptr);
    basket.Machine.reset();
    clsVisit* last = basket.Visits().Last();
    if (!last || last->Post() != &position) basket.Visits().Add(&position);
    position.SetBasketsCount(position.BasketsCount() + 1);
    if (ModelObject* module = position.Surroundings().module;
        module && !basket.ModulesVisited.Contains(module)) {
        basket.ModulesVisited.Add(module);
        module->SetBasketsCount(module->BasketsCount() + 1);
    }
    clsPosition::AddPassageToAccessories(&position, false);
}

void CheckAllBasketsResidence() {
    for (clsBasket* b : gBaskets().Objects()) {
        clsPosition* p = b->Position();
        clsVisit* v = b->Visits().Last();
        if (b->Code() == 0 || !p || !v || v->Post() != p) continue;
        const double max = p->CodeMax(b->Code());
        const double r = v->Residence();
        if (max == 0 || r <= max) continue;
        if (gSimulation && gDoNotTriggerAlarmsInSimulation) continue;
        const QString text = ResidenceAlarmText(*b, r, QStringLiteral("Exceeding"), max, *p);
        if (clsAlarm* a = FindActiveAlarm(p, 9, QString()))
            a->Description = text;
        else
            RaiseAlarm(p, 9, text, nullptr);
    }
}

} // namespace orbel

#include "model/objects/IOConnections.h"

namespace orbel {

void ConnectVisitRecording() {
    static bool connected = false;
    if (connected) return;
    connected = true;
    gAccessorySwitched.Connect(
        [](clsAccessory& a) {
            for (clsVisit* v : BasketsAtPositionOf(&a))
                v->AccOnOff(a, false);
        },
        QStringLiteral("records"));
    gOutputSwitched.Connect(
        [](OutputBase& o) {
            if (!o.Value() || o.Message.isEmpty()) return;
            for (clsAccessory* a : o.ConnectedAccessories())
                BasketMessagesAtPosition(a, o.Message);
        },
        QStringLiteral("records"));
}

} // namespace orbel
