#include "emulator/windows/frmSimulation.h"

#include "emulator/Simulation.h"
#include "emulator/windows/SimulationWindows.h"
#include "emulator/windows/frmIOs.h"
#include "model/ModelGlobals.h"
#include "model/clsRobot.h"
#include "platform/ErrorGuard.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace orbel {

frmSimulation::frmSimulation(Simulation& simulation, QWidget* owner)
    : QWidget(owner, Qt::Tool), simulation_(simulation) {
    setObjectName(QStringLiteral("frmSimulation"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);
    menu_ = new QMenuBar(this);
    layout->setMenuBar(menu_);
    stacks_ = menu_->addMenu(Translate(QStringLiteral("Basket Stacks")));
    settings_ = menu_->addMenu(Translate(QStringLiteral("Options")));
    settings_->addAction(Translate(QStringLiteral("Limit Residence Time to")), this, [this] {
        Guard("mnuMaxResidTime", [this] { simulation_.mnuMaxResidTime_Click(); });
    });
    QAction* speed = settings_->addAction(Translate(QStringLiteral("Instruction Speed")), this, [this] {
        Guard("mnuInstructionSpeed", [this] { simulation_.mnuInstructionSpeed_Click(); });
    });
    // The instruction rate is the maker's service setting.
    speed->setVisible(gOrbelMode != 0);
    settings_->addAction(Translate(QStringLiteral("Start all Robots")), this,
                         [this] { Guard("Command1", [this] { simulation_.Command1_Click(1); }); });
    settings_->addAction(Translate(QStringLiteral("Stop all Robots")), this,
                         [this] { Guard("Command1", [this] { simulation_.Command1_Click(0); }); });
    settings_->addAction(Translate(QStringLiteral("Open/Close all Programmers")), this,
                         [this] { TileWindows(); });
    QMenu* tools = menu_->addMenu(Translate(QStringLiteral("Tools")));
    tools->addAction(Translate(QStringLiteral("Clear all Watches")), this,
                     [this] { simulation_.ClearAllWatches(); });
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    auto* buttons = new QHBoxLayout;
    startAll_ = new QPushButton(Translate(QStringLiteral("Start all Robots")), this);
    stopAll_ = new QPushButton(Translate(QStringLiteral("Stop all Robots")), this);
    buttons->addWidget(startAll_);
    buttons->addWidget(stopAll_);
    layout->addLayout(buttons);
    connect(startAll_, &QPushButton::clicked, this,
            [this] { Guard("Command1", [this] { simulation_.Command1_Click(1); }); });
    connect(stopAll_, &QPushButton::clicked, this,
            [this] { Guard("Command1", [this] { simulation_.Command1_Click(0); }); });
}

frmSimulation::~frmSimulation() {
    for (QPointer<frmIOs>& w : ios_)
        delete w.data();
}

QPushButton* frmSimulation::IosButton(int i) const {
    if (i < 1 || i > static_cast<int>(iosButtons_.size())) return nullptr;
    return iosButtons_[static_cast<std::size_t>(i) - 1];
}

frmIOs* frmSimulation::IosWindow(int i) const {
    if (i < 1 || i > static_cast<int>(ios_.size())) return nullptr;
    return ios_[static_cast<std::size_t>(i) - 1].data();
}

void frmSimulation::Refresh() {
    setWindowTitle(simulation_.Caption());
    // Emulation Mode shows yellow, a simulation light grey.
    QPalette p = palette();
    p.setColor(QPalette::Window, gEmulatorMode ? QColor(255, 255, 0) : QColor(224, 224, 224));
    setPalette(p);
    setAutoFillBackground(true);
    for (QWidget* w : rowWidgets_)
        delete w;
    rowWidgets_.clear();
    iosButtons_.clear();
    infoLabels_.clear();
    for (QPointer<frmIOs>& w : ios_)
        delete w.data();
    ios_.clear();
    const std::vector<clsRobot*> robots = gRobots.Objects();
    for (std::size_t k = 0; k < robots.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* box = new QPushButton(
            Translate(QStringLiteral("Show Programmer")) + QLatin1Char(' ') + robots[k]->Text(), row);
        auto* ios = new QPushButton(QStringLiteral("IOs"), row);
        auto* label = new QLabel(robots[k]->Text(), row);
        h->addWidget(box);
        h->addWidget(ios);
        h->addWidget(label);
        // Only the Logger follows real units, which may not yet match the program file.
        auto* info = new QLabel(Translate(QStringLiteral("Not synchronized with qve")), row);
        info->setObjectName(QStringLiteral("lblInfo"));
        info->setStyleSheet(QStringLiteral("background: rgb(255, 0, 0); color: white; font: bold;"));
        info->setVisible(gLoggerRunning);
        h->addWidget(info);
        infoLabels_.push_back(info);
        rows_->addWidget(row);
        rowWidgets_.push_back(row);
        iosButtons_.push_back(ios);
        ios_.push_back(nullptr);
        connect(box, &QPushButton::clicked, this, [this, i] {
            // A robot without emulator does nothing.
            if (EmulatedUnit* e = simulation_.Emulator(i)) EmulatedUnit::showRequested(e);
        });
        connect(ios, &QPushButton::clicked, this, [this, i] { ShowIOs(i); });
    }
    // The Logger follows real units: no stacks and no speed settings.
    stacks_->menuAction()->setVisible(!gLoggerRunning);
    settings_->menuAction()->setVisible(!gLoggerRunning);
    RebuildStacks();
}

QLabel* frmSimulation::InfoLabel(int i) const {
    if (i < 1 || i > static_cast<int>(infoLabels_.size())) return nullptr;
    return infoLabels_[static_cast<std::size_t>(i) - 1];
}

void frmSimulation::ShowLabelInfo(int i) {
    QLabel* info = InfoLabel(i);
    if (!info) return;
    const QString text = simulation_.LabelInfo(i);
    info->setText(text);
    info->setVisible(!text.isEmpty());
}

void frmSimulation::ShowIOs(int i) {
    EmulatedUnit* e = simulation_.Emulator(i);
    if (!e) return;
    QPointer<frmIOs>& w = ios_[static_cast<std::size_t>(i) - 1];
    if (!w) {
        w = new frmIOs(e->IOs(), parentWidget());
        OpenedBySimulation(w);
    }
    w->show();
    w->raise();
}

void frmSimulation::RebuildStacks() {
    stacks_->clear();
    const auto& items = simulation_.Stacks();
    stacks_->setEnabled(simulation_.StackMenuEnabled());
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (!items[k].visible) continue;
        QAction* a = stacks_->addAction(items[k].caption);
        a->setEnabled(k > 0 && items[k].enabled);
        const int index = static_cast<int>(k);
        connect(a, &QAction::triggered, this, [this, index] {
            Guard("mnuBasketStack", [this, index] { simulation_.mnuBasketStack_Click(index); });
        });
    }
}

