/*
 * Models an optical basket code reader as a tree object with a graphic made of a label and a
 * picture. Choosing a type stores it, renames the node and goes through SetImage, which sizes the
 * graphic to the picture found for that type. Move, SetImage, Zorder and PlacePicture work on the
 * same control and announce changes through GraphicChanged. ReadData takes back the record of
 * MakeData in the same field order, and PlacePicture then settles the rectangles.
 */
#include "model/objects/clsBasketCodeReader.h"

#include "model/objects/EquipmentGraphics.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/RecordFields.h"
#include "model/objects/clsAllowedObject.h"
#include "platform/NumberText.h"
#include "shell/Translate.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace orbel {

static const ClassRegistration regOpticalBasketCodeReader{
    QStringLiteral("Optical Basket Code Reader"), [] { return std::make_unique<clsBasketCodeReader>(); }};

clsBasketCodeReader::clsBasketCodeReader() : ModelObject(kClassName) {
    GraphicControl* c = CreateControl();
    c->LabelToFront();
    c->BackStyle = 0;
    c->BorderStyle = 0;
    c->image = c->label;
    SetTypes({QStringLiteral("1 sensor"), QStringLiteral("2 sensors"), QStringLiteral("3 sensors"),
              QStringLiteral("4 sensors"), QStringLiteral("5 sensors"), QStringLiteral("6 sensors")});
    // Must follow CreateControl, because SetTyp ends in SetImage, which puts the picture and its
    // size on the control.
    SetTyp(QStringLiteral("3 sensors"));
    RegisterAllowedObjects(ClassName(), {});
}

QString clsBasketCodeReader::PictureOfType(const QString& type) {
    return QStringLiteral("Optical Basket code Reader x %1.ico").arg(WholeNumber(type));
}

int clsBasketCodeReader::SensorsOfType(const QString& type) {
    // The leading number is limited to the range, so "9 sensors" gives 6 and a text without a
    // number gives 0.
    return std::clamp(static_cast<int>(Val(type)), 0, 6);
}

void clsBasketCodeReader::SetTyp(const QString& value) {
    StoreTyp(value);
    if (HasNode() && !value.isEmpty())
        SetText(Translate(kClassName) + QStringLiteral(", ") + Translate(value));
    // Also runs for an empty type or without a node; if no picture of that name is found, the
    // present one stays.
    SetImage(PictureOfType(value));
}

void clsBasketCodeReader::SetNode() {
    SetText(Translate(kClassName));
}

void clsBasketCodeReader::SetVisible(bool visible) {
    if (!control_) return;
    control_->ImageVisible = visible;
    GraphicChanged();
}

void clsBasketCodeReader::SetImage(const QString& name) {
    // Only pictures of the installation's images folder are shown; a name with a folder is
    // reduced to its file name there.
    const QString bare = BareFileName(name);
    const std::optional<QSizeF> picture = PictureSizeTwips(bare);
    if (!picture) return; // nothing changes
    if (GraphicControl* c = control_.get()) {
        c->Picture = bare;
        c->ImageToFront();
        c->label.Width = static_cast<float>(picture->width());
        c->label.Height = static_cast<float>(picture->height());
        c->image.Width = c->label.Width;
        c->image.Height = c->label.Height;
    }
    mImage_ = bare;
    GraphicChanged();
}

void clsBasketCodeReader::Move(float x, float y, float w, float h) {
    GraphicControl* c = control_.get();
    if (!c || c->Fixed) return;
    c->label = {x, y, w, h};
    c->image = {x, y, w, h};
    c->LabelToFront();
    c->ImageToFront();
    GraphicChanged();
}

void clsBasketCodeReader::Zorder(int pos) {
    if (!control_) return;
    if (pos == 0 || pos == 1) ZorderLabelAndImage(control_.get(), pos == 1, ZorderSteps::LabelFirst);
    GraphicChanged();
}

void clsBasketCodeReader::PlacePicture() {
    GraphicControl* c = control_.get();
    if (!c) return;
    const TwipsRect r = c->label;
    const bool fixed = c->Fixed;
    c->Fixed = false; // the reader takes its own rectangle again whatever its pinning
    Move(r.Left, r.Top, r.Width, r.Height);
    c->Fixed = fixed;
    // Move has just made both rectangles equal. Without stretching, the picture goes back to its
    // own size at the label's top left corner; if that size can't be found, it keeps the label's.
    if (c->Stretch) {
        c->image = c->label;
    } else if (auto size = PictureSizeTwips(c->Picture)) {
        c->image = {c->label.Left, c->label.Top, static_cast<float>(size->width()),
                    static_cast<float>(size->height())};
    }
    GraphicChanged();
}

QString clsBasketCodeReader::MakeData() {
    // ReadData expects this order: head, baskets count, control data, picture name, pinned,
    // stretch, visible. A change here needs the same change there.
    QString record = MakeRecordHead(*this, kClassName, Typ());
    record += FieldWriter().Add(static_cast<qint64>(basketsCount_)).Text();
    if (control_) record += MakeControlData(*control_);
    FieldWriter w;
    w.Add(mImage_).AddFlag(Fixed()).AddFlag(Stretch()).AddFlag(Visible());
    record += w.Text();
    return record;
}

void clsBasketCodeReader::ReadData(const QString& rest) {
    FieldReader reader(rest);
    // The type's picture, replaced below by a stored one.
    if (!ReadObjectHead(reader, *this)) return;
    const auto count = reader.Next();
    if (!count) return;
    basketsCount_ = WholePart32(*count);
    if (control_) ReadControlData(reader, *control_);
    // A record that ends early leaves the remaining settings as they are.
    if (auto f = reader.Next()) SetImage(*f);
    if (auto f = reader.Next()) SetFixed(FieldFlag(*f));
    if (auto f = reader.Next()) SetStretch(FieldFlag(*f));
    if (auto f = reader.Next()) SetVisible(FieldFlag(*f));
    // Comes last because it needs the rectangle, picture and stretch flag read above.
    PlacePicture();
}

} // namespace orbel
