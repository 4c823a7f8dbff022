/*
 * Works out how many twips on the main graphic stand for a millimetre of robot travel, and from
 * that fills in the coordinates' physical and graphic locations. RecalculateCoordinates sets the
 * shared scale first, then hands each chosen coordinate that is in use and not an offset to XStep
 * or YStep, which read that scale and also set the coordinate's offset partner.
 * ApplyOffsetCoordinates is a separate pass that derives offset locations from their base
 * coordinates. The bases are in centimetres and the locations in millimetres, hence the factors of
 * 10.
 */
#include "generator/CoordinateScale.h"

#include "editors/Layout.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <algorithm>
#include <cmath>

namespace orbel {

// Created on first use and returned by reference, so all callers read and change the same scale;
// the hooks below work the same way.
GraphicScale& gGraphicScale() {
    static GraphicScale scale;
    return scale;
}

CoordinateScaleHooks& gCoordinateScaleHooks() {
    static CoordinateScaleHooks hooks;
    return hooks;
}

namespace {

QString gLastInfo;

long Whole(double v) {
    return static_cast<long>(RoundHalfEven(v));
}

// Null for a missing object or one without a control. The pointer leads into the control itself,
// so it must not be kept beyond the control's life.
const TwipsRect* Box(const ModelObject* o) {
    const GraphicControl* c = o ? o->Control() : nullptr;
    return c ? &c->label : nullptr;
}

// The box extends from Left in the direction of the line: with Left 1000 and Width 400 the centre
// is 1200 for gDirection 1 and 800 for -1. Without a box the result is 0.
double Centre(const clsPosition* p) {
    const TwipsRect* b = Box(p);
    return b ? b->Left + gDirection * b->Width / 2.0 : 0;
}

bool IsOneOf(const QString& typ, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (typ == QLatin1String(n)) return true;
    return false;
}

// The first child of o of that class (and accessory type when given).
ModelObject* ChildOf(const ModelObject* o, const QString& className, const QString& typ = {}) {
    if (!o) return nullptr;
    for (ModelObject* c : o->Children())
        if (c->ClassName() == className && (typ.isEmpty() || c->Typ() == typ)) return c;
    return nullptr;
}

// A position that no robot with a square grip uses for one of its Y coordinates.
bool UsedBySquareY(const clsPosition* p) {
    // Returns true as soon as a robot with the Square grip has a Y coordinate in use at p; robots
    // with another grip do not count.
    for (clsRobot* r : gRobots.Objects()) {
        if (r->Grip() != QLatin1String("Square")) continue;
        for (int i = 1; i <= CoordinateTable::kSize; ++i) {
            clsCoordinate* c = r->Coord(1, i);
            if (c && c->Typ() != 0 && c->Position.get() == p) return true;
        }
    }
    return false;
}

// The first position among the siblings of a position standing on a carriage.
clsPosition* CarriageLead(clsPosition* p) {
    // Positions sharing a parent get the same lead, which may be p itself. Without a carriage or a
    // parent, p is its own lead.
    if (!p || !p->Carrello || !p->Parent()) return p;
    for (ModelObject* s : p->Parent()->Children())
        if (auto* q = dynamic_cast<clsPosition*>(s)) return q;
    return p;
}

// The index is not checked, so it must stay within gCoordinateBases.
double B(int i) {
    return gCoordinateBases[static_cast<std::size_t>(i)];
}

} // namespace

// A divisor of 0, or one at or beyond the number of positions, leaves the line in one row.
bool LineDivided() {
    return gLineDivisor > 0 && gLineDivisor < gLinePositions.Count();
}

void CalculateGraphicScale() {
    const std::vector<clsPosition*> line = gLinePositions.Objects();
    // front() and back() below need at least one position; returning here keeps the previous
    // scale.
    if (!gInstallation || line.empty()) return;
    GraphicScale& s = gGraphicScale();
    s.divided = LineDivided();
    const double sw = gPictureArea.width, sh = gPictureArea.height;
    const double x0 = Centre(line.front());
    double end = Centre(line.back());
    if (s.divided) end += std::abs(sw);
    const double xLength = 10.0 * B(2);
    // In a single row, centres at 1000 and 11000 twips with base 2 at 500 cm give 10000 / 5000 = 2
    // twips per mm. A zero length gives 0 instead of a division by zero.
    s.Wtwpmm = xLength != 0 ? (end - x0) / xLength : 0;
    // The tops start at the picture's full height and the bottoms at 0, so that boxes inside the
    // picture can pull them outwards.
    double top1 = sh, bottom1 = 0, top2 = sh, bottom2 = 0;
    for (clsPosition* p : line) {
        // These positions do not count towards the vertical extent and so have no influence on the
        // Y scale.
        if (IsOneOf(p->Typ(), {"Loading", "Unloading"}) || UsedBySquareY(p)) continue;
        const TwipsRect* b = Box(p);
        if (!b) continue;
        const double top = b->Top;
        // A chain counts with its top edge alone; its height would otherwise stretch the extent.
        const double bottom = p->Typ() == QLatin1String("Chain") ? b->Top : b->Top + b->Height;
        const bool second = s.divided && p->LineIndex > gLineDivisor;
        // References let one min/max step serve whichever row the position belongs to.
        double& t = second ? top2 : top1;
        double& bo = second ? bottom2 : bottom1;
        t = std::min(t, top);
        bo = std::max(bo, bottom);
    }
    if (s.divided) {
        // Both rows share one Y scale, taken from the mean of their heights: 3000 and 2000 twips
        // count as 2500.
        bottom1 = top1 + ((bottom1 - top1) + (bottom2 - top2)) / 2;
        s.Wtwpmm /= 2;
    }
    const double yLength = 10.0 * B(4);
    s.Htwpmm = yLength != 0 ? (bottom1 - top1) / yLength : 0;
    s.gx0 = Whole(x0);
    // Physical Y 0 lies 50 mm above the highest counted box, so the Y scale must be known first:
    // top 1000 at 2 twips per mm gives 900.
    s.gy0 = Whole(top1 - 50 * s.Htwpmm);
    // Has a meaning only for a divided line; otherwise top2 still holds its starting value.
    s.gy02 = Whole(top2 - 50 * s.Htwpmm);
}

namespace {

// The line's IDs less those of carriage positions that are not the first on their carriage.
QString SpacingText() {
    // Both the length and the index of an ID in this text are used as counts of stops, which
    // relies on one-character IDs. If B and C share a carriage, the line A, B, C gives "AB", two
    // stops.
    QString ids;
    for (clsPosition* p : gLinePositions.Objects())
        if (CarriageLead(p) == p) ids += p->ID;
    return ids;
}

// The values that stay the same for the whole run; s refers to the shared scale and is not a copy.
struct Pass {
    const GraphicScale& s;
    QString spacingIds;
    double spacing;
    bool onlyGraphics;
};

void XStep(const Pass& pass, clsRobot* robot, clsCoordinate* c) {
    const GraphicScale& s = pass.s;
    auto* p = dynamic_cast<clsPosition*>(c->Position.get());
    if (!p) {
        // Without a position the graphic follows the stored location: 300 mm at 2 twips per mm
        // with gx0 1000 gives 1600.
        c->Graph = static_cast<std::int32_t>(Whole(s.Wtwpmm * c->Loc.value_or(0) + s.gx0));
        return;
    }
    // Looked up before p may be replaced by its carriage lead, so the partner belongs to the
    // coordinate's own position.
    clsCoordinate* partner = robot->Coordinates.OffsetCoordinateFromPositionIndex(0, p);
    const int sign = p->UnhookLeft == robot->id ? -1 : 1;
    if (!pass.onlyGraphics) {
        // spacingIds holds only the leads; another position of the carriage would not be found
        // there and would land at 0.
        p = CarriageLead(p);
        const auto place = pass.spacingIds.indexOf(p->ID);
        // The stop at index 3 with a spacing of 500 mm lies at 1500 mm. With base 1 at 5 cm its
        // partner goes to 1550, or to 1450 when this robot unhooks to the left.
        c->Loc = RoundHalfEven(pass.spacing * static_cast<double>(std::max<qsizetype>(place, 0)));
        if (partner) partner->Loc = *c->Loc + 10 * B(1) * sign;
    }
    if (c->Typ() == 1 && robot->Grip() != QLatin1String("Square"))
        partner = robot->Coordinates.OffsetCoordinateFromPositionIndex(0, p);
    const TwipsRect* b = Box(p);
    // Without a box the graphic values stay as they were, although the physical ones may already
    // be new.
    if (!b) return;
    double v = b->Left + gDirection * b->Width / 2.0;
    // Types 3 and 4 aim at one sixth and five sixths of the width instead of the centre: Left 1000
    // and Width 600 give 1100 and 1500 for gDirection 1.
    if (c->Typ() == 3) v = b->Left + gDirection * b->Width / 6.0;
    if (c->Typ() == 4) v = b->Left + 5.0 * gDirection * b->Width / 6.0;
    c->Graph = static_cast<std::int32_t>(Whole(v));
    if (partner) partner->Graph = static_cast<std::int32_t>(Whole(v + s.Wtwpmm * 10 * B(1) * sign));
}

// With base 3 at 10, base 4 at 110 and base 5 at 40 cm, type 19 gives 1100 - 100 = 1000 mm, type
// 22 gives 600 and type 23 gives 440. Types not listed give 0.
double PhysicalY(const clsCoordinate* c, const clsPosition* p, const ModelObject* liftout) {
    switch (c->Typ()) {
    case 16:
    case 21: return 10 * B(5);
    case 19: return 10 * B(4) - 10 * B(3);
    case 22: return 15 * B(5);
    case 23: return 11 * B(5);
    case 28:
        // Tested first, so an external liftout decides the height whatever the position's type.
        if (liftout) return 11 * B(5);
        if (p && IsOneOf(p->Typ(), {"Loading", "Unloading"})) return 10 * B(6);
        if (p && p->Typ() == QLatin1String("Chain")) return 10 * B(4) - 10 * B(3);
        return 10 * B(4);
    default: return 0;
    }
}

void YStep(const Pass& pass, clsRobot* robot, clsCoordinate* c) {
    const GraphicScale& s = pass.s;
    auto* p = dynamic_cast<clsPosition*>(c->Position.get());
    const ModelObject* liftout = ChildOf(p, QStringLiteral("Accessory"), QStringLiteral("External Liftout"));
    // Only a low coordinate carries an offset partner along; for other types partner stays null
    // and both partner steps below are skipped.
    clsCoordinate* partner = c->Typ() == clsCoordinate::kLow
                                 ? robot->Coordinates.OffsetCoordinateFromPositionIndex(1, p)
                                 : nullptr;
    if (!pass.onlyGraphics) {
        c->Loc = PhysicalY(c, p, liftout);
        if (partner) partner->Loc = *c->Loc - 10 * B(3);
    }
    const double loc = c->Loc.value_or(0);
    const bool low = c->Typ() == clsCoordinate::kLow;
    const bool station = p && IsOneOf(p->Typ(), {"Loading", "Unloading", "Chain"});
    const TwipsRect* b = Box(p);
    double v = 0;
    // Without a box, or at a station for types other than low, the graphic comes from the physical
    // location through the scale. The other cases read it off the drawn box.
    if (!p || !b || (station && !low)) {
        v = s.Htwpmm * loc + s.gy0;
    } else if (station) {
        v = b->Top;
    } else {
        const double top = b->Top, h = b->Height;
        const TwipsRect* liquid = Box(ChildOf(p, QStringLiteral("Liquid")));
        // Heights are measured down from the box's top: with top 1000 and height 3000, type 21
        // gives 2000, type 22 gives 2800 and type 23 gives 1900. Types 19 and 28 prefer the drawn
        // liquid where the code finds one.
        switch (c->Typ()) {
        case 15: v = top - 50 * s.Htwpmm; break;
        case 16: v = top + h - 50 * s.Htwpmm; break;
        case 19: v = liquid ? liquid->Top + liquid->Height / 2.0 : top + 2.0 * h / 3.0; break;
        case 21: v = top + h / 3.0; break;
        case 22: v = top + 6.0 * h / 10.0; break;
        case 23: v = top + 3.0 * h / 10.0; break;
        case 28: v = !liftout ? top + h - 50 * s.Htwpmm : (liquid ? liquid->Top : top); break;
        default: v = top + h; break;
        }
    }
    c->Graph = static_cast<std::int32_t>(Whole(v));
    // The partner keeps its physical distance on the graphic: 100 mm less at 2 twips per mm puts
    // it 200 twips higher.
    if (partner)
        partner->Graph =
            c->Graph - static_cast<std::int32_t>(Whole(s.Htwpmm * (loc - partner->Loc.value_or(0))));
}

QString AxesText(bool calcX, bool calcY) {
    const QString x = Translate(QStringLiteral("X coordinates"));
    const QString y = Translate(QStringLiteral("Y coordinates"));
    if (calcX && calcY) return x + QLatin1Char(' ') + Translate(QStringLiteral("and")) + QLatin1Char(' ') + y;
    return calcX ? x : y;
}

} // namespace

bool RecalculateCoordinates(bool calcX, bool calcY, bool onlyGraphics, const std::vector<clsRobot*>& robots) {
    GraphicScale& s = gGraphicScale();
    const QString spacingIds = SpacingText();
    if (!s.Silent && !onlyGraphics) {
        auto& caption = gCoordinateScaleHooks().recalculateCaption;
        const QString title = caption ? caption() : Translate(QStringLiteral("Recalculate all Coordinates"));
        const MsgResult answer =
            MsgBox(title + QStringLiteral("?\r\n") + AxesText(calcX, calcY), MsgButtons::YesNo, MsgIcon::Question,
                   title, calcX && calcY ? 1 : 2);
        if (answer != MsgResult::Yes) return false;
    }
    // Comes after the question, so that answering No leaves the scale as it was, and before the
    // steps that read it.
    CalculateGraphicScale();
    const auto ids = spacingIds.size();
    // Stops are one more than the gaps between them: 5000 mm over 11 stops gives 500 mm. Fewer
    // than two stops give 0 and avoid a division by zero.
    const double spacing = ids > 1 ? RoundHalfEven(10.0 * B(2) / static_cast<double>(ids - 1)) : 0;
    QString info = QStringLiteral("ScaleWidth = %1, ScaleHeight = %2 (twips)")
                       .arg(gPictureArea.width)
                       .arg(gPictureArea.height);
    info += QStringLiteral("\r\nTwips per mm X = %1, Twips per mm Y = %2")
                .arg(std::round(s.Wtwpmm * 1000) / 1000)
                .arg(std::round(s.Htwpmm * 1000) / 1000);
    info += QStringLiteral("\r\nGX0 = %1,  GY0 = %2").arg(s.gx0).arg(s.gy0);
    if (s.divided) info += QStringLiteral(",  GY02 = %1").arg(s.gy02);
    info += QStringLiteral("\r\nSpace between X coordinates = %1 mm").arg(spacing);
    gLastInfo = info;
    const Pass pass{s, spacingIds, spacing, onlyGraphics};
    const std::vector<clsRobot*> list = robots.empty() ? gRobots.Objects() : robots;
    for (clsRobot* r : list)
        for (int i = 1; i <= CoordinateTable::kSize; ++i) {
            clsCoordinate* x = r->Coord(0, i);
            // Offset coordinates are skipped because the step for their partner sets them; type 0
            // marks a cell not in use.
            if (calcX && x->Typ() > 0 && !x->Offset) XStep(pass, r, x);
            clsCoordinate* y = r->Coord(1, i);
            if (calcY && y->Typ() > 0 && !y->Offset) YStep(pass, r, y);
        }
    // A silent run still stores its report, which LastRecalculationInfo returns.
    if (!s.Silent) {
        if (auto& refresh = gCoordinateScaleHooks().refreshTrees) refresh();
        if (IsSourceRun())
            if (auto& show = gCoordinateScaleHooks().showInfo) show(info);
    }
    return true;
}

QString LastRecalculationInfo() {
    return gLastInfo;
}

void ApplyOffsetCoordinates(int axis) {
    for (clsRobot* r : gRobots.Objects())
        for (int i = 1; i <= CoordinateTable::kSize; ++i) {
            clsCoordinate* c = r->Coord(axis, i);
            if (!c || c->Typ() <= 0 || !c->Offset) continue;
            // Without a base coordinate there is nothing to measure from, and the location stays
            // unchanged.
            const int d = r->Coordinates.BaseOffsetCoordinateIndex(axis, i);
            if (d <= 0) continue;
            clsCoordinate* base = r->Coord(axis, d);
            const double from = base->Loc.value_or(0);
            if (axis == 0) {
                // The coordinate's own position decides the side; the base's position stands in
                // when it has none.
                const ModelObject* at = c->Position ? c->Position.get() : base->Position.get();
                const auto* p = dynamic_cast<const clsPosition*>(at);
                clsRobot* owner = c->Parent.get();
                const int sign = p && owner && p->UnhookLeft == owner->id ? -1 : 1;
                // A base at 1500 mm with base 1 at 5 cm gives 1550, or 1450 when the owner unhooks
                // to the left. Only Loc is written, not Graph.
                c->Loc = from + sign * 10 * B(1);
            } else {
                c->Loc = from - 10 * B(3);
            }
        }
    if (auto& refresh = gCoordinateScaleHooks().refreshTrees) refresh();
}

} // namespace orbel
