/*
 * Lists timing figures that a TimerProfiler makes from the receive buffer's reports, one table row
 * at a time. The buffer calls the SendData callback installed by Follow; the profiler decides
 * whether a report yields a row, and the window appends it. Edited choices go from the widgets to
 * the profiler through ReadChoices, while Reload also empties the profiler and the table. Callback
 * and reader_ run from construction to close, and start again if the same window is shown once
 * more.
 */
#include "link/windows/frmTimers.h"

#include "link/ReceiveBuffer.h"
#include "platform/SettingsStore.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orbel {

namespace {
constexpr std::array<int, 5> kFrequencies = {50, 100, 200, 500, 1000};
// The extra width of every column: 4 mm.
int ExtraWidth(const QWidget* w) {
    // 25.4 mm make an inch, and the 0.5 rounds to the nearest pixel: at 96 dpi 4 / 25.4 * 96 + 0.5
    // = 15.6, so 15.
    return static_cast<int>(4.0 / 25.4 * w->logicalDpiX() + 0.5);
}
} // namespace

frmTimers::frmTimers(ReceiveBuffer& buffer, QWidget* owner) : QWidget(owner, Qt::Window), buffer_(buffer) {
    setObjectName(QStringLiteral("frmTimers"));
    setWindowTitle(Translate(QStringLiteral("Analyze Timers")) + QStringLiteral(" - ") +
                   QFileInfo(gProjectFile).fileName());
    table = new QTableWidget(this);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setVisible(false);
    lstInclude = new QListWidget(this);
    // The items keep the order of kCpuCounterNames, because ReadChoices uses the row as the
    // counter's index.
    for (const char* name : kCpuCounterNames) {
        auto* item = new QListWidgetItem(QString::fromLatin1(name), lstInclude);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // All are ticked at opening: the button offers none.
    cmdAll = new QPushButton(Translate(QStringLiteral("None")), this);
    cboFrequency = new QComboBox(this);
    for (int f : kFrequencies)
        cboFrequency->addItem(QString::number(f), f);
    cboFrequency->setCurrentIndex(1);
    cboDecimals = new QComboBox(this);
    for (int d = 0; d <= 4; ++d)
        cboDecimals->addItem(QString::number(d), d);
    cboDecimals->setCurrentIndex(2);
    txtExplanation = new QTextEdit(this);
    txtExplanation->setReadOnly(true);
    txtExplanation->setTabStopDistance(90);
    chkClear = new QCheckBox(Translate(QStringLiteral("Clear counters for each line")), this);
    chkClear->setChecked(
        GetSettingBool(QStringLiteral("Options"), QStringLiteral("Restart Counters"), false));
    cmdReload = new QPushButton(Translate(QStringLiteral("Reload Report List")), this);
    cmdClose = new QPushButton(Translate(QStringLiteral("Close")), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table, 1);
    auto* lower = new QHBoxLayout;
    auto* include = new QVBoxLayout;
    auto* includeHead = new QHBoxLayout;
    includeHead->addWidget(new QLabel(Translate(QStringLiteral("Include")), this));
    includeHead->addWidget(cmdAll);
    include->addLayout(includeHead);
    include->addWidget(lstInclude);
    lower->addLayout(include);
    auto* lists = new QVBoxLayout;
    lists->addWidget(
        new QLabel(Translate(QStringLiteral("Report frequency (number of non-empty reads)")), this));
    lists->addWidget(cboFrequency);
    lists->addWidget(new QLabel(Translate(QStringLiteral("Decimals")), this));
    lists->addWidget(cboDecimals);
    lists->addStretch();
    lower->addLayout(lists);
    lower->addWidget(txtExplanation, 1);
    layout->addLayout(lower);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkClear);
    bottom->addStretch();
    bottom->addWidget(cmdReload);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);

    connect(cmdAll, &QPushButton::clicked, this, [this] { cmdAll_Click(); });
    connect(cmdReload, &QPushButton::clicked, this, [this] { Reload(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    connect(chkClear, &QCheckBox::clicked, this, [this](bool on) {
        SaveSettingBool(QStringLiteral("Options"), QStringLiteral("Restart Counters"), on);
        ReadChoices();
    });
    connect(cboFrequency, &QComboBox::currentIndexChanged, this, [this] { ReadChoices(); });
    connect(cboDecimals, &QComboBox::currentIndexChanged, this, [this] { ReadChoices(); });
    // itemChanged comes once per item whose tick changes; building_ holds it back while
    // cmdAll_Click sets the whole list, and the Reload there reads the choices once.
    connect(lstInclude, &QListWidget::itemChanged, this, [this] {
        if (!building_) ReadChoices();
    });

    RestoreFormPosition(this);
    Follow();
    Reload();
}

// The callback holds this, so it has to be taken out of the buffer before the window dies;
// closeEvent and the destructor both do so.
void frmTimers::Follow() {
    // The analysis reports to the window only while it is open.
    buffer_.SendData = [this](std::uint32_t elapsed, qsizetype length) { SendData(elapsed, length); };
    reader_.Start();
}

// A window deleted along with its owner gets no closeEvent, so the callback is removed here too.
frmTimers::~frmTimers() {
    buffer_.SendData = nullptr;
}

// Copies the widgets' state into the profiler and leaves the table alone. A changed tick therefore
// alters the column headings only at the next Reload.
void frmTimers::ReadChoices() {
    profiler_.frequency = cboFrequency->currentData().toInt();
    profiler_.decimals = cboDecimals->currentData().toInt();
    profiler_.clearEachLine = chkClear->isChecked();
    // Needs one list item per counter: item(i) would be null past the end of the list.
    for (int i = 0; i < TimerProfiler::kCounters; ++i)
        profiler_.included[static_cast<std::size_t>(i)] = lstInclude->item(i)->checkState() == Qt::Checked;
}

void frmTimers::Reload() {
    // The choices are read first because the column list is made from them.
    ReadChoices();
    profiler_.Clear();
    const QStringList columns = profiler_.Columns();
    table->clear();
    // clear() drops cells and headings but keeps the row count.
    table->setRowCount(0);
    table->setColumnCount(static_cast<int>(columns.size()));
    table->setHorizontalHeaderLabels(columns);
    const QFontMetrics metrics(table->horizontalHeader()->font());
    for (int c = 0; c < columns.size(); ++c)
        table->setColumnWidth(c, metrics.horizontalAdvance(columns[c]) + ExtraWidth(this));
    txtExplanation->setHtml(TimerProfiler::Explanation());
}

// The caption is the only record of what the next click does: "All" ticks the whole list, "None"
// unticks it, and then the caption swaps. It is compared in translation, as it was set.
void frmTimers::cmdAll_Click() {
    const bool all = cmdAll->text() == Translate(QStringLiteral("All"));
    building_ = true;
    for (int i = 0; i < lstInclude->count(); ++i)
        lstInclude->item(i)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    building_ = false;
    cmdAll->setText(Translate(all ? QStringLiteral("None") : QStringLiteral("All")));
    Reload();
}

// Without a row from the profiler the table stays as it is; otherwise the texts become cells of a
// new last row.
void frmTimers::SendData(std::uint32_t, qsizetype length) {
    const std::optional<QStringList> row = profiler_.SendData(length);
    if (!row) return;
    const int r = table->rowCount();
    table->insertRow(r);
    for (int c = 0; c < row->size(); ++c) {
        auto* item = new QTableWidgetItem(row->at(c));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(r, c, item);
    }
    table->scrollToItem(table->item(r, 0));
}

// A show event also comes when a minimised window is restored; the reader is then still running
// and the table is kept.
void frmTimers::showEvent(QShowEvent* event) {
    // Shown again after a close: the counters start from the table's clear.
    if (!reader_.Reading()) {
        Follow();
        Reload();
    }
    QWidget::showEvent(event);
}

void frmTimers::closeEvent(QCloseEvent* event) {
    buffer_.SendData = nullptr;
    reader_.Stop();
    SaveFormPosition(this);
    event->accept();
}

void frmTimers::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

frmTimers* ShowTimersWindow(ReceiveBuffer& buffer, QWidget* owner) {
    // QPointer turns null when the window is deleted, so a later call makes a new one. While a
    // window lives, the buffer and owner passed are not used.
    static QPointer<frmTimers> window;
    if (!window) {
        window = new frmTimers(buffer, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    return window;
}

} // namespace orbel
