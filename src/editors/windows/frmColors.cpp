/*
 * Builds a grid of colour buttons from one of the two default-look tables and writes each picked
 * colour straight back into that table. The constructor makes a button for each entry that has a
 * value and stores the entry's key in the button's "tag" property; ClickButton uses that key to
 * find and replace the value. Arrange places the grid again at every resize. ShowDefaultColors
 * runs the activation colours modally, and for the default colours keeps track of one modeless
 * window through modelessColors.
 */
#include "editors/windows/frmColors.h"

#include "editors/GraphicShapes.h"
#include "model/objects/DefaultLooks.h"
#include "model/objects/ModelTree.h"
#include "platform/ErrorGuard.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

namespace orbel {

namespace {

// The classic window's sizes in twips, drawn at 15 twips a pixel.
constexpr int kMinWidth = 8000 / 15;
// Integer division drops the fraction: 2000 / 15 gives 133 pixels, as the width gives 533 and the
// gap 5.
constexpr int kMinHeight = 2000 / 15;
constexpr int kGap = 80 / 15;

// Returned by reference, so a Set made through it changes the shared table and not a copy.
DefaultLookList& TableOf(bool active) {
    return active ? gDefaultActivationColors : gDefaultColors;
}

QString Paint(std::int32_t color) {
    const QColor c = ColorOfCode(color);
    return QStringLiteral("QPushButton { background: %1; }").arg(c.name());
}

// Becomes null by itself once the window is deleted, so ShowDefaultColors can test it at any time.
QPointer<frmColors> modelessColors;

} // namespace

frmColors::frmColors(QWidget* parent, bool activeColors) : QDialog(parent), ActiveColors(activeColors) {
    setObjectName(QStringLiteral("frmColors"));
    setWindowTitle(Translate(activeColors && gNodes().Count() > 0
                                 ? QStringLiteral("Change Default Colors for activation of Accessories")
                                 : QStringLiteral("Change Default Colors of Objects")));
    resize(kMinWidth, 420);
    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    QMenu* tools = menuBar->addMenu(Translate(QStringLiteral("Tools")));
    tools->setObjectName(QStringLiteral("mnuTools"));
    mnuWhole = tools->addAction(Translate(QStringLiteral("Print/Save Whole Screen")));
    mnuWhole->setObjectName(QStringLiteral("mnuWhole"));
    mnuCapture = tools->addAction(Translate(QStringLiteral("Print/Save Active Screen")));
    mnuCapture->setObjectName(QStringLiteral("mnuCapture"));
    connect(mnuWhole, &QAction::triggered, this, [] { CaptureForm(nullptr); });
    connect(mnuCapture, &QAction::triggered, this, [this] { CaptureForm(this); });

    cmdEsc = new QPushButton(Translate(QStringLiteral("OK")), this);
    cmdEsc->setObjectName(QStringLiteral("cmdEsc"));
    connect(cmdEsc, &QPushButton::clicked, this, &QWidget::close);

    // Button 0 keeps the numbering of the entries' buttons starting at 1. Its -1 in entryOf_ keeps
    // both vectors the same length.
    auto* templ = new QPushButton(this);
    templ->setObjectName(QStringLiteral("cmdBox(0)"));
    cmdBox.push_back(templ);
    entryOf_.push_back(-1);
    if (gNodes().Count() > 0) {
        const DefaultLookList& table = TableOf(ActiveColors);
        const auto& entries = table.Entries();
        for (int e = 0; e < table.Count(); ++e) {
            const QString& entry = entries[static_cast<std::size_t>(e)].second;
            const QString value = DefaultLookList::ValueOf(entry);
            if (value.isEmpty()) continue; // a removed entry
            const QString key = DefaultLookList::KeyOf(entry);
            // The last part of the key is split off: "A/B/C" gives the caption "A/B", and "C"
            // follows in brackets for the default colours only.
            QString caption = Translate(key.section('/', 0, -2));
            if (!ActiveColors) caption += QStringLiteral(" (") + Translate(key.section('/', -1)) + ')';
            auto* b = new QPushButton(caption, this);
            const int i = static_cast<int>(cmdBox.size());
            b->setObjectName(QStringLiteral("cmdBox(%1)").arg(i));
            b->setProperty("tag", key);
            b->setToolTip(caption);
            b->setStyleSheet(Paint(value.toInt()));
            connect(b, &QPushButton::clicked, this, [this, i] { Guard("cmdBox_Click", [&] { ClickButton(i); }); });
            cmdBox.push_back(b);
            entryOf_.push_back(e);
        }
    }
    // The template shows only when no entry produced a button.
    templ->setVisible(cmdBox.size() == 1);
    RestoreFormPosition(this);
    Arrange();
}

void frmColors::ClickButton(int i) {
    if (i < 1 || i >= static_cast<int>(cmdBox.size())) return;
    DefaultLookList& table = TableOf(ActiveColors);
    const QString key = cmdBox[static_cast<std::size_t>(i)]->property("tag").toString();
    // An entry no longer in the table counts as colour 0.
    const auto present = table.Value(key.section('/', 0, -2), key.section('/', -1));
    const std::int32_t old = present ? present->toInt() : 0;
    const std::optional<QColor> chosen = ChooseColor(ColorOfCode(old));
    if (!chosen) return;
    // Red sits in the lowest byte: red 255, green 128, blue 0 gives 255 + 256 * 128 = 33023.
    const std::int32_t color = chosen->red() + 256 * chosen->green() + 65536 * chosen->blue();
    if (color == old) return;
    cmdBox[static_cast<std::size_t>(i)]->setStyleSheet(Paint(color));
    // Same place, same key: the table keeps its order.
    table.Set(key.section('/', 0, -2), key.section('/', -1), QString::number(color));
}

void frmColors::Arrange() {
    const int W = width(), H = height() - menuBar->sizeHint().height();
    const int top0 = menuBar->sizeHint().height();
    // A window below the minimum is enlarged first; the resize event then calls Arrange again with
    // sizes that pass this test.
    if (W < kMinWidth || height() < kMinHeight) {
        resize(std::max(W, kMinWidth), std::max(height(), kMinHeight));
        return; // the resize lays the window out
    }
    const int hOK = cmdEsc->sizeHint().height();
    cmdEsc->setGeometry(W / 2, top0 + H - hOK - 3, W / 4, hOK);
    const int n = static_cast<int>(cmdBox.size()) - 1;
    if (n <= 0) {
        cmdBox[0]->setGeometry(kGap, top0 + kGap, W / 2, hOK);
        return;
    }
    const int hB = cmdBox[1]->sizeHint().height() + 4;
    // As many rows as fit, then the columns rounded up so that every button finds a cell: 10
    // buttons with 4 rows give (10 + 3) / 4 = 3 columns.
    const int r = std::max(1, (H - hOK) / hB);
    const int c = (n + r - 1) / r;
    const int w = W / c - 2 * kGap;
    const int top = top0 + std::max(0, ((H - 2 * hOK) - (n / c) * hB) / 2);
    for (int i = 1; i <= n; ++i) {
        // Cells fill from left to right: with 3 columns, button 5 lands in row 1, column 1, both
        // counted from 0.
        const int row = (i - 1) / c, col = (i - 1) % c;
        cmdBox[static_cast<std::size_t>(i)]->setGeometry(kGap + col * (w + kGap), top + row * hB, w, hB - 4);
    }
}

void frmColors::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Guard("frmColors_Resize", [this] { Arrange(); });
}

void frmColors::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this);
    QDialog::closeEvent(event);
    if (QWidget* owner = parentWidget()) owner->activateWindow();
}

void ShowDefaultColors(QWidget* owner, bool activeColors) {
    if (activeColors) {
        auto* w = new frmColors(owner, true);
        // The window may be destroyed while exec runs, for example with its owner, so it is
        // touched afterwards only if the guard still holds it.
        QPointer<frmColors> guard(w);
        w->exec();
        if (guard) {
            // The dialog can also end through reject, as on Escape, so the position is not left to
            // closeEvent alone.
            SaveFormPosition(guard);
            delete guard.data();
        }
        return;
    }
    if (modelessColors) modelessColors->close();
    auto* w = new frmColors(owner, false);
    w->setAttribute(Qt::WA_DeleteOnClose);
    modelessColors = w;
    w->show();
}

} // namespace orbel
