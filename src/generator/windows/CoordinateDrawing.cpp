/*
 * Turns the robots' coordinate tables into lines and labels on the main graphic's scene.
 * DrawCoordinates works in twips, robot by robot: the X pass also finds the span and the
 * second-row offset that the Y pass needs, so it runs even when the X axis is not wanted. Point
 * converts to scene pixels, and Keep records each new item in a list from which
 * ClearCoordinateLabels deletes. Nothing else may delete these items, or the list would hold
 * dangling pointers.
 */
#include "generator/windows/CoordinateDrawing.h"

#include "editors/GraphicShapes.h"
#include "editors/Layout.h"
#include "editors/windows/EditorViews.h"
#include "editors/windows/MainGraphic.h"
#include "generator/CoordinateCommands.h"
#include "generator/CoordinateCreation.h"
#include "model/installation/DisplayOptions.h"
#include "model/objects/CoordinateTable.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsPosition.h"
#include "model/objects/clsRobot.h"
#include "platform/NumberText.h"
#include "shell/Translate.h"

#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <limits>
#include <vector>

namespace orbel {

namespace {

// Marks the items of the coordinate drawing among the scene's items.
constexpr int kRoleKey = 0x4F52;
constexpr int kCoordinateMark = 3121;

std::vector<QGraphicsItem*>& Items() {
    static std::vector<QGraphicsItem*> items;
    return items;
}

QGraphicsScene* SceneOrNull() {
    MainGraphic* g = gMainGraphic();
    return g ? g->Scene() : nullptr;
}

// A model point in twips on the scene (x mirrored in right-to-left drawing).
QPointF Point(double x, double y) {
    return {VisualLeft(static_cast<float>(x)) / kTwipsPerPixel, y / kTwipsPerPixel};
}

void Keep(QGraphicsItem* item) {
    item->setData(kRoleKey, kCoordinateMark);
    // A very high Z value puts the coordinates in front of the installation's own graphics.
    item->setZValue(std::numeric_limits<double>::max() / 4);
    Items().push_back(item);
}

void Line(QGraphicsScene* scene, double x1, double y1, double x2, double y2, const QColor& colour) {
    Keep(scene->addLine(QLineF(Point(x1, y1), Point(x2, y2)), QPen(colour, 1)));
}

QGraphicsSimpleTextItem* Label(QGraphicsScene* scene, const QString& caption, const QColor& colour, bool visible) {
    auto* item = scene->addSimpleText(caption);
    item->setBrush(colour);
    // A hidden label is still kept, so CoordinateLabelCount includes it.
    item->setVisible(visible);
    Keep(item);
    return item;
}

double LabelWidth(const QGraphicsSimpleTextItem* label) {
    // The bounding rectangle is in pixels; converted back to twips, the width can be used with
    // model positions.
    return label->boundingRect().width() * kTwipsPerPixel;
}

void Place(QGraphicsSimpleTextItem* label, double left, double top) {
    // A model left edge is the visual left edge also in right-to-left drawing.
    label->setPos(Point(left, top));
}

QString Tooltip(const QString& caption, const QString& positionText, const clsCoordinate& c) {
    // A missing location reads as 0 cm. Ties round to the even number: 125 gives 12.5 and shows 12
    // cm, 135 gives 13.5 and shows 14 cm.
    return caption + positionText + QStringLiteral(" - ") +
           QString::number(static_cast<long>(RoundHalfEven(c.Loc.value_or(0) / 10.0))) + QStringLiteral(" cm - ") +
           Translate(CoordinateTypeName(c.Typ()));
}

} // namespace

int CoordinateLabelCount() {
    int n = 0;
    for (QGraphicsItem* i : Items())
        if (dynamic_cast<QGraphicsSimpleTextItem*>(i)) ++n;
    return n;
}

void ClearCoordinateLabels() {
    // Deleting a graphics item also takes it out of its scene, so no separate removal is needed.
    for (QGraphicsItem* item : Items())
        delete item;
    Items().clear();
}

void DrawCoordinates(bool ask) {
    if (ask) {
        // Both axes are the starting choice; answers 1 and 2 narrow it to X or Y, and another
        // answer leaves both. Without ask the previous choice stays in force.
        gDrawAxes = {true, true};
        const int axes = AskAxes(Translate(QStringLiteral("Draw Coordinates")));
        if (axes == 1) gDrawAxes = {true, false};
        if (axes == 2) gDrawAxes = {false, true};
    }
    QGraphicsScene* scene = SceneOrNull();
    ClearCoordinateLabels();
    if (!scene) return;
    const QColor blue(0, 0, 255), red(255, 0, 0);
    const double g = QFontMetricsF(scene->font()).height() * kTwipsPerPixel;
    // Becomes half the picture height once a position of the second row is met, and keeps that
    // value for the robots that follow.
    double f = 0;
    bool secondRowDrawn = false;
    // The height for the next X label. It carries over from one coordinate to the next, so an X
    // coordinate without a drawn position is placed level with the one before it.
    double e = 0;
    for (clsRobot* robot : gRobots.Objects()) {
        gCoordinateRobot = robot;
        const QString served = PositionsOfRobot(robot->id);
        double minX = 0, maxX = 0;
        for (int i = 1; i <= CoordinateTable::kSize; ++i) {
            clsCoordinate* c = robot->Coord(0, i);
            const double x = c->Graph;
            if (c->Typ() <= 0 || x <= 0) continue;
            const QString caption = QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0'));
            QColor colour = blue;
            // Zero means "no minimum yet", which works because coordinates at or below zero were
            // skipped above. X values 500, 300 and 900 give a span from 300 to 900.
            if (minX == 0 || x < minX) minX = x;
            if (x > maxX) maxX = x;
            QString positionText;
            auto* p = dynamic_cast<clsPosition*>(c->Position.get());
            const GraphicControl* box = p ? p->Control() : nullptr;
            if (!p || !box) {
                if (gDrawAxes.x) Line(scene, x, e - 1500, x, e, colour);
            } else {
                positionText = QStringLiteral(" - ") + p->Text();
                // The first position behind the divisor opens the second row: with gLineDivisor 10
                // that is LineIndex 11.
                if (gLineDivisor >= 1 && p->LineIndex == gLineDivisor + 1) f = gPictureArea.height / 2;
                // Neighbouring robots share a transfer position, so their horizontal lines stop 90
                // twips short of it on either side. With the position at 4000, robot 1 ends at
                // 3910 and robot 2, if it starts there, begins at 4090.
                if (p->Transfer == robot->id) maxX = x - 90;
                if (robot->id > 1 && robot->id == p->Transfer + 1) minX += 90;
                if (p->Transfer != 0 || p->Interference) colour = red;
                const double top = box->label.Top;
                // The line runs past the lower edge of the box by 30 percent of its height: top
                // 1000 and height 200 end at 1260. With an offset the label moves up by one text
                // height.
                e = top + 1.3 * box->label.Height;
                if (gDrawAxes.x) Line(scene, x, top, x, e, colour);
                if (c->Offset) e -= g;
            }
            QGraphicsSimpleTextItem* label = Label(scene, caption, colour, gDrawAxes.x);
            label->setToolTip(Tooltip(caption, positionText, *c));
            Place(label, x - gDirection * LabelWidth(label) / 2, e);
        }
        if (gDrawAxes.y) {
            const double h = f;
            for (int i = 1; i <= CoordinateTable::kSize; ++i) {
                clsCoordinate* c = robot->Coord(1, i);
                const double y = c->Graph;
                if (c->Typ() <= 0 || y <= 0) continue;
                const QString caption = QStringLiteral(" Y%1").arg(i, 2, 10, QLatin1Char('0'));
                QGraphicsSimpleTextItem* label = Label(scene, caption, blue, true);
                QString positionText;
                auto* p = dynamic_cast<clsPosition*>(c->Position.get());
                const GraphicControl* box = p ? p->Control() : nullptr;
                double b = y, left = 0;
                if (!p || !box) {
                    // Without a drawn position the line belongs to the robot's whole span and
                    // moves down by the row offset: y 1500 with h 4000 gives 5500. With a single
                    // row h is 0 and b stays y.
                    b = y + h;
                    clsPosition* first = served.isEmpty() ? nullptr : gLinePositions.Item(served.left(1));
                    // The first robot drawn with a second row gets two lines per Y coordinate: one
                    // from its first served position to the picture's edge, one from 0 to maxX in
                    // the lower row. Later robots get a single line over their own span.
                    if (h > 0 && !secondRowDrawn && first && first->Control()) {
                        const TwipsRect& r = first->Control()->label;
                        Line(scene, r.Left + gDirection * r.Width / 2 + 90, y, std::abs(gPictureArea.width), y, blue);
                        Line(scene, 0, b, maxX, b, blue);
                        left = 100 - (gRightToLeft ? -1 : 0) * LabelWidth(label);
                    } else {
                        Line(scene, minX, b, maxX, b, blue);
                        left = minX + (maxX - minX) / 2;
                    }
                } else {
                    positionText = QStringLiteral(" - ") + p->Text();
                    const TwipsRect& r = box->label;
                    Line(scene, r.Left, y, r.Left + gDirection * r.Width, y, blue);
                    left = r.Left + (r.Width - LabelWidth(label)) * (gRightToLeft ? -1 : 0) + 90;
                }
                e = b;
                label->setToolTip(Tooltip(caption, positionText, *c));
                // Centres the text on the line and then lifts it by 60 twips.
                Place(label, left, b - g / 2 - 60);
            }
        }
        // Set only after the robot's Y loop, so that all its Y coordinates get the pair of lines
        // and not just the first.
        if (f > 0) secondRowDrawn = true;
    }
    gCoordinateRobot.reset();
}

} // namespace orbel
