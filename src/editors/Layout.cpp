/*
 * Computes the places and sizes of panels, line positions, modules, robots, gauges and
 * accessories, in twips, from the picture area and the GraphicsLayout settings. DefaultPositioning
 * runs the steps in order: the positions' boxes give the basket size, and both then give the
 * robots' height and width. The steps share state through globals: gLineDivisor splits the line
 * into two rows, gDirection gives the drawing direction, and gBasketTemplate and gRobotsTop carry
 * results onward. Accessories follow separately, through the event connected in AttachLayout or
 * through MoveAllAccessories.
 */
#include "editors/Layout.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelHooks.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsCleaningLine.h"
#include "model/objects/clsInstrument.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/Prompter.h"
#include "shell/Translate.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <map>

namespace orbel {

// The hooks may be empty functions, so each use tests its hook before calling it.
LayoutHooks& gLayoutHooks() {
    static LayoutHooks hooks;
    return hooks;
}

namespace {

// Twips of the basket number "23456" in the basket picture's font (Verdana 8 points):
// the smallest basket picture still shows it on three lines.
constexpr float kBasketTextWidth = 600;
constexpr float kBasketTextHeight = 195;

// Rounds to the nearest whole number, halves to the even neighbour.
double RoundEven(double v) {
    // nearbyint follows the thread's current rounding mode, so the mode is set for the call and
    // then restored. 2.5 gives 2 and 3.5 gives 4.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(mode);
    return r;
}

float Spacing(int index) {
    return static_cast<float>(GraphicsLayout(index));
}

// A setting of 25 gives 0.25.
float Percent(int index) {
    return static_cast<float>(GraphicsLayout(index)) / 100.0f;
}

std::vector<clsPosition*> LinePositions() {
    return gLinePositions.Objects();
}

bool IsCarriage(const ModelObject* module) {
    return module && module->ClassName() == QLatin1String("Module") && module->Typ() == QLatin1String("Carello");
}

// The carriage a position stands on, or nullptr.
ModelObject* CarriageOf(const clsPosition* p) {
    ModelObject* parent = p->Parent();
    return IsCarriage(parent) ? parent : nullptr;
}

// A divisor beyond the line's end is cleared.
int CheckedDivisor(int n) {
    // The global itself is reset, so later readers also see a single row: a divisor of 12 with 10
    // positions becomes 0.
    if (gLineDivisor > n) gLineDivisor = 0;
    return gLineDivisor;
}

ModelObject* LineNode() {
    return gCleaningLine;
}

bool AnyNode() {
    return gNodes().Count() > 0;
}

// Returns a pointer into the control, not a copy. A caller that needs the old size after a Move
// must save it first.
const TwipsRect* Box(const ModelObject* o) {
    const GraphicControl* c = o ? o->Control() : nullptr;
    return c ? &c->label : nullptr;
}

// A box along the drawing direction: from its leading edge (lead) to its trailing one.
struct Extent {
    float lead = 0, trail = 0, top = 0, bottom = 0;
};

// In right-to-left drawing Left counts from the picture's right edge, so it is turned round here:
// with a picture 10000 wide, Left 3000 and Width 1000 give lead 7000 and trail 8000. Subtracting
// lead from the picture width gives Left back.
Extent ExtentOf(const TwipsRect& b, float pictureWidth) {
    const float lead = gDirection < 0 ? pictureWidth - b.Left : b.Left;
    return {lead, lead + b.Width, b.Top, b.Top + b.Height};
}

// The extent of every position below a module; false when it has none with a box.
bool PositionsExtent(ModelObject* module, float pictureWidth, Extent& out) {
    // Tells the first box from the later ones. Starting the union from a zero Extent would stretch
    // it to the picture's corner.
    bool any = false;
    for (ModelObject* p : GetObjectsOfClass(QStringLiteral("Position"), module, true)) {
        const TwipsRect* b = Box(p);
        if (!b) continue;
        const Extent e = ExtentOf(*b, pictureWidth);
        out = any ? Extent{std::min(out.lead, e.lead), std::max(out.trail, e.trail), std::min(out.top, e.top),
                           std::max(out.bottom, e.bottom)}
                  : e;
        any = true;
    }
    return any;
}

// What an ordinary module's frame keeps through a layout of its positions: the room it
// leaves above and below them (at least the spacing, at most a position's height; along the
// line the neighbours stand a spacing away), and the places of its own accessories (a pump of
// the module) in it.
struct ModuleFrame {
    ModelObject* module = nullptr;
    float top = 0, bottom = 0; // room above and below the positions
    std::vector<std::pair<ModelObject*, std::pair<float, float>>>
        accessories; // offset from the frame's corner
};

ModuleFrame RememberFrame(ModelObject* module, float pictureWidth, float spacing, float limit) {
    ModuleFrame f;
    f.module = module;
    // These defaults stand when the module has no box or no positions with one; its accessories
    // are then not remembered either.
    f.top = f.bottom = spacing;
    const TwipsRect* box = Box(module);
    Extent positions;
    if (!box || !PositionsExtent(module, pictureWidth, positions)) return f;
    const Extent frame = ExtentOf(*box, pictureWidth);
    // With spacing 100 and limit 800, a measured room of 30 becomes 100 and one of 900 becomes
    // 800. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const auto margin = [spacing, limit](float m) {
        return std::clamp(m, spacing, std::max(spacing, limit));
    };
    f.top = margin(positions.top - frame.top);
    f.bottom = margin(frame.bottom - positions.bottom);
    for (ModelObject* child : module->Children())
        if (child->ClassName() == QLatin1String("Accessory"))
            if (const TwipsRect* a = Box(child)) {
                const Extent e = ExtentOf(*a, pictureWidth);
                f.accessories.push_back({child, {e.lead - frame.lead, e.top - frame.top}});
            }
    return f;
}

} // namespace

