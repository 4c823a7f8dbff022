/*
 * Stores window placements and fonts, and calculates where windows may stand. The placement rules
 * take a copy and return the corrected one, so the caller has to apply the result. CascadedPlace
 * and PlaceClearOfMenuBars both rely on PlaceInside to fit a frame into the area. The stored
 * values are read with the current ones as fallback, field by field.
 */
#include "shell/WindowPlacement.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace orbel {

namespace {
// The current value serves twice: as the default for a missing key, and as the result when the
// stored text is not a whole number.
int ReadInt(const QString& section, const QString& key, int current) {
    bool ok = false;
    const int v = GetSetting(section, key, QString::number(current)).toInt(&ok);
    return ok ? v : current;
}
} // namespace

void StorePlacement(const QString& section, const Placement& p) {
    SaveSetting(section, QStringLiteral("Left"), QString::number(p.left));
    SaveSetting(section, QStringLiteral("Top"), QString::number(p.top));
    SaveSetting(section, QStringLiteral("Width"), QString::number(p.width));
    SaveSetting(section, QStringLiteral("Height"), QString::number(p.height));
}

Placement StoredPlacement(const QString& section, const Placement& current) {
    return {ReadInt(section, QStringLiteral("Left"), current.left),
            ReadInt(section, QStringLiteral("Top"), current.top),
            ReadInt(section, QStringLiteral("Width"), current.width),
            ReadInt(section, QStringLiteral("Height"), current.height)};
}

// There is no tolerance: on a screen 15360 wide, a window 6000 wide keeps a left of 9360, but 9361
// becomes 0. For a window wider than the screen the limit is negative, so every left becomes 0.
Placement CorrectRestoredPlacement(Placement p, int screenWidth, int screenHeight) {
    if (p.left < 0 || p.left > screenWidth - p.width) p.left = 0;
    if (p.top < 0 || p.top > screenHeight - p.height) p.top = 0;
    return p;
}

// The right and bottom come first, because pulling an oversized window back can push its left
// below zero. On a screen 15360 wide, a width of 20000 at left 0 gives -4640, which the later test
// against -1536 turns into 0.
Placement KeepPlacementOnScreen(Placement p, int screenWidth, int screenHeight) {
    if (p.left + p.width > 1.1 * screenWidth) p.left = screenWidth - p.width;
    if (p.top + p.height > 1.1 * screenHeight) p.top = screenHeight - p.height;
    if (p.left < -0.1 * screenWidth) p.left = 0;
    if (p.top < -0.1 * screenHeight) p.top = 0;
    return p;
}

// The right-hand test looks at the left edge only, so a window that still begins on the screen
// stays. With a width of 6000, a left of -2000 stays and -2001 becomes 0.
Placement RescuedPlacement(Placement p, int screenWidth, int screenHeight) {
    if (p.left > screenWidth) p.left = screenWidth - p.width;
    if (p.left < -p.width / 3.0) p.left = 0;
    if (p.top > screenHeight) p.top = screenHeight - p.height;
    if (p.top < -p.height / 3.0) p.top = 0;
    return p;
}

QRect CascadedPlace(const QPoint& origin, int n, const QSize& size, const QRect& area) {
    const int room = std::min(area.right() - origin.x() - size.width(), area.bottom() - origin.y() - size.height());
    // With 100 pixels of room there are 100 / 24 + 1 = 5 places, at offsets 0 to 96, and n = 5
    // starts again at the origin. The cap of 10 places limits the offset to 216.
    const int steps = room > 0 ? room / kCascadeStep + 1 : 1;
    const int k = n % std::max(1, std::min(steps, 10));
    return PlaceInside(QRect(origin + QPoint(k * kCascadeStep, k * kCascadeStep), size), area);
}

