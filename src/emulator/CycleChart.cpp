/*
 * Draws a chart of the robots' movements, one row per position and time running to the right, and
 * keeps the finished charts until they are saved. CycleRowsOfLine builds the rows, and
 * CycleChart::Start draws the empty grid, before which Draw and Capture do nothing. Each Draw
 * extends one robot's line from its last point to now; at the right edge Capture adds the summary,
 * passes a copy to the captured callback and starts a new grid. CycleCaptures names, holds and
 * saves pictures, while WriteGif and CycleHelpPicture work on their own.
 */
#include "emulator/CycleChart.h"

#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/PositionIds.h"
#include "model/objects/clsPosition.h"
#include "platform/Prompter.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSaveFile>
#include <cmath>
#include <iterator>

namespace orbel {

namespace {
// Red is in the lowest byte, the reverse of QRgb: kPaleYellow comes out as red 255, green 255,
// blue 200.
QColor Rgb(int classic) {
    return QColor(classic & 0xFF, (classic >> 8) & 0xFF, (classic >> 16) & 0xFF);
}
constexpr int kPaleYellow = 255 + 255 * 256 + 200 * 65536;
constexpr int kLightGrey = 230 + 230 * 256 + 230 * 65536;
constexpr int kYellow = 255 + 255 * 256;
// Pads to at least two digits, so 5 gives "05"; longer numbers stay whole.
QString Two(int n) {
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}
} // namespace

QImage CycleHelpPicture() {
    constexpr int kWidth = 520, kLine = 26;
    struct Item {
        const char* text;
        int kind; // 0 a line, 1 a circle, 2 a text, 3 a band
        QColor color;
    };
    const Item items[] = {
        {"The robot waits (red line at the height of its position)", 0, Qt::red},
        {"The robot moves to another position (black line)", 0, Qt::black},
        {"A basket is taken (cyan circle)", 1, QColor(0, 255, 255)},
        {"A basket is put (red circle)", 1, Qt::red},
        {"From the take to the put of a basket (cyan line)", 0, QColor(0, 255, 255)},
        {"Time between two baskets put on an unloading station", 2, Qt::black},
        {"A transfer position", 3, Rgb(kPaleYellow)},
        {"One row per position; time runs to the right (minutes on top)", 2, Qt::black},
        {"A full chart goes to the Cycle Time window; Refresh (Ctrl+R) at once", 2, Qt::black},
    };
    const int count = static_cast<int>(std::size(items));
    // One line for the title and one to spare: 9 items give 11 * 26 = 286 pixels.
    QImage image(kWidth, (count + 2) * kLine, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont f = p.font();
    f.setPixelSize(12);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(10, 4, kWidth - 20, kLine), Qt::AlignVCenter, Translate(QStringLiteral("Cycle Registration")));
    f.setBold(false);
    p.setFont(f);
    for (int i = 0; i < count; ++i) {
        const Item& item = items[i];
        const int y = (i + 1) * kLine + 4, mid = y + kLine / 2;
        p.setPen(QPen(item.color, 2));
        p.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case 0:
            p.drawLine(12, mid, 72, mid);
            break;
        case 1:
            p.drawEllipse(QPoint(42, mid), 5, 5);
            break;
        case 2:
            // The sample time belongs to the sixth item by its index, so a change in the order of
            // the items must be followed here.
            p.drawText(QRect(12, y, 60, kLine), Qt::AlignCenter, i == 5 ? QStringLiteral("05:20") : QStringLiteral("--"));
            break;
        default:
            p.fillRect(QRect(12, y + 4, 60, kLine - 8), item.color);
            break;
        }
        p.setPen(Qt::black);
        p.drawText(QRect(84, y, kWidth - 94, kLine), Qt::AlignVCenter, Translate(QString::fromLatin1(item.text)));
    }
    p.setPen(Qt::black);
    // One pixel less each way, since drawRect puts its right and bottom lines just outside the
    // rectangle it is given.
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

bool WriteGif(const QImage& picture, const QString& path) {
    // GIF stores width and height in 16 bits each, so larger pictures are refused before anything
    // is written.
    if (picture.isNull() || picture.width() > 0xFFFF || picture.height() > 0xFFFF) return false;
    const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QByteArray out("GIF89a");
    // GIF numbers are little-endian: 520 is written as 8, then 2.
    const auto word = [&out](int v) {
        out.append(static_cast<char>(v & 0xFF));
        out.append(static_cast<char>((v >> 8) & 0xFF));
    };
    word(indexed.width());
    word(indexed.height());
    out.append(static_cast<char>(0xF7)); // a global table of 256 colours
    out.append('\0');
    out.append('\0');
    const QList<QRgb> table = indexed.colorTable();
    // The header has promised 256 colours, so a shorter table is filled up with black; otherwise a
    // reader would take image data for colours.
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    word(0);
    word(0);
    word(indexed.width());
    word(indexed.height());
    out.append('\0');
    out.append(static_cast<char>(8)); // the smallest code size of 256 colours
    // Every pixel is written as its own 9-bit code, the code table cleared before it could
    // need a tenth bit: no compression, and no table to keep.
    constexpr int kClear = 256, kEnd = 257, kRun = 250;
    // A reader adds one table entry for each code after the first, starting at 258. After 250
    // pixels it has reached 506, still below 512, where codes would grow to ten bits.
    QByteArray data;
    quint32 bits = 0;
    int held = 0;
    // Packs codes from the lowest bit up. The first one, 256, gives the byte 0 and leaves a 1 in
    // bits; a pixel of 5 then makes 1 + 5 * 2 = 11 as the next byte. At most 7 bits wait between
    // calls, so 16 is the most ever held.
    const auto code = [&](int c) {
        bits |= static_cast<quint32>(c) << held;
        held += 9;
        while (held >= 8) {
            data.append(static_cast<char>(bits & 0xFF));
            bits >>= 8;
            held -= 8;
        }
    };
    int run = 0;
    code(kClear);
    for (int y = 0; y < indexed.height(); ++y) {
        // Fetched line by line because QImage pads each line to a multiple of 4 bytes.
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            if (run == kRun) {
                code(kClear);
                run = 0;
            }
            code(line[x]);
            ++run;
        }
    }
    code(kEnd);
    // The last bits go out as a byte filled up with zeros.
    if (held > 0) data.append(static_cast<char>(bits & 0xFF));
    // GIF data comes in blocks of at most 255 bytes, each after its length: 600 bytes make 255,
    // 255 and 90. A block of length 0 ends them, and the semicolon ends the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        out.append(static_cast<char>(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(';');
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // write leaves an existing file as it was and returns false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(out);
    return file.commit();
}

