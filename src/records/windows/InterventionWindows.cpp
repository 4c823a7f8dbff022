/*
 * Two windows work on interventions: a dialog that fills in and saves one clsIntervention, and an
 * analyzer that searches the recorded ones. The dialog writes each entry into the shared object as
 * it is made, so OK only has to settle a typed comment and call Save. SetObject must come first,
 * because entries are dropped while no object is held. The analyzer turns its dates and ticked
 * lists into criteria, passes them with a limit to SearchInterventions and lists the entries it
 * gets back. In both windows a flag keeps values set by code from being handled as the user's.
 */
#include "records/windows/InterventionWindows.h"

#include "model/objects/BasketsDatabase.h"
#include "platform/Database.h"
#include "platform/OleDate.h"
#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "platform/SettingsStore.h"
#include "records/windows/AlarmWindows.h"
#include "shell/HelpService.h"
#include "shell/NameTables.h"
#include "shell/ShellGlobals.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

// --- the dialog ------------------------------------------------------------------------------

frmIntervention::frmIntervention(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmIntervention"));
    // The dialog deletes itself on closing, so it has to be created with new, and a caller must
    // not use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    lblTime = new QLabel(this);
    dtpWhen = new QDateTimeEdit(this);
    dtpWhen->setDisplayFormat(QStringLiteral("yyyy MMM dd HH:mm"));
    // This start value is only displayed. The intervention's When changes once an edit in this box
    // is finished and TimePicked accepts it.
    dtpWhen->setDateTime(CurrentDateTime());
    lblType = new QLabel(this);
    cboType = new QComboBox(this);
    lblComment = new QLabel(this);
    txtComment = new QPlainTextEdit(this);
    cmdOK = new QPushButton(this);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{lblTime, dtpWhen, lblType, cboType, lblComment})
        layout->addWidget(w);
    layout->addWidget(txtComment, 1);
    auto* last = new QHBoxLayout;
    last->addStretch(3);
    last->addWidget(cmdOK, 1);
    layout->addLayout(last);
    // Integer division makes this 400 by 266 pixels.
    setMinimumSize(6000 / 15, 4000 / 15);
    SetLabels();
    RestoreFormPosition(this);
    connect(cboType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_) ChooseType(index);
    });
    // Comment follows the box at each change, while commentTyped_ remembers that CommentLeft has
    // still to run on the new text.
    connect(txtComment, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_ || !intervention_) return;
        intervention_->Comment = txtComment->toPlainText();
        commentTyped_ = true;
    });
    // QPlainTextEdit has no signal for losing the focus, so eventFilter watches for it.
    txtComment->installEventFilter(this);
    connect(dtpWhen, &QDateTimeEdit::editingFinished, this, [this] { TimePicked(dtpWhen->dateTime()); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Ok(); });
}

void frmIntervention::SetLabels() {
    // The '&' makes the first letter of the translated text the Alt shortcut. A label passes the
    // focus to its buddy, so with the text "Comment" Alt+C leads to txtComment.
    lblTime->setText('&' + Translate(QStringLiteral("Date and Time for Intervention")));
    lblType->setText('&' + Translate(QStringLiteral("Intervention Type")));
    lblComment->setText('&' + Translate(QStringLiteral("Comment")));
    cmdOK->setText('&' + Translate(QStringLiteral("OK")));
    lblTime->setBuddy(dtpWhen);
    lblType->setBuddy(cboType);
    lblComment->setBuddy(txtComment);
}

// Shares ownership of the intervention and loads it into the widgets. Filling the combo box and
// the comment box emits their change signals, so filling_ is held meanwhile; otherwise the object
// would be written to and the comment marked as typed. The first type is then chosen by one
// explicit call. A null pointer leaves the widgets as they were.
void frmIntervention::SetObject(std::shared_ptr<clsIntervention> intervention) {
    intervention_ = std::move(intervention);
    if (!intervention_) return;
    filling_ = true;
    cboType->clear();
    cboType->addItems(InterventionTypeEntries());
    cboType->setCurrentIndex(0);
    txtComment->setPlainText(intervention_->Comment);
    filling_ = false;
    ChooseType(0);
    setWindowTitle(Translate(QStringLiteral("Intervention on")) + QStringLiteral(" '") +
                   intervention_->ObjectName() + '\'');
}

