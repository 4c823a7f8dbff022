#include "emulator/windows/frmRobotSplash.h"

#include "emulator/RobotMessages.h"
#include "emulator/Simulation.h"
#include "model/objects/clsRobot.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QTimer>

namespace orbel {

namespace {

QPointer<frmRobotSplash> splash;
const QString kOption = QStringLiteral("mnuShowMessages");

bool OptionTicked(const MainWindowHost* main) {
    const QAction* item = main ? main->Item(kOption) : nullptr;
    return item && item->isChecked();
}

// Twips to pixels.
constexpr int Px(int twips) {
    return twips / 15;
}

} // namespace

frmRobotSplash::frmRobotSplash(MainWindowHost* main) : QWidget(main, Qt::Tool), main_(main) {
    setObjectName(QStringLiteral("frmRobotSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(p);
    auto* bar = new QMenuBar(this);
    QAction* mnuFont = bar->addAction(Translate(QStringLiteral("Font")));
    connect(mnuFont, &QAction::triggered, this, [this] { ChooseFont(); });
    lblBox = new QLabel(this);
    lblBox->setObjectName(QStringLiteral("lblBox"));
    QPalette lp = lblBox->palette();
    lp.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblBox->setPalette(lp);
    lblBox->installEventFilter(this);
    RestoreFormFont(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->setFont(font());
    lblBox->move(Px(250), Px(100) + bar->sizeHint().height());
    lblBox->setMinimumHeight(QFontMetrics(lblBox->font()).height());
    setWindowTitle(Translate(QStringLiteral("Robot Messages")));
    RestoreFormPosition(this);
}

frmRobotSplash::~frmRobotSplash() = default;

void frmRobotSplash::SetRobotMessagesText(const QString& text) {
    // Robots change their messages many times a second on a running line: the label is laid
    // out once the changes of one turn of the event loop are in, never for each of them.
    if (text == lblBox->text() && !isHidden()) return;
    lblBox->setText(text);
    if (isHidden()) {
        FitText();
        show();
    } else if (!fitPending_) {
        fitPending_ = true;
        QTimer::singleShot(0, this, [this] {
            fitPending_ = false;
            FitText();
        });
    }
    update();
}

void frmRobotSplash::FitText() {
    lblBox->adjustSize();
    Resize();
}

void frmRobotSplash::Resize() {
    const int neededWidth = lblBox->x() + lblBox->width() + Px(500) - Px(250);
    const int neededHeight = lblBox->y() + lblBox->height() + Px(200) - Px(100);
    if (width() < neededWidth || height() < neededHeight) resize(neededWidth, neededHeight);
}

void frmRobotSplash::ChooseFont() {
    if (const auto chosen = ChooseFormFont(this)) {
        setFont(*chosen);
        lblBox->setFont(*chosen);
        lblBox->setMinimumHeight(QFontMetrics(*chosen).height());
        lblBox->adjustSize();
        Resize();
    }
}

bool frmRobotSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblBox && event->type() == QEvent::MouseButtonPress) {
        hide();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmRobotSplash::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmRobotSplash::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this);
    // Closed while it serves a run: the option goes off through the main window's handler,
    // which stores it (and asks this window to go, which it does already).
    // Unloaded by the program (a run that ends), the option stays as the user left it.
    if (splash == this && (gSimulation || gLoggerRunning) && OptionTicked(main_)) {
        splash = nullptr;
        main_->RunCommand(kOption);
    }
    event->accept();
}

frmRobotSplash* RobotSplash() {
    return splash.data();
}

void ShowRobotMessages() {
    MainWindowHost* main = gMainWindowHost();
    if (!(gSimulation || gLoggerRunning) || !OptionTicked(main)) return;
    // A simulation whose units are being unloaded clears the robots' captions after its
    // windows are closed: that must not open the window again.
    if (gSimulation && !gLoggerRunning && !gSimulationWindow().Loaded()) return;
    if (!splash) splash = new frmRobotSplash(main);
    splash->SetRobotMessagesText(RobotMessagesText());
}

void ShowRobotMessagesProgress(const QString& text) {
    MainWindowHost* main = gMainWindowHost();
    if (!OptionTicked(main)) return;
    if (!splash) splash = new frmRobotSplash(main);
    splash->SetRobotMessagesText(text);
}

void UnloadRobotMessages() {
    if (frmRobotSplash* window = splash.data()) {
        splash = nullptr;
        window->close();
    }
}

} // namespace orbel
