#include "link/windows/frmInstrumentAlarms.h"

#include "link/InstrumentAlarms.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr int kTagRole = Qt::UserRole;
}

frmInstrumentAlarms::frmInstrumentAlarms(QWidget* parent)
    : QDialog(parent), table_(new QTableWidget(this)), empty_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmInstrumentAlarms"));
    setWindowTitle(Translate(QStringLiteral("Define Instrument Alarms for Basket Codes")));
    table_->setColumnCount(3);
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    empty_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    empty_->setAlignment(Qt::AlignCenter);
    auto* ok = new QPushButton(Translate(QStringLiteral("OK")), this);
    ok->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(empty_);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(table_, &QTableWidget::cellClicked, this, &frmInstrumentAlarms::CellClicked);
    Refresh();
    RestoreFormPosition(this);
}

frmInstrumentAlarms::~frmInstrumentAlarms() {
    SaveFormPosition(this);
}

void frmInstrumentAlarms::Refresh() {
    const std::vector<AlarmGridRow> rows = BuildInstrumentAlarmGrid();
    table_->clearContents();
    table_->setRowCount(static_cast<int>(rows.size()));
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
            if (value && !cell.editable) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            item->setBackground(cell.differs ? QColor(255, 255, 0) : QColor(255, 255, 255));
            table_->setItem(r, c, item);
        }
}

void frmInstrumentAlarms::CellClicked(int row, int column) {
    const QTableWidgetItem* item = table_->item(row, column);
    if (!item || !(item->flags() & Qt::ItemIsEnabled)) return;
    if (EditInstrumentAlarmCell(item->data(kTagRole).toString())) Refresh();
}

} // namespace orbel