// Decides both which objects Fixation changes and which ones make DefaultPositioning ask its
// question. The object must not be null.
bool Fixable(const ModelObject* o) {
    static const QStringList skipped = {QStringLiteral("Robot"),           QStringLiteral("Installation"),
                                        QStringLiteral("Master Basket"),   QStringLiteral("Instruments Bus"),
                                        QStringLiteral("IO Module"),       QStringLiteral("Cleaning Line")};
    return !skipped.contains(o->ClassName());
}

// x is the distance from the side where drawing starts to the box's near edge. In right-to-left
// drawing Left names the far edge instead, so x 200 and w 500 give 700.
float LeadingLeft(float x, float w) {
    return gDirection < 0 ? x + w : x;
}

void ResizeBackground(double width, double height) {
    if (auto& clear = gLayoutHooks().clearCoordinateLabels) clear();
    gPictureArea.width = std::abs(width);
    gPictureArea.height = height;
}

void MoveControlPanels() {
    if (!AnyNode() || !gInstallation) return;
    const float s = Spacing(5);
    const float SH = static_cast<float>(gPictureArea.height);
    const float w = Percent(0) * SH;
    const float h = std::max(0.0f, w - s);
    // The panels form one row from the starting side, sized by the picture's height rather than
    // its width. A panel without a control takes no room in it.
    float x = s;
    const float y = s;
    for (ModelObject* panel : GetObjectsOfClass(QStringLiteral("Control Panel"), gNodes().Root(), false)) {
        if (!panel->Control()) continue;
        panel->Move(LeadingLeft(x, w), y, w, h);
        x += w + s;
    }
}

