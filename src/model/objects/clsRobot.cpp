#include "model/objects/clsRobot.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ObjectKinds.h"
#include "model/objects/RecordFields.h"
#include "model/objects/RobotGrips.h"
#include "model/objects/SimulationLink.h"
#include "model/objects/clsAllowedObject.h"
#include "model/objects/clsInstallation.h"
#include "model/objects/clsProgrammer.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/TextInPlace.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace orbel {

static const ClassRegistration regRobot{QStringLiteral("Robot"), [] { return std::make_unique<clsRobot>(); }};

namespace {

const QString kCellsMark = QStringLiteral("[Cells]=");
const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOP");
// True while a value is given to every robot after "Apply to all robots?": the robots'
// own setters must not ask again.
bool gApplyingToAll = false;

constexpr std::int32_t Rgb(int r, int g, int b) {
    return r + 256 * g + 65536 * b;
}

} // namespace

const QStringList& clsRobot::HookPictures() {
    static const QStringList pictures = {
        QStringLiteral("Hook"),      QStringLiteral("Magnetic"),   QStringLiteral("MagneticON"),
        QStringLiteral("Rot"),       QStringLiteral("RotON"),      QStringLiteral("Tong"),
        QStringLiteral("TongON"),    QStringLiteral("RotTong"),    QStringLiteral("RotTongON"),
        QStringLiteral("RotONTong"), QStringLiteral("RotONTongON")};
    return pictures;
}

clsRobot::clsRobot() : ModelObject(kClassName) {
    GraphicControl* c = CreateControl();
    c->BackStyle = 0;
    c->BorderStyle = 0;
    trolley_.Z = c->LabelZ;
    // A new robot is idle (state 0): its trolley shows the idle colour from the start.
    trolley_.BackColor = trolley_.FillColor = Rgb(128, 255, 255);
    RotationTime = 3;
    c->LabelToFront();
    SetTypes(ObjectKindTypes(ClassName()));
    programmer_ = std::make_unique<clsProgrammer>(this);
    id = static_cast<int>(GetObjectsOfClass(kClassName, nullptr, true).size()) + 1;
    programmer_->id = id;
    RegisterAllowedObjects(ClassName(), {
                                            QStringLiteral("Accessory[User Accessory]; 10; 0; 0;"),
                                            QStringLiteral("Accessory[Lamp]; 10; 0; 0;"),
                                            QStringLiteral("Instrument; 10; 0; 0;"),
                                            QStringLiteral("Maintenance; 5; 0; 0;"),
                                        });
}

clsRobot::~clsRobot() = default;

template <class Setter> void clsRobot::ApplyToAll(const QString& value, Setter setter) {
    gApplyingToAll = true;
    try {
        for (clsRobot* r : gRobots.Objects())
            (r->*setter)(value);
    } catch (...) {
        gApplyingToAll = false;
        throw;
    }
    gApplyingToAll = false;
}

void clsRobot::SetTyp(const QString& value) {
    if (value.isEmpty()) return;
    if (!gApplyingToAll && !gLoadingInstallation && gRobots.Count() > 1) {
        bool anyModel = false;
        for (clsRobot* r : gRobots.Objects())
            if (!r->Typ().isEmpty()) anyModel = true;
        if (!anyModel &&
            MsgBox(Translate(QStringLiteral("Apply to all robots?")), MsgButtons::YesNo, MsgIcon::Question,
                   Translate(QStringLiteral("Type")) + QStringLiteral(" = ") + value) == MsgResult::Yes)
            ApplyToAll(value, &clsRobot::SetTyp);
    }
    StoreTyp(value);
    if (!Types().contains(value)) return;
    if (control_) control_->BackColor = DefaultColorOf(kClassName, value);
    liftSpeeds_ = MakeLiftSpeeds(value);
    grips_ = GripsOfRobotType(value);
    gripsMade_ = true;
    if (grips_.size() == 1) SetGrip(grips_.front());
    GraphicChanged();
}

QStringList clsRobot::Grips() {
    if (!gripsMade_ && !Typ().isEmpty()) {
        grips_ = GripsOfRobotType(Typ());
        gripsMade_ = true;
    }
    return grips_;
}

void clsRobot::SetGrip(const QString& grip) {
    if (grip.isEmpty()) return;
    if (!gApplyingToAll && !gLoadingInstallation && gRobots.Count() > 1) {
        bool anyGrip = false;
        for (clsRobot* r : gRobots.Objects())
            if (!r->Grip().isEmpty()) anyGrip = true;
        if (!anyGrip) {
            if (Grips().size() == 1) {
                ApplyToAll(grip, &clsRobot::SetGrip);
            } else if (MsgBox(Translate(QStringLiteral("Apply to all robots?")), MsgButtons::YesNo,
                              MsgIcon::Question,
                              Translate(QStringLiteral("Grip")) + QStringLiteral(" = ") + grip) ==
                       MsgResult::Yes) {
                ApplyToAll(grip, &clsRobot::SetGrip);
            }
        }
    }
    grip_ = grip;
    SetF(1, f_[1]);
    SetF(2, f_[2]);
}

