/*
 * Searches the baskets database and lists what it finds, with side windows for the visits and the
 * alarms of the result. The side panel becomes an AnalyzerCriteria, SearchBaskets() turns that or
 * a hand-written SQL text into a result, and the list rows keep the index of their row in result_,
 * so that sorting the list does not break the link. Visits, descriptions and alarms all read
 * result_, which is replaced together with the list. While filling_ is set, changes to the check
 * lists start no search. Column places, widths and other choices are kept as settings under
 * untranslated keys.
 */
#include "records/windows/frmAnalyzer.h"

#include "model/objects/BasketsDatabase.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/clsAccessory.h"
#include "model/objects/clsMasterBasket.h"
#include "platform/Database.h"
#include "platform/LineBreak.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "platform/TextFile.h"
#include "records/Alarms.h"
#include "records/MasterDatabase.h"
#include "records/Operators.h"
#include "records/VisitsList.h"
#include "shell/DateTimeText.h"
#include "shell/Folders.h"
#include "shell/HelpService.h"
#include "shell/MessageHelpers.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmDesc.h"
#include "shell/windows/frmReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {

const QString kOptions = QStringLiteral("Options");

QString Tr(const char* text) {
    return Translate(QString::fromUtf8(text));
}

// The check boxes are not made here: a row gets one when its check state is first set during
// filling.
QTreeWidget* CheckList(QWidget* parent, const QStringList& header) {
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(header);
    return list;
}

// Gives the first column's texts of the checked rows in list order. That serves codes and
// operators; alarm types are shown translated, so Criteria() reads their stored numbers instead.
QStringList CheckedTexts(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked) out << list->topLevelItem(i)->text(0);
    return out;
}

// The operator's name is part of the key, so each operator has a choice of their own. It is put
// together at every call and follows a change of operator.
QString ConfirmKey() {
    return gOperator + QStringLiteral("-Confirm Criteria");
}

// Columns of the result list by key.
const QStringList& ResultKeys() {
    // These texts serve both as header captions, once translated, and as setting names, so
    // changing one loses the stored place and width of that column.
    static const QStringList keys = {
        QStringLiteral("N"),           QStringLiteral("Code"),         QStringLiteral("Entered"),
        QStringLiteral("Exited"),      QStringLiteral("Time in Line"), QStringLiteral("Barcode"),
        QStringLiteral("Description"), QStringLiteral("Operator"),     QStringLiteral("Bar Codes in Basket"),
        QStringLiteral("Difference"),  QStringLiteral("Sim Factor")};
    return keys;
}
// Must keep the order of ResultKeys(): rcTime is 4 and "Time in Line" stands at index 4.
enum ResultColumn {
    rcN,
    rcCode,
    rcEntered,
    rcExited,
    rcTime,
    rcBarcode,
    rcDescription,
    rcOperator,
    rcBarCodes,
    rcDifference,
    rcSimFactor
};

} // namespace

// --- visits ------------------------------------------------------------------------------

frmVisits::frmVisits(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmVisits"));
    setWindowTitle(Tr("Visits"));
    lstBox = new QTreeWidget(this);
    lstBox->setRootIsDecorated(false);
    QStringList header;
    for (const QString& key : VisitsColumnKeys())
        header << Translate(key);
    lstBox->setHeaderLabels(header);
    // Decided once, when the window is made: without external liftouts the column has nothing to
    // show.
    lstBox->setColumnHidden(vcExtLiftPrg, gExternalLiftouts.Count() == 0);
    // Each column takes its stored place (default: its own).
    for (int c = 0; c < vcColumnCount; ++c) {
        // The column moves from where it stands now to its stored place. A number outside the
        // range of columns leaves it alone, while text that is no number reads as 0 and moves it
        // to the front.
        const int stored =
            GetSetting(QStringLiteral("Visits"), VisitsColumnKeys().at(c), QString::number(c)).toInt();
        if (stored >= 0 && stored < vcColumnCount)
            lstBox->header()->moveSection(lstBox->header()->visualIndex(c), stored);
    }
    setCentralWidget(lstBox);
    QMenu* file = menuBar()->addMenu(Tr("File"));
    // The export is a function that has to be set elsewhere, hence the test before the call; an
    // empty list is not exported.
    file->addAction(Tr("Save As "), QKeySequence(QStringLiteral("Ctrl+A")), this, [this] {
        if (lstBox->topLevelItemCount() > 0 && frmReport::ExportTabDelimited())
            frmReport::ExportTabDelimited()(*lstBox, *this);
    });
    file->addAction(Tr("Exit"), this, &QWidget::close);
    QMenu* options = menuBar()->addMenu(Tr("Options"));
    options->addAction(Tr("Font"), QKeySequence(QStringLiteral("Ctrl+F")), this,
                       [this] { ChooseFormFont(lstBox); });
    QMenu* tools = menuBar()->addMenu(Tr("Tools"));
    tools->addAction(Tr("Print/Save Whole Screen"), QKeySequence(QStringLiteral("Ctrl+F9")), this,
                     [] { CaptureForm(nullptr); });
    tools->addAction(Tr("Print/Save Active Screen"), QKeySequence(QStringLiteral("F9")), this,
                     [this] { CaptureForm(this); });
    // Remembers the tag of the clicked visit, so LoadValues() can select the matching row when
    // another basket is loaded. A row without a tag leaves the remembered one as it was.
    connect(lstBox, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const QVariant tag = item->data(0, Qt::UserRole);
        if (tag.isValid()) clickedTag_ = tag.toInt();
    });
    resize(900, 400);
    RestoreFormPosition(this, objectName());
    RestoreFormFont(lstBox);
}

frmVisits::~frmVisits() = default;