void frmIntervention::ChooseType(int index) {
    // The index is -1 when the combo box has no current entry, for example just after it was
    // cleared.
    if (!intervention_ || index < 0) return;
    // The type number is read from the first two characters of the entry: "12 ..." gives 12, and
    // "5 ..." gives 5 because toInt ignores the space. Entries must therefore begin with their
    // number, in at most two digits.
    intervention_->ChooseType(cboType->itemText(index).left(2).toInt());
}

// Hands the text to the intervention, lets it do its own processing and shows whatever Comment
// holds afterwards. The write back is done under filling_, or textChanged would mark the comment
// as typed again.
void frmIntervention::CommentLeft() {
    if (!intervention_) return;
    intervention_->Comment = txtComment->toPlainText();
    intervention_->CommentLeft();
    commentTyped_ = false;
    filling_ = true;
    txtComment->setPlainText(intervention_->Comment);
    filling_ = false;
}

// Accepts a time up to and including the present minute's clock time. A later one is refused with
// a message, and the box returns to the When that the intervention still has.
void frmIntervention::TimePicked(const QDateTime& when) {
    if (!intervention_) return;
    if (when > CurrentDateTime()) {
        MsgBox(Translate(QStringLiteral("Future events not allowed!")), MsgButtons::OK, MsgIcon::Exclamation,
               Translate(QStringLiteral("Intervention Date and Time")));
        dtpWhen->setDateTime(intervention_->When);
        return;
    }
    intervention_->When = when;
}

// If the focus has already left the comment box, commentTyped_ is false and the comment is not
// processed a second time. Without an intervention nothing is saved, but the dialog still closes
// as accepted.
void frmIntervention::Ok() {
    if (intervention_) {
        // OK takes the focus from the comment box: the comment is left as by any other move.
        if (commentTyped_) CommentLeft();
        intervention_->Save();
    }
    accept();
}

// OK and Escape both end here, so the position is kept whichever way the dialog is left. It is
// saved before the base class hides the window.
void frmIntervention::done(int result) {
    SaveFormPosition(this);
    QDialog::done(result);
}

// Only listens: the result of the base class is returned, so the box still gets its focus event.
// Focus is also lost when another window becomes active, so CommentLeft can run several times for
// one comment.
bool frmIntervention::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtComment && event->type() == QEvent::FocusOut) CommentLeft();
    return QDialog::eventFilter(watched, event);
}

void frmIntervention::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(QStringLiteral("Interventions.htm"));
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- the analyzer ----------------------------------------------------------------------------

namespace {

// The setting is kept per operator: with gOperator "OP1" the key is "OP1-Confirm Criteria". It is
// built at each call and so follows the current value of gOperator.
QString ConfirmKey() {
    return gOperator + QStringLiteral("-Confirm Criteria");
}

void TickAll(QTreeWidget* list, bool ticked) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

// Returns the texts of column 0, which are type numbers in lstTypes and operator names in
// lstOperators. Criteria relies on that column order.
QStringList Ticked(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->checkState(0) == Qt::Checked) out << list->topLevelItem(i)->text(0);
    return out;
}

} // namespace