void clsRobot::SetF(int i, bool state) {
    if (i != 1 && i != 2) return;
    f_[static_cast<std::size_t>(i)] = state;
    const QString& g = grip_;
    QString name;
    if (g == QLatin1String("Unhook") || g == QLatin1String("Square")) {
        name = QStringLiteral("Hook");
    } else if (g == QLatin1String("Magnetic")) {
        name = QStringLiteral("Magnetic");
    } else if (g == QLatin1String("Rotating with position (No release of basket)") ||
               g == QLatin1String("Rotating (No release of basket)") ||
               g == QLatin1String("Rotating with Unhook")) {
        name = QStringLiteral("Rot");
    } else if (g == QLatin1String("Tong")) {
        name = QStringLiteral("Tong");
    } else if (g == QLatin1String("Stackmover")) {
        if (i == 1) return; // grip function 1 does not show on a stack mover
        name = QStringLiteral("Tong");
    } else if (g == QLatin1String("Rotating Tong")) {
        name = QStringLiteral("Rot") + (f_[1] ? QStringLiteral("ON") : QString()) + QStringLiteral("Tong") +
               (f_[2] ? QStringLiteral("ON") : QString());
    }
    if (!name.isEmpty() && g != QLatin1String("Rotating Tong") && state) name += QStringLiteral("ON");
    if (name.isEmpty()) {
        hook_.Picture.clear();
    } else if (HookPictures().contains(name)) {
        hook_.Picture = name;
        hook_.ToolTip = grip_;
        // A picture that is not stretched shows at its own size: a hook without a size takes
        // its picture's and stands under the trolley.
        if (hook_.rect.Width <= 0 || hook_.rect.Height <= 0) {
            for (const SymbolPicture& p : gTreeImages())
                if (p.key == name) {
                    hook_.rect.Width = static_cast<float>(PixelsToTwips(p.image.width()));
                    hook_.rect.Height = static_cast<float>(PixelsToTwips(p.image.height()));
                    break;
                }
            MoveGrip();
            return;
        }
    }
    GraphicChanged();
}

int clsRobot::UnitPortNumber() const {
    return programmer_ ? programmer_->PortNumber : 0;
}

bool clsRobot::UnitPortAssigned() const {
    return programmer_ && programmer_->PortAssigned;
}

void clsRobot::SetUnitPortNumber(int port) {
    if (!programmer_) return;
    programmer_->PortNumber = port;
    programmer_->PortAssigned = true;
}

void clsRobot::SetNode() {
    SetText(Translate(kClassName));
    if (gLoadingInstallation) return;
    int n = 0;
    if (ModelObject* parent = Parent()) {
        for (ModelObject* sibling : parent->Children()) {
            if (sibling->ClassName() == kClassName) ++n;
            if (sibling == this) break;
        }
    } else {
        n = 1;
    }
    const QString letter = n >= 1 && n <= kLetters.size() ? QString(kLetters[n - 1]) : QString();
    SetText(Translate(kClassName) + QStringLiteral(" ") + letter);
}

double clsRobot::Operation() const {
    return operation_ + (gInstallation ? gInstallation->CurrentOperation() : 0.0);
}

int clsRobot::Index() const {
    // Asked at every movement step: the references are walked without making a list.
    const ObjectRef<clsRobot> self(const_cast<clsRobot*>(this));
    int living = 0;
    for (const ObjectRef<clsRobot>& r : gRobots.Refs()) {
        if (r == self) return living + 1;
        if (r.get()) ++living;
    }
    return 0;
}

bool clsRobot::IsFirst() const {
    const ObjectRef<clsRobot> self(const_cast<clsRobot*>(this));
    for (const ObjectRef<clsRobot>& r : gRobots.Refs()) {
        if (r == self) return true;
        if (r.get()) return false;
    }
    return false;
}

void clsRobot::SetBackcolor(int state) {
    state_ = state;
    std::int32_t trolley = 0, text = 0;
    const std::int32_t white = Rgb(255, 255, 255);
    switch (state) {
    case 0:
    case 4:
        trolley = Rgb(128, 255, 255);
        break;
    case 1:
        trolley = Rgb(255, 0, 0), text = white;
        break;
    case 2:
        trolley = Rgb(255, 255, 0);
        break;
    case 3:
        trolley = Rgb(0, 255, 0);
        break;
    case 5:
        trolley = white;
        break;
    case 6:
        trolley = Rgb(255, 0, 255), text = white;
        break;
    default:
        break;
    }
    trolley_.BackColor = trolley;
    trolley_.FillColor = trolley;
    LabelForeColor = text;
    GraphicChanged();
}