// Gives the positions equal slots in one row, or in two when the divisor is set, then fits the
// carriages' and ordinary modules' boxes around them. The slot width has to be known before the
// first position moves, so everything that takes room along the line is counted first.
void MoveBasketPositions(bool flag) {
    (void)flag; // carried to the positions, which do not use it
    if (!AnyNode()) return;
    const std::vector<clsPosition*> positions = LinePositions();
    const int N = static_cast<int>(positions.size());
    const int D = CheckedDivisor(N);
    const int M = gMargin;
    const float sp = Spacing(4);
    const float t = Percent(-1);
    const float SH = static_cast<float>(gPictureArea.height);
    const float SW = static_cast<float>(gPictureArea.width);

    // R is the height available to one row. With SH 12000 and t 0.05 it is 11400, or 5700 when
    // there are two rows.
    float R = (1 - t) * SH;
    if (D != 0) R /= 2;
    const float P = R * Percent(3);
    const float ph = std::max(0.0f, P - sp);
    float y = R * (Percent(-1) + Percent(1) + Percent(2)) + 2 * sp;

    // The row that sizes the slotCount, and the room the spacers leave.
    auto spacerWidth = [](ModelObject* spacer) {
        const TwipsRect* b = Box(spacer);
        return b ? b->Width : 0.0f;
    };
    const std::vector<ModelObject*> spacers = CollectNodes(QStringLiteral("Spacer"), nullptr, true);
    int first = 1, last = N;
    float W = SW;
    if (D == 0) {
        for (ModelObject* spacer : spacers)
            W -= spacerWidth(spacer);
    } else {
        // The row with more positions sets the slot width for both. With N 20, a divisor of 12
        // picks positions 1 to 12 and a divisor of 8 picks 9 to 20, so 12 slots either way.
        if (D > N / 2)
            last = D;
        else
            first = D + 1;
        float row1 = 0, row2 = 0;
        for (ModelObject* spacer : spacers) {
            // A spacer belongs to the row of the nearest position before it among its siblings.
            // One with no position before it counts for neither row.
            ModelObject* before = spacer->PreviousSibling();
            while (before && before->ClassName() != QLatin1String("Position"))
                before = before->PreviousSibling();
            auto* p = dynamic_cast<clsPosition*>(before);
            if (!p) continue;
            (p->LineIndex <= D ? row1 : row2) += spacerWidth(spacer);
        }
        // Taking off the larger sum leaves a width that the spacers of either row fit into.
        W -= std::max(row1, row2);
    }
    // Counts slots, not positions: an oven is drawn three slots wide, so five positions with one
    // oven need seven.
    int slotCount = last - first + 1;
    for (int i = first; i <= last; ++i)
        if (positions[static_cast<std::size_t>(i - 1)]->Typ() == QLatin1String("Oven")) slotCount += 2;
    // A carriage's positions share one slot.
    int K = 0, shared = 0;
    if (gCleaningLine)
        for (ModelObject* module : GetObjectsOfClass(QStringLiteral("Module"), LineNode(), false)) {
            if (!IsCarriage(module)) continue;
            const int k = static_cast<int>(GetObjectsOfClass(QStringLiteral("Position"), module, true).size());
            K = std::max(K, k);
            // A carriage with four positions stacks them in one slot and so frees three.
            if (k > 0) shared += k - 1;
        }
    slotCount -= D != 0 ? shared / 2 : shared;
    float v = ph;
    if (K > 0) {
        // The vertical step between positions stacked on a carriage, set by the fullest carriage
        // so that all use the same step. With R 6000, ph 2000 and K 4 it is 1000, or 500 with two
        // rows; it is never more than ph.
        long step = static_cast<long>(R - ph) / K;
        if (D != 0) step /= 2;
        v = std::min(static_cast<float>(step), ph);
    }
    // Each slot brings its own spacing, and gMargin slots stay free at both ends. With W 10000, sp
    // 100, eight slots and M 1, this is 9900 / 10 - 100 = 890.
    const float pw = (W - sp) / static_cast<float>(slotCount + 2 * M) - sp;

    // The ordinary modules' frames as they stand before their positions move.
    std::vector<ModuleFrame> frames;
    if (gCleaningLine)
        for (ModelObject* module : GetObjectsOfClass(QStringLiteral("Module"), LineNode(), false)) {
            const GraphicControl* c = module->Control();
            // Fixed modules are left out here, so the later loop over the frames does not touch
            // their boxes.
            if (!IsCarriage(module) && c && !c->Fixed) frames.push_back(RememberFrame(module, SW, sp, ph));
        }

    float x = 2 * sp + static_cast<float>(M) * pw;
    ModelObject* carriage = nullptr; // the carriage of the last carriage position
    bool previousOnCarriage = false;
    float e = 0;
    std::map<ModelObject*, std::pair<clsPosition*, clsPosition*>> carriageEnds;
    for (int i = 1; i <= N; ++i) {
        clsPosition* p = positions[static_cast<std::size_t>(i - 1)];
        if (p->Control()) {
            const QString typ = p->Typ();
            const float w = typ == QLatin1String("Oven") ? 3 * pw : pw;
            float h = ph;
            if (typ == QLatin1String("Chain"))
                h = 0.2f * ph;
            else if (typ == QLatin1String("Loading") || typ == QLatin1String("Unloading"))
                h = 0.5f * ph;
            h = std::max(0.0f, h);
            if (ModelObject* onCarriage = CarriageOf(p)) {
                const bool firstOfCarriage = !carriageEnds.count(onCarriage);
                // Positions on the same carriage share one x. The step past a carriage is
                // therefore taken only when the next carriage or an ordinary position begins.
                if (carriage && onCarriage != carriage) x += pw + sp;
                if (firstOfCarriage) {
                    const float R2 = D != 0 && p->LineIndex > D ? R : 0;
                    // e is the bottom edge of the bar drawn for a carriage position. The first bar
                    // takes it from the row's height, with R added in the second row; each further
                    // one lies v lower.
                    e = static_cast<float>(RoundEven(RoundEven(ph + R2) + h));
                } else {
                    e += v;
                }
                carriage = onCarriage;
                float bw = w, bh = 0.1f * ph;
                p->MoveTo(LeadingLeft(x, w), e - 0.1f * ph, bw, bh);
                auto& ends = carriageEnds[onCarriage];
                if (!ends.first) ends.first = p;
                ends.second = p;
                previousOnCarriage = true;
            } else {
                if (previousOnCarriage) x += pw + sp;
                previousOnCarriage = false;
                float bw = w, bh = h;
                // Lower types stand on the same base line as their neighbours: with ph 2000 and h
                // 1000 the top moves down by 1000.
                p->MoveTo(LeadingLeft(x, w), y + ph - h, bw, bh);
                x += w + sp;
            }
            // The spacers directly after a position keep their own width and height and push the
            // following positions on by their width plus the spacing.
            for (ModelObject* next = p->NextSibling(); next && next->ClassName() == QLatin1String("Spacer");
                 next = next->NextSibling()) {
                const TwipsRect* b = Box(next);
                if (!b) continue;
                const float sw = b->Width;
                next->Move(LeadingLeft(x, sw), y, sw, b->Height);
                x += sw + sp;
            }
        }
        // Tested outside the control check, so the second row starts after position D even when
        // that position has no control and was not placed.
        if (D != 0 && i == D) {
            y = y + R + sp + R * t;
            x = sp + static_cast<float>(M) * pw;
        }
    }
    // Each carriage's own box spans its positions; its positions stay where they are.
    for (const auto& [module, ends] : carriageEnds) {
        GraphicControl* c = module->Control();
        const TwipsRect* a = Box(ends.first);
        const TwipsRect* b = Box(ends.second);
        if (!c || c->Fixed || !a || !b) continue;
        // Runs from the top of the carriage's first position in line order to the bottom of its
        // last, with the first one's left edge and width.
        c->label = {a->Left, a->Top, a->Width, b->Top + b->Height - a->Top};
        c->image = c->label;
        module->GraphicChanged();
    }
    // An ordinary module's box stands behind its positions, around them with the room it had;
    // its own accessories keep their places in it.
    for (const ModuleFrame& f : frames) {
        GraphicControl* c = f.module->Control();
        Extent positions;
        if (!c || !PositionsExtent(f.module, SW, positions)) continue;
        // Along the line the frame always gets one spacing on each side: positions from 1000 to
        // 5000 with sp 100 give lead 900 and width 4200. Only the room above and below comes from
        // the remembered frame.
        const float lead = positions.lead - sp;
        const float top = positions.top - f.top;
        const float w = positions.trail + sp - lead;
        const float h = positions.bottom + f.bottom - top;
        c->label = {gDirection < 0 ? SW - lead : lead, top, w, h};
        c->image = c->label;
        f.module->Zorder(1);
        for (const auto& [accessory, offset] : f.accessories) {
            const TwipsRect* a = Box(accessory);
            if (!a) continue;
            const float aw = a->Width, ah = a->Height;
            // Keeps the accessory inside a frame that may have shrunk. The max is applied last, so
            // an accessory wider than the frame keeps the frame's lead edge and sticks out past
            // its trail.
            const float aLead = std::max(lead, std::min(lead + offset.first, lead + w - aw));
            const float aTop = std::max(top, std::min(top + offset.second, top + h - ah));
            accessory->Move(gDirection < 0 ? SW - aLead : aLead, aTop, aw, ah);
            accessory->Zorder(0);
        }
    }
    SizeBasketPicture();
}