// Replaces the list with the visits of one basket. The list is cleared first, so it ends up empty
// when the counter is 0 or no database is open. An empty title keeps the former caption.
void frmVisits::LoadValues(qint64 counter, const QString& title) {
    lstBox->clear();
    if (counter == 0) {
        MsgBox(Tr("Could not load visit values"), MsgButtons::OK, MsgIcon::Information,
               Tr("No basket Counter supplied"));
        return;
    }
    if (!title.isEmpty()) setWindowTitle(title + QStringLiteral(" - ") + Tr("Visits"));
    Database* db = gBasketsDatabase();
    if (!db) return;
    QTreeWidgetItem* selected = nullptr;
    for (const VisitsRow& row : LoadVisitRows(*db, counter)) {
        auto* item = new QTreeWidgetItem(lstBox, row.cells);
        // Bold applies to the whole row, red only to the cells the row names.
        for (int c = 0; c < vcColumnCount; ++c) {
            QFont font = item->font(c);
            font.setBold(row.bold);
            item->setFont(c, font);
            if (row.red.contains(c)) item->setForeground(c, QColor(255, 0, 0));
        }
        item->setTextAlignment(vcMinRes, Qt::AlignRight);
        item->setTextAlignment(vcMaxRes, Qt::AlignRight);
        // Relies on the columns from vcAverage to vcMaxProcess being neighbours in the
        // enumeration.
        for (int c = vcAverage; c <= vcMaxProcess; ++c)
            item->setTextAlignment(c, Qt::AlignRight);
        // A negative tag means the row has none. Of several rows with the remembered tag the first
        // is selected.
        if (row.tag >= 0) {
            item->setData(0, Qt::UserRole, row.tag);
            if (!selected && clickedTag_ >= 0 && row.tag == clickedTag_) selected = item;
        }
    }
    // Done after the loop, when the list has its full length to scroll in.
    if (selected) {
        lstBox->setCurrentItem(selected);
        lstBox->scrollToItem(selected);
    }
}

// Enter closes this window just as Escape does, since there is nothing to confirm in it.
void frmVisits::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// The visual index is saved, which is the place the user dragged the column to; the constructor
// reads it back under the same key.
void frmVisits::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this, objectName());
    for (int c = 0; c < vcColumnCount; ++c) {
        SaveSetting(QStringLiteral("Visits"), VisitsColumnKeys().at(c),
                    QString::number(lstBox->header()->visualIndex(c)));
        SaveSetting(QStringLiteral("Visits widths"), VisitsColumnKeys().at(c),
                    QString::number(lstBox->columnWidth(c)));
    }
    QMainWindow::closeEvent(event);
}

// --- the alarms of a search ----------------------------------------------------------------