// One shared set, created at the first call; the reference lets callers fill it in.
CycleChartHooks& gCycleChartHooks() {
    static CycleChartHooks hooks;
    return hooks;
}

bool CycleChartActive() {
    return IsSourceRun() && gCycleMode && !gEmulatorMode;
}

// Leaves out positions strictly inside a chain, so that its two ends can come together: line
// "ABCDE" with chain "BCD" gives "ABDE". Chains of one or two positions have no inside.
QString CycleRowIds(const QString& lineIds, const QStringList& chains) {
    QString rows;
    for (QChar id : lineIds) {
        bool inner = false;
        for (const QString& chain : chains)
            if (chain.size() > 2 && chain.contains(id) && id != chain.front() && id != chain.back())
                inner = true;
        if (!inner) rows += id;
    }
    return rows;
}

std::vector<CycleRow> CycleRowsOfLine() {
    std::vector<CycleRow> rows;
    for (QChar id : CycleRowIds(gASSP, gChains)) {
        clsPosition* p = gLinePositions.Item(QString(id));
        // An ID without a position still gets its row, with the default looks, so that its
        // movements have a place on the chart.
        CycleRow row;
        row.id = id;
        const QChar shown = gPositionIdDictionaries.Shown(id);
        // The ID shown to the user may differ from the internal one; RowOf searches by the
        // internal one.
        row.label = shown.isNull() ? QString(id) : QString(shown);
        if (p) {
            const QString type = p->Typ();
            if (type == QStringLiteral("Tank")) {
                ModelObject* liquid = FindNodeOfClass(p, QStringLiteral("Liquid"));
                // A tank takes the default colour of its liquid, and white without one.
                row.fill = liquid ? DefaultColorOf(liquid->ClassName(), liquid->Typ()) : 0xFFFFFF;
            } else if (type == QStringLiteral("Hot Air") || type == QStringLiteral("IR Dryer")) {
                row.fill = kYellow;
            } else if (type == QStringLiteral("Loading") || type == QStringLiteral("Unloading")) {
                row.fill = kLightGrey;
            }
            row.transfer = p->Transfer != 0;
            row.unloading = p->Unloading || type == QStringLiteral("Unloading");
            row.chain = type == QStringLiteral("Chain");
        }
        for (const QString& chain : gChains)
            if (chain.size() > 1 && chain.back() == id) row.closesChain = true;
        rows.push_back(row);
    }
    return rows;
}

