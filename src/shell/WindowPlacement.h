#pragma once
// Window placement in twips (15 twips a pixel at the desktop's 96 dots an inch), kept in
// the per-user settings store under the window's name ("Left", "Top", "Width", "Height"),
// and the rules that bring a window back onto the screen.

#include <QRect>
#include <QString>
#include <optional>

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
