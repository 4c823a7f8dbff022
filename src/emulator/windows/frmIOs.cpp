/*
 * Shows the inputs, outputs and flags of a UnitIOPanel as three blocks of numbered cells in a tool
 * window. The panel holds the state and the window only mirrors it: clicks on cells and menu
 * entries go to the panel, and its cellChanged signal comes back to ShowCell, which restyles the
 * label. Menu ticks have no such signal and are refreshed by a timer, and after a click in a menu.
 * The window can outlive its panel, so it listens to the panel's destroying signal and from then
 * on leaves the panel alone.
 */
#include "emulator/windows/frmIOs.h"

#include "model/objects/ModelGlobals.h"
#include "model/objects/clsProgrammer.h"
#include "model/objects/clsRobot.h"
#include "platform/ProfilingCounters.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace orbel {

namespace {

using Kind = UnitIOPanel::Kind;

// The number stands at the left, the middle of a cell shows its colour alone.
constexpr int kCellWidth = 36, kCellHeight = 18;
// A cell takes 40 pixels across and 23 down with its gap. The gap below must leave room for the
// two-pixel line that paintEvent draws there.
constexpr int kGapAcross = 4, kGapDown = 5, kGroupGap = 8, kLineGap = 1;

// The arrays of menus, captions and cells, and the loops over 0 to 2, count on the order Input,
// Output, Flag in Kind.
int KindIndex(Kind kind) {
    return static_cast<int>(kind);
}

// Each robot text has its own stored window position; a panel without a client or robot uses the
// bare "IOs " key.
QString PlacementKey(const UnitIOPanel& panel) {
    const clsRobot* robot = panel.Client() ? panel.Client()->Parent() : nullptr;
    return QStringLiteral("IOs ") + (robot ? robot->Text() : QString());
}

// The colour of a number's line, by its kind.
QColor LineColour(Kind kind, int n) {
    if (kind == Kind::Flag) return n <= gConfigFlags ? Qt::blue : Qt::green;
    // The first matching limit wins, so the order of the tests matters. With limits of 16, 32 and
    // 48, number 16 is black, 17 red, 33 blue and 49 green.
    if (n <= gUnitIOs) return Qt::black;
    if (n <= gConfigInputs) return Qt::red;
    if (n <= gConfigOutputs) return Qt::blue;
    return Qt::green;
}

} // namespace

frmIOs::frmIOs(UnitIOPanel& panel, QWidget* owner) : QWidget(owner, Qt::Tool), panel_(panel) {
    setObjectName(QStringLiteral("frmIOs"));
    setAutoFillBackground(true);
    QPalette p = palette();
    if (gEmulatorMode) p.setColor(QPalette::Window, QColor(255, 255, 0));
    setPalette(p);
    bar_ = new QMenuBar(this);
    static const char* const kMenus[] = {"Inputs", "Outputs", "Flags"};
    for (int k = 0; k < 3; ++k) {
        menus_[static_cast<std::size_t>(k)] = bar_->addMenu(Translate(QString::fromLatin1(kMenus[k])));
        captions_[static_cast<std::size_t>(k)] = new QLabel(Translate(QString::fromLatin1(kMenus[k])), this);
    }
    QMenu* tools = bar_->addMenu(Translate(QStringLiteral("Tools")));
    connect(tools->addAction(Translate(QStringLiteral("Save Activated Inputs"))), &QAction::triggered, this,
            [this] { panel_.SaveActivatedInputs(); });
    QMenu* help = bar_->addMenu(Translate(QStringLiteral("Help")));
    mnuColors_ = help->addAction(Translate(QStringLiteral("Colors")));
    mnuColors_->setCheckable(true);
    connect(mnuColors_, &QAction::triggered, this, [this] {
        ToggleLines();
        status_->setVisible(!linesHidden_);
    });
    status_ = new QLabel(QStringList{Translate(QStringLiteral("BLACK = Local Physical")),
                                     Translate(QStringLiteral("RED = Common Physical")),
                                     Translate(QStringLiteral("BLUE = Common Flags")),
                                     Translate(QStringLiteral("GREEN = Local Flags"))}
                             .join(QLatin1Char('\n')),
                         this);
    status_->hide();
    // Cells are numbered from 1 as on the panel, so element 0 of each row stays unused.
    for (int k = 0; k < 3; ++k)
        for (int n = 1; n <= UnitIOPanel::kCells; ++n) {
            auto* cell = new QLabel(QString::number(n).rightJustified(2, QLatin1Char('0')), this);
            cell->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            cell->setIndent(2);
            cell->setFixedSize(kCellWidth, kCellHeight);
            // A QLabel has no click signal, so presses are picked up in eventFilter.
            cell->installEventFilter(this);
            cells_[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] = cell;
            // Shows the starting state; cellChanged, connected below, reports only later changes.
            ShowCell(static_cast<Kind>(k), n);
        }
    going_ = UnitIOPanel::destroying.Connect(
        [this](UnitIOPanel* panel) {
            // The signal is shared by all panels, so the going of another panel must be ignored.
            if (panel != &panel_) return;
            panelGone_ = true;
            // The timer's handler reads the panel and must not run once it is gone. hide is used
            // and not close, as closeEvent also reads the panel.
            tmrMenus.SetEnabled(false);
            hide();
        },
        QStringLiteral("emulator"));
    changed_ = panel_.cellChanged.Connect([this](Kind kind, int n) { ShowCell(kind, n); },
                                          QStringLiteral("emulator"));
    FillMenus();
    tmrMenus.SetHandler([this] {
        CpuTimeScope scope(CpuCounter::Menus);
        RefreshMenus();
    });
    tmrMenus.SetInterval(1000);
    tmrMenus.SetEnabled(true);
    setWindowTitle(panel_.Title());
    LayOut();
    RestoreFormPosition(this, PlacementKey(panel_), true);
}

