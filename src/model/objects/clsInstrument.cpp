/*
 * Models one measuring instrument: its reading, limits, alarm, gauge and text record. A reading
 * enters through SetValue, which stores it, moves the gauge, reports it and lets CheckMe compare
 * it with the limits; CheckMe counts bad readings and raises or resets alarms through the hooks.
 * DisplayText turns value and ErrorState into the shown text, which both the gauge and the alarm
 * message use, so ErrorState has to be set before SetValue. The driver is held by name and looked
 * up among the shared families when needed. While an installation loads, values are neither
 * reported nor checked.
 */
#include "model/objects/clsInstrument.h"

#include "model/objects/InstrumentFamily.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsMasterBasket.h"
#include "platform/Prompter.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace orbel {

static const ClassRegistration regInstrument{QStringLiteral("Instrument"),
                                             [] { return std::make_unique<clsInstrument>(); }};

// A function-local static is built on first use, so callers do not depend on the order in which
// source files initialise their globals; each call returns the same object.
InstrumentHooks& gInstrumentHooks() {
    static InstrumentHooks hooks;
    return hooks;
}

InstrumentFamilies& gFamilies() {
    static InstrumentFamilies families;
    return families;
}

namespace {
const QString kTda = QStringLiteral("TDA04/08");

bool AddressedByWholeNumber(const QString& family) {
    return family == QLatin1String("TLK43") || family == QLatin1String("THP94");
}

// Older files name the four- and eight-channel family by its eight-channel model alone.
QString CurrentFamilyName(const QString& name) {
    return name == QLatin1String("TDA08") ? QStringLiteral("TDA04/08") : name;
}
} // namespace

clsInstrument::clsInstrument() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(ObjectKindTypes(ClassName()));
    StoreTyp(QStringLiteral("Temperature"));
    for (int code = 1; code <= kCodes; ++code) {
        Amin(code) = 0.0;
        Amax(code) = 100.0;
    }
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                        });
    InstrumentFamily* family = gDefaultFamily.isEmpty() ? nullptr : gFamilies().Find(gDefaultFamily);
    if (!family) family = gFamilies().First();
    // The family has to be set before the number is chosen below, because FamilyInstrumentNumbers
    // looks at FamilyName.
    if (family) SetFamily(family);
    // Stored directly: a new instrument numbered 0 is not made manual.
    InstrumentNumber = FamilyInstrumentNumbers(*this);
    Decimals = 1;
}

// Returns the lowest free whole number from 1 to 254, or 0 when the family does not use whole
// numbers or none is free. With 1, 2 and 4 taken the answer is 3. Other instruments' numbers count
// as taken whatever their family.
float FamilyInstrumentNumbers(const clsInstrument& instrument) {
    if (!AddressedByWholeNumber(instrument.FamilyName)) return 0;
    std::vector<bool> used(255, false);
    for (auto* other : ObjectsOfClass<clsInstrument>(clsInstrument::kClassName, nullptr, true)) {
        // The fraction is cut off, so 3.2 occupies 3. An instrument's own number does not count,
        // and the range test keeps the index inside the 255 entries.
        const int whole = static_cast<int>(other->InstrumentNumber);
        if (other != &instrument && whole >= 1 && whole <= 254) used[static_cast<std::size_t>(whole)] = true;
    }
    for (int n = 1; n <= 254; ++n)
        if (!used[static_cast<std::size_t>(n)]) return static_cast<float>(n);
    return 0;
}

InstrumentFamily* clsInstrument::Family() const {
    return FamilyName.isEmpty() ? nullptr : gFamilies().Find(FamilyName);
}

void clsInstrument::SetFamily(InstrumentFamily* family) {
    FamilyName = family ? family->ClassName() : QString();
    if (FamilyName == kTda) Decimals = 1;
}

void clsInstrument::TakeFamilyName(const QString& name) {
    // With no drivers registered there is nothing to check against, so the name is taken as it is
    // and survives the next save.
    const QString current = CurrentFamilyName(name);
    // A name no driver knows keeps the family the instrument was created with.
    if (gFamilies().Count() == 0 || gFamilies().Find(current)) FamilyName = current;
}

void clsInstrument::SetManual(bool manual) {
    Manual = manual;
    CheckInstrument();
}