QPoint frmSimulation::PlaceBeside(const QRect& mainFrame, const QRect& menuBar, const QSize& size,
                                  const QRect& screen) {
    int x = mainFrame.right() + 1;
    if (x + size.width() - 1 > screen.right()) x = mainFrame.left() - size.width();
    if (x < screen.left()) x = std::max(screen.left(), screen.right() + 1 - size.width());
    // Below the menu bar: a window beside the main one never hides its menus.
    int y = std::max(screen.top(), menuBar.isValid() ? menuBar.bottom() + 1 : mainFrame.top());
    if (y + size.height() - 1 > screen.bottom()) y = std::max(screen.top(), screen.bottom() + 1 - size.height());
    // A screen too small for both: the window goes below the menu bar, whatever it covers.
    if (menuBar.isValid() && QRect(QPoint(x, y), size).intersects(menuBar)) y = menuBar.bottom() + 1;
    return {x, y};
}

void frmSimulation::PlaceBeside(const QWidget& main) {
    const QRect screenArea = main.screen() ? main.screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QRect menuBar;
    if (const QMenuBar* bar = main.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (bar->isVisible()) menuBar = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    move(PlaceBeside(main.frameGeometry(), menuBar, frameGeometry().size(), screenArea));
}

void frmSimulation::TileWindows() {
    const int n = simulation_.EmulatorCount();
    const int columns = Simulation::TileColumns(n);
    if (columns == 0) return;
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    const int w = area.width() / columns, h = area.height() / Simulation::TileRows(n);
    for (int i = 1; i <= n; ++i) {
        ShowIOs(i);
        if (frmIOs* window = IosWindow(i))
            window->setGeometry(area.left() + ((i - 1) % columns) * w, area.top() + ((i - 1) / columns) * h,
                                w, h);
    }
    activateWindow();
}

void frmSimulation::closeEvent(QCloseEvent* event) {
    if (unloading_) {
        event->accept();
        return;
    }
    if (simulation_.QueryUnload(!event->spontaneous())) {
        event->ignore();
        return;
    }
    event->accept();
    unloading_ = true;
    Guard("Form_Unload", [this] { simulation_.Unload(); });
    unloading_ = false;
}

void frmSimulation::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (simulation_.QueryUnload(false)) return;
        unloading_ = true;
        Guard("Form_Unload", [this] { simulation_.Unload(); });
        hide();
        unloading_ = false;
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace orbel