frmBasketAlarms::frmBasketAlarms(QWidget* parent) : frmAlarms(parent), lstAlarms(lstBox) {
    // Made at the first "Show Alarms" and kept: closing only hides it.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

// Takes ownership of the alarms. The base class gets plain pointers, which stay valid because
// alarms_ holds the objects until the next call; an empty vector lets them go.
void frmBasketAlarms::SetCollection(std::vector<std::unique_ptr<clsAlarm>> alarms, const QString& title) {
    std::vector<clsAlarm*> shown;
    for (const auto& alarm : alarms)
        shown.push_back(alarm.get());
    frmAlarms::SetCollection(shown, title);
    // The list no longer refers to the alarms of the previous search before they go.
    alarms_ = std::move(alarms);
}

// --- the analyzer --------------------------------------------------------------------------

frmAnalyzer::frmAnalyzer(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmAnalyzer"));
    // Closing destroys the window, and with it the visits and alarms windows, which are made as
    // its children.
    setAttribute(Qt::WA_DeleteOnClose);
    splitter = new QSplitter(this);
    lstBox = new QTreeWidget(splitter);
    lstBox->setRootIsDecorated(false);
    // Sorting is done by SortListViewByColumn() on a click on the header; built-in sorting would
    // move rows while they are being filled in.
    lstBox->setSortingEnabled(false);
    QStringList header;
    for (const QString& key : ResultKeys())
        header << Translate(key);
    lstBox->setHeaderLabels(header);
    // "Exited" is kept at width 0, out of sight: the header's own minimum would show a strip.
    lstBox->header()->setMinimumSectionSize(0);
    lstBox->setColumnWidth(rcExited, 0);
    lstBox->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* panel = new QWidget(splitter);
    auto* form = new QVBoxLayout(panel);
    cboSession = new QComboBox(panel);
    cboSession->setToolTip(Tr("SessionID | Started [Duration] Operator, Baskets, Operation Mode"));
    datFrom = new QDateTimeEdit(panel);
    datTo = new QDateTimeEdit(panel);
    for (QDateTimeEdit* d : {datFrom, datTo})
        d->setDisplayFormat(QStringLiteral("yyyy MMM dd HH:mm:ss"));
    chkUseID = new QCheckBox(Tr("Use Session ID"), panel);
    chkUseID->setChecked(true);
    chkUseID->setToolTip(Tr("Overrides date setting in From and To date and uses Session ID"));
    lstCode = CheckList(panel, {Tr("Codes"), Tr("Sequence")});
    lstCode->setToolTip(Tr("Filter by basket codes by selecting one or several codes."));
    lstOperators = CheckList(panel, {Tr("Operators")});
    lstOperators->setToolTip(Tr("Filter by operators by selecting one or several operators."));
    lstAlarms = CheckList(panel, {Tr("Alarm Types")});
    lstAlarms->setToolTip(Tr("Filter by alarms by selecting one or several alarmtypes."));
    chkRemark = new QCheckBox(Tr("Baskets with remark"), panel);
    chkRemark->setToolTip(Tr("Baskets with remark") + ' ' + Tr("Only"));
    chkExclude0 = new QCheckBox(Tr("Exclude code 0"), panel);
    cboMax = new QComboBox(panel);
    // A number outside the offered ones can be typed; Criteria() deals with text that is no usable
    // number.
    cboMax->setEditable(true);
    cboMax->setToolTip(Tr("Stop listing after number of baskets found"));
    txtBarCode = new QLineEdit(panel);
    txtDesc = new QLineEdit(panel);
    const QString boxTip = Tr("Use ?, # and * as wildcards for single character, single digit and any "
                              "character sequence respectively");
    txtBarCode->setToolTip(boxTip);
    txtDesc->setToolTip(boxTip);
    chkCase = new QCheckBox(QStringLiteral("A<>a"), panel);
    chkDesc = new QCheckBox(QStringLiteral("A<>a"), panel);
    // The boxes are checked before the handler is connected, which works because their first
    // caption already is the one for matching case.
    for (QCheckBox* c : {chkCase, chkDesc}) {
        c->setChecked(true);
        c->setToolTip(Tr("Match Case"));
        connect(c, &QCheckBox::toggled, c,
                [c](bool on) { c->setText(on ? QStringLiteral("A<>a") : QStringLiteral("A=a")); });
    }
    cmdSearch = new QPushButton(Tr("Search"), panel);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    cmdSearch->setToolTip(Tr("Search"));
    form->addWidget(new QLabel(Tr("From session"), panel));
    form->addWidget(cboSession);
    auto* fromRow = new QHBoxLayout;
    fromRow->addWidget(new QLabel(Tr("From Date and Hour"), panel), 2);
    fromRow->addWidget(chkUseID, 1);
    form->addLayout(fromRow);
    form->addWidget(datFrom);
    form->addWidget(new QLabel(Tr("To Date and Hour"), panel));
    form->addWidget(datTo);
    auto* lists = new QHBoxLayout;
    lists->addWidget(lstCode, 2);
    lists->addWidget(lstOperators, 1);
    form->addLayout(lists, 1);
    form->addWidget(lstAlarms, 1);
    auto* toggles = new QHBoxLayout;
    toggles->addWidget(chkRemark);
    toggles->addWidget(chkExclude0);
    toggles->addWidget(cboMax);
    form->addLayout(toggles);
    auto* barcodeTitle = new QLabel(Tr("Search in Barcode"), panel);
    auto* descTitle = new QLabel(Tr("Search in Description"), panel);
    barcodeTitle->setToolTip(Tr("Use *, ? and # to represent wildcards:"));
    descTitle->setToolTip(barcodeTitle->toolTip());
    form->addWidget(barcodeTitle);
    auto* barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(txtBarCode, 1);
    barcodeRow->addWidget(chkCase);
    form->addLayout(barcodeRow);
    form->addWidget(descTitle);
    auto* descRow = new QHBoxLayout;
    descRow->addWidget(txtDesc, 1);
    descRow->addWidget(chkDesc);
    form->addLayout(descRow);
    form->addWidget(cmdSearch);
    // The share of the width the result list keeps, as the user last dragged the bar.
    double divisor =
        GetSetting(kOptions, QStringLiteral("Connect Divisor H"), QStringLiteral("50")).toDouble();
    // Text that is no number reads as 0 and is replaced by 70. So is a stored 0, which results
    // from dragging the list shut: it opens again the next time.
    if (divisor <= 0 || divisor > 100) divisor = 70;
    // The splitter takes the two numbers as proportions: a share of 50 gives 500 to 500, a share
    // of 70 gives 700 to 300.
    splitter->setSizes({int(divisor * 10), int((100 - divisor) * 10)});
    // Stores the list's part as a whole percentage: widths of 600 and 200 give 75. Two widths of 0
    // are skipped, as there is no share to work out.
    connect(splitter, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (total > 0)
            SaveSetting(kOptions, QStringLiteral("Connect Divisor H"),
                        QString::number(qRound(100.0 * sizes.value(0) / total)));
    });
    setCentralWidget(splitter);

    QMenu* file = menuBar()->addMenu(Tr("File"));
    file->addAction(Tr("Save As"), this, [this] { SaveAs(); });
    file->addAction(Tr("Print/Save Active Screen"), QKeySequence(QStringLiteral("F9")), this,
                    [this] { CaptureForm(this); });
    file->addAction(Tr("Print/Save Whole Screen"), QKeySequence(QStringLiteral("Shift+F9")), this,
                    [] { CaptureForm(nullptr); });
    file->addAction(Tr("Exit"), this, &QWidget::close);
    QMenu* baskets = menuBar()->addMenu(Tr("Baskets"));
    baskets->addAction(Tr("Sort Column"), this, [] {
        MsgBox(Tr("Click on the column heading to sort!"), MsgButtons::OK, MsgIcon::Information,
               Tr("Sort Column"));
    });
    baskets->addAction(Tr("Visit Details"), QKeySequence(QStringLiteral("Ctrl+V")), this,
                       [this] { VisitDetails(); });
    baskets->addAction(Tr("Description"), QKeySequence(QStringLiteral("Ctrl+D")), this,
                       [this] { EditDescription(); });
    baskets->addAction(Tr("Show Alarms"), QKeySequence(QStringLiteral("Ctrl+A")), this,
                       [this] { ShowAlarms(); });
    baskets->addAction(Tr("Productivity"), this, [this] { Productivity(); });
    QMenu* options = menuBar()->addMenu(Tr("Options"));
    options->addAction(Tr("Font"), QKeySequence(QStringLiteral("Ctrl+F")), this, [this] {
        if (std::optional<QFont> font = ChooseFormFont(this)) setFont(*font);
    });
    mnuConfirm = options->addAction(Tr("Ask to Confirm Search Criteria"));
    mnuConfirm->setCheckable(true);
    // Any number but 0 means on, and on is the default. The handler is connected after this line,
    // so reading the setting does not write it back.
    mnuConfirm->setChecked(GetSetting(kOptions, ConfirmKey(), QStringLiteral("-1")).toInt() != 0);
    connect(mnuConfirm, &QAction::toggled, this, [](bool on) {
        SaveSetting(kOptions, ConfirmKey(), on ? QStringLiteral("-1") : QStringLiteral("0"));
    });
    QMenu* tools = menuBar()->addMenu(Tr("Tools"));
    // An empty path stands for a new query, not yet in a file.
    tools->addAction(Tr("Edit SQL"), QKeySequence(QStringLiteral("Ctrl+E")), this,
                     [this] { EditSavedSQL({}); });
    mnuSQLs = tools->addMenu(Tr("Open SQL"));
    // Shown while there are no saved queries; ListSavedSQLs() removes the other entries and keeps
    // this one.
    mnuNoSQLs = mnuSQLs->addAction(Tr("No SQLs registered"));

    connect(cmdSearch, &QPushButton::clicked, this, [this] { Search(); });
    // activated comes from the user's choice only, not from setCurrentIndex(), which is why
    // FillAnalyzerLists() calls ChooseSession() itself.
    connect(cboSession, qOverload<int>(&QComboBox::activated), this, [this](int i) { ChooseSession(i); });
    connect(datFrom, &QDateTimeEdit::editingFinished, this, [this] { CheckDates(datFrom); });
    connect(datTo, &QDateTimeEdit::editingFinished, this, [this] { CheckDates(datTo); });
    // Switching between session and dates searches at once, even when the criteria are to be
    // confirmed; the question then comes up right away.
    connect(chkUseID, &QCheckBox::clicked, this, [this] { Search(); });
    for (QCheckBox* c : {chkRemark, chkExclude0})
        connect(c, &QCheckBox::clicked, this, [this] { CriteriaChanged(); });
    // Setting check states while the lists are filled emits this signal too; filling_ keeps those
    // changes from starting searches.
    for (QTreeWidget* list : {lstCode, lstOperators, lstAlarms})
        connect(list, &QTreeWidget::itemChanged, this, [this] { CriteriaChanged(); });
    connect(lstBox, &QTreeWidget::itemDoubleClicked, this, [this] { VisitDetails(); });
    // Once the visits window has been made, a single click is enough to bring it to the clicked
    // basket.
    connect(lstBox, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (visits_) LoadVisits(item);
    });
    // The menu's commands work on the current row, so the row under the pointer becomes current
    // before the menu opens.
    connect(lstBox, &QWidget::customContextMenuRequested, this, [this, baskets](const QPoint& at) {
        if (QTreeWidgetItem* item = lstBox->itemAt(at)) lstBox->setCurrentItem(item);
        baskets->popup(lstBox->viewport()->mapToGlobal(at));
    });
    connect(lstBox->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortListViewByColumn(lstBox, column); });

    Database* db = gBasketsDatabase();
    setWindowTitle(Tr("Baskets Analyzer") + ' ' + (db ? db->Path() : QString()));
    resize(1000, 650);
    RestoreFormPosition(this, objectName());
    RestoreFormFont(this);
    // Each column takes its stored place and width (a tenth of the list by default); "Exited"
    // stays hidden at width 0.
    const int tenth = std::max(40, lstBox->width() / 10);
    // The default width has a lower limit of 40: a list 600 wide gives 60, one 300 wide gives 40
    // and not 30. A place outside the range of columns is ignored.
    for (int c = 0; c < ResultKeys().size(); ++c) {
        const QString key = ResultKeys().at(c);
        const int place = GetSetting(QStringLiteral("Baskets Analyzer"), key, QString::number(c)).toInt();
        if (place >= 0 && place < ResultKeys().size())
            lstBox->header()->moveSection(lstBox->header()->visualIndex(c), place);
        lstBox->setColumnWidth(
            c, GetSetting(QStringLiteral("Baskets Analyzer widths"), key, QString::number(tenth)).toInt());
    }
    // The loop has given this column a width like the others, so it is put back to 0 here.
    lstBox->setColumnWidth(rcExited, 0);
    // No title is cut: a column narrower than its title (the default before the list is laid
    // out, or a stored width) grows to it.
    FitColumns(lstBox);
    // Runs before the lists are filled, because they read the same sessions.
    if (db) {
        try {
            CheckSessions(*db);
        } catch (const DatabaseError&) {
            // A database that cannot be repaired is still searched.
        }
    }
    // Has to stay last: it ends by choosing a session, and if criteria need no confirmation that
    // already runs a search, using the finished widgets and the list.
    FillAnalyzerLists();
}

