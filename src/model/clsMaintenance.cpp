/*
 * Gives a maintenance its starting criteria and converts its plan to and from the text record of a
 * project. MakeData and ReadData match fields by position, so their order must stay the same.
 * Message and Instruction change their line breaks on the way out and back.
 */
#include "model/clsMaintenance.h"

#include "model/ObjectKinds.h"
#include "model/RecordFields.h"
#include "model/clsAllowedObject.h"
#include "platform/OleDate.h"
#include "platform/Scheduler.h"
#include "shell/Translate.h"

#include <QDateTime>
#include <cmath>

namespace orbel {

static const ClassRegistration regMaintenance{QStringLiteral("Maintenance"),
                                              [] { return std::make_unique<clsMaintenance>(); }};

namespace {
// A text of several lines in one field: each line break as a lone CR.
QString OneField(QString text) {
    // A pair CR LF shrinks to CR, while a lone LF is left as it is.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    return text;
}
QString Lines(QString text) {
    // Pairs are folded to CR first, because expanding the CR of an existing CR LF would leave a
    // second LF behind it.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    return text;
}
std::int32_t Rounded32(const QString& text) {
    return Whole32(text);
}
} // namespace

clsMaintenance::clsMaintenance() : ModelObject(kClassName) {
    CreateControl();
    ResetCriteria();
    // A new maintenance counts its last reset as the moment it was created.
    HourReset = ToOleDate(CurrentDateTime());
    RegisterAllowedObjects(ClassName(), {});
}

void clsMaintenance::ResetCriteria() {
    // The leading 0 fills the unused slot, so criterion 1 is 100 with prewarn 20 and criterion 3
    // is 30 with prewarn 2. Criteria 4 and 5 start at 0.
    criteria_ = {0, 100, 100, 30, 0, 0};
    prewarns_ = {0, 20, 10, 2, 0, 0};
}

void clsMaintenance::SetNode() {
    const ModelObject* owner = Parent();
    SetText(Translate(kClassName) + (owner ? QStringLiteral(", ") + owner->Text() : QString()));
}

// -- text record --------------------------------------------------------------------------------

QString clsMaintenance::MakeData() {
    QString record = MakeRecordHead(*this, kClassName, Typ());
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(OneField(Message)).Add(OneField(Instruction));
    for (int i = 1; i <= 4; ++i)
        w.Add(Prewarn(i));
    for (int i = 1; i <= 4; ++i)
        w.AddReal(Criteria(i));
    // The fifth pair stands apart from the loops, behind the alarm flag, so that records without
    // it still read correctly.
    w.AddFlag(GeneratesAlarm).Add(Prewarn(5)).AddReal(Criteria(5)).AddReal(HourReset);
    record += w.Text();
    return record;
}

void clsMaintenance::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    if (control_) {
        ReadControlData(reader, *control_);
        // Just the position is taken from the label; the image keeps its other values.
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