// 3725 seconds give "01:02:05" with hours and "02:05" without; below one hour both forms are the
// same.
QString CycleClock(int seconds, bool withHours) {
    const int hours = seconds / 3600;
    const QString minutes = Two(seconds % 3600 / 60) + QLatin1Char(':') + Two(seconds % 60);
    return withHours && hours >= 1 ? Two(hours) + QLatin1Char(':') + minutes : minutes;
}

// Returns the time since the previous put on an unloading position. The first put only sets the
// mark and returns nothing; puts at 100 and 420 seconds then give 320, shown as 05:20.
std::optional<int> CycleTimes::Put(double seconds, bool unloading) {
    if (!unloading) return std::nullopt;
    std::optional<int> counted;
    if (lastUnloading_) {
        counted = static_cast<int>(std::lround(seconds - *lastUnloading_));
        times_.push_back(*counted);
    }
    lastUnloading_ = seconds;
    return counted;
}

// The average needs at least one counted time, the elapsed part is always there. Times of 300 and
// 340 at factor 1 give "Av prod 2 baskets: 05:20 (Sim 100%)" before it.
QString CycleTimes::Summary(double simFactor, double elapsed) const {
    QString text;
    if (!times_.empty()) {
        double sum = 0;
        for (int t : times_)
            sum += t;
        const int average = static_cast<int>(std::lround(sum / static_cast<double>(times_.size())));
        text = QStringLiteral("Av prod ") + QString::number(times_.size()) + QStringLiteral(" baskets: ") +
               CycleClock(average) + QStringLiteral(" (Sim ") +
               QString::number(std::lround(simFactor * 100)) + QStringLiteral("%)");
    }
    return text + QStringLiteral(" elapsed= ") + CycleClock(static_cast<int>(std::lround(elapsed)), true);
}

CycleChart::CycleChart(std::vector<CycleRow> rows, int robots, int width, std::function<double()> clock)
    : rows_(std::move(rows)), width_(width), clock_(std::move(clock)) {
    // Robots count from 1. The extra entry 0 holds the last basket take, which all the robots
    // share.
    last_.assign(static_cast<std::size_t>(std::max(robots, 0)) + 1, Point{});
    // One row above the positions for the time scale and one below them.
    bottom_ = (static_cast<int>(rows_.size()) + 2) * kRowHeight;
}

// Rows count from 1, as row 0 is the time scale; 0 means not found. The matching entry of rows_ is
// therefore one lower.
int CycleChart::RowOf(QChar id) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == id) return static_cast<int>(i) + 1;
    return 0;
}

// The chart's start lies half a minute in, right of the label column. At 60 pixels per minute, 30
// seconds after the start is at 30 + 30 = 60.
double CycleChart::X(double seconds) const {
    return PixelsPerMinute / 2.0 + (seconds - chartStart_) * PixelsPerMinute / 60.0;
}

void CycleChart::Start() {
    if (started_) return;
    started_ = true;
    DrawGrid();
}

// Colours are combined by AND, so crossing lines both stay visible: each keeps its colour on
// white, and red over cyan turns black.
void CycleChart::Line(QPointF a, QPointF b, const QColor& color) {
    QPainter p(&image_);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.setPen(QPen(color, 2));
    p.drawLine(a, b);
}

void CycleChart::Text(const QPoint& at, const QString& text, Qt::Alignment align) {
    QPainter p(&image_);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    const QFontMetrics m(f);
    // Placed centred on the point first; an alignment then moves the box so that its right or left
    // edge is at the point. The white fill keeps the text readable over lines.
    QRect box(QPoint(0, 0), QSize(m.horizontalAdvance(text) + 2, m.height()));
    box.moveCenter(at);
    if (align & Qt::AlignRight) box.moveRight(at.x());
    if (align & Qt::AlignLeft) box.moveLeft(at.x());
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    p.drawText(box, Qt::AlignCenter, text);
}

