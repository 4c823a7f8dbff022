/*
 * Shows one tip at a time beside a column of buttons and records whether tips appear at the start.
 * The constructor loads the book, reads the current tip and steps one forward, and the two step
 * buttons later take the same path through SaveCurrentTip. Positions are worked out in twips by
 * resizeEvent at each change of size. ShowTips is the way in: it reuses a visible window or makes
 * one that deletes itself when closed, so callers should not keep the pointer for long.
 */
#include "shell/windows/frmTip.h"

#include "shell/Translate.h"
#include "shell/WindowPlacement.h"
#include "shell/windows/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

namespace orbel {

frmTip::frmTip(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmTip"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    picBox = new QFrame(this);
    picBox->setAutoFillBackground(true);
    QPalette white = picBox->palette();
    white.setColor(QPalette::Window, Qt::white);
    picBox->setPalette(white);
    picBox->setFrameShape(QFrame::StyledPanel);
    lblTip = new QLabel(picBox);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont f = lblTip->font();
    f.setPointSizeF(9.75);
    lblTip->setFont(f);
    cmdPrev = new QPushButton(this);
    cmdNext = new QPushButton(this);
    cmdOK = new QPushButton(this);
    cmdOK->setDefault(true);
    chkLoad = new QCheckBox(this);
    connect(cmdPrev, &QPushButton::clicked, this, [this] { SaveCurrentTip(-1); });
    connect(cmdNext, &QPushButton::clicked, this, [this] { SaveCurrentTip(+1); });
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    // Connected before the box is first checked, so that setChecked already runs this handler.
    connect(chkLoad, &QCheckBox::toggled, this, [](bool on) { TipsBook::SetShowTipsAtStart(on); });

    // Load: the box is checked again at each opening, which stores "ShowTips" = "1".
    chkLoad->setChecked(true);
    TipsBook::SetShowTipsAtStart(true);
    book_.LoadTips();
    SetLabels();
    cmdNext->setEnabled(book_.Count() > 1);
    book_.ReadCurrentTip();
    new WindowKeeper(this);
    resize(TwipsToPixels(7500), TwipsToPixels(4000));
    SaveCurrentTip(+1);
}

// The shortcut letter stands behind the translated caption, so Alt+N works in whatever language
// the caption is.
void frmTip::SetLabels() {
    setWindowTitle(Translate(QStringLiteral("Tip of the Day")));
    chkLoad->setText(Translate(QStringLiteral("Show Tips at Startup")) + QStringLiteral(" &S"));
    cmdNext->setText(Translate(QStringLiteral("Next Tip")) + QStringLiteral(" &N"));
    cmdPrev->setText(Translate(QStringLiteral("Previous Tip")) + QStringLiteral(" &P"));
    cmdOK->setText(Translate(QStringLiteral("OK")));
}

// With an empty book the label keeps what it had. Line ends become plain newlines and blank ends
// are cut before the text is shown.
void frmTip::SaveCurrentTip(int step) {
    book_.SaveCurrentTip(step);
    if (book_.Count() > 0)
        lblTip->setText(book_.CurrentText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
}

void frmTip::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int minW = TwipsToPixels(5000), minH = TwipsToPixels(3000);
    if (width() < minW || height() < minH) {
        // Only the side that is too short grows. The layout is left to the resize event this call
        // brings, so nothing is placed for the old size.
        resize(std::max(width(), minW), std::max(height(), minH));
        return;
    }
    // The classic layout in twips.
    const int W = PixelsToTwips(width()), H = PixelsToTwips(height());
    const int b = PixelsToTwips(cmdOK->sizeHint().height());
    auto px = [](double twips) { return TwipsToPixels(static_cast<int>(twips)); };
    // With W = 7500, H = 4000 and b = 400, the white box is 4933 wide and 3400 high, and the
    // buttons start at 5033 with tops at 100, 600 and 1100.
    const double picW = (W - 100) / 1.5, picH = H - b - 200;
    picBox->setGeometry(px(50), px(100), px(picW), px(picH));
    // Relative to picBox, the label's parent: 300 twips stay free on the left and on the right.
    lblTip->setGeometry(px(300), px(500), px(picW - 600), px(picH - 500));
    chkLoad->setGeometry(px(50), px(H - b), px(W - 100), px(b));
    const double left = 100 + (W - 100) / 1.5, width = (W - 100) / 3.0 - 150;
    double top = 100;
    for (QPushButton* button : {cmdPrev, cmdNext, cmdOK}) {
        button->setGeometry(px(left), px(top), px(width), px(b));
        top += b + 100;
    }
}

frmTip* ShowTips(QWidget* owner) {
    // One tip window: asking again brings the open one forward.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = dynamic_cast<frmTip*>(w); open && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return open;
        }
    auto* tip = new frmTip(owner);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setModal(false);
    tip->show();
    tip->raise();
    tip->activateWindow();
    // Asked for while a command or the start still runs, it comes to the front once that is
    // done, whose end may activate the main window again.
    QTimer::singleShot(0, tip, [tip] {
        tip->raise();
        tip->activateWindow();
    });
    return tip;
}

} // namespace orbel