QRect PlaceInside(QRect frame, const QRect& area, const QSize& minimum) {
    if (!area.isValid()) return frame;
    // The minimum stops the shrinking but never enlarges a frame: a width of 900 in an area of 800
    // with a minimum of 850 becomes 850.
    frame.setWidth(std::max(std::min(frame.width(), area.width()), std::min(minimum.width(), frame.width())));
    frame.setHeight(
        std::max(std::min(frame.height(), area.height()), std::min(minimum.height(), frame.height())));
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    // Left and top are settled last, so a frame still larger than the area shows its top left
    // corner and overhangs at the right or bottom.
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    return frame;
}

bool CoversMenuBar(const QRect& frame, const std::vector<QRect>& menuBars) {
    for (const QRect& bar : menuBars)
        if (bar.isValid() && frame.intersects(bar)) return true;
    return false;
}

QRect PlaceClearOfMenuBars(QRect frame, const QRect& area, const std::vector<QRect>& menuBars,
                           const QSize& minimum) {
    frame = PlaceInside(frame, area, minimum);
    // Each step moves the window below one more bar: as many steps as bars.
    for (std::size_t step = 0; step <= menuBars.size(); ++step) {
        // The covered bar that reaches lowest is taken, so one move clears all bars covered now.
        // The new place may touch a further bar, hence the loop.
        const QRect* covered = nullptr;
        for (const QRect& bar : menuBars)
            if (bar.isValid() && frame.intersects(bar) && (!covered || bar.bottom() > covered->bottom()))
                covered = &bar;
        if (!covered) return frame;
        const int top = covered->bottom() + 1;
        // With a bar ending at 49 and the area at 999, a frame 980 high starts at 50 and shrinks
        // to 950. Were its minimum 960, it would end at 1009 and therefore keep its place over the
        // bar.
        const int height = std::max(std::min(frame.height(), area.bottom() - top + 1), minimum.height());
        if (top + height - 1 > area.bottom()) return frame; // cannot shrink enough: stays whole
        frame = QRect(frame.left(), top, frame.width(), height);
    }
    return frame;
}

QRect AreaBelowMenuBars(const QRect& area, const std::vector<QRect>& menuBars) {
    QRect below = area;
    // In an area 900 high from 0, only bars starting above 300 count. The top only moves down, so
    // bars ending at 29 and 49 give 50 in either order.
    for (const QRect& bar : menuBars)
        if (bar.isValid() && bar.intersects(area) && bar.top() < area.top() + area.height() / 3 &&
            bar.bottom() >= below.top())
            below.setTop(bar.bottom() + 1);
    return below;
}

void StoreFontChoice(const QString& section, const FontChoice& f) {
    SaveSetting(section, QStringLiteral("Font Name"), f.name);
    SaveSetting(section, QStringLiteral("Font Bold"),
                f.bold ? QStringLiteral("True") : QStringLiteral("False"));
    SaveSetting(section, QStringLiteral("Font Italic"),
                f.italic ? QStringLiteral("True") : QStringLiteral("False"));
    SaveSetting(section, QStringLiteral("Font Size"), QString::number(f.size));
}

FontChoice StoredFontChoice(const QString& section, const FontChoice& current) {
    // Numbers are accepted as well, so "-1" reads as true and "0" as false; an empty or unreadable
    // text keeps the current value.
    auto truth = [&](const QString& key, bool cur) {
        const QString v = GetSetting(section, key);
        if (v.isEmpty()) return cur;
        if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
        if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? n != 0 : cur;
    };
    FontChoice f;
    f.name = GetSetting(section, QStringLiteral("Font Name"), current.name);
    f.bold = truth(QStringLiteral("Font Bold"), current.bold);
    f.italic = truth(QStringLiteral("Font Italic"), current.italic);
    bool ok = false;
    const double size = GetSetting(section, QStringLiteral("Font Size")).replace(',', '.').toDouble(&ok);
    f.size = ok && size > 0 ? size : current.size;
    return f;
}

} // namespace orbel
