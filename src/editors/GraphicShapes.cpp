/*
 * Turns the model's objects into data a view can draw and lets the user pick, resize and read
 * about them, without drawing anything itself. ShapesOf reads an object's control and sends each
 * rectangle through ViewRect, which mirrors it for right-to-left layouts and converts twips to
 * pixels, and each colour code through ColorOfCode. For resizing, ObjectHandleAt decides whether
 * an object may be sized at all, HandleAt finds the handle under the pointer, and ResizedRect
 * turns that handle number and the dragged point into a new rectangle. Layout direction and
 * running mode come from globals read at each call, so results change with them.
 */
#include "editors/GraphicShapes.h"

#include "editors/Layout.h"
#include "model/installation/DisplayOptions.h"
#include "model/objects/ImageFiles.h"
#include "model/objects/ModelTree.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace orbel {

// Converts units only and never mirrors, so callers that need the right-to-left layout go through
// ViewRect. Fractions of a pixel are kept.
QRectF PixelRect(const TwipsRect& twips) {
    return {twips.Left / kTwipsPerPixel, twips.Top / kTwipsPerPixel, twips.Width / kTwipsPerPixel,
            twips.Height / kTwipsPerPixel};
}

QRectF ViewRect(const TwipsRect& twips) {
    return PixelRect({VisualLeft(twips.Left), twips.Top, twips.Width, twips.Height});
}

// Works in twips, before any conversion to pixels: with a picture area 9000 wide, a left of 1000
// becomes 8000 in right-to-left layout.
float VisualLeft(float left) {
    return gRightToLeft ? static_cast<float>(gPictureArea.width) - left : left;
}

float ModelLeft(float visualLeft) {
    return VisualLeft(visualLeft); // the mirror is its own inverse
}

// Without the top bit the code holds red in the lowest byte, then green, then blue: 0x00FF8000
// gives red 0, green 128, blue 255. With the top bit set, the low byte is an index into the system
// colours, mapped here to fixed ones. The unsigned copy keeps the bit test and the shifts free of
// sign effects.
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

// An object without a control gives an empty list. The shapes are pushed in a fixed order, but
// each carries its own z from the model.
std::vector<DrawnShape> ShapesOf(const ModelObject& object) {
    std::vector<DrawnShape> shapes;
    const GraphicControl* c = object.Control();
    if (!c) return shapes;
    // A robot draws four shapes at most, any other object fewer: made once, not grown.
    shapes.reserve(4);
    // A robot is asked for at every step of its moves: told by its exact class first, and
    // never an accessory.
    const auto* robot = typeid(object) == typeid(clsRobot) ? static_cast<const clsRobot*>(&object)
                                                          : dynamic_cast<const clsRobot*>(&object);
    const auto* accessory = robot ? nullptr : dynamic_cast<const clsAccessory*>(&object);

    if (robot && robot->Trolley().Visible) {
        DrawnShape s;
        s.kind = DrawnShape::Trolley;
        s.rect = ViewRect(robot->Trolley().rect);
        s.z = static_cast<double>(robot->Trolley().Z);
        s.opaque = true;
        s.back = ColorOfCode(robot->Trolley().FillColor);
        s.border = true;
        shapes.push_back(s);
    }
    if (accessory && accessory->Lamp() && accessory->Lamp()->Visible) {
        DrawnShape s;
        s.kind = DrawnShape::Lamp;
        s.rect = ViewRect(accessory->Lamp()->rect);
        s.z = static_cast<double>(accessory->Lamp()->Z);
        s.opaque = true;
        s.back = ColorOfCode(accessory->Lamp()->FillColor);
        s.border = true;
        shapes.push_back(s);
    }
    // Label and image have separate visibility flags, so an object can yield either, both or
    // neither.
    if (c->Visible) {
        DrawnShape s;
        s.kind = DrawnShape::Label;
        s.rect = ViewRect(c->label);
        s.z = static_cast<double>(c->LabelZ);
        s.opaque = c->BackStyle != 0;
        s.back = ColorOfCode(c->BackColor);
        s.border = c->BorderStyle != 0;
        s.caption = c->Caption;
        // Only robots bring their own text colour; for other objects fore keeps the default of
        // DrawnShape.
        if (robot) s.fore = ColorOfCode(robot->LabelForeColor);
        shapes.push_back(s);
    }
    if (c->ImageVisible && !c->Picture.isEmpty()) {
        const QString file = ImagePath(BareFileName(c->Picture));
        // A picture whose file is not found gives no shape at all, so the label, if visible,
        // stands alone.
        if (QFileInfo(file).isFile()) {
            DrawnShape s;
            s.kind = DrawnShape::Image;
            s.rect = ViewRect(c->image);
            s.z = static_cast<double>(c->ImageZ);
            s.picture = file;
            s.stretch = c->Stretch;
            shapes.push_back(s);
        }
    }
    if (robot && robot->Hook().Visible && !robot->Hook().Picture.isEmpty()) {
        DrawnShape s;
        s.kind = DrawnShape::Hook;
        s.rect = ViewRect(robot->Hook().rect);
        s.z = static_cast<double>(robot->Hook().Z);
        s.picture = robot->Hook().Picture;
        s.stretch = true;
        shapes.push_back(s);
    }
    return shapes;
}