// Each change of alarm, including to null, starts the counts of empty and faulty readings afresh.
void clsInstrument::SetCurrentAlarm(WeakTarget* alarm) {
    currentAlarm_ = alarm;
    emptyReadings_ = errorReadings_ = 0;
    otherCounters_[0] = otherCounters_[1] = 0;
}

void clsInstrument::SetValue(std::optional<double> value) {
    value_ = value;
    if (control_) {
        const QString shown = DisplayValue();
        ResetNeedles(shown, false);
    }
    GraphicChanged();
    if (gLoadingInstallation) return;
    const InstrumentHooks& hooks = gInstrumentHooks();
    if (ReportValues && hooks.reportValue) hooks.reportValue(*this);
    // Values from the instruments file bring their alarm state along; only a missing value
    // is checked here.
    if (!gUseInstrumentsFile || !value || *value == 0) {
        // With the instruments file in use, 0 is treated like a missing value and checked as well;
        // 21.5 is not. The message is dropped here, as CheckMe itself passes it to raiseAlarm.
        QString message;
        CheckMe(message);
    }
    CheckInstrument();
}

// True means within limits and nothing else: an instrument that is neither connected nor manual,
// one outside the tree, a reading still being counted and a standing alarm give false too. The
// early returns leave message untouched, so a caller should not take its text as new.
bool clsInstrument::CheckMe(QString& message) {
    if (!Connected && !Manual) return false;
    const ModelObject* parent = Parent();
    if (!HasNode() || !parent) return false;
    const InstrumentHooks& hooks = gInstrumentHooks();
    // The value as the gauge shows it: a device error gives its mark ("----") in place of
    // the number.
    const QString shown = DisplayText();
    const QString prefix = Text() + QStringLiteral(" (") + parent->Text() + QStringLiteral(") = ") + shown +
                           QLatin1Char(' ') + Unit + QStringLiteral(" (");
    // Missing working limits are filled from the defaults and stay filled; a limit missing in both
    // compares as 0.
    if (!CurrentMax) CurrentMax = max;
    if (!CurrentMin) CurrentMin = Min;
    WeakTarget* standing = CurrentAlarm();
    const int standingType = standing && hooks.alarmType ? hooks.alarmType(standing) : -1;

    int fire = 0;
    QString text;
    if (!value_ && ErrorState.isEmpty()) {
        // The alarm comes when the count exceeds the setting: with 3 to ignore, the fourth empty
        // reading fires. While an alarm of type 5 stands nothing is counted, so it is not raised
        // again.
        if (standingType != 5) ++emptyReadings_;
        if (emptyReadings_ > gIgnoreConsecutiveEmptyValues) {
            emptyReadings_ = 0;
            fire = 5;
            text = QStringLiteral("No Value");
        }
    } else if (!ErrorState.isEmpty()) {
        // The third faulty reading fires. Empty and error readings are handled first because the
        // comparisons below dereference value_, which is certain to be there only once both
        // branches are passed.
        if (standingType != 5) ++errorReadings_;
        if (errorReadings_ > 2) {
            errorReadings_ = 0;
            fire = 5;
            text = ErrorState;
        }
    } else if (*value_ < CurrentMin.value_or(0)) {
        // A standing alarm of the same kind is not repeated. After a swing from too high to too
        // low the types differ, so the old alarm is marked reset and a new one can be raised.
        if (standingType == 4) return false;
        fire = 4;
        text = QStringLiteral("Insufficient");
    } else if (*value_ > CurrentMax.value_or(0)) {
        if (standingType == 3) return false;
        fire = 3;
        text = QStringLiteral("Exceeding Value");
    } else {
        // Within limits (a value equal to a threshold is).
        if (standing) {
            if (hooks.markReset) hooks.markReset(standing);
            SetCurrentAlarm(nullptr);
        }
        message.clear();
        return true;
    }
    if (fire == 0) {
        message.clear();
        return false;
    }
    message = prefix + Translate(text) + QLatin1Char(')');
    if (standing) {
        if (hooks.markReset) hooks.markReset(standing);
        if (fire != 5) SetCurrentAlarm(nullptr);
    }
    if (TriggerAlarm) {
        SetCurrentAlarm(hooks.raiseAlarm ? hooks.raiseAlarm(*this, fire, message) : nullptr);
        if (gLoggerRunning || gSimulation) {
            const QString suffix = fire == 4   ? QStringLiteral("_Yellow")
                                   : fire == 3 ? QStringLiteral("_Red")
                                               : QString();
            SetNodeImage((Manual ? QStringLiteral("RdGreen") : QStringLiteral("RdYellow")) + suffix);
        }
    }
    return false;
}