void SizeBasketPicture() {
    double width = gPictureArea.width / 2, height = gPictureArea.height / 2;
    // Half the picture is the size that remains when the line has no positions.
    gBasketTemplate = {width, height};
    const std::vector<clsPosition*> positions = LinePositions();
    if (positions.empty()) return;
    static const QStringList low = {QStringLiteral("Loading"), QStringLiteral("Unloading"), QStringLiteral("Chain"),
                                    QStringLiteral("Other")};
    for (clsPosition* p : positions) {
        const TwipsRect* b = Box(p);
        if (!b) continue;
        width = std::min(width, static_cast<double>(b->Width));
        // The low types do not limit the height; otherwise one half-height loading place would
        // shrink the baskets everywhere. Their width still counts.
        if (!low.contains(p->Typ())) height = std::min(height, static_cast<double>(b->Height));
    }
    // The width must be reduced after this comparison. A smallest box 1000 wide and 2000 high
    // gives a basket 800 by 1000; one 3000 wide and 2000 high gives 2400 by 1800.
    height = height > width ? width : 0.9 * height;
    width = 0.8 * width;
    gBasketTemplate.width = std::max(width, static_cast<double>(kBasketTextWidth));
    gBasketTemplate.height = std::max(height, 3.0 * kBasketTextHeight);
}