frmInterventions::frmInterventions(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmInterventions"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::Window);
    setProperty("tag", QStringLiteral("Interventions Analyzer"));
    resize(900, 520);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    setCentralWidget(splitter);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    // Both boxes start from one reading of the clock, so the first span is exactly one day and
    // ends at the present.
    const QDateTime now = CurrentDateTime();
    dtpFrom = new QDateTimeEdit(now.addDays(-1), left);
    dtpTo = new QDateTimeEdit(now, left);
    for (QDateTimeEdit* d : {dtpFrom, dtpTo}) {
        d->setDisplayFormat(QStringLiteral("yyyy MMM dd HH:mm:ss"));
        leftLayout->addWidget(new QLabel(Translate(d == dtpFrom ? QStringLiteral("From Date and Hour")
                                                                : QStringLiteral("To Date and Hour")),
                                         left));
        leftLayout->addWidget(d);
    }
    lstTypes = new QTreeWidget(left);
    lstTypes->setHeaderLabels({Translate(QStringLiteral("Types")), Translate(QStringLiteral("Description"))});
    lstOperators = new QTreeWidget(left);
    lstOperators->setHeaderLabels({Translate(QStringLiteral("Operators"))});
    for (QTreeWidget* l : {lstTypes, lstOperators}) {
        l->setRootIsDecorated(false);
        leftLayout->addWidget(l, 1);
    }
    lblLimit = new QLabel(Translate(QStringLiteral("Limit")), left);
    cboLimit = new QComboBox(left);
    for (int n : {10, 20, 50, 100, 200, 500, 1000, 2000, 5000})
        cboLimit->addItem(QString::number(n));
    // The box is not editable, so this selects an existing entry; 500 has to stay among the
    // numbers above.
    cboLimit->setCurrentText(QStringLiteral("500"));
    chkConfirm = new QCheckBox(Translate(QStringLiteral("Ask to Confirm Search Criteria")), left);
    // The fallback of -1 counts as on, so the question is asked until the operator switches it
    // off. The toggled signal is connected further down, so setting the box here does not write
    // the setting back.
    chkConfirm->setChecked(GetSettingNumber(QStringLiteral("Options"), ConfirmKey(), -1) != 0);
    leftLayout->addWidget(lblLimit);
    leftLayout->addWidget(cboLimit);
    leftLayout->addWidget(chkConfirm);
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    lstBox = new QTreeWidget(right);
    lstBox->setRootIsDecorated(false);
    QStringList columns;
    for (const char* c : {"N", "Operator", "Type", "Object", "Registered", "Name", "Comment"})
        columns << Translate(QString::fromLatin1(c));
    lstBox->setHeaderLabels(columns);
    cmdSearch = new QPushButton(Translate(QStringLiteral("Search")), right);
    rightLayout->addWidget(lstBox, 1);
    rightLayout->addWidget(cmdSearch, 0, Qt::AlignHCenter);
    // The left side's share in percent; the right side gets the rest of 100. The splitter treats
    // the two numbers as proportions and scales them to its real width.
    const int share = static_cast<int>(
        GetSettingNumber(QStringLiteral("Options"), QStringLiteral("Connect Divisor H"), 50));
    splitter->setSizes({share, 100 - share});
    connect(splitter, &QSplitter::splitterMoved, this, [splitter] {
        const QList<int> sizes = splitter->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // Widths of 300 and 600 are stored as 100 * 300 / 900 = 33. The test avoids a division by
        // zero while both sides have no width.
        if (total > 0)
            SaveSettingNumber(QStringLiteral("Options"), QStringLiteral("Connect Divisor H"),
                              100 * sizes.value(0) / total);
    });

    // The lists: operators of all rows (the logged-in one bold), every named type; all ticked.
    for (const QString& name : InterventionOperators()) {
        auto* item = new QTreeWidgetItem(lstOperators, {name});
        item->setCheckState(0, Qt::Checked);
        if (name == gOperator) {
            QFont f = item->font(0);
            f.setBold(true);
            item->setFont(0, f);
        }
    }
    for (int i = 0; i < gInterventionTypeNames.size(); ++i) {
        // Unnamed types are left out, but the others keep their index as number: with names only
        // at 0 and 2 the rows read "0" and "2". Criteria turns that text back into the type.
        if (gInterventionTypeNames.at(i).isEmpty()) continue;
        auto* item =
            new QTreeWidgetItem(lstTypes, {QString::number(i), Translate(gInterventionTypeNames.at(i))});
        item->setIcon(0, SymbolIcon(QStringLiteral("Tool")));
        item->setCheckState(0, Qt::Checked);
    }

    QMenu* file = menuBar()->addMenu(Translate(QStringLiteral("File")));
    QAction* save = file->addAction(Translate(QStringLiteral("Save As")));
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    QAction* search = file->addAction(Translate(QStringLiteral("Search")));
    search->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    QAction* clearTypes = file->addAction(Translate(QStringLiteral("Clear Selected Types")));
    clearTypes->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    QAction* clearOperators = file->addAction(Translate(QStringLiteral("Clear Selected Operators")));
    clearOperators->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QAction* font = file->addAction(Translate(QStringLiteral("Font")));
    font->setShortcut(QKeySequence(QStringLiteral("Ctrl+F")));
    QAction* exit = file->addAction(Translate(QStringLiteral("Exit")));
    AddCaptureMenu(this);
    connect(save, &QAction::triggered, this, [this] {
        if (lstBox->topLevelItemCount() > 0) ExportTabDelimited(*lstBox, *this);
    });
    connect(search, &QAction::triggered, this, [this] { Search(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { Search(); });
    connect(clearTypes, &QAction::triggered, this, [this] { TickAll(lstTypes, false); });
    connect(clearOperators, &QAction::triggered, this, [this] { TickAll(lstOperators, false); });
    connect(lstTypes->header(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c == 0) TickAll(lstTypes, false);
    });
    connect(lstOperators->header(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c == 0) TickAll(lstOperators, false);
    });
    connect(font, &QAction::triggered, this, [this] {
        // When no font comes back, the two side lists keep the one they have.
        if (std::optional<QFont> f = ChooseFormFont(lstBox)) {
            lstTypes->setFont(*f);
            lstOperators->setFont(*f);
        }
    });
    connect(exit, &QAction::triggered, this, [this] { close(); });
    connect(chkConfirm, &QCheckBox::toggled, this,
            [](bool on) { SaveSettingNumber(QStringLiteral("Options"), ConfirmKey(), on ? -1 : 0); });
    connect(lstBox->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { SortListViewByColumn(lstBox, c); });
    // Shows the comment that Search stored with column 0 of the row, titled with the Registered
    // and Type cells.
    connect(lstBox, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) {
        MsgBox(item->data(0, Qt::UserRole).toString(), MsgButtons::OK, MsgIcon::None,
               item->text(4) + ' ' + item->text(2));
    });
    connect(dtpFrom, &QDateTimeEdit::dateTimeChanged, this, [this] { DateChanged(dtpFrom); });
    connect(dtpTo, &QDateTimeEdit::dateTimeChanged, this, [this] { DateChanged(dtpTo); });
    RestoreFormPosition(this);
    // Without a database the path in the title is simply empty.
    const Database* db = gBasketsDatabase();
    setWindowTitle(Translate(QStringLiteral("Interventions Analyzer")) + ' ' + (db ? db->Path() : QString()) +
                   QStringLiteral(" - ") + kAppTitle);
}