void CycleChart::DrawGrid() {
    const double elapsed = clock_ ? clock_() : 0;
    // Must be set before the first use of X, which measures from it.
    chartStart_ = elapsed;
    image_ = QImage(std::max(width_, 1), bottom_, QImage::Format_RGB32);
    image_.fill(Qt::white);
    const double half = PixelsPerMinute / 2.0;
    QPainter p(&image_);
    QFont f = p.font();
    f.setPixelSize(11);
    p.setFont(f);
    const QPen dotted(Qt::black, 1, Qt::DotLine);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const CycleRow& row = rows_[i];
        const int top = (static_cast<int>(i) + 1) * kRowHeight;
        if (HorizontalGridlines) {
            // The transfer band covers the whole width; the label cell is filled after it and so
            // keeps its own colour.
            if (row.transfer) p.fillRect(QRect(0, top, width_, kRowHeight), Rgb(kPaleYellow));
            p.setPen(dotted);
            p.drawLine(0, top + kRowHeight, width_, top + kRowHeight);
        }
        p.fillRect(QRectF(0, top, half, kRowHeight), Rgb(row.fill));
        if (row.closesChain) {
            p.setPen(QPen(Qt::black, 1));
            p.drawRect(QRectF(0, top - kRowHeight, half, 2 * kRowHeight));
        }
        p.setPen(Qt::black);
        p.drawText(QRectF(5, top, half, kRowHeight), Qt::AlignVCenter | Qt::AlignLeft, row.label);
    }
    // The time scale continues from the first start; a tick every minute.
    const int firstMinute = static_cast<int>(std::ceil(elapsed / 60.0 - 1e-9));
    // This loop, like the one for the vertical lines, ends only because x grows, so
    // PixelsPerMinute must be above 0.
    for (int minute = firstMinute;; ++minute) {
        const double x = X(minute * 60.0);
        if (x > width_) break;
        p.setPen(Qt::black);
        p.drawLine(QPointF(x, kRowHeight - 4), QPointF(x, kRowHeight));
        // The first tick and each full hour show hours and minutes, such as "1:00"; the others
        // show the minutes alone.
        const bool full = minute == firstMinute || minute % 60 == 0;
        const QString label =
            full ? QString::number(minute / 60) + QLatin1Char(':') + Two(minute % 60) : Two(minute % 60);
        p.drawText(QRectF(x - 20, 0, 40, kRowHeight - 4), Qt::AlignCenter, label);
    }
    if (VerticalGridlines) {
        p.setPen(dotted);
        for (double x = half; x <= width_; x += half)
            p.drawLine(QPointF(x, kRowHeight), QPointF(x, bottom_));
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(half, kRowHeight), QPointF(width_, kRowHeight));
    p.drawLine(QPointF(half, kRowHeight), QPointF(half, bottom_));
    p.end();
    // Each robot goes on from the left edge at the height it had, so its line continues from the
    // previous chart.
    for (std::size_t r = 1; r < last_.size(); ++r)
        last_[r].x = half;
}