// Places the robots above their row and lets each one move its grip. It reads the positions' boxes
// and gBasketTemplate, so both must be up to date before the call.
void MoveRobotsAndAccessories(bool flag) {
    (void)flag;
    if (!AnyNode()) return;
    const std::vector<clsPosition*> positions = LinePositions();
    const int N = static_cast<int>(positions.size());
    const int D = CheckedDivisor(N);
    const int L1 = D != 0 ? D : N;
    const float s = Spacing(5);
    float Q = static_cast<float>(gPictureArea.height);
    if (D != 0) Q /= 2;
    const double bh = gBasketTemplate.height;

    // Finds the smallest Top, which is the highest edge on the screen. For a chain the basket's
    // height is taken off as well, to leave room for a basket standing on it. Carriage positions
    // are ignored, and a range without boxes gives the picture's height.
    auto lowestTop = [&](int from, int to) {
        double top = gPictureArea.height;
        for (int i = from; i <= to; ++i) {
            clsPosition* p = positions[static_cast<std::size_t>(i - 1)];
            const TwipsRect* b = Box(p);
            if (!b || CarriageOf(p)) continue;
            const double offered = p->Typ() == QLatin1String("Chain") ? b->Top - bh : b->Top;
            top = std::min(top, offered);
        }
        return top;
    };
    const double band = Q * (Percent(1) + Percent(2));
    const double m = Q * Percent(-1);
    gRobotsTop = static_cast<long>(RoundEven(lowestTop(1, L1) - band - m));
    if (D != 0) gRobotsTop2 = static_cast<long>(RoundEven(lowestTop(D + 1, N) - band - m));
    // Only the first row's value is corrected here; the second row's is held at zero or above
    // where it is used below.
    if (gRobotsTop < 0) gRobotsTop = 1;

    const float rh = Q * Percent(1) - s;
    const TwipsRect* firstBox = positions.empty() ? nullptr : Box(positions.front());
    // The width is counted in widths of the first position: a gRobotsWidth of 1 gives 1.8 of them.
    // Without a first box the width is 0.
    const float rw = (static_cast<float>(gRobotsWidth) + 0.8f) * (firstBox ? firstBox->Width : 0);
    constexpr float d = gRobotShapeOffset;
    float along = 0; // the last robot's place along the drawing direction
    bool anyPlaced = false;
    for (clsRobot* robot : gRobots.Objects()) {
        if (!robot->Control()) continue;
        const QString ids = PositionsOfRobot(robot->id);
        float x = 0, top = 0;
        if (ids.isEmpty()) {
            // A robot without positions stands beside the one placed before it.
            along = (anyPlaced ? along : 0) + 1.2f * rw;
            x = LeadingLeft(along, rw);
            top = static_cast<float>(m) + static_cast<float>(gRobotsTop);
            const float keptHeight = robot->Trolley().rect.Height;
            robot->Move(x, top - d, rw, keptHeight);
        } else {
            const int L = static_cast<int>(ids.size());
            // Each character is one position's id, and the middle one is taken: the third of five,
            // the second of four.
            const QChar id = ids.at(L % 2 ? (L + 1) / 2 - 1 : L / 2 - 1);
            clsPosition* over = gLinePositions.Item(QString(id));
            const TwipsRect* b = Box(over);
            if (!b) continue;
            // Centred over the position with the width the robot gets now.
            x = b->Left + static_cast<float>(gDirection) * (b->Width - rw) / 2;
            // The id's place in gASSP, counted from 1, tells the row: places beyond the divisor
            // belong to the second one.
            const long rowTop = D != 0 && gASSP.indexOf(id) + 1 > D ? gRobotsTop2 : gRobotsTop;
            top = static_cast<float>(m) + static_cast<float>(std::max(0L, rowTop));
            // The robot's box gets top and height; its trolley is drawn the shape offset higher.
            robot->Move(x, top - d, rw, rh + d);
        }
        robot->MoveGrip();
        // Turns the model's left coordinate back into a distance from the starting side, the form
        // in which a following robot without positions continues.
        along = gDirection < 0 ? x - rw : x;
        anyPlaced = true;
    }
}

