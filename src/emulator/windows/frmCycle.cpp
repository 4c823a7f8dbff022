/*
 * Shows a cycle chart while it is being drawn and collects pictures of it. frmCycle owns the
 * CycleChart and copies the chart's image into its label after Starter, Refresh and Draw. The
 * chart hands captured pictures through its captured callback to frmCycleTime, which records them
 * and opens a frmCycleDraw child window for each. Menu choices are stored as table indexes and
 * read back when the next frmCycle is built. Unload ends the run and depends on its order: this
 * window closes first, so its last capture still finds the "Cycle Time" window, and only then are
 * the callbacks between the two cut.
 */
#include "emulator/windows/frmCycle.h"

#include "model/objects/SimulationLink.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/Folders.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QAction>
#include <QActionGroup>
#include <algorithm>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orbel {

namespace {
// Indexed by the stored "PixPerMin" setting; the default 2 gives 20. Settings keep the index and
// not the value, so reordering the table changes what saved settings mean.
const int kPixelsPerMinute[] = {60, 40, 20};
// Percentages of the screen width, indexed by the stored "Cycle Width" setting; the default 2
// gives 75.
const int kWidths[] = {100, 90, 75, 50, 30, 20};
} // namespace

frmCycleDraw::frmCycleDraw(const QString& caption, const QImage& picture, QWidget* owner)
    : QMdiSubWindow(owner) {
    setWindowTitle(caption);
    picture_ = new QLabel;
    // The chart plus 10 pixels each way.
    QImage framed(picture.width() + 20, picture.height() + 20, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the margin must be filled before the chart is copied
    // in.
    framed.fill(Qt::white);
    // Pixel (0, 0) of the chart lands on (10, 10), so a 300 x 200 chart ends up centred in a 320 x
    // 220 picture.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            framed.setPixel(x + 10, y + 10, picture.pixel(x, y));
    picture_->setPixmap(QPixmap::fromImage(framed));
    setWidget(picture_);
}

frmCycleTime::frmCycleTime(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle(Translate(QStringLiteral("Cycle Time")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    area_ = new QMdiArea(this);
    layout->addWidget(area_);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    QMenu* windows = bar->addMenu(Translate(QStringLiteral("Windows")));
    QAction* save = windows->addAction(Translate(QStringLiteral("Save")));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] {
        if (!gEmulatorMode) Save();
    });
    QAction* help = windows->addAction(Translate(QStringLiteral("Help")));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [this] {
        if (!gEmulatorMode && helpRequested) helpRequested();
    });
    // The list of the captured charts, to bring one to the front.
    windows->addSeparator();
    // The list is rebuilt each time the menu opens. Only entries marked with the "child" property
    // are deleted, which keeps Save, Help and the separator. actions() returns a copy of the list,
    // so deleting an entry does not disturb the loop.
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        for (QAction* a : windows->actions())
            if (a->property("child").isValid()) delete a;
        for (QMdiSubWindow* child : area_->subWindowList()) {
            QAction* item = windows->addAction(child->windowTitle());
            item->setProperty("child", true);
            // The QPointer becomes null when the child window is destroyed, so an entry that
            // outlives its chart does nothing.
            connect(item, &QAction::triggered, area_, [this, shown = QPointer<QMdiSubWindow>(child)] {
                if (shown) area_->setActiveSubWindow(shown);
            });
        }
    });
}

frmCycleDraw* frmCycleTime::NewMDI(const QImage& picture) {
    // Recorded first, because the capture supplies the caption of the child window.
    const CycleCaptures::Capture& capture = captures_.Add(picture);
    auto* child = new frmCycleDraw(capture.caption, picture);
    area_->addSubWindow(child);
    child->showMaximized();
    return child;
}

void frmCycleTime::Save() {
    captures_.Save(CycleCaptures::Folder(gProjectFile));
}