// Comes down to two cases: a simulation with gTrapErrors at 0 allows editing whatever the other
// flags say; otherwise Supervisor Mode is needed and neither the Logger nor a simulation may run.
bool GraphicEditingAllowed() {
    const bool simulationEditing = gSimulation != 0 && gTrapErrors == 0;
    const bool running = gLoggerRunning != 0 || gSimulation != 0;
    return (gSupervisorMode != 0 || simulationEditing) && (!running || simulationEditing);
}

// x and y are measured from the object's own top left corner. Handles run clockwise from 1 at the
// top left: 2 top, 3 top right, 4 right, 5 bottom right, 6 bottom, 7 bottom left, 8 left. The
// second number is shared by opposite handles, as both drag along the same axis. Corners are
// tested before edges, since a corner point also lies in two edge bands.
ResizeHandle HandleAt(float x, float y, float W, float H, bool rightToLeft) {
    const bool left = x < kHandleBand, right = x > std::abs(W - kHandleBand);
    const bool top = y < kHandleBand, bottom = y > H - kHandleBand;
    ResizeHandle r;
    if ((left && bottom) || (right && top))
        r = {top ? 3 : 7, 6};
    else if ((left && top) || (right && bottom))
        r = {left ? 1 : 5, 8};
    else if (top || bottom)
        r = {top ? 2 : 6, 7};
    else if (left || right)
        r = {right ? 4 : 8, 9};
    // Right-to-left keeps only handles 4 to 6, which leave the stored Left and Top in place;
    // ResizedRect relies on this.
    if (rightToLeft && (r.handle < 4 || r.handle > 6)) r = {};
    return r;
}

// The first test admits by class, type or a stretched image; the later ones then exclude, and they
// win, so a stretched Liquid still has no handles. Fixed blocks sizing for accessories and
// positions only.
ResizeHandle ObjectHandleAt(const ModelObject& object, float x, float y) {
    const GraphicControl* c = object.Control();
    if (!c) return {};
    const QString& cls = object.ClassName();
    const QString typ = object.Typ();
    static const QStringList sized = {QStringLiteral("Robot"), QStringLiteral("User Object"),
                                      QStringLiteral("Instrument"), QStringLiteral("Module")};
    if (!sized.contains(cls) && typ != QLatin1String("Lamp") && !c->Stretch) return {};
    if (cls == QLatin1String("Maintenance") || cls == QLatin1String("Liquid")) return {};
    if ((cls == QLatin1String("Accessory") || cls == QLatin1String("Position")) && object.Fixed()) return {};
    if (typ == QLatin1String("Lid")) return {};
    // The bands are laid out on the label's size, even when the object is admitted because of its
    // stretched image.
    return HandleAt(x, y, c->label.Width, c->label.Height, gRightToLeft != 0);
}

// x0, y0 becomes the corner that stays put and x, y the one that moves, both in the coordinates of
// r; an edge handle overrides the coordinate it must not change. Left 100, Top 100, 200 by 50,
// handle 8 dragged to x 40: the fixed corner is 300, 100, the moving one 40, 150, giving Left 40,
// Top 100, 260 by 50.
TwipsRect ResizedRect(const TwipsRect& r, int handle, float x, float y, bool rightToLeft) {
    float x0 = r.Left, y0 = r.Top;
    const float W = r.Width, H = r.Height;
    switch (handle) {
    case 1: x0 += W, y0 += H; break;
    case 2: x0 += W, y0 += H, x = r.Left; break;
    case 3: y0 += H; break;
    case 4: y = r.Top + H; break;
    case 6: x = r.Left + W; break;
    case 7: x0 += W; break;
    case 8: x0 += W, y = r.Top + H; break;
    default: break;
    }
    const float w = std::abs(x - x0), h = std::abs(y - y0);
    // Dragging past the fixed corner swaps the sides, so the smaller coordinates become the new
    // origin. In right-to-left the origin stays as it is and only the size follows.
    if (!rightToLeft) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
    }
    return {x0, y0, w, h};
}