// Stacks each position's gauges below its box, two spacings apart. With unplacedOnly, a gauge that
// already has a size keeps its size and place.
void PlaceInstrumentControls(bool unplacedOnly) {
    const float sp = Spacing(4);
    for (clsPosition* p : LinePositions()) {
        const TwipsRect* b = Box(p);
        if (!b) continue;
        float y = b->Top + b->Height + 2 * sp;
        float g = b->Width;
        if (p->Typ() == QLatin1String("Chain")) {
            // The chain motor hangs below the chain, so the first gauge starts lower by the
            // motor's height.
            if (ModelObject* motor = FindNodeOfClass(p, QStringLiteral("Accessory"), QStringLiteral("Chain Motor")))
                if (const TwipsRect* mb = Box(motor)) y += mb->Height;
        } else if (p->Typ() == QLatin1String("Oven")) {
            // An oven is three slots wide; a third of it gives its gauges about the size of those
            // under other positions.
            g = b->Width / 3;
        }
        for (ModelObject* instrument : GetObjectsOfClass(QStringLiteral("Instrument"), p, false)) {
            GraphicControl* c = instrument->Control();
            if (!c) continue;
            if (unplacedOnly && c->label.Width > 0 && c->label.Height > 0) {
                // The kept gauge still uses up its height, so that new ones are placed as if below
                // it.
                y += c->label.Height + 2 * sp;
                continue;
            }
            c->label.Width = c->image.Width = g;
            c->label.Height = c->image.Height = g / 2;
            // The placed gauge keeps half its width as its height; its parts follow.
            if (auto* gauge = dynamic_cast<clsInstrument*>(instrument)) gauge->Resize(true);
            // The control's size is read again after Resize instead of relying on g, both for the
            // centring and for the next gauge's start.
            MoveInstrumentControl(instrument, b->Left + (g - c->label.Width) / 2, y);
            y += c->label.Height + 2 * sp;
        }
    }
}

// Without a node all line positions are laid out. A node that is not a position does nothing.
void MoveAllAccessories(ModelObject* node) {
    if (!AnyNode()) return;
    if (!node) {
        for (clsPosition* p : LinePositions())
            p->MoveAccessories(nullptr);
        return;
    }
    if (auto* p = dynamic_cast<clsPosition*>(node)) p->MoveAccessories(nullptr);
}

void Fixation(bool fix) {
    for (ModelObject* n : gNodes().Nodes())
        if (Fixable(n)) n->SetFixed(fix);
    // With two rows the robots are placed again after the fixed state changes; with a single row
    // they stay where they are.
    if (gLineDivisor != 0) MoveRobotsAndAccessories(false);
    if (auto& f = gLayoutHooks().enableControls) f();
}

void DefaultPositioning(bool flag) {
    const LayoutHooks& hooks = gLayoutHooks();
    if (hooks.clearDrawings) hooks.clearDrawings();
    if (hooks.clearCoordinateLabels) hooks.clearCoordinateLabels();
    if (!AnyNode()) return;
    bool anyFixed = false;
    for (ModelObject* n : gNodes().Nodes())
        if (Fixable(n) && n->Fixed()) {
            anyFixed = true;
            break;
        }
    // During a validation no question is asked and fixed objects stay fixed. Any answer but Yes
    // also leaves them fixed, and the layout still goes on.
    if (anyFixed && !gValidationRunning) {
        const QString title = hooks.defaultPositioningCaption ? hooks.defaultPositioningCaption()
                                                              : Translate(QStringLiteral("Default Positioning of All Objects"));
        if (MsgBox(Translate(QStringLiteral("Some positions have the fixed property set.")) + QStringLiteral("\r\n") +
                       Translate(QStringLiteral("Unfix all positions?")),
                   MsgButtons::YesNo, MsgIcon::Question, title, 2) == MsgResult::Yes)
            Fixation(false);
    }
    // The busy state is switched on only after the question has been answered, and lasts until the
    // transfer positions are marked.
    HookSetBusy(true);
    MoveControlPanels();
    MoveBasketPositions(flag);
    // Must come before the robots, whose height above a chain depends on the basket's height.
    SizeBasketPicture();
    MoveRobotsAndAccessories(false);
    PlaceInstrumentControls();
    for (ModelObject* maintenance : GetMaintenances())
        maintenance->Zorder(0);
    // Any labels were cleared at the start, so they are drawn again at the new places, provided
    // both hooks are set and the option is checked.
    if (hooks.drawCoordinatesChecked && hooks.drawCoordinatesChecked() && hooks.drawCoordinates)
        hooks.drawCoordinates();
    MarkTransferPositions();
    HookSetBusy(false);
}

