#pragma once
// The cycle chart's windows: "Cycle Registration" (frmCycle) shows the chart as it is drawn,
// with its view and width settings; "Cycle Time" (frmCycleTime) holds the captured charts,
// each in a child window (frmCycleDraw), and saves them as bitmap files.

#include "emulator/CycleChart.h"

#include <QMdiSubWindow>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMenuBar;
class QPushButton;

namespace orbel {

class frmCycleTime;

// One captured chart.
class frmCycleDraw : public QMdiSubWindow {
public:
    frmCycleDraw(const QString& caption, const QImage& picture, QWidget* owner = nullptr);
    QLabel* Picture() const { return picture_; }

private:
    QLabel* picture_ = nullptr;
};

class frmCycleTime : public QWidget {
public:
    explicit frmCycleTime(QWidget* owner = nullptr);
    // A new child window for a picture, captioned "Window NN".
    frmCycleDraw* NewMDI(const QImage& picture);
    void Save();
    CycleCaptures& Captures() { return captures_; }
    QMdiArea* Area() const { return area_; }
    // "Windows" > "Help": the chart window's help wanted (the chart sets it).
    std::function<void()> helpRequested;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QMdiArea* area_ = nullptr;
    CycleCaptures captures_;
};

class frmCycle : public QWidget {
public:
    // robots: the number of robots; clock: simulated seconds since the first start.
    frmCycle(std::vector<CycleRow> rows, int robots, std::function<double()> clock, QWidget* owner = nullptr);
    ~frmCycle() override;
    CycleChart& Chart() { return *chart_; }
    frmCycleTime& CycleTime() { return *cycleTime_; }
    // The chart's first grid; a second call does nothing.
    void Starter();
    void Refresh();
    void Draw(int robot, QChar from, QChar to, const QString& basket, int movement, bool transferDevice);
    // The chart width in pixels: the chosen percentage of the screen width less the border.
    static int ChartWidth(int percent, int screenWidth, int border);
    // The help picture over the chart (written to the installation folder when missing), or
    // hidden again.
    void ToggleHelp(bool opening);
    bool HelpShown() const;
    QLabel* HelpPicture() const { return help_; }
    QPushButton* CloseHelp() const { return closeHelp_; }
    // The run ends: the last chart is captured, the "Cycle Time" window closed (it asks to save
    // its unsaved bitmaps and may stay) and this window goes.
    void Unload();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildMenus();
    void Choose(const QString& key, const QString& menu, const QString& item, int index);

    std::unique_ptr<CycleChart> chart_;
    std::unique_ptr<frmCycleTime> cycleTime_;
    QMenuBar* bar_ = nullptr;
    QLabel* picture_ = nullptr;
    QLabel* help_ = nullptr;
    QPushButton* closeHelp_ = nullptr;
    bool closing_ = false;
};

} // namespace orbel