// Corrects the box that was just changed and leaves the other alone. Setting a date emits
// dateTimeChanged again at once, so adjusting_ stops the handler from entering itself.
void frmInterventions::DateChanged(QDateTimeEdit* changed) {
    if (adjusting_) return;
    adjusting_ = true;
    const QDateTime now = CurrentDateTime();
    if (changed->dateTime() > now) {
        MsgBox(Translate(QStringLiteral("Future dates are not allowed")), MsgButtons::OK,
               MsgIcon::Exclamation);
        changed->setDateTime(now);
    }
    // Runs after the limit to the present, so it compares the corrected value. With To at 10:00, a
    // From moved to 12:00 is set back to 10:00; a To moved before From is likewise set to From.
    if (dtpTo->dateTime() < dtpFrom->dateTime()) {
        MsgBox(Translate(QStringLiteral("Date To cannot be less than Date From")), MsgButtons::OK,
               MsgIcon::Exclamation);
        changed->setDateTime(changed == dtpTo ? dtpFrom->dateTime() : dtpTo->dateTime());
    }
    adjusting_ = false;
}

int frmInterventions::Limit() const {
    return cboLimit->currentText().toInt();
}

// Reads the widgets as they stand, so Search must tick its empty lists before it calls this.
InterventionCriteria frmInterventions::Criteria() const {
    InterventionCriteria c;
    c.from = ToOleDate(dtpFrom->dateTime());
    c.to = ToOleDate(dtpTo->dateTime());
    for (const QString& t : Ticked(lstTypes))
        c.types << t.toInt();
    c.operators = Ticked(lstOperators);
    return c;
}

