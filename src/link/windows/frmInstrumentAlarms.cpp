/*
 * Shows the grid from BuildInstrumentAlarmGrid as a table of three columns and has clicked cells
 * edited. Each table item carries the tag of its grid cell; a click hands this tag to
 * EditInstrumentAlarmCell, and a true result makes Refresh build the whole table again. The window
 * keeps no limits of its own. The framed index is shared with the delegate: CellEntered moves it
 * and asks for repaints, and the delegate draws the border where it points.
 */
#include "link/windows/frmInstrumentAlarms.h"

#include "link/InstrumentAlarms.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr int kTagRole = Qt::UserRole;

// Draws a single border around the framed cell.
class FrameDelegate : public QStyledItemDelegate {
public:
    FrameDelegate(const QPersistentModelIndex& framed, QObject* parent)
        : QStyledItemDelegate(parent), framed_(framed) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!framed_.isValid() || framed_ != index) return;
        painter->save();
        painter->setPen(QPen(Qt::black, 1));
        // A pen one pixel wide draws one pixel beyond the given width and height. Taking 1 off
        // each keeps the border inside the cell: a cell of 100 by 20 gets a rectangle of 99 by 19,
        // which covers exactly its outer pixels.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }

private:
    // A reference and not a copy, so a frame moved by CellEntered is seen at the next paint.
    const QPersistentModelIndex& framed_;
};

// Value cells are known by a tag that starts with N or M. A disabled one does not count, nor does
// a position without an item.
bool IsValueCell(const QTableWidgetItem* item) {
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) return false;
    const QString tag = item->data(kTagRole).toString();
    return tag.startsWith(QLatin1Char('N')) || tag.startsWith(QLatin1Char('M'));
}
} // namespace

frmInstrumentAlarms::frmInstrumentAlarms(QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)), empty_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmInstrumentAlarms"));
    setWindowTitle(Translate(QStringLiteral("Define Instrument Alarms for Basket Codes")));
    table_->setColumnCount(3);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Cells are not edited in place; a new value comes in through CellClicked.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    empty_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    empty_->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(Translate(QStringLiteral("OK")), this);
    ok->setDefault(true);
    auto* menus = new QMenuBar(this);
    QMenu* tools = menus->addMenu(Translate(QStringLiteral("Tools")));
    tools->setObjectName(QStringLiteral("mnuTools"));
    mnuRefresh = tools->addAction(Translate(QStringLiteral("Refresh")));
    mnuRefresh->setObjectName(QStringLiteral("mnuRefresh"));
    mnuRefresh->setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));
    connect(mnuRefresh, &QAction::triggered, this, &frmInstrumentAlarms::Refresh);
    mnuFont = tools->addAction(Translate(QStringLiteral("Font")));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    mnuFont->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    connect(mnuFont, &QAction::triggered, this, [this] {
        if (ChooseFormFont(this)) Refresh();
    });
    // Without tracking, cellEntered would come only while a mouse button is held down.
    table_->setMouseTracking(true);
    table_->setItemDelegate(new FrameDelegate(framed_, table_));
    connect(table_, &QTableWidget::cellEntered, this, &frmInstrumentAlarms::CellEntered);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(table_);
    layout->addWidget(empty_);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(table_, &QTableWidget::cellClicked, this, &frmInstrumentAlarms::CellClicked);
    RestoreFormFont(this);
    // Needs the restored font, from which it takes the row height and the fonts of the cells.
    Refresh();
    RestoreFormPosition(this);
}

frmInstrumentAlarms::~frmInstrumentAlarms() {
    SaveFormPosition(this);
}

void frmInstrumentAlarms::Refresh() {
    const std::vector<AlarmGridRow> rows = BuildInstrumentAlarmGrid();
    // The items are about to be replaced, so no cell is framed until the mouse enters a value cell
    // again.
    framed_ = QPersistentModelIndex();
    // The rows follow the window's font.
    table_->setFont(font());
    empty_->setFont(font());
    table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    table_->clearContents();
    table_->setRowCount(static_cast<int>(rows.size()));
    // Exactly one of the two shows: the table when there are rows, otherwise the red message.
    table_->setVisible(!rows.empty());
    empty_->setVisible(rows.empty());
    empty_->setText(Translate(QStringLiteral("No instruments defined!")));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < 3; ++c) {
            const AlarmGridCell& cell = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            auto* item = new QTableWidgetItem(cell.text);
            item->setData(kTagRole, cell.tag);
            if (c > 0) item->setTextAlignment(Qt::AlignCenter);
            if (cell.name) {
                QFont font = item->font();
                font.setBold(true);
                font.setUnderline(true);
                item->setFont(font);
            }
            const bool value = cell.tag.startsWith(QLatin1Char('N')) || cell.tag.startsWith(QLatin1Char('M'));
            // The enabled flag is where the table remembers that a value may not be edited.
            // IsValueCell and CellClicked both test it, so such a cell takes neither a frame nor a
            // click.
            if (value && !cell.editable) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            // Yellow marks a cell that the grid reports as differing.
            item->setBackground(cell.differs ? QColor(255, 255, 0) : QColor(255, 255, 255));
            table_->setItem(r, c, item);
        }
}

void frmInstrumentAlarms::CellEntered(int row, int column) {
    const QTableWidgetItem* item = table_->item(row, column);
    // Names and code labels take no frame: the one framed before keeps it.
    if (!IsValueCell(item)) return;
    // The old index is copied before framed_ moves, because both cells need a repaint: one to lose
    // its border, the other to gain it.
    const QModelIndex before = framed_;
    framed_ = table_->model()->index(row, column);
    if (before.isValid()) table_->update(before);
    table_->update(framed_);
}

void frmInstrumentAlarms::CellClicked(int row, int column) {
    const QTableWidgetItem* item = table_->item(row, column);
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
    // Only disabled cells are held back above, so the tags of names and code labels are passed on
    // too. Refresh replaces the table's items, so the item must not be used after it.
    if (EditInstrumentAlarmCell(item->data(kTagRole).toString())) Refresh();
}

} // namespace orbel