// Only recolours the gauge; despite its name it compares no value with a limit.
void clsInstrument::CheckInstrument() {
    if (!control_ || !HasNode()) return;
    // Packs red into the lowest byte: (255, 255, 200) gives 0xC8FFFF. ResetNeedles uses the same
    // order, where 0x0000FFFF is yellow.
    const auto rgb = [](int r, int g, int b) { return static_cast<std::int32_t>(r + 256 * g + 65536 * b); };
    if (gSimulateInstruments) {
        if (!Manual && Connected) GaugeColor = rgb(255, 255, 200);
    } else if (Manual) {
        GaugeColor = rgb(200, 255, 200);
    } else if (!Family()) {
        GaugeColor = rgb(255, 150, 150);
    } else {
        GaugeColor = Connected ? rgb(255, 255, 255) : rgb(255, 220, 220);
    }
    GraphicChanged();
}

QString clsInstrument::DisplayValue() {
    Gauge.ValText = DisplayText();
    return Gauge.ValText;
}

QString clsInstrument::DisplayText() const {
    QString text;
    // 21.456 with one decimal gives 21.5. Without a value the text stays empty unless an error
    // mark replaces it.
    if (value_) text = QString::number(*value_, 'f', std::clamp<int>(Decimals, 0, 15));
    if (!ErrorState.isEmpty()) {
        static const QHash<QString, QString> twoWire = {
            {QStringLiteral("underflow"), QStringLiteral("uuuu")},
            {QStringLiteral("overflow"), QStringLiteral("oooo")},
            {QStringLiteral("probe deficiency"), QStringLiteral("----")},
            {QStringLiteral("loop break alaram"), QStringLiteral(" LbA")}};
        static const QHash<QString, QString> others = {
            {QStringLiteral("underrange or shortcircuit"), QStringLiteral("uuuu")},
            {QStringLiteral("overflow or disconnected"), QStringLiteral("----")},
            {QStringLiteral("channel is not enabled"), QStringLiteral("----")}};
        // The key must equal ErrorState letter for letter; an error not in the table leaves the
        // number standing.
        const auto& marks = AddressedByWholeNumber(FamilyName) ? twoWire : others;
        const auto it = marks.find(ErrorState);
        if (it != marks.end()) text = *it;
    }
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

void clsInstrument::Resize(bool keepHeight) {
    GraphicControl* c = control_.get();
    if (!c) return;
    const float textHeight =
        gGaugeTextHeight ? gGaugeTextHeight(*this) : static_cast<float>(FontSize * 20 * 1.25);
    const float W = c->label.Width;
    if (!keepHeight) c->label.Height = c->image.Height = 3 * textHeight;
    // Three rows of equal height: value, unit, bar. With keepHeight they divide the height the
    // label already has.
    const float r = c->label.Height / 3;
    Gauge.lblVal = {0, 0, W, r};
    Gauge.lblUnit = {0, r, W, r};
    Gauge.shpLineY = 2 * r;
    Gauge.lblBarG = {0, 2 * r, W / 3, 1.1f * r};
    // Centres a mark within a third of the width; the other two marks stand one and two thirds
    // further right.
    const float x = (W / 3 - InstrumentGauge::kMarkWidth) / 2;
    Gauge.imgMin = {x, 2 * r, InstrumentGauge::kMarkWidth, r};
    Gauge.imgSet = {x + W / 3, 2 * r, InstrumentGauge::kMarkWidth, r};
    Gauge.imgMax = {x + 2 * W / 3, 2 * r, InstrumentGauge::kMarkWidth, r};
    Gauge.needleTop = 2 * r;
    Gauge.needleBottom = 2.5f * r;
    // A new layout shows the present value again; the value is not reported anew.
    const QString shown = DisplayValue();
    ResetNeedles(shown, true);
    GraphicChanged();
}

void clsInstrument::ResizeInstrumentControl(double factor) {
    if (GraphicControl* c = control_.get(); c && factor != 0) {
        c->label.Width = static_cast<float>(c->label.Width * factor);
        c->image.Width = c->label.Width;
    }
    Resize();
}

void clsInstrument::ResetNeedles(const QString& value, bool reset) {
    const GraphicControl* c = control_.get();
    if (!c) return;
    // The number at the start of the text; an error mark counts as 0.
    static const QRegularExpression leading(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = leading.match(value);
    const double v = m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
    const double low = Min.value_or(0), range = max.value_or(0) - low;
    // Without a positive range the scale cannot be computed; the bar, colour and marks stay as
    // they were.
    if (range <= 0) return;
    Gauge.BarColor = v < low ? 0x0000FFFF : v > max.value_or(0) ? 0x000000FF : 0x0000FF00;
    // The bar's scale runs from a sixth of the range below the minimum to a sixth above the
    // maximum, so the limits stand at one and seven eighths of the width.
    const float W = c->label.Width;
    // With limits 0 and 100 and W = 800, a value of 0 lies at 100, 50 at 400 and 100 at 700.
    const float d = std::max(0.0f, static_cast<float>(W * (v - low + range / 6) / (4 * range / 3)));
    Gauge.lblBarG.Width = d;
    if (reset) {
        Gauge.linMin = Gauge.linMax = d;
        return;
    }
    // The marks follow the extremes since the last reset; the upper one stops at nine tenths of
    // the width, 720 of 800, though the bar itself can run past it.
    if (d < Gauge.linMin) Gauge.linMin = d;
    if (d > Gauge.linMax) Gauge.linMax = std::min(d, 0.9f * W);
}

// Sets the default minimum or maximum and passes it on to the limits of the defined codes. If the
// new value would cross the opposite default, or while loading, the code limits stay as they are,
// but the default is still replaced at the end.
void clsInstrument::SetDefaultLimit(bool isMax, double value) {
    const std::optional<double> old = isMax ? max : Min;
    const bool ordered = isMax ? !(value < Min.value_or(0)) : !(value > max.value_or(0));
    auto limit = [this, isMax](int code) -> std::optional<double>& {
        return isMax ? Amax(code) : Amin(code);
    };
    if (ordered && !gLoadingInstallation) {
        QList<int> codes;
        GetDefinedCodesString(&codes);
        if (FindParentOfClass(this, QStringLiteral("Position"))) {
            if (codes.size() == 1) {
                limit(codes.front()) = value;
            } else if (codes.size() >= 2) {
                // Codes without a limit first take the old default, and keep it if the user then
                // refuses. With old default 80 and limits 80, none, 80 they are equal and take 90
                // without a question; 80, 75, 80 asks.
                for (int code : codes)
                    if (!limit(code)) limit(code) = old;
                bool equal = true;
                for (int code : codes)
                    if (limit(code) != limit(codes.front())) equal = false;
                bool apply = equal;
                if (!equal && !gLoggerRunning) {
                    const QString unit = QLatin1Char(' ') + Unit;
                    const QString oldText = old ? QString::number(*old) : QString();
                    const QString crlf = QStringLiteral("\r\n");
                    const QString text =
                        Text() + crlf +
                        Translate(isMax ? QStringLiteral("Previous max default")
                                        : QStringLiteral("Previous min default")) +
                        QStringLiteral(" = ") + oldText + unit + crlf +
                        Translate(isMax ? QStringLiteral("New max default")
                                        : QStringLiteral("New min default")) +
                        QStringLiteral(" = ") + QString::number(value) + unit + crlf +
                        Translate(QStringLiteral("Apply to all basket codes?")) + crlf +
                        Translate(QStringLiteral("Individual thresholds have been defined!"));
                    apply = MsgBox(text, MsgButtons::YesNo, MsgIcon::Question, Text()) == MsgResult::Yes;
                }
                if (apply)
                    for (int code : codes)
                        limit(code) = value;
            }
        } else {
            for (int code : codes)
                limit(code) = value;
        }
    }
    // The working limit follows at once, so the next CheckMe compares with the new value.
    if (isMax) {
        max = value;
        CurrentMax = value;
    } else {
        Min = value;
        CurrentMin = value;
    }
}

ModelObject* clsInstrument::CopyObject(ModelObject* target) {
    auto* to = dynamic_cast<clsInstrument*>(target);
    if (!to) return target;
    to->SetTyp(Typ());
    to->SetDescription(Description());
    // Copied as a name, past SetFamily, so Decimals is not touched. InstrumentNumber is not
    // copied: the target keeps its own.
    to->FamilyName = FamilyName;
    to->SetManual(Manual);
    if (max) to->SetMax(*max);
    if (Min) to->SetMin(*Min);
    to->SetV = SetV;
    to->Unit = Unit;
    return target;
}

void clsInstrument::SetInstrumentNumber(float number) {
    InstrumentNumber = number;
    if (number == 0) Manual = true;
}

void clsInstrument::SetTyp(const QString& value) {
    StoreTyp(value);
    if (HasNode() && !value.isEmpty()) {
        const ModelObject* parent = Parent();
        // Below a parent called Bath 3 the type Temperature gives "Bath 3, Temperature", apart
        // from translation.
        SetText((parent ? parent->Text() + QStringLiteral(", ") : QString()) + Translate(value));
    }
}

void clsInstrument::SetNode() {
    const ModelObject* parent = Parent();
    SetText((parent ? parent->Text() + QStringLiteral(", ") : QString()) +
            Translate(QStringLiteral("Temperature")));
    // A new instrument is polled on the installation's bus at once.
    if (!gLoadingInstallation) EnsureInstrumentsBus(this);
}

void clsInstrument::SetVisible(bool visible) {
    if (!control_) return;
    control_->ImageVisible = visible;
    GraphicChanged();
}

// -- text record --------------------------------------------------------------------------------

QString clsInstrument::MakeData() {
    QString record = MakeRecordHead(*this, kClassName, Typ());
    // Control data goes in only when the instrument has a control, and ReadData expects it under
    // the same condition.
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    // ReadData takes the fields by position alone, so an insertion here must be matched there and
    // would shift the fields of records already written.
    w.AddReal(Min).AddReal(SetV).AddReal(max);
    w.Add(FamilyName).Add(SingleText(InstrumentNumber)).AddFlag(Manual).Add(Unit);
    w.AddFlag(Fixed()).AddFlag(TriggerAlarm);
    w.Add(FontName).AddFlag(FontBold).AddFlag(FontItalic).AddReal(FontSize);
    w.Add(static_cast<int>(Decimals)).AddFlag(ReportValues);
    for (int code = 1; code <= kCodes; ++code)
        w.AddReal(Amin(code)).AddReal(Amax(code));
    record += w.Text();
    return record;
}

// Limits, number and Manual are assigned directly, without their setters, so loading neither asks
// about limits nor checks for alarms.
void clsInstrument::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    if (control_) {
        ReadControlData(reader, *control_);
        control_->image = control_->label;
        GraphicChanged();
    }
    if (auto f = reader.Next()) Min = Val(*f);
    if (auto f = reader.Next()) SetV = Val(*f);
    if (auto f = reader.Next()) max = Val(*f);
    if (auto f = reader.Next()) {
        if (!f->isEmpty()) TakeFamilyName(*f);
    }
    // Stored as read: a 0 here does not make the instrument manual.
    if (auto f = reader.Next()) InstrumentNumber = static_cast<float>(Val(*f));
    if (auto f = reader.Next()) Manual = FieldFlag(*f);
    if (auto f = reader.Next()) Unit = *f;
    // Older files end sooner: each later field keeps its creation value when it is missing.
    if (auto f = reader.Next()) SetFixed(FieldFlag(*f));
    if (auto f = reader.Next()) TriggerAlarm = FieldFlag(*f);
    if (auto f = reader.Next()) FontName = *f;
    if (auto f = reader.Next()) FontBold = FieldFlag(*f);
    if (auto f = reader.Next()) FontItalic = FieldFlag(*f);
    if (auto f = reader.Next()) FontSize = Val(*f);
    if (auto f = reader.Next()) Decimals = static_cast<std::int16_t>(std::clamp(Whole32(*f), -32768, 32767));
    if (auto f = reader.Next()) ReportValues = FieldFlag(*f);
    for (int code = 1; code <= kCodes; ++code) {
        if (auto f = reader.NextView()) {
            // A blank field keeps the limit the constructor gave the code and does not stop the
            // reading: a blank minimum followed by 90 gives 0 and 90.
            if (!f->trimmed().isEmpty()) Amin(code) = Val(*f);
        }
        if (auto f = reader.NextView()) {
            if (!f->trimmed().isEmpty()) Amax(code) = Val(*f);
        }
    }
}

} // namespace orbel