// -- accessories around a position's box ----------------------------------------------------

namespace {

struct Grid {
    float left, top; // the first cell's place
    float cw, ch;
    float areaLeft;  // the area's left end
    float width;     // the distance to the area's right end
    float s;
};

// Places the accessories cell after cell from the area's left end towards its right end.
void FillGrid(const std::vector<clsAccessory*>& items, const Grid& g) {
    // With width 1000, s 50 and cells 250 wide, the offsets are 50, 350 and 650; a fourth cell
    // would need 1250 and starts a new row. The small tolerance in the test keeps rounding from
    // breaking a row that fits exactly.
    float offset = g.s; // along the drawing direction, from the area's left end
    float top = g.top;
    const float dir = static_cast<float>(gDirection);
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) {
            offset += g.cw + g.s;
            // A cell that with its spacing would pass the area's right end starts a new row.
            if (offset + g.cw + g.s > g.width + 0.01f) {
                offset = g.s;
                top += g.ch + g.s;
            }
        }
        clsAccessory* a = items[k];
        const float left = g.areaLeft + dir * offset;
        if (a->Lamp()) {
            a->Move(left, top, 0, 0);
        } else {
            a->Move(left, top, g.cw, g.ch);
        }
        if (GraphicControl* c = a->Control(); c && !c->Picture.isEmpty()) c->ImageToFront();
    }
}

} // namespace

