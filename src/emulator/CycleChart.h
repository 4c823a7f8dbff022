#pragma once
// The cycle chart of a simulation: one row per line position (a chain shows its first and
// last position only, framed together), time running to the right, and for every robot a
// trace of waits, moves, takes and puts; the time between two baskets put on an unloading
// station is written at the put and averaged in the summary of each chart. A full chart is
// captured as a picture and a new one begins; the captures can be saved as bitmap files.
// Drawn on a QImage: no window is needed.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace orbel {

// The chart's rows: the position IDs in line order, every chain reduced to its first and
// last position.
QString CycleRowIds(const QString& lineIds, const QStringList& chains);

struct CycleRow {
    QChar id;
    QString label;         // the position's shown ID
    int fill = 0xFFFFFF;   // label cell colour (classic RGB)
    bool transfer = false; // a transfer position: its band is pale yellow
    bool unloading = false;
    bool chain = false;
    bool closesChain = false; // the last row of a chain: framed with the row above
};
// The rows of the open installation's line.
std::vector<CycleRow> CycleRowsOfLine();

// Minutes and seconds, two digits each ("05:20"); with hours "01:02:03" when at least one.
QString CycleClock(int seconds, bool withHours = false);

// The chart window's help picture: what each line, circle and text of the chart means.
QImage CycleHelpPicture();
// The picture as a GIF file (256 colours at most); false when it could not be written.
bool WriteGif(const QImage& picture, const QString& path);

// The cycle times between puts on unloading stations, in simulated seconds.
class CycleTimes {
public:
    // A put at the moment given (simulated seconds since the first chart's start): on an
    // unloading station the time since the last one counts. The cycle time counted, if any.
    std::optional<int> Put(double seconds, bool unloading);
    const std::vector<int>& Times() const { return times_; }
    // "Av prod N baskets: mm:ss (Sim F%)" and " elapsed= " with the time since the first start.
    QString Summary(double simFactor, double elapsed) const;
    // A new chart: the times go, the last unloading stays so that the next time counts from it.
    void Clear() { times_.clear(); }

private:
    std::vector<int> times_;
    std::optional<double> lastUnloading_;
};

class CycleChart {
public:
    enum Movement { MoveStarts = -1, TakeOrPut = 0, MoveEnds = 1 };
    static constexpr int kRowHeight = 20;

    // clock: simulated seconds since the first start; captured: a finished chart's picture.
    CycleChart(std::vector<CycleRow> rows, int robots, int width, std::function<double()> clock);

    int PixelsPerMinute = 20;
    bool VerticalGridlines = true, HorizontalGridlines = true;
    double SimFactor = 1.0;
    std::function<void(const QImage&)> captured;

    // The first grid.
    void Start();
    bool Started() const { return started_; }
    // A robot's step: from and to are row positions (IDs) or a null character.
    void Draw(int robot, QChar from, QChar to, const QString& basket, int movement, bool transferDevice);
    // The summary printed, the picture handed on, a new chart begun.
    void Capture();

    const QImage& Image() const { return image_; }
    const CycleTimes& Times() const { return times_; }
    int RowOf(QChar id) const;
    double X(double seconds) const;
    int Width() const { return width_; }
    int Bottom() const { return bottom_; }

private:
    void DrawGrid();
    void Text(const QPoint& at, const QString& text, Qt::Alignment align);
    void Line(QPointF a, QPointF b, const QColor& color);
    struct Point {
        double x = 0, y = 0;
    };

    std::vector<CycleRow> rows_;
    int width_ = 0, bottom_ = 0;
    std::function<double()> clock_;
    QImage image_;
    CycleTimes times_;
    double chartStart_ = 0;
    std::vector<Point> last_; // per robot; slot 0 the last take
    bool started_ = false;
};

// What the simulation asks of the chart: "Start all Robots" starts it, the robot motion and
// the basket hand-over draw on it (positions by ID, a null character for none). Both do
// nothing unless the chart is active.
struct CycleChartHooks {
    std::function<void()> start;
    // The "Cycle Time" window shown in its normal state (a run begins, "Bitmaps"), the chart
    // window shown ("Settings"), both windows closed (the run ends).
    std::function<void()> showCycleTime, showChart, closeWindows;
    std::function<void(int robot, QChar from, QChar to, const QString& basket, int movement,
                       bool transferDevice)>
        draw;
};
CycleChartHooks& gCycleChartHooks();
// The chart is drawn only in a source run with "CycleMode.txt" and Emulation Mode off.
bool CycleChartActive();

// The captured charts not yet saved, each captioned "Window NN".
class CycleCaptures {
public:
    struct Capture {
        QString caption;
        QImage picture;
    };
    // A new capture; its caption counts the unsaved ones, itself included.
    const Capture& Add(const QImage& picture);
    const std::vector<Capture>& Unsaved() const { return unsaved_; }
    // "<project folder>/Cycle Bitmaps <project base name>".
    static QString Folder(const QString& projectFile);
    // Every unsaved capture as "<caption>.bmp" in the folder (made when missing); the count.
    int Save(const QString& folder);
    // Closing: with unsaved captures (not in a validation run) asks to save; Yes saves,
    // Cancel keeps the window open (false).
    bool Close(const QString& folder, const QString& title);

private:
    std::vector<Capture> unsaved_;
};

} // namespace orbel