void CycleChart::Draw(int robot, QChar from, QChar to, const QString& basket, int movement,
                      bool transferDevice) {
    // Entry 0 is not a robot, so 1 is the lowest number accepted.
    if (!started_ || robot < 1 || robot >= static_cast<int>(last_.size())) return;
    const double now = clock_ ? clock_() : 0;
    const int fromRow = from.isNull() ? 0 : RowOf(from);
    const int toRow = to.isNull() ? 0 : RowOf(to);
    Point& last = last_[static_cast<std::size_t>(robot)];
    const double x = X(now);
    double y = last.y;
    const auto centre = [](int row) { return (row + 0.5) * kRowHeight; };
    // Up to this moment the robot stood still, which is the red level line. A y of 0 means that no
    // point is known yet, so nothing is drawn. Movements other than an end, a take or a put do no
    // more than this.
    if (movement != MoveEnds) {
        if (last.y > 0) Line({last.x, last.y}, {x, last.y}, Qt::red);
        last.x = x;
    }
    if (movement == MoveEnds) {
        y = centre(toRow);
        if (last.y > 0) Line({last.x, last.y}, {x, y}, Qt::black);
    } else if (movement == TakeOrPut) {
        // No origin means a put, otherwise it is a take. A take from a position without a row gets
        // a black circle.
        const bool put = from.isNull();
        const int row = put ? toRow : fromRow;
        y = centre(row);
        QColor circle = put ? QColor(Qt::red) : QColor(0, 255, 255);
        if (!put && row == 0) circle = Qt::black;
        std::optional<int> cycle;
        // Only a put with a row can be counted, as the row tells whether the position unloads.
        if (put && row > 0) cycle = times_.Put(now, rows_[static_cast<std::size_t>(row - 1)].unloading);
        {
            QPainter p(&image_);
            p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
            p.setPen(QPen(circle, 2));
            p.drawEllipse(QPointF(x, y), 5, 5);
        }
        if (!basket.isEmpty())
            Text(QPoint(static_cast<int>(x) - 7, static_cast<int>(y)), basket, Qt::AlignRight);
        Point& take = last_[0];
        if (transferDevice) {
            // last.x has already been set to x, so this is an upright line between the robot's
            // height and the position.
            if (last.y > 0) Line({last.x, last.y}, {x, y}, Qt::black);
        } else if (put) {
            // The cyan line starts at the latest take of any robot.
            if (take.y > 0) Line({take.x, take.y}, {x, y}, QColor(0, 255, 255));
        } else {
            take = {x, y};
        }
        if (cycle)
            Text(QPoint(static_cast<int>(x) + 7, static_cast<int>(y)), CycleClock(*cycle), Qt::AlignLeft);
    }
    // After a transfer device's movement the robot keeps its own height. The point must be stored
    // before Capture, which sets x back to the left edge for the new chart.
    if (!transferDevice) last = {x, y};
    if (x >= width_) Capture();
}

void CycleChart::Capture() {
    if (!started_) return;
    const double now = clock_ ? clock_() : 0;
    Text(QPoint(5, bottom_ - kRowHeight - kRowHeight / 2), times_.Summary(SimFactor, now), Qt::AlignLeft);
    times_.Clear();
    // The receiver gets its own copy, because DrawGrid replaces the image right after. The summary
    // is written before that, and the times start afresh for each chart.
    if (captured) captured(image_.copy());
    DrawGrid();
}

// The number is the count of waiting pictures plus one: with two waiting, the next is 03. The
// returned reference points into the vector and lasts only until the next Add or Save.
const CycleCaptures::Capture& CycleCaptures::Add(const QImage& picture) {
    Capture c;
    c.caption =
        Translate(QStringLiteral("Window")) + QLatin1Char(' ') + Two(static_cast<int>(unsaved_.size()) + 1);
    c.picture = picture;
    unsaved_.push_back(c);
    return unsaved_.back();
}

// The folder lies beside the project file. Only the last suffix is dropped, so "Line.2.prj" gives
// "Cycle Bitmaps Line.2".
QString CycleCaptures::Folder(const QString& projectFile) {
    const QFileInfo file(projectFile);
    return file.absolutePath() + QStringLiteral("/Cycle Bitmaps ") + file.completeBaseName();
}

// Returns the number of bitmaps actually written, which can be less than the number waiting.
int CycleCaptures::Save(const QString& folder) {
    QDir().mkpath(folder);
    int saved = 0;
    for (const Capture& c : unsaved_) {
        // The caption is ours ("Window NN"): no separator can reach the file name.
        QString name = c.caption;
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        name.replace(QLatin1Char('\\'), QLatin1Char('_'));
        if (c.picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".bmp"), "BMP")) ++saved;
    }
    unsaved_.clear();
    return saved;
}

// True means the window may close. Nothing is asked when no picture waits or during a validation
// run; Cancel alone keeps the window open, and No closes it without writing.
bool CycleCaptures::Close(const QString& folder, const QString& title) {
    if (unsaved_.empty() || gValidationRunning) return true;
    const MsgResult answer =
        MsgBox(Translate(QStringLiteral("There are unsaved cycle bitmaps:")) + QLatin1Char(' ') +
                   QString::number(unsaved_.size()) + QStringLiteral("\r\n") +
                   Translate(QStringLiteral("Save bitmaps before closing this window?")),
               MsgButtons::YesNoCancel, MsgIcon::Question, title, 2);
    if (answer == MsgResult::Cancel) return false;
    if (answer == MsgResult::Yes) Save(folder);
    return true;
}

} // namespace orbel
