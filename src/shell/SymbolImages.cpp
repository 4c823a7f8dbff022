/*
 * Paints the built-in symbols in code and keeps them in one shared list with the pictures added
 * later. The first call of gTreeImages runs BuiltIn, which goes through kSymbols and has Draw turn
 * each row into an image; later calls return the same list. AddSymbolPicture replaces by key or
 * appends, SymbolIcon looks a key up, and AddImagesFolderSymbols uses both to take in a folder
 * without touching keys that already have a picture. Painting text and making pixmaps need Qt's
 * GUI application object, so it must exist before the list is first used.
 */
#include "shell/SymbolImages.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

namespace orbel {

namespace {

// The coordinates in Draw and DrawRobot are written for a 32 pixel square; a change here alone
// resizes the canvas but does not scale the drawings.
constexpr int kSize = 32;

// Draw has a case for each of these; a new value without one would leave its picture fully
// transparent.
enum class Look { Box, Round, Robot, Hook, Tong, Magnet, Rotation, ArrowUp, ArrowDown, Squares, Basket, Alarm, Spacer };

// letter is UTF-8 and may be empty but not null, since Draw reads its first character. What second
// colours depends on the look: the rim of Round, the basket of Robot, the frame of Tong, the inner
// square of Squares; the other looks ignore it.
struct Symbol {
    const char* key;
    Look look;
    QRgb fill;
    QRgb second; // the inner colour of two-colour squares, the state of robots and grips
    const char* letter;
};

// Values are 0xAARRGGBB. kNone is 0 so that a plain test of second tells whether a colour was
// given; the real colours have alpha FF and are therefore never 0.
constexpr QRgb kGrey = 0xFF9A9A9A, kGreen = 0xFF2EA043, kYellow = 0xFFE8C02A, kRed = 0xFFD03030,
               kBlue = 0xFF3070D0, kCyan = 0xFF30C0D0, kBrown = 0xFF9A6A3A, kDark = 0xFF404040,
               kOrange = 0xFFE08020, kPurple = 0xFF8050B0, kWhite = 0xFFFFFFFF, kNone = 0;

// The built-in symbols: what each one stands for decides its look; states share the look of
// their object with the state's colour.
const Symbol kSymbols[] = {
    {"IO Module", Look::Box, kDark, kNone, "IO"},
    {"RobotIdle", Look::Robot, kGrey, kNone, ""},
    {"RobotRun", Look::Robot, kGreen, kNone, ""},
    {"RobotRunBask", Look::Robot, kGreen, kBrown, ""},
    {"RobotService", Look::Robot, kYellow, kNone, ""},
    {"RobotServiceBask", Look::Robot, kYellow, kBrown, ""},
    {"RobotStep", Look::Robot, kBlue, kNone, ""},
    {"RobotStepBask", Look::Robot, kBlue, kBrown, ""},
    {"RobotStop", Look::Robot, kRed, kNone, ""},
    {"RobotStopBask", Look::Robot, kRed, kBrown, ""},
    {"User Object", Look::Box, kPurple, kNone, "U"},
    {"Lamp", Look::Round, kYellow, kNone, ""},
    {"Coordinates", Look::Box, kWhite, kNone, "XY"},
    {"Hook", Look::Hook, kDark, kNone, ""},
    {"Robot Grip", Look::Hook, kBlue, kNone, ""},
    {"Magnetic", Look::Magnet, kDark, kNone, ""},
    {"RotTong", Look::Tong, kDark, kDark, "R"},
    {"RotTongON", Look::Tong, kDark, kGreen, "R"},
    {"RotONTongON", Look::Tong, kGreen, kGreen, "R"},
    {"RotONTong", Look::Tong, kGreen, kDark, "R"},
    {"Tong", Look::Tong, kDark, kDark, ""},
    {"Rot", Look::Rotation, kDark, kNone, ""},
    {"RotON", Look::Rotation, kGreen, kNone, ""},
    {"TongON", Look::Tong, kGreen, kGreen, ""},
    {"MagneticON", Look::Magnet, kGreen, kNone, ""},
    {"Structure", Look::Box, kBlue, kNone, "S"},
    {"Installation Definition Window", Look::Box, kBlue, kNone, "D"},
    {"Brush", Look::Box, kOrange, kNone, "B"},
    {"User Defined", Look::Box, kPurple, kNone, "UD"},
    {"Tool", Look::Box, kGrey, kNone, "T"},
    {"Maintenance or Intervention Window", Look::Box, kOrange, kNone, "M"},
    {"Timer", Look::Round, kWhite, kDark, "t"},
    {"Timer Icon", Look::Round, kCyan, kDark, "t"},
    {"Arrow Down", Look::ArrowDown, kDark, kNone, ""},
    {"Sorting Column Descending", Look::ArrowDown, kBlue, kNone, ""},
    {"Arrow Up", Look::ArrowUp, kDark, kNone, ""},
    {"Sorting Column Ascending", Look::ArrowUp, kBlue, kNone, ""},
    {"Bar Code Reader", Look::Box, kWhite, kNone, "|||"},
    {"Instruments Bus", Look::Box, kCyan, kNone, "BUS"},
    {"Liquid", Look::Round, kCyan, kNone, ""},
    {"Master Basket", Look::Basket, kOrange, kNone, "M"},
    {"Basket Simulated", Look::Basket, kGrey, kNone, "S"},
    {"Basket without Code", Look::Basket, kBrown, kNone, "?"},
    {"Basket Sequence", Look::Basket, kBlue, kNone, "#"},
    {"Basket", Look::Basket, kBrown, kNone, ""},
    {"Basket with Remark", Look::Basket, kBrown, kNone, "!"},
    {"Maintenance Prewarn", Look::Box, kYellow, kNone, "M"},
    {"Maintenance Due", Look::Box, kRed, kNone, "M"},
    {"Control Panel", Look::Box, kGrey, kNone, "CP"},
    {"Cleaning Line", Look::Box, kBlue, kNone, "L"},
    {"Optical Basket Code Reader", Look::Round, kWhite, kDark, "O"},
    {"Module", Look::Box, kGreen, kNone, "Mo"},
    {"Robot", Look::Robot, kOrange, kNone, ""},
    {"Installation", Look::Box, kDark, kNone, "I"},
    {"Instrument", Look::Round, kWhite, kRed, "°"},
    {"Maintenance", Look::Box, kGrey, kNone, "M"},
    {"Maintenance OK", Look::Box, kGreen, kNone, "M"},
    {"Instrument Manual", Look::Round, kWhite, kBlue, "°"},
    {"Accessory", Look::Round, kGrey, kNone, "A"},
    {"Position", Look::Box, kCyan, kNone, "P"},
    {"SqGreen", Look::Squares, kGreen, kGreen, ""},
    {"Not Connectable", Look::Squares, kGrey, kRed, ""},
    {"Alarm", Look::Alarm, kRed, kNone, "!"},
    {"Resetted Alarm", Look::Alarm, kGrey, kNone, "!"},
    // Used by the lists of other windows.
    {"Spacer", Look::Spacer, kGrey, kNone, ""},
    {"SqCyan_Yellow", Look::Squares, kCyan, kYellow, ""},
    {"SqCyan_Green", Look::Squares, kCyan, kGreen, ""},
    {"SqCyan_Red", Look::Squares, kCyan, kRed, ""},
    {"SqGreen_Green", Look::Squares, kGreen, kGreen, ""},
    {"SqGreen_Red", Look::Squares, kGreen, kRed, ""},
};

// Picks dark or white text by the weighted brightness of the background: yellow comes to 182 and
// gets dark text, green to 106 and gets white. Grey (154) lies just above the limit and orange
// (146) just below, so a small change of either colour can flip its text.
QColor TextColour(QRgb fill) {
    return qGray(fill) > 150 ? QColor(kDark) : QColor(Qt::white);
}

// Leaves its own font and pen set on the painter, so a caller that draws lines afterwards must set
// its pen again.
void Letter(QPainter& p, const QRect& r, const char* letter, QRgb fill) {
    const QString text = QString::fromUtf8(letter);
    if (text.isEmpty()) return;
    QFont font = p.font();
    // The size falls with the length so that the text fits: "M" gets 16 pixels, "UD" 12 and "BUS"
    // 9. The length is that of the decoded text, so "°" counts as one character although it has
    // two UTF-8 bytes.
    font.setPixelSize(text.size() > 2 ? 9 : text.size() > 1 ? 12 : 16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(TextColour(fill));
    p.drawText(r, Qt::AlignCenter, text);
}

void DrawRobot(QPainter& p, const Symbol& s) {
    // A gantry: a carriage running on a rail and its lift.
    p.setPen(QPen(QColor(kDark), 1.5));
    p.drawLine(2, 5, 30, 5);
    p.setBrush(QColor(s.fill));
    p.drawRoundedRect(QRectF(7, 2, 18, 10), 2, 2);
    p.setBrush(QColor(kDark));
    p.drawRect(QRectF(14.5, 12, 3, 10));
    // With a second colour the lift carries a basket, so "RobotRunBask" shows a brown box;
    // "RobotRun" has none and gets only a short bar.
    if (s.second) {
        p.setBrush(QColor(s.second));
        p.drawRect(QRectF(8, 22, 16, 8));
        p.drawLine(8, 26, 24, 26);
    } else {
        p.drawLine(QPointF(11, 24), QPointF(21, 24));
    }
}

QImage Draw(const Symbol& s) {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without this fill the area around the symbol would show
    // garbage.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect all(0, 0, kSize, kSize);
    const QPen outline(QColor(kDark), 1.5);
    switch (s.look) {
    case Look::Box:
        p.setPen(outline);
        p.setBrush(QColor(s.fill));
        p.drawRoundedRect(QRectF(2, 4, 28, 24), 4, 4);
        Letter(p, all, s.letter, s.fill);
        break;
    case Look::Round:
        // A second colour becomes a thicker rim, which is all that tells "Instrument" (red) from
        // "Instrument Manual" (blue).
        p.setPen(s.second ? QPen(QColor(s.second), 2.5) : outline);
        p.setBrush(QColor(s.fill));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        Letter(p, all, s.letter, s.fill);
        break;
    case Look::Robot:
        DrawRobot(p, s);
        break;
    case Look::Hook: {
        p.setPen(QPen(QColor(s.fill), 3));
        p.setBrush(Qt::NoBrush);
        p.drawLine(16, 2, 16, 18);
        QPainterPath hook;
        hook.moveTo(16, 18);
        // arcTo first joins the shaft's end to the arc's start at the top of the rectangle. The
        // negative sweep runs clockwise over the right side and the bottom and ends at the left,
        // so the hook is open at the upper left.
        hook.arcTo(QRectF(8, 14, 16, 14), 90, -270);
        p.drawPath(hook);
        break;
    }
    case Look::Tong:
        p.setPen(QPen(QColor(s.second), 3));
        p.drawLine(16, 2, 16, 10);
        p.drawLine(6, 10, 26, 10);
        p.drawLine(7, 10, 7, 28);
        p.drawLine(25, 10, 25, 28);
        // The space between the arms is transparent, so white is passed as the background to get
        // dark text.
        Letter(p, QRect(8, 12, 16, 16), s.letter, kWhite);
        // The arc shows the rotation state in the fill colour. "Tong" and "TongON" have equal
        // colours and no letter, so they get none; "RotTong" also has equal colours, but its "R"
        // brings the arc in.
        if (s.fill != s.second || s.letter[0]) {
            p.setPen(QPen(QColor(s.fill), 2));
            p.setBrush(Qt::NoBrush);
            // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock: from
            // 30 degrees over 300, which leaves a gap of 60 degrees at the right.
            p.drawArc(QRectF(9, 13, 14, 14), 30 * 16, 300 * 16);
        }
        break;
    case Look::Magnet:
        p.setPen(QPen(QColor(s.fill), 2));
        p.drawLine(16, 2, 16, 12);
        p.setBrush(QColor(s.fill));
        p.drawRect(QRectF(5, 12, 22, 8));
        // The lower strip is red in either state; only the shaft and the bar above it take the
        // state's colour.
        p.setBrush(QColor(kRed));
        p.drawRect(QRectF(5, 20, 22, 5));
        break;
    case Look::Rotation: {
        p.setPen(QPen(QColor(s.fill), 3));
        p.setBrush(Qt::NoBrush);
        // The arc runs from 60 to 340 degrees; the arrow head below is placed by hand at its 60
        // degree end and must move with it.
        p.drawArc(QRectF(5, 5, 22, 22), 60 * 16, 280 * 16);
        p.setBrush(QColor(s.fill));
        p.drawPolygon(QPolygon({QPoint(20, 2), QPoint(26, 8), QPoint(18, 10)}));
        break;
    }
    case Look::ArrowUp:
    case Look::ArrowDown:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(s.fill));
        // y grows downwards, so the tip at y 7 lies above the base at y 23 and the arrow points
        // up.
        p.drawPolygon(s.look == Look::ArrowUp ? QPolygon({QPoint(16, 7), QPoint(27, 23), QPoint(5, 23)})
                                              : QPolygon({QPoint(5, 9), QPoint(27, 9), QPoint(16, 25)}));
        break;
    case Look::Squares:
        p.setPen(outline);
        p.setBrush(QColor(s.fill));
        p.drawRect(QRectF(3, 3, 26, 26));
        p.setBrush(QColor(s.second));
        p.drawRect(QRectF(10, 10, 12, 12));
        break;
    case Look::Basket:
        p.setPen(outline);
        p.setBrush(QColor(s.fill));
        p.drawPolygon(QPolygon({QPoint(3, 10), QPoint(29, 10), QPoint(25, 28), QPoint(7, 28)}));
        p.drawLine(9, 10, 12, 4);
        p.drawLine(23, 10, 20, 4);
        p.drawLine(12, 4, 20, 4);
        // The text rectangle starts at the rim, y 10, so that the letter is centred on the
        // basket's body and not on the handle.
        Letter(p, QRect(0, 10, kSize, 18), s.letter, s.fill);
        break;
    case Look::Alarm:
        p.setPen(outline);
        p.setBrush(QColor(s.fill));
        p.drawPolygon(QPolygon({QPoint(16, 3), QPoint(30, 28), QPoint(2, 28)}));
        // Centred in the lower part, where the triangle is wide enough for the sign.
        Letter(p, QRect(0, 10, kSize, 18), s.letter, s.fill);
        break;
    case Look::Spacer:
        p.setPen(QPen(QColor(s.fill), 1.5, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(6, 4, 20, 24));
        break;
    }
    return image;
}

// Keeps the table's order. The comparison is with the whole key, so only the two plain arrows get
// a tag of their own; the "Sorting Column" arrows keep the general one.
std::vector<SymbolPicture> BuiltIn() {
    std::vector<SymbolPicture> images;
    for (const Symbol& s : kSymbols) {
        const QString key = QString::fromUtf8(s.key);
        QString tag = QStringLiteral("Symbol for Tree Structure");
        if (key == QLatin1String("Arrow Up")) tag = QStringLiteral("Sorted descending");
        if (key == QLatin1String("Arrow Down")) tag = QStringLiteral("Sorted ascending");
        images.push_back({key, tag, Draw(s)});
    }
    return images;
}

} // namespace

// Counts the table, not the live list, so the number stays the same when pictures are added.
int BuiltInSymbolCount() {
    return static_cast<int>(std::size(kSymbols));
}

// The reference is to the list itself, so a caller's changes are seen by everyone. Adding a
// picture may move the elements; do not keep references to them across an addition.
std::vector<SymbolPicture>& gTreeImages() {
    static std::vector<SymbolPicture> images = BuiltIn();
    return images;
}

// A replaced picture keeps its place in the list; a new one goes to the end, behind the built-in
// symbols.
void AddSymbolPicture(const SymbolPicture& picture) {
    for (SymbolPicture& p : gTreeImages()) {
        // Pictures without a key never replace one another; each is appended.
        if (!picture.key.isEmpty() && p.key == picture.key) {
            p = picture;
            return;
        }
    }
    gTreeImages().push_back(picture);
}

// Searches from the front and makes a new icon at each call. A key whose image is null also gives
// a null icon.
QIcon SymbolIcon(const QString& key) {
    for (const SymbolPicture& p : gTreeImages())
        if (p.key == key) return QIcon(QPixmap::fromImage(p.image));
    return {};
}

// Returns 0 for a missing folder, and also when the same folder is read again, since its keys are
// then taken.
int AddImagesFolderSymbols(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    int added = 0;
    // Name order decides between files with the same base name: of "pump.bmp" and "pump.png" the
    // first is added and the second skipped.
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name)) {
        QImage image(file.filePath());
        // A file that is no picture is skipped; a key already in the list keeps its picture.
        if (image.isNull() || !SymbolIcon(file.completeBaseName()).isNull()) continue;
        AddSymbolPicture({file.completeBaseName(), QStringLiteral("Symbol for Graphical Interface"), image});
        ++added;
    }
    return added;
}

} // namespace orbel
