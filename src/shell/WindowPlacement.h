#pragma once
// Window placement in twips (15 twips a pixel at the desktop's 96 dots an inch), kept in
// the per-user settings store under the window's name ("Left", "Top", "Width", "Height"),
// and the rules that bring a window back onto the screen.

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace orbel {

constexpr int kTwipsPerPixel = 15;
inline int PixelsToTwips(int px) {
    return px * kTwipsPerPixel;
}
inline int TwipsToPixels(int twips) {
    return twips / kTwipsPerPixel;
}

struct Placement {
    int left = 0, top = 0, width = 0, height = 0; // twips
    bool operator==(const Placement&) const = default;
};

void StorePlacement(const QString& section, const Placement& p);
// The stored values, each defaulting to the current one.
Placement StoredPlacement(const QString& section, const Placement& current);

// The restore rule of a delivered run: a left below 0 or beyond screen width - width
// becomes 0, likewise the top.
Placement CorrectRestoredPlacement(Placement p, int screenWidth, int screenHeight);
// KeepFormOnScreen: 10 % tolerance before a window is moved back.
Placement KeepPlacementOnScreen(Placement p, int screenWidth, int screenHeight);
// "Did one or several windows disappear?": a window beyond the right or bottom edge comes
// back to meet it; one more than a third off the left or top comes back to 0.
Placement RescuedPlacement(Placement p, int screenWidth, int screenHeight);

// Where windows open on a screen (pixels; rectangles are the windows' outer frames).
// - A window nobody placed cascades from origin (the left of the main window, below its menu
//   bar): the n-th such window of the run steps kCascadeStep right and down, and the cascade
//   starts again at the origin before a window would leave the area.
// - Every window stands inside the area: moved in, and shrunk to it when larger.
// - No window covers the menu bar of another one: it goes below the bar, shrunk to the area
//   when it no longer fits; only a window that cannot shrink enough stays over the bar, so
//   that the whole of it (a box's buttons) can be seen.
constexpr int kCascadeStep = 24;
QRect CascadedPlace(const QPoint& origin, int n, const QSize& size, const QRect& area);
QRect PlaceInside(QRect frame, const QRect& area, const QSize& minimum = {});
QRect PlaceClearOfMenuBars(QRect frame, const QRect& area, const std::vector<QRect>& menuBars,
                           const QSize& minimum = {});
// Whether the frame covers any of the menu bars.
bool CoversMenuBar(const QRect& frame, const std::vector<QRect>& menuBars);
// The area below every menu bar that lies in its upper part (the main window's, a control
// window's beside it): where windows laid out side by side (tiled) start.
QRect AreaBelowMenuBars(const QRect& area, const std::vector<QRect>& menuBars);

// Font values kept under a control's name ("Font Name", "Font Bold", "Font Italic",
// "Font Size").
struct FontChoice {
    QString name;
    bool bold = false;
    bool italic = false;
    double size = 0;
};
void StoreFontChoice(const QString& section, const FontChoice& f);
FontChoice StoredFontChoice(const QString& section, const FontChoice& current);

} // namespace orbel