frmAnalyzer::~frmAnalyzer() = default;

// The menu's check mark is the only state asked; the constructor set it from the stored choice.
bool frmAnalyzer::AskToConfirm() const {
    return mnuConfirm->isChecked();
}

// Lies inside the installation's folder. It need not exist: ListSavedSQLs() tests for it and
// EditSavedSQL() makes it before writing.
QString frmAnalyzer::SavedQueryFolder() {
    return QDir(InstallationPath()).filePath(QStringLiteral("Reports"));
}

// Fills the sessions, operators, codes and alarm types, then chooses the newest session. Without a
// database, or when reading fails, the remaining lists are still filled.
void frmAnalyzer::FillAnalyzerLists() {
    filling_ = true;
    Database* db = gBasketsDatabase();
    cboSession->clear();
    // Holds the counters in the order of the combo box entries; ChooseSession() uses the entry's
    // index in it, so both are emptied and extended together.
    sessionNumbers_.clear();
    QStringList sessionOperators;
    if (db) {
        try {
            db->Query(
                QStringLiteral(
                    "SELECT Counter, Operator, Start, \"End\", Baskets, Mode FROM Session ORDER BY rowid"),
                {}, [&](const Statement& st) {
                    // A session without an end gets question marks for its duration. Start and End
                    // are numbers of days, so a difference of 0.25 is six hours.
                    const QVariant end = st.Value(3);
                    const QString duration = end.isNull()
                                                 ? QStringLiteral("??:??:??")
                                                 : DurationText(end.toDouble() - st.Value(2).toDouble());
                    // The counter, padded to three digits, has to stay in front with a space after
                    // it: Criteria() reads the session number back from there.
                    QString text = QStringLiteral("%1").arg(st.Value(0).toInt(), 3, 10, QLatin1Char('0')) +
                                   QStringLiteral(" | ") + DateAndTimeText(st.Value(2).toDouble()) +
                                   QStringLiteral(" [") + duration + QStringLiteral("] ") +
                                   st.Value(1).toString() + QStringLiteral(", ") + st.Value(4).toString() +
                                   ' ' + Tr("Baskets");
                    if (st.Value(5).toInt() == 2) text += QStringLiteral(" [") + Tr("Simulation") + ']';
                    cboSession->addItem(text);
                    sessionNumbers_ << st.Value(0).toInt();
                    sessionOperators << st.Value(1).toString();
                });
        } catch (const DatabaseError&) {
        }
    }
    // Operators: those of the master database, then the sessions' others.
    lstOperators->clear();
    QStringList names;
    // The master database is optional here. If it cannot be opened or read, the operators come
    // from the sessions alone.
    MasterDatabaseOpen master = OpenMasterDatabase();
    if (master.db) {
        try {
            MasterOperatorTable table(std::move(master.db));
            for (const OperatorRow& row : table.All())
                names << row.name;
        } catch (const OrbelError&) {
        }
    }
    // Names are compared without regard to case, so "ANN" in a session adds nothing if the master
    // database has "Ann"; its spelling wins.
    for (const QString& name : sessionOperators)
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive)) names << name;
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(lstOperators, {name});
        item->setCheckState(0, Qt::Unchecked);
        // The current operator is shown in bold.
        if (name.compare(gOperator, Qt::CaseInsensitive) == 0) {
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
        }
    }
    // Codes 1 to 64, marked with the sequence of the master basket whose range covers them;
    // a code in two ranges keeps the first one's.
    QHash<int, QString> sequences;
    // Exactly two digits on each side: "05-12" covers codes 5 to 12, while "5-12" or a single code
    // does not match and is passed over. A range that runs backwards, such as "12-05", covers
    // nothing.
    static const QRegularExpression range(QStringLiteral("^(\\d\\d)-(\\d\\d)$"));
    for (clsMasterBasket* m : GetAllMasterBaskets()) {
        const QRegularExpressionMatch match = range.match(m->Codes());
        if (!match.hasMatch()) continue;
        for (int code = match.captured(1).toInt(); code <= match.captured(2).toInt(); ++code)
            if (!sequences.contains(code)) sequences.insert(code, m->Sequence());
    }
    lstCode->clear();
    // A code outside the ranges gets an empty sequence and neither bold type nor icon.
    for (int code = 1; code <= 64; ++code) {
        auto* item = new QTreeWidgetItem(lstCode, {QString::number(code), sequences.value(code)});
        item->setCheckState(0, Qt::Unchecked);
        if (sequences.contains(code)) {
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
            item->setIcon(0, SymbolIcon(QStringLiteral("Master Basket")));
        }
    }
    cboMax->clear();
    for (const char* n : {"10", "20", "50", "100", "200", "500", "1000", "2000", "5000"})
        cboMax->addItem(QString::fromLatin1(n));
    cboMax->setCurrentText(QStringLiteral("1000"));
    lstAlarms->clear();
    // The index is the alarm type. Since types without a name are left out, row and type can
    // differ: if type 2 has no name, the following row stands for type 3. The type is therefore
    // stored with the row.
    for (int type = 0; type < gAlarmTypeNames.size(); ++type) {
        if (gAlarmTypeNames.at(type).isEmpty()) continue;
        auto* item = new QTreeWidgetItem(lstAlarms, {Translate(gAlarmTypeNames.at(type))});
        item->setData(0, Qt::UserRole, type);
        item->setCheckState(0, Qt::Unchecked);
    }
    // Reset before a session is chosen, because ChooseSession() starts no search while it is set.
    filling_ = false;
    if (!sessionNumbers_.isEmpty()) {
        // Sessions are read in the order of their rows, so the last entry is the latest one added.
        cboSession->setCurrentIndex(int(sessionNumbers_.size()) - 1);
        ChooseSession(int(sessionNumbers_.size()) - 1);
    } else {
        // Without sessions the search covers the last 24 hours.
        const QDateTime now = CurrentDateTime();
        datTo->setDateTime(now);
        datFrom->setDateTime(now.addDays(-1));
    }
    ListSavedSQLs();
}