void clsRobot::SetVisible(bool visible) {
    if (control_) control_->Visible = visible;
    trolley_.Visible = visible;
    hook_.Visible = visible;
    GraphicChanged();
}

namespace {
// The text written into the field's own buffer when it holds one of its own that is large
// enough, else into a new one with room to spare: a unit's messages come one after another,
// each copied three times, and sharing one text among the three fields cost an atomic count
// for every field at every message. A copy held elsewhere keeps its text.
void RewriteField(QString& field, QStringView text) {
    if (text.isNull()) {
        field = QString();
        return;
    }
    // Room counted from where the characters start: a text with free space before its start
    // (left by a removal from the front) would be moved by the resize below.
    if (field.isDetached() && field.capacity() - field.data_ptr().freeSpaceAtBegin() >= text.size()) {
        // The text may be a part of the field itself: copied with memmove, and before a
        // shorter size's end mark is written over its characters.
        const auto bytes = static_cast<std::size_t>(text.size()) * sizeof(QChar);
        // A text of the field's own length (a unit's counters and codes, rewritten in place)
        // needs no new size: the resize call is most of what such a rewrite costs.
        if (text.size() == field.size()) {
            std::memmove(field.data(), text.data(), bytes);
        } else if (text.size() > field.size()) {
            ResizeInPlace(field, text.size());
            std::memmove(field.data(), text.data(), bytes);
        } else {
            std::memmove(field.data(), text.data(), bytes);
            ResizeInPlace(field, text.size());
        }
        return;
    }
    QString fresh;
    fresh.reserve(std::max<qsizetype>(text.size(), 64));
    fresh.append(text);
    field = std::move(fresh);
}

// Whether the field takes n characters and the end mark in its own storage, from where its
// characters start.
bool HasRoomFor(const QString& field, qsizetype n) {
    const QString::DataPointer& d = field.data_ptr();
    return !d.needsDetach() && n < d.constAllocatedCapacity() - d.freeSpaceAtBegin();
}

// The text written over the characters of a field that has room for it.
void WriteInPlace(QString& field, QStringView text) {
    QString::DataPointer& d = field.data_ptr();
    std::memmove(d.data(), text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    d.size = text.size();
    d.data()[text.size()] = u'\0';
}

// Whether the text starts within the field's characters.
bool StartsWithin(QStringView text, const QString& field) {
    if (text.isEmpty() || field.isEmpty()) return false;
    const std::less<const QChar*> before;
    return !before(text.data(), field.constData()) && before(text.data(), field.constData() + field.size());
}
} // namespace

void clsRobot::SetCaption(const QString& text) {
    SetCaptionText(text);
}

void clsRobot::SetCaptionText(QStringView text) {
    if (!control_) return;
    // A unit repeats its messages at every cycle: a caption that stays the same changes
    // nothing to show.
    if (control_->Caption == text && LabelToolTip == text && Message == text) return;
    // A text read from one of these fields would change, or go, as the first of them is
    // rewritten: the others are written from a copy.
    if (StartsWithin(text, control_->Caption) || StartsWithin(text, LabelToolTip) || StartsWithin(text, Message)) {
        const QString own = text.toString();
        SetCaptionText(own);
        return;
    }
    // Nearly every message finds each field with room in a buffer of its own (they were
    // written here before): the three are then written without asking each alone.
    const qsizetype n = text.size();
    if (!text.isNull() && HasRoomFor(control_->Caption, n) && HasRoomFor(LabelToolTip, n) && HasRoomFor(Message, n)) {
        WriteInPlace(control_->Caption, text);
        WriteInPlace(LabelToolTip, text);
        WriteInPlace(Message, text);
    } else {
        RewriteField(control_->Caption, text);
        RewriteField(LabelToolTip, text);
        RewriteField(Message, text);
    }
    GraphicChanged();
    gRobotCaptionChanged(*this);
}

void clsRobot::Move(float x, float y, float w, float h) {
    GraphicControl* c = control_.get();
    if (!c) return;
    constexpr float d = gRobotShapeOffset;
    const float oldLeft = trolley_.rect.Left, oldTop = trolley_.rect.Top;
    if (y == 0) y = trolley_.rect.Top;
    if (w < 2 * d) w = trolley_.rect.Width;
    if (h < 2 * d) h = trolley_.rect.Height;
    trolley_.rect = {x, y, w, h};
    c->label = {x, y + d, w, h - d};
    c->image = c->label;
    c->LabelToFront();
    static const QStringList kCarried = {QStringLiteral("Accessory"), QStringLiteral("User Object")};
    ShiftChildControls(this, kCarried, x - oldLeft, y - oldTop);
    GraphicChanged();
}

void clsRobot::MoveGrip(std::optional<float> x, std::optional<float> y) {
    hook_.Z = (control_ ? control_->LabelZ : 0) + 2;
    const float hx = x ? *x
                       : trolley_.rect.Left +
                             static_cast<float>(gDirection) * (trolley_.rect.Width - hook_.rect.Width) / 2;
    const float hy = y ? *y : trolley_.rect.Top + trolley_.rect.Height - hook_.rect.Height;
    hook_.rect.Left = hx;
    hook_.rect.Top = hy;
    GraphicChanged();
}

void clsRobot::Zorder(int pos) {
    GraphicControl* c = control_.get();
    if (!c) return;
    if (pos != 0) {
        c->LabelToBack();
        c->ImageToBack();
        trolley_.Z = c->LabelZ - 1; // the shape ends behind the label
    } else {
        trolley_.Z = c->LabelZ + 1;
        c->LabelToFront();
        hook_.Z = c->LabelZ + 1;
    }
    GraphicChanged();
}

ModelObject* clsRobot::CopyObject(ModelObject* target) {
    return CopyCommonSettings(target, false);
}

void clsRobot::RemoveChildren() {
    RemoveAllChildren();
    if (programmer_) programmer_->Remove();
    programmer_.reset();
}

void clsRobot::Remove() {
    HookMarkObjectRemoved(this);
    RemoveChildren();
    // Coordinates and inputs refer to the robot weakly and forget it once it is gone.
    RemoveNodeAndDestroy();
}

void clsRobot::PlaceTrolleyFromLabel() {
    if (!control_) return;
    const TwipsRect& l = control_->label;
    trolley_.rect = {l.Left, l.Top - gRobotShapeOffset, l.Width, l.Height + gRobotShapeOffset};
}

QString clsRobot::MakeData() {
    QString record = MakeRecordHead(*this, kClassName, Typ());
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(QString());
    w.Add(UnitPortAssigned() ? UnitPortNumber() : 0);
    w.Add(grip_);
    w.Add(RotationTime);
    w.AddAbsFlag(Wide);
    w.Add(SavedInputs);
    w.Add(kCellsMark + Cells);
    record += w.Text();
    return record;
}

void clsRobot::ReadData(const QString& rest) {
    FieldReader reader(rest);
    if (!ReadObjectHead(reader, *this)) return;
    if (control_) ReadControlData(reader, *control_);
    if (reader.Skip()) {
        if (auto f = reader.Next()) {
            const int port = Whole32(*f);
            if (port != 0) SetUnitPortNumber(port);
        }
        if (auto f = reader.Next()) SetGrip(*f);
    }
    // Older records lack the rotation time, wide and saved inputs fields: those come
    // before the cells text, which is found by its mark.
    QString remaining = reader.Rest();
    const qsizetype mark = remaining.indexOf(kCellsMark);
    if (mark >= 0) {
        const qsizetype end = remaining.indexOf(kEsc, mark);
        if (end >= 0) Cells = remaining.mid(mark + kCellsMark.size(), end - mark - kCellsMark.size());
        remaining = remaining.left(mark);
    }
    FieldReader optional(remaining);
    if (auto f = optional.Next()) {
        RotationTime = WholePart32(*f);
        if (auto g = optional.Next()) Wide = FieldFlag(*g);
        if (auto g = optional.Next()) SavedInputs = *g;
    }
    PlaceTrolleyFromLabel();
    GraphicChanged();
}

} // namespace orbel

namespace orbel {

void clsRobot::FlashTrolley(std::int32_t color) {
    trolley_.FillColor = color;
    GraphicChanged();
}

float clsRobot::LiftOutSpeed(int speedIndex) const {
    if (speedIndex <= 0 || speedIndex >= 255) return 0;
    return static_cast<float>(
        std::nearbyint(static_cast<double>(liftSpeeds_[static_cast<std::size_t>(speedIndex)]) * 10) / 10);
}

void clsRobot::AccumulateStepStopTime(bool stopped, int unitState) {
    if (stopped) {
        if (unitState != 3) AccumulateStepStopTime(false, unitState);
        StepStopStarted = CurrentEpochMs();
        return;
    }
    if (!StepStopStarted) return;
    // Milliseconds: whole real seconds would lose up to 1 / factor simulated seconds a report.
    const double seconds = static_cast<double>(CurrentEpochMs() - *StepStopStarted) / 1000.0;
    const double factor = gSimFactor > 0 ? gSimFactor : 1.0;
    StepStop += static_cast<std::int32_t>(std::lround(seconds / factor));
    StepStopStarted.reset();
}

} // namespace orbel