void frmCycleTime::closeEvent(QCloseEvent* e) {
    // A false result keeps the window open with its captures; Unload relies on this when it closes
    // the window at the end of a run.
    if (!captures_.Close(CycleCaptures::Folder(gProjectFile), windowTitle())) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

int frmCycle::ChartWidth(int percent, int screenWidth, int border) {
    // Multiplied before dividing, as integer division of the percentage by 100 would give 0 for
    // 75. With 75, 1920 and 16: 144000 / 100 - 16 = 1424.
    return percent * screenWidth / 100 - border;
}

frmCycle::frmCycle(std::vector<CycleRow> rows, int robots, std::function<double()> clock, QWidget* owner)
    : QWidget(owner, Qt::Window) {
    setWindowTitle(Translate(QStringLiteral("Cycle Registration")));
    // The stored text may be anything: toInt gives 0 for text that is no number, and the clamp
    // keeps the index inside the table of six.
    const int widthIndex = std::clamp(
        GetSetting(QStringLiteral("Menus"), QStringLiteral("Cycle Width"), QStringLiteral("2")).toInt(), 0,
        5);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a width of 1024 is assumed, which at 75 percent gives a chart of 768 - 16 =
    // 752 pixels.
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    chart_ = std::make_unique<CycleChart>(std::move(rows), robots,
                                          ChartWidth(kWidths[widthIndex], screenWidth, 16), std::move(clock));
    chart_->PixelsPerMinute = kPixelsPerMinute[std::clamp(
        GetSetting(QStringLiteral("Menus"), QStringLiteral("PixPerMin"), QStringLiteral("2")).toInt(), 0, 2)];
    // A factor of zero or less is replaced by 1.0.
    chart_->SimFactor = gSimFactor > 0 ? gSimFactor : 1.0;
    // The parent is this window's owner and not this window, so Unload can leave "Cycle Time" open
    // after the chart window is gone.
    cycleTime_ = std::make_unique<frmCycleTime>(owner);
    chart_->captured = [this](const QImage& picture) { cycleTime_->NewMDI(picture); };
    // "Windows" > "Help" of the captured charts brings the chart back with its help open.
    cycleTime_->helpRequested = [this] {
        showNormal();
        raise();
        activateWindow();
        ToggleHelp(true);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new QMenuBar(this);
    layout->setMenuBar(bar_);
    auto* scroll = new QScrollArea(this);
    picture_ = new QLabel;
    scroll->setWidget(picture_);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    // The help picture lies over the chart with its red "Close Help" button in the corner.
    help_ = new QLabel(this);
    help_->setObjectName(QStringLiteral("picHelp"));
    help_->hide();
    closeHelp_ = new QPushButton(Translate(QStringLiteral("Close Help")), this);
    closeHelp_->setObjectName(QStringLiteral("cmdCloseHelp"));
    closeHelp_->setStyleSheet(QStringLiteral("background-color: rgb(255, 0, 0)"));
    closeHelp_->hide();
    connect(closeHelp_, &QPushButton::clicked, this, [this] { ToggleHelp(false); });
    setAutoFillBackground(true);
    // The white sheet also applies to the child widgets; the close button stays red because its
    // own sheet takes precedence.
    setStyleSheet(QStringLiteral("background-color: white"));
    BuildMenus();
}

frmCycle::~frmCycle() = default;

void frmCycle::Choose(const QString& key, const QString& menu, const QString& item, int index) {
    // Both settings are saved at once, but only the pixels per minute reach the running chart,
    // below. A new width waits for the next frmCycle, whose constructor reads it. The index must
    // lie within the table, as it is not clamped here.
    SaveSetting(QStringLiteral("Menus"), key, QString::number(index));
    if (isVisible())
        MsgBox(Translate(QStringLiteral("Settings will be updated on next screen")), MsgButtons::OK,
               MsgIcon::Information, menu + QStringLiteral(" = ") + item);
    if (key == QStringLiteral("PixPerMin")) chart_->PixelsPerMinute = kPixelsPerMinute[index];
}

void frmCycle::BuildMenus() {
    QMenu* view = bar_->addMenu(Translate(QStringLiteral("View")));
    QAction* vertical = view->addAction(Translate(QStringLiteral("Vertical Gridlines")));
    QAction* horizontal = view->addAction(Translate(QStringLiteral("Horizontal Gridlines")));
    for (QAction* a : {vertical, horizontal}) {
        a->setCheckable(true);
        // Ticked before the toggled handlers are connected, so this first tick does not write to
        // the chart.
        a->setChecked(true);
    }
    connect(vertical, &QAction::toggled, this, [this](bool on) { chart_->VerticalGridlines = on; });
    connect(horizontal, &QAction::toggled, this, [this](bool on) { chart_->HorizontalGridlines = on; });
    QAction* refresh = view->addAction(Translate(QStringLiteral("Refresh")));
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(refresh, &QAction::triggered, this, [this] { Refresh(); });
    QMenu* pixels = view->addMenu(Translate(QStringLiteral("Pixels per minute")));
    const int chosenPixels =
        GetSetting(QStringLiteral("Menus"), QStringLiteral("PixPerMin"), QStringLiteral("2")).toInt();
    for (int i = 0; i < 3; ++i) {
        QAction* a = pixels->addAction(QString::number(kPixelsPerMinute[i]));
        a->setCheckable(true);
        a->setChecked(i == chosenPixels);
        // The entries behave like radio buttons: clicking the ticked one would untick it, and the
        // loop ticks it again. setChecked does not emit triggered, so the handler does not call
        // itself.
        connect(a, &QAction::triggered, this, [this, pixels, a, i] {
            for (QAction* other : pixels->actions())
                other->setChecked(other == a);
            Choose(QStringLiteral("PixPerMin"), pixels->title(), a->text(), i);
        });
    }
    QMenu* settings = bar_->addMenu(Translate(QStringLiteral("Settings")));
    QMenu* width = settings->addMenu(Translate(QStringLiteral("Image Width (% of Screen)")));
    const int chosenWidth =
        GetSetting(QStringLiteral("Menus"), QStringLiteral("Cycle Width"), QStringLiteral("2")).toInt();
    for (int i = 0; i < 6; ++i) {
        QAction* a = width->addAction(QString::number(kWidths[i]) + QStringLiteral(" %"));
        a->setCheckable(true);
        a->setChecked(i == chosenWidth);
        connect(a, &QAction::triggered, this, [this, width, a, i] {
            for (QAction* other : width->actions())
                other->setChecked(other == a);
            Choose(QStringLiteral("Cycle Width"), width->title(), a->text(), i);
        });
    }
    QAction* help = bar_->addAction(Translate(QStringLiteral("Help")));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [this] { ToggleHelp(!HelpShown()); });
}

void frmCycle::ToggleHelp(bool opening) {
    if (!opening) {
        help_->hide();
        closeHelp_->hide();
        return;
    }
    const QString path = InstallationPath() + QStringLiteral("/CycleTimeHelp.gif");
    const QImage picture = CycleHelpPicture();
    // The file is written only when it is missing; the picture shown comes from CycleHelpPicture
    // and not from the file.
    if (!QFileInfo::exists(path)) WriteGif(picture, path);
    help_->setPixmap(QPixmap::fromImage(picture));
    // A window wider than the picture is narrowed to it, and then lowered to it when higher.
    const int top = bar_->sizeHint().height();
    if (width() > picture.width()) {
        // With a 600 x 400 picture and a menu bar of 20, a 1000 x 900 window becomes 600 x 420. A
        // window of 600 or less keeps its height.
        resize(picture.width(), height());
        if (height() > picture.height() + top) resize(width(), picture.height() + top);
    }
    help_->setGeometry(0, top, picture.width(), picture.height());
    help_->show();
    help_->raise();
    closeHelp_->adjustSize();
    // The button sits 4 pixels inside the corner of the visible part: in a window 500 wide with a
    // 600 wide picture, a button of 80 goes to x = 500 - 80 - 4 = 416.
    closeHelp_->move(std::min(width(), picture.width()) - closeHelp_->width() - 4,
                     std::min(height(), top + picture.height()) - closeHelp_->height() - 4);
    closeHelp_->show();
    // Raised after the picture, which would otherwise cover the button.
    closeHelp_->raise();
}

bool frmCycle::HelpShown() const {
    // isHidden reports the label's own state; isVisible would also be false whenever the window
    // itself is not shown.
    return !help_->isHidden();
}

void frmCycle::Unload() {
    // Without this flag closeEvent refuses the close and captures nothing.
    closing_ = true;
    close();
    // The "Cycle Time" window lives on when its question is cancelled; it goes when it closes.
    frmCycleTime* time = cycleTime_.release();
    // The callback uses cycleTime_, which is null after the release. CycleTime() must not be
    // called from here on for the same reason.
    chart_->captured = nullptr;
    if (time) {
        // This callback points to the chart window, which "Cycle Time" may outlive.
        time->helpRequested = nullptr;
        time->setAttribute(Qt::WA_DeleteOnClose);
        time->close();
    }
    // Deletion waits for the event loop, so the object still exists while the current call
    // returns.
    deleteLater();
}

void frmCycle::Starter() {
    if (chart_->Started()) return;
    chart_->Start();
    // The label has no picture until the chart has started, since Image is first read here.
    picture_->setPixmap(QPixmap::fromImage(chart_->Image()));
    cycleTime_->resize(chart_->Width() + 40, chart_->Bottom() + 80);
    cycleTime_->showMinimized();
    showMinimized();
}

void frmCycle::Refresh() {
    chart_->Capture();
    picture_->setPixmap(QPixmap::fromImage(chart_->Image()));
}

void frmCycle::Draw(int robot, QChar from, QChar to, const QString& basket, int movement,
                    bool transferDevice) {
    chart_->Draw(robot, from, to, basket, movement, transferDevice);
    picture_->setPixmap(QPixmap::fromImage(chart_->Image()));
}

void frmCycle::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // The flag stays set, so later closes are accepted too. Closing only hides the window
        // here; the object remains until it is deleted elsewhere, such as by Unload.
        closing_ = true;
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void frmCycle::closeEvent(QCloseEvent* e) {
    // Not with its close box: Esc or the end of the simulation closes it.
    if (!closing_) {
        e->ignore();
        return;
    }
    // Captured before the close is accepted, so the chart in progress also reaches "Cycle Time".
    chart_->Capture();
    QWidget::closeEvent(e);
}

} // namespace orbel