// Puts a session's start and end into the date fields and marks the session as their source. An
// index outside the list leaves the dates alone.
void frmAnalyzer::ChooseSession(int index) {
    Database* db = gBasketsDatabase();
    if (db && index >= 0 && index < sessionNumbers_.size()) {
        try {
            db->Query(QStringLiteral("SELECT Start, \"End\" FROM Session WHERE Counter = ?"),
                      {sessionNumbers_.at(index)}, [&](const Statement& st) {
                          const QDateTime start = FromOleDate(st.Value(0).toDouble());
                          const QDateTime now = CurrentDateTime();
                          // A session without an end is given one day, but not beyond the present:
                          // started at 08:00 and looked at at 10:30 it ends at 10:30, started
                          // three days ago it ends one day after its start.
                          QDateTime end =
                              st.Value(1).isNull() ? start.addDays(1) : FromOleDate(st.Value(1).toDouble());
                          if (st.Value(1).isNull() && end > now) end = now;
                          // Setting the dates from code does not emit editingFinished, so
                          // CheckDates() does not run on them.
                          datFrom->setDateTime(start);
                          datFrom->setToolTip(DateAndTimeText(start));
                          datTo->setDateTime(end);
                          datTo->setToolTip(DateAndTimeText(end));
                      });
        } catch (const DatabaseError&) {
        }
    }
    // Green says that the dates belong to the chosen session; CheckDates() takes the colour away
    // when a date is edited.
    cboSession->setStyleSheet(QStringLiteral("background-color: rgb(230, 255, 230);"));
    if (!AskToConfirm() && !filling_) Search();
}

// Corrects the field just edited and not the other one: a future date becomes the present, and a
// start after the end takes over the value of the other field. Only a date accepted as typed
// removes the session's colour.
void frmAnalyzer::CheckDates(QDateTimeEdit* changed) {
    const QDateTime now = CurrentDateTime();
    if (changed->dateTime() > now) {
        MsgBox(Tr("Future dates are not allowed"));
        changed->setDateTime(now);
    } else if (datFrom->dateTime() > datTo->dateTime()) {
        MsgBox(Tr("Date To cannot be less than Date From"), MsgButtons::OK, MsgIcon::Exclamation);
        changed->setDateTime((changed == datFrom ? datTo : datFrom)->dateTime());
    } else {
        cboSession->setStyleSheet(QString());
        changed->setToolTip(DateAndTimeText(changed->dateTime()));
    }
    // Also reached after a correction, so the list matches the dates now shown.
    if (!AskToConfirm()) Search();
}