namespace {

// A number with at least two whole digits and the given decimals ("00", "00.0").
QString TwoDigits(double value, int decimals) {
    // QString::number ignores the locale, so the separator searched for below is a point. 5 with
    // one decimal gives "5.0", one whole digit, hence "05.0".
    QString text = QString::number(value, 'f', decimals);
    const qsizetype whole = decimals > 0 ? text.indexOf(QLatin1Char('.')) : text.size();
    if (whole < 2) text.prepend(QLatin1Char('0'));
    return text;
}

// What the gauge of an instrument says of it: its family and number, its limits in its own
// decimals, its unit, and whether it is manual or raises no alarm.
QString GaugeText(const clsInstrument& instrument) {
    const int decimals = std::max(0, static_cast<int>(instrument.Decimals));
    // A limit that is not set shows as nothing after its equals sign, not as 0.
    const auto value = [decimals](const std::optional<double>& v) {
        return v ? QString::number(*v, 'f', decimals) : QString();
    };
    const QString& family = instrument.FamilyName;
    const QString number = family == QLatin1String("TDA04/08")
                               ? TwoDigits(instrument.InstrumentNumber, 1)
                               : TwoDigits(instrument.InstrumentNumber, 0) + QStringLiteral("   ");
    QString text = instrument.Text() + QStringLiteral(": ") + family + QStringLiteral(" N\u00B0") + number +
                   QLatin1Char(' ') + Translate(QStringLiteral("Min")) + QLatin1Char('=') +
                   value(instrument.Min);
    // Families whose name begins with TDA show no set value.
    if (!family.startsWith(QLatin1String("TDA")))
        text +=
            QLatin1Char(' ') + Translate(QStringLiteral("Set")) + QLatin1Char('=') + value(instrument.SetV);
    text += QLatin1Char(' ') + Translate(QStringLiteral("Max")) + QLatin1Char('=') + value(instrument.max);
    text += QLatin1Char(' ') + instrument.Unit;
    if (instrument.Manual) text += QStringLiteral(" - ") + Translate(QStringLiteral("Manual"));
    if (!instrument.TriggerAlarm) text += QStringLiteral(" - ") + Translate(QStringLiteral("No Alarms"));
    return text;
}

} // namespace

// A null node stands for the whole installation and gives the root's text, or an empty string when
// there is no root.
QString ObjectInfoText(const ModelObject* node) {
    if (!node) return gNodes().Root() ? gNodes().Root()->Text() : QString();
    if (const auto* instrument = dynamic_cast<const clsInstrument*>(node)) return GaugeText(*instrument);
    const QString& cls = node->ClassName();
    QString text = node->Text();
    if (const auto* robot = dynamic_cast<const clsRobot*>(node)) {
        QString caption = robot->Caption();
        // The pair must go before the single line feed, or a carriage return would be left in the
        // text.
        caption.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
        caption.replace(QLatin1Char('\n'), QStringLiteral(" - "));
        if (!caption.isEmpty()) return caption;
        return text + QStringLiteral(" = ") + Translate(robot->Typ()) + QStringLiteral(" (") +
               Translate(robot->Grip()) + QLatin1Char(')');
    }
    if (const auto* p = dynamic_cast<const clsPosition*>(node)) {
        // The dictionary is asked for the first character of the ID only; when it has no answer,
        // the ID is shown as stored.
        const QChar shown = p->ID.isEmpty() ? QChar() : gPositionIdDictionaries.Shown(p->ID.at(0));
        text += QStringLiteral(" ID=") + (shown.isNull() ? p->ID : QString(shown)) + QLatin1Char(' ') +
                Translate(QStringLiteral("Type")) + QLatin1Char('=') + Translate(p->Typ());
        // Loading and unloading positions show no process times.
        if (!p->Loading && !p->Unloading)
            text += QLatin1Char(' ') + Translate(QStringLiteral("Min")) + QLatin1Char('=') +
                    QString::number(p->MinProcess()) + QLatin1Char(' ') + Translate(QStringLiteral("Max")) +
                    QLatin1Char('=') + QString::number(p->MaxProcess()) + QLatin1Char(' ') +
                    Translate(QStringLiteral("Seconds"));
        return text;
    }
    (void)cls;
    return text;
}

// The search starts at the node itself, so a position is its own answer; nullptr when no ancestor
// is one.
const ModelObject* EnclosingPosition(const ModelObject* node) {
    for (const ModelObject* n = node; n; n = n->Parent())
        if (n->ClassName() == QLatin1String("Position")) return n;
    return nullptr;
}

ObjectClickEvent& gObjectClicked() {
    // Created at the first call and shared by all callers, so it can be used regardless of the
    // order in which other globals are initialised.
    static ObjectClickEvent event;
    return event;
}

} // namespace orbel
