/*
 * Sets up a temperature instrument with a control and default thresholds, keeps its node text and
 * visibility, and converts its settings to and from the text record of a project. MakeData writes
 * a head, the control data and then the settings as a flat run of fields. ReadData takes them back
 * by position alone, so both must list the fields in the same order. A new field belongs at the
 * very end, because shorter records depend on the present order.
 */
#include "model/clsInstrument.h"

#include "model/ModelQueries.h"
#include "model/ObjectKinds.h"
#include "model/RecordFields.h"
#include "model/clsAllowedObject.h"
#include "shell/Translate.h"

#include <algorithm>

namespace orbel {

static const ClassRegistration regInstrument{QStringLiteral("Instrument"),
                                             [] { return std::make_unique<clsInstrument>(); }};

namespace {
// Older files name the four- and eight-channel family by its eight-channel model alone.
QString CurrentFamilyName(const QString& name) {
    // The match is exact: TDA08 becomes TDA04/08 and other names pass unchanged. The next save
    // then writes the new name.
    return name == QLatin1String("TDA08") ? QStringLiteral("TDA04/08") : name;
}
} // namespace

clsInstrument::clsInstrument() : ModelObject(kClassName) {
    CreateControl();
    SetTypes(ObjectKindTypes(ClassName()));
    StoreTyp(QStringLiteral("Temperature"));
    // The arrays start without values, so each code gets its own 0 to 100 here. Slot 0 stays
    // empty; Amin and Amax send a code outside 1 to 64 there.
    for (int code = 1; code <= kCodes; ++code) {
        Amin(code) = 0.0;
        Amax(code) = 100.0;
    }
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Accessory; 10; 0; 0;"),
                                        });
}

void clsInstrument::SetInstrumentNumber(float number) {
    InstrumentNumber = number;
    // A non-zero number does not clear Manual: setting 0 and then 5 leaves the instrument manual.
    if (number == 0) Manual = true;
}

void clsInstrument::SetTyp(const QString& value) {
    StoreTyp(value);
    // The type is stored in any case, but the text is rewritten only if a node exists and the type
    // is not empty.
    if (HasNode() && !value.isEmpty()) {
        const ModelObject* parent = Parent();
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
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    // The set point goes between the two limits, and ReadData expects it there.
    w.AddReal(Min).AddReal(SetV).AddReal(max);
    w.Add(FamilyName).Add(SingleText(InstrumentNumber)).AddFlag(Manual).Add(Unit);
    w.AddFlag(Fixed()).AddFlag(TriggerAlarm);
    w.Add(FontName).AddFlag(FontBold).AddFlag(FontItalic).AddReal(FontSize);
    w.Add(static_cast<int>(Decimals)).AddFlag(ReportValues);
    // One minimum and maximum pair per code, 128 fields in all, closes the record.
    for (int code = 1; code <= kCodes; ++code)
        w.AddReal(Amin(code)).AddReal(Amax(code));
    record += w.Text();
    return record;
}

void clsInstrument::ReadData(const QString& rest) {
    FieldReader reader(rest);
    // When the head cannot be read, the settings below keep their values.
    if (!ReadObjectHead(reader, *this)) return;
    if (control_) {
        ReadControlData(reader, *control_);
        // The image takes over the label just read, so this has to follow ReadControlData and come
        // before GraphicChanged.
        control_->image = control_->label;
        GraphicChanged();
    }
    if (auto f = reader.Next()) Min = Val(*f);
    if (auto f = reader.Next()) SetV = Val(*f);
    if (auto f = reader.Next()) max = Val(*f);
    if (auto f = reader.Next()) {
        if (!f->isEmpty()) FamilyName = CurrentFamilyName(*f);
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
    // Clamped before the narrowing cast, so 40000 becomes 32767 instead of wrapping to a negative
    // number.
    if (auto f = reader.Next()) Decimals = static_cast<std::int16_t>(std::clamp(Whole32(*f), -32768, 32767));
    if (auto f = reader.Next()) ReportValues = FieldFlag(*f);
    for (int code = 1; code <= kCodes; ++code) {
        // A blank threshold is still consumed, which keeps the pairs aligned, but the old value
        // stays: a blank and then 80 for code 1 give a new instrument 0 to 80.
        if (auto f = reader.NextView()) {
            if (!f->trimmed().isEmpty()) Amin(code) = Val(*f);
        }
        if (auto f = reader.NextView()) {
            if (!f->trimmed().isEmpty()) Amax(code) = Val(*f);
        }
    }
}

} // namespace orbel