// Starts a search at once only if criteria need no confirmation; otherwise the user collects the
// changes and presses Search.
void frmAnalyzer::CriteriaChanged() {
    if (!filling_ && !AskToConfirm()) Search();
}

AnalyzerCriteria frmAnalyzer::Criteria() const {
    AnalyzerCriteria c;
    c.useSessionId = chkUseID->isChecked();
    // Takes the text before the first space: "007 | ..." gives 7, and an empty box gives 0.
    c.sessionId = cboSession->currentText().section(' ', 0, 0).toInt();
    c.from = datFrom->dateTime();
    c.to = datTo->dateTime();
    for (const QString& code : CheckedTexts(lstCode))
        c.codes << code.toInt();
    c.excludeCode0 = chkExclude0->isChecked();
    c.operators = CheckedTexts(lstOperators);
    // Uses the type stored with the row, as the text is translated and the row number is not the
    // type.
    for (int i = 0; i < lstAlarms->topLevelItemCount(); ++i)
        if (lstAlarms->topLevelItem(i)->checkState(0) == Qt::Checked)
            c.alarmTypes << lstAlarms->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    c.remarkOnly = chkRemark->isChecked();
    c.barcode = txtBarCode->text();
    c.barcodeCase = chkCase->isChecked();
    c.description = txtDesc->text();
    c.descriptionCase = chkDesc->isChecked();
    bool ok = false;
    // Text that is no number, 0 and negative numbers fall back to 1000; " 50 " is trimmed and
    // gives 50.
    c.maxRows = cboMax->currentText().trimmed().toInt(&ok);
    if (!ok || c.maxRows <= 0) c.maxRows = 1000;
    return c;
}

// The empty query tells SearchBaskets() to build one from the criteria.
void frmAnalyzer::Search() {
    QString query;
    SearchBaskets(query, false);
}

// Runs a search, or with buildOnly stops once the query text is ready. An empty query is replaced
// by the one built from the criteria, a filled one is run as it is. The summary of the criteria is
// returned and stays empty if it is needed neither for the caller nor for the question.
QString frmAnalyzer::SearchBaskets(QString& query, bool buildOnly) {
    const AnalyzerCriteria c = Criteria();
    QString summary;
    if (buildOnly || AskToConfirm()) {
        QStringList lines = {
            Tr("You have selected the following criteria for the search") + QStringLiteral(": "), QString(),
            Tr("Time Span") + QStringLiteral(": ") + DateAndTimeText(c.from) + QStringLiteral(" > ") +
                DateAndTimeText(c.to),
            Tr("Selected Codes") + QStringLiteral(": ") + CheckedTexts(lstCode).join(QStringLiteral(", ")),
            Tr("Operators") + QStringLiteral(": ") + c.operators.join(QStringLiteral(", "))};
        const QStringList alarms = CheckedTexts(lstAlarms);
        // Adds a heading and then one line for each checked alarm type.
        if (!alarms.isEmpty()) lines << Tr("Alarms") + ':' << alarms;
        // The tooltips serve as wording here, so a change to them also changes this summary.
        if (c.remarkOnly) lines << chkRemark->toolTip();
        if (!c.barcode.isEmpty()) lines << Tr("Search in Barcode") + QStringLiteral(" = ") + c.barcode;
        lines << cboMax->toolTip() + QStringLiteral(" = ") + cboMax->currentText();
        summary = lines.join(kCrLf);
    }
    if (AskToConfirm()) {
        const QString caption = mnuConfirm->text();
        const QString text = summary + kCrLf + kCrLf + '(' + Tr("Uncheck") + QStringLiteral(" '") + caption +
                             QStringLiteral("' ") + ' ' + Tr("to avoid this message") + ')';
        // Cancelling returns before the query is built or run, so the list and the former result
        // stay as they were.
        if (MsgBox(text, MsgButtons::OKCancel, MsgIcon::Information, caption) == MsgResult::Cancel)
            return summary;
    }
    Database* db = gBasketsDatabase();
    BoundQuery bound;
    // The built query runs with its values bound; query only receives the written-out text, for
    // keeping and showing. SQL passed in by the caller has no bound values.
    if (query.isEmpty()) {
        bound = BuildAnalyzerQuery(c);
        if (db) query = RenderQuery(*db, bound);
    } else {
        bound.sql = query;
    }
    if (buildOnly || !db) return summary;
    // The result is read into a local first: if the query fails, result_ and the list still belong
    // together from the search before.
    AnalyzerResult result;
    try {
        result = RunAnalyzerQuery(*db, bound, maxResultRows);
    } catch (const DatabaseError& e) {
        MsgBox(QString::fromStdString(e.what()), MsgButtons::OK, MsgIcon::Exclamation,
               Tr("Could not open recordset"));
        return summary;
    }
    // From here on the old rows' indexes no longer fit, so the list is cleared straight after.
    // whereText_ is kept as the title of the alarms window.
    result_ = std::move(result);
    whereText_ = SearchWhereText(c);
    lstBox->clear();
    // Finding nothing is reported only to users who confirm their criteria; with automatic
    // searches a message at every change would be in the way.
    if (result_.Count() == 0) {
        if (AskToConfirm())
            MsgBox(Tr("No baskets found"), MsgButtons::OK, MsgIcon::Information, windowTitle());
        lstBox->setToolTip(QString());
        return summary;
    }
    lastQuery_ = query;
    // The listing applies the criteria once more to the rows read, so it can hold fewer rows than
    // the result.
    const AnalyzerListing listing = ListAnalyzerRows(result_, c);
    for (const AnalyzerRow& r : listing.rows) {
        auto* item = new QTreeWidgetItem(lstBox);
        item->setText(rcN, r.number);
        item->setIcon(rcN, SymbolIcon(r.icon));
        item->setText(rcCode, QString::number(r.code));
        item->setTextAlignment(rcCode, Qt::AlignRight);
        item->setText(rcEntered, r.entered);
        item->setText(rcExited, r.exited);
        item->setText(rcTime, r.timeInLine);
        item->setText(rcBarcode, r.barcode);
        item->setText(rcDescription, r.description);
        item->setText(rcOperator, r.operatorName);
        item->setText(rcBarCodes, r.barCodes);
        item->setText(rcDifference, r.difference);
        item->setText(rcSimFactor, r.simFactor);
        // The row's index in result_, which need not be its place in the list. Visits and
        // descriptions are looked up through it, also after sorting.
        item->setData(0, Qt::UserRole, r.resultRow);
    }
    // At most one message appears. Reaching the chosen number of baskets goes before the reading
    // limit, and the plain count is shown only when criteria are confirmed.
    if (listing.stopped) {
        MsgBox(Tr("The listing was stopped at Basket number") + ' ' + cboMax->currentText(), MsgButtons::OK,
               MsgIcon::Information);
    } else if (result_.truncated) {
        MsgBox(Tr("The query found more rows than are read.") + kCrLf + Tr("Listed are the first") + ' ' +
                   QString::number(listing.rows.size()) + ' ' + Tr("of more."),
               MsgButtons::OK, MsgIcon::Information, windowTitle());
    } else if (AskToConfirm()) {
        MsgBox(QString::number(listing.rows.size()) + ' ' + Tr("baskets were listed"), MsgButtons::OK,
               MsgIcon::Information, windowTitle());
    }
    FitColumns(lstBox, true);
    lstBox->setToolTip(lstBox->topLevelItemCount() > 0
                           ? Tr("Right-click for popup menu") + QStringLiteral(" - ") +
                                 Tr("Double-click to open Visits details.")
                           : QString());
    return summary;
}