// Places accessories by type: most have a set place around the box, while ultrasound and infrared,
// and then all remaining types, are collected and laid out in two grids. With only set, just that
// accessory is placed, and only if it is a direct child of the position.
void LayoutPositionAccessories(clsPosition& position, clsAccessory* only) {
    const TwipsRect* box = Box(&position);
    if (!box) return;
    const float X = box->Left, T = box->Top, B = box->Width, H = box->Height;
    const float s = Spacing(5);
    const float bh = static_cast<float>(gBasketTemplate.height);
    const float dir = static_cast<float>(gDirection);
    const bool chain = position.Typ() == QLatin1String("Chain");
    // Stays null for types other than a tank and for a tank without a drawn liquid; the places
    // below then refer to the box instead.
    const TwipsRect* liquid = nullptr;
    if (position.Typ() == QLatin1String("Tank"))
        for (ModelObject* c : position.Children())
            if (c->ClassName() == QLatin1String("Liquid")) {
                liquid = Box(c);
                break;
            }
    // An offset d from the box's leading edge along the drawing direction, for an object w wide.
    auto along = [&](float d) { return X + dir * d; };

    std::vector<clsAccessory*> waves, others;
    auto place = [&](clsAccessory* a) {
        const QString typ = a->Typ();
        const TwipsRect* own = Box(a);
        const float ownW = own ? own->Width : 0, ownH = own ? own->Height : 0;
        if (typ == QLatin1String("Lid") || typ == QLatin1String("Internal Lid")) {
            // With s 30 and T 3000 an outer lid spans 2820 to 3000 and an internal one starts at
            // 3180. On a chain either kind goes higher, to clear the basket standing on it.
            float top = typ == QLatin1String("Lid") ? T - 6 * s : T + 6 * s;
            if (chain) top = T - 6 * s - bh - H;
            a->Move(X, top, B, 6 * s);
            a->LidStart = top;
        } else if (typ == QLatin1String("Vertical Door before") || typ == QLatin1String("Vertical Door after")) {
            // The door before stands on the edge where the line comes in: the box's left
            // edge in left-to-right drawing, its right edge on the screen in right-to-left.
            const bool before = typ == QLatin1String("Vertical Door before");
            // The door is 100 twips wide, centred on its edge. With X 5000 and B 1000 the doors
            // before and after get Left 4950 and 5950 in left-to-right drawing, and 4050 and 5050
            // in right-to-left.
            const float edge = before ? 0 : B;
            if (dir > 0)
                a->Move(X + edge - 50, T - H, 100, H);
            else
                a->Move(X - (B - edge) + 50, T - H, 100, H);
        } else if (typ == QLatin1String("Door")) {
            a->Move(X, T - H, B, H);
        } else if (typ == QLatin1String("Chain Motor")) {
            const float d = chain ? (B - ownW) / 2 : B - ownW;
            a->Move(along(d), T + H, ownW, B / 2);
        } else if (typ == QLatin1String("External Liftout")) {
            // Starts one basket height above the liquid's surface, or two above the box's bottom
            // when there is no liquid.
            const float top = liquid ? liquid->Top - bh : T + H - 2 * bh;
            a->Move(along(0.05f * B), top, 0.9f * B, 100);
            // The stroke carries the baskets down into the tank by most of a basket's height.
            a->StartingPosition = top;
            a->EndingPosition = top + 0.9f * bh;
        } else if (typ == QLatin1String("Pump")) {
            // A pump stands at the bottom edge of the picture, not of its position, and keeps its
            // own size.
            a->Move(X, static_cast<float>(gPictureArea.height) - ownH, ownW, ownH);
        } else if (typ == QLatin1String("Skim Ramp")) {
            // The ramp straddles the liquid's surface, half above and half below. Without a liquid
            // it is not moved.
            if (liquid) a->Move(X, liquid->Top - 0.08f * H, B, 0.16f * H);
        } else if (typ == QLatin1String("Ultrasound") || typ == QLatin1String("Infrared")) {
            waves.push_back(a);
            return;
        } else {
            others.push_back(a);
            return;
        }
        a->Zorder(0);
    };
    if (only) {
        if (only->Parent() == &position) place(only);
    } else {
        for (ModelObject* child : position.Children())
            if (auto* a = dynamic_cast<clsAccessory*>(child)) place(a);
    }

    if (!waves.empty()) {
        const TwipsRect area = liquid ? *liquid : *box;
        const int n = static_cast<int>(waves.size());
        const int c = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
        // One row fewer is enough when the cells still hold all items: five items give three
        // columns and two rows, seven give three and three.
        const int r = (c - 1) * c >= n && c > 1 ? c - 1 : c;
        Grid g{};
        g.cw = std::max(0.0f, (area.Width - s) / static_cast<float>(c) - s);
        g.ch = std::max(0.0f, (0.8f * area.Height - s) / static_cast<float>(r) - s);
        g.areaLeft = area.Left;
        // The top fifth of the area stays free; the cell height above is worked out from the
        // remaining 80 percent.
        g.top = area.Top + 0.2f * area.Height + s;
        g.width = B;
        g.s = s;
        FillGrid(waves, g);
        for (clsAccessory* a : waves)
            a->Zorder(0);
    }
    if (!others.empty()) {
        const int n = static_cast<int>(others.size());
        // The square root is rounded to the nearest whole number, so three items give two columns.
        // One row is added to n / c below to hold a remainder.
        const int c = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n)) + 0.5));
        const int r = n / c;
        const float height = liquid ? H - liquid->Height : H;
        Grid g{};
        // A fifth of the box's width is the smallest cell in both directions, so the accessories
        // stay visible when the liquid leaves little height above it.
        g.cw = std::max(0.2f * B, (B - s) / static_cast<float>(c) - s);
        g.ch = std::max(0.2f * B, (height - s) / static_cast<float>(r + 1) - s);
        g.areaLeft = X;
        g.top = T + s;
        g.width = B;
        g.s = s;
        FillGrid(others, g);
        for (clsAccessory* a : others)
            a->Zorder(0);
    }
    // The readers belong to the full layout only. The search may find one deeper in the tree,
    // hence the test for a direct child.
    if (only) return;
    // Readers: an optical one directly above the box at its size, a bar code one below it.
    if (ModelObject* optical = FindNodeOfClass(&position, QStringLiteral("Optical Basket Code Reader"));
        optical && optical->Parent() == &position)
        if (const TwipsRect* ob = Box(optical)) optical->Move(X, T - ob->Height, B, H);
    if (ModelObject* bar = FindNodeOfClass(&position, QStringLiteral("Bar Code Reader"));
        bar && bar->Parent() == &position)
        if (const TwipsRect* rb = Box(bar)) bar->Move(X, T + H, rb->Width, rb->Height);
}

void AttachLayout() {
    // One listener however often it is called.
    static EventConnection connection = 0;
    // The static id remembers the previous connection; without this step a second call would make
    // each event lay out the accessories twice.
    gLayoutPositionAccessories.Disconnect(connection);
    connection = gLayoutPositionAccessories.Connect(
        [](clsPosition& position, clsAccessory* only) { LayoutPositionAccessories(position, only); },
        QStringLiteral("editors"));
}

} // namespace orbel