// Settles the selection, asks for confirmation if wanted, then searches and lists. Cancel at any
// question returns before the list is cleared, so the earlier result stays visible; ticks already
// set by an answered question stay too.
void frmInterventions::Search() {
    const QString caption = Translate(QStringLiteral("Interventions Analyzer"));
    if (Ticked(lstTypes).isEmpty()) {
        if (MsgBox(Translate(QStringLiteral("No Intervention types selected!")) + QStringLiteral("\r\n") +
                       Translate(QStringLiteral("All types will be selected")),
                   MsgButtons::OKCancel) == MsgResult::Cancel)
            return;
        TickAll(lstTypes, true);
    }
    // With no operator rows there is nothing that could be ticked, so this must come before the
    // offer to select all operators.
    if (lstOperators->topLevelItemCount() == 0) {
        MsgBox(Translate(QStringLiteral("No interventions found")), MsgButtons::OK, MsgIcon::Information,
               caption);
        return;
    }
    if (Ticked(lstOperators).isEmpty()) {
        if (MsgBox(Translate(QStringLiteral("No Operators selected!")) + QStringLiteral("\r\n") +
                       Translate(QStringLiteral("All Operators will be selected")),
                   MsgButtons::OKCancel) == MsgResult::Cancel)
            return;
        TickAll(lstOperators, true);
    }
    const InterventionCriteria criteria = Criteria();
    if (chkConfirm->isChecked()) {
        QStringList types;
        for (int t : criteria.types)
            types << QString::number(t);
        const QString summary =
            Translate(QStringLiteral("You have selected the following criteria for the search")) +
            QStringLiteral(": \r\n\r\n") + lblLimit->text() + QStringLiteral(" = ") +
            QString::number(Limit()) + QStringLiteral("\r\n") + Translate(QStringLiteral("Time Span")) +
            QStringLiteral(": ") + dtpFrom->text() + QStringLiteral(" > ") + dtpTo->text() +
            QStringLiteral("\r\n") + Translate(QStringLiteral("Selected Types")) + QStringLiteral(": ") +
            types.join(QStringLiteral(", ")) + QStringLiteral("\r\n") +
            Translate(QStringLiteral("Operators")) + QStringLiteral(": ") +
            criteria.operators.join(QStringLiteral(", "));
        if (MsgBox(summary, MsgButtons::OKCancel, MsgIcon::None, Translate(QStringLiteral("Search"))) ==
            MsgResult::Cancel)
            return;
    }
    const InterventionSearchResult result = SearchInterventions(criteria, Limit());
    // Cleared before the outcome is examined, so after an error or an empty result no rows of an
    // earlier search remain under the new criteria.
    lstBox->clear();
    if (result.error) {
        MsgBox(*result.error, MsgButtons::OK, MsgIcon::Exclamation,
               Translate(QStringLiteral("Could not open recordset")));
        return;
    }
    if (result.matched == 0) {
        MsgBox(Translate(QStringLiteral("No interventions found")), MsgButtons::OK, MsgIcon::Information,
               caption);
        return;
    }
    for (const InterventionEntry& e : result.entries) {
        // The list given to the constructor takes the row in and owns it. The comment is kept as
        // item data because the double click reads it from there.
        auto* item = new QTreeWidgetItem(lstBox, e.cells);
        item->setData(0, Qt::UserRole, e.comment);
        item->setData(1, Qt::UserRole, e.tag);
    }
    // A stopped search gives two messages in turn, first the limit and then the count. The count
    // is taken from the rows in the list, not from result.matched.
    if (result.stopped)
        MsgBox(Translate(QStringLiteral("The listing was stopped at Basket number")) + ' ' +
                   QString::number(Limit()),
               MsgButtons::OK, MsgIcon::Information, caption);
    MsgBox(QString::number(lstBox->topLevelItemCount()) + ' ' +
               Translate(QStringLiteral("interventions were listed")),
           MsgButtons::OK, MsgIcon::Information, caption);
}

// The Exit entry, Escape and Enter all call close and so pass through here, where the position is
// saved.
void frmInterventions::closeEvent(QCloseEvent* event) {
    SaveFormPosition(this);
    QMainWindow::closeEvent(event);
}

// Enter closes the window and does not start a search. Only keys that the focused widget leaves
// unhandled arrive here.
void frmInterventions::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

} // namespace orbel