QString frmAnalyzer::ListCaption() const {
    return windowTitle();
}

// Does nothing until VisitDetails() has made the visits window. The title is put together from the
// result row, not from the list's texts; a basket without an entry time gets none in it.
void frmAnalyzer::LoadVisits(QTreeWidgetItem* item) {
    if (!item || !visits_) return;
    const int row = item->data(0, Qt::UserRole).toInt();
    const QVariant entered = result_.Value(row, QStringLiteral("Entered"));
    const QString title =
        Tr("Basket") + ' ' +
        QString::number(BasketNumberOfName(result_.Value(row, QStringLiteral("Baskets.Name")).toString())) +
        QStringLiteral(", ") + Tr("Code") + QStringLiteral(" = ") +
        result_.Value(row, QStringLiteral("Code")).toString() + QStringLiteral(", ") + Tr("Entered") + ' ' +
        (entered.isNull() ? QString() : DateAndTimeText(entered.toDouble()));
    // A counter that converts to 0 makes LoadValues() show its message and leave the visits empty.
    visits_->LoadValues(result_.Value(row, QStringLiteral("Baskets.Counter")).toLongLong(), title);
}

void frmAnalyzer::VisitDetails() {
    QTreeWidgetItem* item = lstBox->currentItem();
    // Without a current row the first one is taken, so the command works straight after a search.
    if (!item && lstBox->topLevelItemCount() > 0) item = lstBox->topLevelItem(0);
    if (!item || result_.Count() == 0) return;
    // Made at first use and then kept, so that later clicks in the list can refill it.
    if (!visits_) visits_ = new frmVisits(this);
    LoadVisits(item);
    visits_->show();
}

void frmAnalyzer::EditDescription() {
    QTreeWidgetItem* item = lstBox->currentItem();
    Database* db = gBasketsDatabase();
    if (!item || !db) return;
    const int row = item->data(0, Qt::UserRole).toInt();
    const QString old = result_.Value(row, QStringLiteral("Baskets.Description")).toString();
    // The qualified name calls the free function with the editor window; a plain EditDescription()
    // would mean this method.
    const std::optional<QString> edited =
        orbel::EditDescription(this, Tr("Description for") + ' ' + Tr("Basket"), old);
    // No value means the editor was cancelled, and an unchanged text needs no question.
    if (!edited || *edited == old) return;
    if (MsgBox(Tr("Do you want to save the modified description?"), MsgButtons::YesNo) != MsgResult::Yes)
        return;
    try {
        // The values are bound, so quotes in the description need no escaping.
        db->Exec(QStringLiteral("UPDATE Baskets SET Description = ? WHERE Counter = ?"),
                 {*edited, result_.Value(row, QStringLiteral("Baskets.Counter"))});
        // The result in memory is changed too, otherwise the next edit would start from the old
        // text. The index is negative if the query delivered no such column, as a hand-written one
        // may not.
        const int field = result_.FieldIndex(QStringLiteral("Baskets.Description"));
        if (field >= 0) result_.rows[std::size_t(row)][field] = *edited;
    } catch (const DatabaseError& e) {
        MsgBox(QString::fromStdString(e.what()), MsgButtons::OK, MsgIcon::Exclamation);
    }
    item->setText(rcDescription, *edited);
}

// Shows the alarms for the whole result and not just for the current row. The collection is handed
// over before LoadAlarms() lists it, and the window is made once and used again.
void frmAnalyzer::ShowAlarms() {
    if (!alarmsWindow_) alarmsWindow_ = new frmBasketAlarms(this);
    alarmsWindow_->setProperty("tag", QStringLiteral("Basket Alarms"));
    alarmsWindow_->SetCollection(GetBasketAlarms(gBasketsDatabase(), result_), whereText_);
    alarmsWindow_->show();
    alarmsWindow_->LoadAlarms();
}

// Works from the differences as the list shows them, so it covers the listed baskets only. No
// message appears when no text comes back.
void frmAnalyzer::Productivity() {
    QStringList differences;
    for (int i = 0; i < lstBox->topLevelItemCount(); ++i)
        differences << lstBox->topLevelItem(i)->text(rcDifference);
    if (std::optional<QString> text = ProductivityText(differences))
        MsgBox(*text, MsgButtons::OK, MsgIcon::Information, Tr("Productivity"));
}

