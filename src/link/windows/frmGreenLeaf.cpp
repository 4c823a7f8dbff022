/*
 * Shows the port host's ports in a tool window and passes clicks back to the host. The state stays
 * in the host: Refresh copies each port's caption, tool tip, visibility and open look into the
 * widgets, then Arrange places the visible ones in rows of four. Ports count from 1, so slot 0 of
 * the icon and label arrays stays null.
 */
#include "link/windows/frmGreenLeaf.h"

#include "link/PortHost.h"
#include "shell/Translate.h"
#include "shell/WindowPlacement.h"
#include "shell/windows/FormHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace orbel {

namespace {
constexpr int kIconTwips = 480;
} // namespace

frmGreenLeaf::frmGreenLeaf(PortHost& host, QWidget* owner) : QWidget(owner, Qt::Tool), host_(host) {
    setObjectName(QStringLiteral("frmGreenLeaf"));
    setWindowTitle(Translate(QStringLiteral("Serial Ports")));
    cmdBox = new QPushButton(Translate(QStringLiteral("Refresh Info")), this);
    cmdBox->setObjectName(QStringLiteral("cmdBox"));
    QObject::connect(cmdBox, &QPushButton::clicked, this, [this] {
        host_.cmdBox_Click();
        Refresh();
    });
    const QPixmap icon = style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(TwipsToPixels(kIconTwips));
    for (int i = 1; i <= PortHost::kPorts; ++i) {
        icons_[i] = new QLabel(this);
        icons_[i]->setPixmap(icon);
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("lblCom(%1)").arg(i));
        labels_[i]->installEventFilter(this);
    }
    new WindowKeeper(this);
    Refresh();
}

// The range check comes before the array access, so index 0 and anything above kPorts give null
// instead of a read outside the ports.
QLabel* frmGreenLeaf::Label(int index) const {
    return index >= 1 && index <= PortHost::kPorts ? labels_[index] : nullptr;
}

void frmGreenLeaf::Refresh() {
    cmdBox->setToolTip(host_.RefreshInfoToolTip);
    for (int i = 1; i <= PortHost::kPorts; ++i) {
        const PortHost::Label& l = host_.LabelOf(i);
        labels_[i]->setText(l.caption);
        labels_[i]->setToolTip(l.toolTip);
        labels_[i]->setVisible(l.visible);
        icons_[i]->setVisible(l.visible);
        // Starting from the label's own font changes only the weight and keeps family and size.
        QFont f = labels_[i]->font();
        f.setBold(l.openLook);
        labels_[i]->setFont(f);
        labels_[i]->setStyleSheet(l.openLook ? QStringLiteral("color: rgb(0, 255, 0);") : QString());
    }
    // Arranging comes last because it measures the labels, whose text and weight have just
    // changed.
    Arrange();
}

void frmGreenLeaf::Arrange() {
    const int icon = TwipsToPixels(kIconTwips);
    const int step = TwipsToPixels(1000);
    const int left = TwipsToPixels(200);
    cmdBox->setGeometry(left, TwipsToPixels(200), icon + TwipsToPixels(3000), cmdBox->sizeHint().height());
    const int top = cmdBox->geometry().bottom() + TwipsToPixels(400);
    int shown = 0;
    for (int i = 1; i <= PortHost::kPorts; ++i) {
        // A hidden port leaves no gap: only visible ones advance shown. The fifth visible port
        // finds shown = 4 and so gets column 0 of row 1.
        if (!host_.LabelOf(i).visible) continue;
        const int x = left + (shown % 4) * step;
        const int y = top + (shown / 4) * step;
        ++shown;
        const int labelHeight = labels_[i]->sizeHint().height();
        // The instruments port's label stands above its icon.
        const bool above = i == PortHost::kInstruments;
        icons_[i]->setGeometry(x, above ? y + labelHeight : y, icon, icon);
        labels_[i]->setGeometry(x, above ? y : y + icon, step - 4, labelHeight);
    }
    // Rounds up to whole rows: 5 visible ports give (5 + 3) / 4 = 2, 4 give 1 and none gives 0.
    const int rows = (shown + 3) / 4;
    resize(cmdBox->width() + TwipsToPixels(400), top + rows * step + TwipsToPixels(400));
}

bool frmGreenLeaf::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 1; i <= PortHost::kPorts; ++i)
            if (watched == labels_[i]) {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() == Qt::LeftButton) host_.scSendCharacter(i, labels_[i]->text());
                if (mouse->button() == Qt::RightButton) host_.Configure(i);
                // A release on a port label ends here whichever button it was, so the label itself
                // does not handle it.
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void frmGreenLeaf::closeEvent(QCloseEvent* event) {
    // The window stays loaded for the run.
    event->ignore();
    hide();
}

void frmGreenLeaf::showEvent(QShowEvent* event) {
    // The host goes first, since Refresh only copies what the host holds at that moment.
    host_.RefreshControls();
    Refresh();
    QWidget::showEvent(event);
}

frmGreenLeaf* ShowPortsWindow(QWidget* owner) {
    // The pointer turns null when the owner deletes the window, so the next call makes a new one.
    // The owner passed in counts only on a call that makes the window.
    static QPointer<frmGreenLeaf> window;
    if (!window) window = new frmGreenLeaf(gPortHost(), owner);
    window->show();
    window->raise();
    return window;
}

} // namespace orbel