frmIOs::~frmIOs() {
    tmrMenus.SetEnabled(false);
    // This signal does not belong to one panel and can outlive the window, so it is disconnected
    // in either case. cellChanged is a member of the panel and may be touched only while the panel
    // exists.
    UnitIOPanel::destroying.Disconnect(going_);
    if (!panelGone_) panel_.cellChanged.Disconnect(changed_);
}

QLabel* frmIOs::CellLabel(Kind kind, int n) const {
    // Numbers outside 1 to kCells give nullptr, which ShowCell checks; LayOut and paintEvent do
    // not check and must stay within the range.
    if (n < 1 || n > UnitIOPanel::kCells) return nullptr;
    return cells_[static_cast<std::size_t>(KindIndex(kind))][static_cast<std::size_t>(n)];
}

void frmIOs::ShowCell(Kind kind, int n) {
    QLabel* label = CellLabel(kind, n);
    if (!label) return;
    const UnitIOPanel::Cell& cell = panel_.CellAt(kind, n);
    // Only described cells show their state; the others stay transparent and take no click.
    QString style;
    if (cell.enabled)
        style = cell.on ? QStringLiteral("background-color: rgb(0,255,0); color: black;")
                        : QStringLiteral("background-color: rgb(255,0,0); color: white;");
    else
        style = QStringLiteral("background: transparent; color: gray;");
    label->setStyleSheet(style);
    label->setEnabled(cell.enabled);
    label->setToolTip(cell.toolTip);
    // Starts from the label's present font, so only italic and bold change and the size and family
    // stay.
    QFont f = label->font();
    f.setItalic(cell.italic);
    f.setBold(cell.bold);
    label->setFont(f);
}

void frmIOs::FillMenus() {
    static const char* const kNone[] = {"No Input Descriptions found", "No Output Descriptions found",
                                        "No Flag Descriptions found"};
    for (int k = 0; k < 3; ++k) {
        QMenu* menu = menus_[static_cast<std::size_t>(k)];
        menu->clear();
        const QStringList& items = panel_.Descriptions(static_cast<Kind>(k));
        // The disabled entry stands in for an empty list. Its text starts with "No", which reads
        // as number 0, so RefreshMenus passes over it.
        if (items.isEmpty()) menu->addAction(Translate(QString::fromLatin1(kNone[k])))->setEnabled(false);
        for (const QString& caption : items) {
            QAction* a = menu->addAction(caption);
            a->setCheckable(true);
            // The caption must start with the two-digit number: "07 ..." gives 7. RefreshMenus
            // reads it the same way.
            const int n = caption.left(2).toInt();
            const Kind kind = static_cast<Kind>(k);
            connect(a, &QAction::triggered, this, [this, kind, n] {
                if (kind == Kind::Input) panel_.ClickInput(n);
                if (kind == Kind::Output) panel_.ClickOutput(n);
                if (kind == Kind::Flag) panel_.ClickFlag(n);
                // Qt has already flipped the tick of the clicked entry; this sets it back to what
                // the panel really holds, in case the click changed nothing there.
                RefreshMenus();
            });
        }
    }
}