void frmAnalyzer::SaveAs() {
    if (lstBox->topLevelItemCount() > 0 && frmReport::ExportTabDelimited())
        frmReport::ExportTabDelimited()(*lstBox, *this);
}

// Lets the user edit a query, saves the edited text as a new file and runs it on request. An empty
// path starts without a text; otherwise the file's text is offered together with the summary of
// the current criteria.
void frmAnalyzer::EditSavedSQL(const QString& path) {
    QString title = Tr("Edit SQL");
    QString summary;
    QString query;
    if (!path.isEmpty()) {
        title += ' ' + path;
        query = ReadTextFile(path);
        // SearchBaskets() can write to its argument, so it gets a copy and query keeps the text of
        // the file.
        QString copy = query;
        summary = SearchBaskets(copy, true);
    }
    const std::optional<QString> edited =
        orbel::EditDescription(this, title, SavedQueryEditorText(summary, query));
    if (!edited) return;
    // The file's own text is what runs if the user empties the editor or loses the marker line; a
    // new query has nothing to fall back on and ends there.
    QString run = query;
    if (!edited->isEmpty()) {
        // The editor holds the summary as well as the query, so only what follows the marker is
        // taken; no value means that the marker is gone.
        const std::optional<QString> typed = QueryAfterMarker(*edited);
        if (typed) {
            QString message = *typed;
            if (!typed->isEmpty()) {
                // Every query the user confirms is kept under the next free name.
                const QString folder = SavedQueryFolder();
                QDir().mkpath(folder);
                const QString saved = NextSavedQueryPath(folder);
                // A query that cannot be written can still be run: the message then merely lacks
                // the name of the file.
                try {
                    WriteTextFile(saved, *typed);
                    message += kCrLf + kCrLf + Tr("Your SQL has been saved as") + ' ' + kCrLf + saved;
                } catch (const OrbelError&) {
                }
                ListSavedSQLs();
            }
            // Asked after saving, so a No still leaves the query in its file and in the menu.
            if (MsgBox(message + kCrLf + kCrLf + Tr("Run SQL now?"), MsgButtons::YesNo, MsgIcon::None,
                       title) != MsgResult::Yes)
                return;
            run = *typed;
        } else {
            MsgBox(Tr("Leave the line 'SQL:' intact to identify the start of your SQL"), MsgButtons::OK,
                   MsgIcon::Information, title);
            if (path.isEmpty()) return;
        }
    } else if (path.isEmpty()) {
        return;
    }
    // The reminder stops once the count has reached 3.
    if (noticeCount_ < 3) {
        MsgBox(Tr("The interface inputs are not updated with your SQL"), MsgButtons::OK, MsgIcon::Information,
               title);
        ++noticeCount_;
    }
    // An empty text must not go on: SearchBaskets() would take it as the order to build a query
    // from the criteria.
    if (run.trimmed().isEmpty()) return;
    SearchBaskets(run, false);
}

void frmAnalyzer::ListSavedSQLs() {
    // actions() returns a list of its own, so entries can be removed from the menu during the
    // loop.
    for (QAction* a : mnuSQLs->actions())
        if (a != mnuNoSQLs) {
            mnuSQLs->removeAction(a);
            // Deleted later and not at once, because this can run from the handler of the very
            // entry being removed, through OpenSavedSQL().
            a->deleteLater();
        }
    // Visible unless files turn up below, so a missing folder also shows it.
    mnuNoSQLs->setVisible(true);
    const QString folder = SavedQueryFolder();
    if (!QFileInfo(folder).isDir()) return;
    const QStringList files = SavedQueryFiles(folder);
    for (const QString& name : files)
        mnuSQLs->addAction(name, this, [this, name] { OpenSavedSQL(name); });
    // Comes up from 26 files on, whenever the menu is rebuilt, until the user answers No and the
    // stored "0" ends it.
    if (files.size() > 25 &&
        GetSetting(kOptions, QStringLiteral("RemindSQLLater"), QStringLiteral("1")) != "0") {
        const QString text = Tr("Maybe you can clean up some SQLs?") + kCrLf + Tr("Remind later?") + kCrLf +
                             Tr("Click 'Yes' to remind again, 'No' to skip reminder.");
        if (MsgBox(text, MsgButtons::YesNo, MsgIcon::None, Tr("Open SQL")) == MsgResult::No)
            SaveSetting(kOptions, QStringLiteral("RemindSQLLater"), QStringLiteral("0"));
    }
    mnuNoSQLs->setVisible(files.isEmpty());
}

void frmAnalyzer::OpenSavedSQL(const QString& fileName) {
    const QString path = QDir(SavedQueryFolder()).filePath(fileName);
    // The file may have gone since the menu was built; the menu is then simply built again.
    if (!FileExists(path)) {
        ListSavedSQLs();
        return;
    }
    // Stopped here because an empty text would later count as no query at all.
    if (ReadTextFile(path).isEmpty()) {
        MsgFileEmpty(path, Tr("Open SQL"));
        return;
    }
    EditSavedSQL(path);
}

// Gets the keys that the focused widget leaves unhandled. Enter searches from the side panel
// without the button, and here too the question about the criteria comes first if it is switched
// on.
void frmAnalyzer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("Baskets Analyzer.htm"));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Search();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmAnalyzer::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this, objectName());
    // Saves place and width under the same keys that the constructor reads.
    for (int c = 0; c < ResultKeys().size(); ++c) {
        SaveSetting(QStringLiteral("Baskets Analyzer"), ResultKeys().at(c),
                    QString::number(lstBox->header()->visualIndex(c)));
        SaveSetting(QStringLiteral("Baskets Analyzer widths"), ResultKeys().at(c),
                    QString::number(lstBox->columnWidth(c)));
    }
    // Closed explicitly so that its own closeEvent saves its columns; being destroyed along with
    // its parent would not send one.
    if (visits_) visits_->close();
    if (alarmsWindow_) {
        // Empties the alarms window before it is closed, which also frees the alarm objects it
        // owns.
        alarmsWindow_->SetCollection({}, QString());
        alarmsWindow_->close();
    }
    QMainWindow::closeEvent(event);
}

} // namespace orbel
