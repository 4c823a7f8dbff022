#include "editors/GraphicShapes.h"

#include "model/ImageFiles.h"
#include "model/clsAccessory.h"
#include "model/clsRobot.h"

#include <QFileInfo>

namespace orbel {

QRectF PixelRect(const TwipsRect& twips) {
    return {twips.Left / kTwipsPerPixel, twips.Top / kTwipsPerPixel, twips.Width / kTwipsPerPixel,
            twips.Height / kTwipsPerPixel};
}

QColor ColorOfCode(std::int32_t code) {
    const auto value = static_cast<std::uint32_t>(code);
    if (value & 0x80000000u) {
        switch (value & 0xFFu) {
        case 5:  // window background
        case 14: // highlighted text
            return Qt::white;
        case 13: // highlight
            return QColor(0, 120, 215);
        case 15: // button face
        case 4:  // menu bar
            return QColor(240, 240, 240);
        case 16: // button shadow
            return QColor(160, 160, 160);
        default: // texts and frames
            return Qt::black;
        }
    }
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

std::vector<DrawnShape> ShapesOf(const ModelObject& object) {
    std::vector<DrawnShape> shapes;
    const GraphicControl* c = object.Control();
    if (!c) return shapes;
    const auto* robot = dynamic_cast<const clsRobot*>(&object);
    const auto* accessory = dynamic_cast<const clsAccessory*>(&object);

    if (robot && robot->Trolley().Visible) {
        DrawnShape s;
        s.kind = DrawnShape::Trolley;
        s.rect = PixelRect(robot->Trolley().rect);
        s.z = static_cast<double>(robot->Trolley().Z);
        s.opaque = true;
        s.back = ColorOfCode(robot->Trolley().FillColor);
        s.border = true;
        shapes.push_back(s);
    }
    if (accessory && accessory->Lamp() && accessory->Lamp()->Visible) {
        DrawnShape s;
        s.kind = DrawnShape::Lamp;
        s.rect = PixelRect(accessory->Lamp()->rect);
        s.z = static_cast<double>(accessory->Lamp()->Z);
        s.opaque = true;
        s.back = ColorOfCode(accessory->Lamp()->FillColor);
        s.border = true;
        shapes.push_back(s);
    }
    if (c->Visible) {
        DrawnShape s;
        s.kind = DrawnShape::Label;
        s.rect = PixelRect(c->label);
        s.z = static_cast<double>(c->LabelZ);
        s.opaque = c->BackStyle != 0;
        s.back = ColorOfCode(c->BackColor);
        s.border = c->BorderStyle != 0;
        s.caption = c->Caption;
        if (robot) s.fore = ColorOfCode(robot->LabelForeColor);
        shapes.push_back(s);
    }
    if (c->ImageVisible && !c->Picture.isEmpty()) {
        const QString file = ImagePath(BareFileName(c->Picture));
        if (QFileInfo(file).isFile()) {
            DrawnShape s;
            s.kind = DrawnShape::Image;
            s.rect = PixelRect(c->image);
            s.z = static_cast<double>(c->ImageZ);
            s.picture = file;
            s.stretch = c->Stretch;
            shapes.push_back(s);
        }
    }
    if (robot && robot->Hook().Visible && !robot->Hook().Picture.isEmpty()) {
        DrawnShape s;
        s.kind = DrawnShape::Hook;
        s.rect = PixelRect(robot->Hook().rect);
        s.z = static_cast<double>(robot->Hook().Z);
        s.picture = robot->Hook().Picture;
        s.stretch = true;
        shapes.push_back(s);
    }
    return shapes;
}

} // namespace orbel