void frmIOs::RefreshMenus() {
    for (int k = 0; k < 3; ++k)
        for (QAction* a : menus_[static_cast<std::size_t>(k)]->actions()) {
            // Entries without a leading number give 0 and keep their state.
            const int m = a->text().left(2).toInt();
            if (m != 0) a->setChecked(panel_.CellAt(static_cast<Kind>(k), m).on);
        }
}

void frmIOs::LayOut() {
    int y = bar_->sizeHint().height() + 2;
    const int rowStep = kCellHeight + kGapDown;
    for (int k = 0; k < 3; ++k) {
        QLabel* caption = captions_[static_cast<std::size_t>(k)];
        caption->adjustSize();
        caption->move(4, y);
        y += caption->height();
        for (int n = 1; n <= UnitIOPanel::kCells; ++n) {
            const int row = (n - 1) / 16, column = (n - 1) % 16;
            // Sixteen cells to a row, with an extra gap after the eighth. Number 25 has row 1 and
            // column 8, so x = 4 + 8 * 40 + 8 = 332 and it stands 23 pixels below the first row.
            const int x = 4 + column * (kCellWidth + kGapAcross) + (column >= 8 ? kGroupGap : 0);
            CellLabel(static_cast<Kind>(k), n)->move(x, y + row * rowStep);
        }
        // Four rows are reserved for each kind, 4 * 23 + 5 = 97 pixels, which holds up to 64
        // cells.
        y += 4 * rowStep + kGapDown;
    }
    // 16 * 40 + 8 + 8 = 656 pixels, the 8 at the end being the margins of 4 on both sides.
    const int width = 16 * (kCellWidth + kGapAcross) + kGroupGap + 8;
    status_->adjustSize();
    status_->move(width, bar_->sizeHint().height() + 2);
    setFixedSize(width + (status_->isVisible() ? status_->width() + 4 : 0), y);
    update();
}

void frmIOs::ToggleLines() {
    linesHidden_ = !linesHidden_;
    // The tick follows linesHidden_, because a press on the window also gets here without the
    // menu. setChecked does not emit triggered, so the menu handler is not run again.
    mnuColors_->setChecked(!linesHidden_);
    update();
}

void frmIOs::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (linesHidden_) return;
    QPainter painter(this);
    for (int k = 0; k < 3; ++k) {
        const Kind kind = static_cast<Kind>(k);
        // Inputs and outputs: one line under each group of eight; flags: one under each cell.
        const int step = kind == Kind::Flag ? 1 : 8;
        // Inputs and outputs start at 1, 9, 17 and so on. kCells must be a multiple of eight, or
        // the last label of the final group would be nullptr.
        for (int n = 1; n <= UnitIOPanel::kCells; n += step) {
            const QLabel* first = CellLabel(kind, n);
            const QLabel* last = CellLabel(kind, n + step - 1);
            // The first number of a group decides the colour of its whole line.
            painter.setPen(QPen(LineColour(kind, n), 2));
            // A cell at y = 100 ends at pixel 117, so its line is drawn at 119.
            const int y = first->geometry().bottom() + kLineGap + 1;
            painter.drawLine(first->x(), y, last->geometry().right(), y);
        }
    }
}

bool frmIOs::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress)
        for (int k = 0; k < 3; ++k)
            for (int n = 1; n <= UnitIOPanel::kCells; ++n)
                if (cells_[static_cast<std::size_t>(k)][static_cast<std::size_t>(n)] == watched) {
                    const Kind kind = static_cast<Kind>(k);
                    if (kind == Kind::Input) panel_.ClickInput(n);
                    if (kind == Kind::Output) panel_.ClickOutput(n);
                    if (kind == Kind::Flag) panel_.ClickFlag(n);
                    // The press is consumed here. Passed on, it would travel from the label to the
                    // window, where mousePressEvent would toggle the lines.
                    return true;
                }
    return QWidget::eventFilter(watched, event);
}

void frmIOs::mousePressEvent(QMouseEvent* event) {
    ToggleLines();
    QWidget::mousePressEvent(event);
}

void frmIOs::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The lines start hidden: the first activation toggles them once.
    if (!activatedOnce_) {
        activatedOnce_ = true;
        ToggleLines();
    }
    // Title and descriptions are read again at each showing, as they may have changed while the
    // window was hidden.
    setWindowTitle(panel_.Title());
    FillMenus();
}

void frmIOs::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmIOs::closeEvent(QCloseEvent* event) {
    // The window's own close control only hides the panel.
    SaveFormPosition(this, PlacementKey(panel_));
    hide();
    // Ignoring the event keeps the window and its connections, so it can be shown again.
    event->ignore();
}

} // namespace orbel
