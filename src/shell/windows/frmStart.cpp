/*
 * Builds two frameless windows: an oval start window that holds a wait cursor for as long as it
 * lives, and a small note that sizes itself to its one label. Both delete themselves when closed.
 * The note is reached through one shared guarded pointer: ShowStatusSplash closes the old note
 * before it makes the next, and CloseStatusSplash closes the present one. A click on the label
 * only hides the note, which then lives on until one of these two calls or the end of its owner.
 */
#include "shell/windows/frmStart.h"

#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/VersionText.h"
#include "shell/windows/FormHelpers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>

namespace orbel {

namespace {
// Turns null by itself once the note is deleted, whether by its own close or with its owner.
QPointer<frmSplash> splash;
} // namespace

// Adding 7 before the integer division rounds to the nearest pixel: 250 twips give 257 / 15 = 17,
// where 250 / 15 alone gives 16.
int TwipsToPixelsRounded(int twips) {
    return (twips + 7) / 15;
}

frmStart::frmStart(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window) {
    setObjectName(QStringLiteral("frmStart"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(TwipsToPixelsRounded(10110), TwipsToPixelsRounded(6900));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(245, 253, 254));
    setPalette(pal);
    setFont(QFont(QStringLiteral("Verdana"), 8));

    auto* label1 = new QLabel(QStringLiteral("Orbel Project"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    label1->setFont(QFont(QStringLiteral("Verdana"), 36));
    label1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); background: transparent;"));
    label1->adjustSize();
    label1->move(TwipsToPixelsRounded(2880), TwipsToPixelsRounded(1200));
    label3_ = new QLabel(VersionText(true, true, false), this);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setFont(QFont(QStringLiteral("Verdana"), 14));
    label3_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); background: transparent;"));
    label3_->adjustSize();
    label3_->move(TwipsToPixelsRounded(3000), TwipsToPixelsRounded(2160));

    MakeEllipticWindow(this);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Qt stacks override cursors, so this one needs exactly one restore, which the destructor
    // makes when cursorSet_ is true.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet_ = true;
}

frmStart::~frmStart() {
    if (cursorSet_) QApplication::restoreOverrideCursor();
}

void frmStart::SetWhiteBackground() {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void frmStart::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    close(); // the user may close it early; the start goes on
}

void frmStart::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    // Half of the 2-pixel pen falls outside its path; the inset of 1 keeps the whole stroke in the
    // window.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1)); // the frame round the window
}

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    resize(TwipsToPixelsRounded(4680), TwipsToPixelsRounded(3195));
    lblBox_ = new QLabel(QStringLiteral("Label1"), this);
    lblBox_->setObjectName(QStringLiteral("lblBox"));
    lblBox_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255); background: transparent;"));
    lblBox_->move(TwipsToPixelsRounded(250), TwipsToPixelsRounded(100));
    lblBox_->installEventFilter(this);
}

// Call it after the label's text changes, since the size comes from the text. A label of 100 by 20
// pixels gives a note of 133 by 33.
void frmSplash::Resize() {
    lblBox_->adjustSize();
    resize(lblBox_->width() + TwipsToPixelsRounded(500), lblBox_->height() + TwipsToPixelsRounded(200));
    lblBox_->move(TwipsToPixelsRounded(250), TwipsToPixelsRounded(100));
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblBox_ && event->type() == QEvent::MouseButtonRelease) hide();
    return QWidget::eventFilter(watched, event);
}

void CloseStatusSplash() {
    if (splash) splash->close();
}

void ShowStatusSplash(const QString& text, QWidget* owner, const QPoint& pos) {
    if (splash) splash->close();
    splash = new frmSplash(owner);
    // The text goes in before Resize, which measures it.
    splash->lblBox()->setText(text);
    splash->Resize();
    splash->show();
    splash->move(pos);
}

} // namespace orbel
