/*
 * Builds the dialogs for logging in, editing the operators, listing the sessions and changing the
 * supervisor password. The login dialog is filled from a request and gives back an answer made of
 * four public fields, which its buttons or a scripted prompter set. The operators dialog reads its
 * names again from the master database's table after a change, and the password dialog redraws its
 * list from a logic object whose items match the rows by index. These three list dialogs restore
 * their place in the constructor and save it in done(), which QDialog reaches from accept, from
 * reject and from the window's close button.
 */
#include "records/windows/RecordsWindows.h"

#include "platform/Database.h"
#include "platform/Prompter.h"
#include "records/MasterDatabase.h"
#include "records/Sessions.h"
#include "shell/Folders.h"
#include "shell/RecentFiles.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/HelpService.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/TranslateForm.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

// --- login ---------------------------------------------------------------------------------

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setModal(true);
    lblUser = new QLabel(this);
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    lblBox = new QLabel(this);
    txtBox = new QLineEdit(this);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    txtBox->setEchoMode(QLineEdit::Password);
    cmdOK = new QPushButton(this);
    // Enter in either field presses this button.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdChange = new QPushButton(this);
    auto* form = new QFormLayout;
    form->addRow(lblUser, txtUser);
    form->addRow(lblBox, txtBox);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdChange);
    buttons->addStretch();
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // The window is held at the size its layout asks for, so it shrinks when Show() hides
    // cmdChange and grows with longer translated labels.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A new name is a new login: the password typed for the old one goes.
    connect(txtUser, &QLineEdit::textEdited, txtBox, &QLineEdit::clear);
    // The typed texts reach the public fields here and nowhere earlier. Canceled starts as true,
    // so closing the window in another way counts as a cancel without further code.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        UserName = txtUser->text();
        Password = txtBox->text();
        Canceled = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Asking for a password change ends the dialog through reject(), so the answer has both
    // canceled and change set: a caller has to look at change before it treats the answer as a
    // plain cancel. The typed password is not handed over on this path.
    connect(cmdChange, &QPushButton::clicked, this, [this] {
        Change = true;
        UserName = txtUser->text();
        reject();
    });
    SetLabels();
}

// Kept apart from the constructor because the caption depends on request_, which Show() replaces
// later; an empty caption gives the standard title.
void frmLogin::SetLabels() {
    setWindowTitle(request_.caption.isEmpty() ? Translate(QStringLiteral("Login to Orbel Logger"))
                                              : request_.caption);
    lblBox->setText(Translate(QStringLiteral("Password")));
    lblUser->setText(Translate(QStringLiteral("Operator Name")));
    cmdCancel->setText(Translate(QStringLiteral("Cancel")));
    cmdOK->setText(Translate(QStringLiteral("OK")));
    cmdChange->setText(Translate(QStringLiteral("Change Password")));
}

// Loads a request into the widgets; despite the name it does not make the window visible, which is
// left to the modal call after it. request_ is stored first because SetLabels() reads its caption
// and AnswerThrough() passes it on.
void frmLogin::Show(const LoginRequest& request) {
    request_ = request;
    txtUser->setText(request.userName);
    txtUser->selectAll();
    txtUser->setEnabled(request.nameEnabled);
    lblUser->setEnabled(request.nameEnabled);
    cmdChange->setVisible(request.changeVisible);
    // Cleared explicitly: setText() on the name does not emit textEdited, so the connection that
    // empties the password stays silent here.
    txtBox->clear();
    // With a locked name the focus goes straight to the password, since a disabled field could not
    // take it.
    SetLabels();
    (request.nameEnabled ? txtUser : txtBox)->setFocus();
}

// Turns a mode and a title, together with the current operator, into a request and loads it like
// any other.
void frmLogin::SetMode(const QString& mode, const QString& title) {
    Show(LoginWindowRequest(mode, title, gOperator));
}

// Reads the stored fields and not the widgets, so text that was typed but not confirmed by a
// button does not show up here.
LoginAnswer frmLogin::Answer() const {
    LoginAnswer a;
    a.canceled = Canceled;
    a.change = Change;
    a.userName = UserName;
    a.password = Password;
    return a;
}

// The scripted way to an answer: it fills the same four fields as the buttons do and leaves the
// widgets alone, so Answer() works the same after either way.
void frmLogin::AnswerThrough(Prompter& prompter) {
    const LoginAnswer a = AskLoginThrough(prompter, request_);
    Canceled = a.canceled;
    Change = a.change;
    UserName = a.userName;
    Password = a.password;
}

// Makes a new window for each question, so Canceled, Change and the two texts start from their
// defaults and nothing is left over from an earlier login.
LoginAnswer frmLogin::Ask(const LoginRequest& request) {
    frmLogin window(QApplication::activeWindow());
    window.Show(request);
    gPrompter().ShowModal(window);
    return window.Answer();
}

// --- operators -----------------------------------------------------------------------------

frmOperators::frmOperators(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmOperators"));
    setWindowTitle(Translate(QStringLiteral("Operators")));
    lstBox = new QTreeWidget(this);
    lstBox->setHeaderLabels({Translate(QStringLiteral("Operator"))});
    lstBox->setRootIsDecorated(false);
    lstBox->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* bar = new QMenuBar(this);
    QMenu* records = bar->addMenu(Translate(QStringLiteral("Records")));
    records->addAction(Translate(QStringLiteral("Add")), this, [this] { AddOperator(); });
    records->addAction(Translate(QStringLiteral("Remove")), this, [this] { RemoveOperator(); });
    records->addAction(Translate(QStringLiteral("Edit")), this, [this] { EditOperator(); });
    // The row under the pointer becomes the current one before the menu opens, because Edit and
    // Remove act on currentItem(). A click on the empty area keeps the current row as it was.
    connect(lstBox, &QTreeWidget::customContextMenuRequested, this, [this, records](const QPoint& at) {
        if (QTreeWidgetItem* item = lstBox->itemAt(at)) lstBox->setCurrentItem(item);
        records->popup(lstBox->viewport()->mapToGlobal(at));
    });
    connect(lstBox, &QTreeWidget::itemDoubleClicked, this, [this] { EditOperator(); });
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(lstBox);
    resize(320, 300);
    RestoreFormPosition(this, objectName());
    // The opened database moves into the table, which this window then owns. Without a database
    // table_ stays null, the list stays empty and the commands below do nothing.
    MasterDatabaseOpen master = OpenMasterDatabase();
    if (master.db) table_ = std::make_unique<MasterOperatorTable>(std::move(master.db));
    ListOperators();
}

frmOperators::~frmOperators() = default;

// Clears the list before the test, so a window without a table shows no names.
void frmOperators::ListOperators() {
    lstBox->clear();
    if (!table_) return;
    for (const QString& name : OperatorsEditor(*table_).Names())
        new QTreeWidgetItem(lstBox, {name});
}

void frmOperators::AddOperator() {
    if (table_ && OperatorsEditor(*table_).Add()) ListOperators();
}

// The name in column 0 is what identifies an operator to the editor. The list is read again only
// if Edit() reports a change.
void frmOperators::EditOperator() {
    QTreeWidgetItem* item = lstBox->currentItem();
    if (table_ && item && OperatorsEditor(*table_).Edit(item->text(0))) ListOperators();
}

void frmOperators::RemoveOperator() {
    QTreeWidgetItem* item = lstBox->currentItem();
    if (!table_ || !item) return;
    // Unlike Add and Edit, the result is not asked for here: the list is read again whether or not
    // the operator went.
    OperatorsEditor(*table_).Remove(item->text(0));
    ListOperators();
}

// Overridden in place of closeEvent because OK, Escape and the close button meet here; the place
// is saved under the object name that the constructor restored it with.
void frmOperators::done(int result) {
    SaveFormPosition(this, objectName());
    QDialog::done(result);
}

// --- sessions ------------------------------------------------------------------------------

frmSessions::frmSessions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSessions"));
    // The window is shown without exec() and deletes itself when closed, so it has to be made with
    // new and its pointer must not be kept.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Translate(QStringLiteral("Sessions")));
    grdSessions = new QTableWidget(this);
    grdSessions->setWordWrap(true);
    grdSessions->setShowGrid(true);
    grdSessions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(Translate(QStringLiteral("File")));
    file->addAction(Translate(QStringLiteral("Save")), this, [this] { SaveSessionsReport(windowTitle()); });
    QAction* font = bar->addAction(Translate(QStringLiteral("Font")));
    font->setObjectName(QStringLiteral("mnuFont"));
    // A cancelled font choice leaves the sizes as they are.
    connect(font, &QAction::triggered, this, [this] {
        if (ChooseFormFont(this)) FitToFont();
    });
    const CaptureActions capture = AddCaptureMenu(bar, this);
    capture.whole->setShortcut(QKeySequence(QStringLiteral("Ctrl+F9")));
    capture.capture->setShortcut(QKeySequence(Qt::Key_F9));
    QAction* help = bar->addAction(Translate(QStringLiteral("Help")));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(QStringLiteral("Basket Sequence.htm")); });
    auto* ok = new QPushButton(Translate(QStringLiteral("OK")), this);
    // FitToFont() finds the button by this name; with another name the button would silently stop
    // following the font.
    ok->setObjectName(QStringLiteral("cmdOK"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addWidget(grdSessions);
    layout->addWidget(ok, 0, Qt::AlignRight);
    resize(800, 400);
    RestoreFormPosition(this, objectName());
    // The order counts: the font is restored first, then the rows are listed, and FitToFont() last
    // measures the filled grid in the restored font.
    RestoreFormFont(this);
    ListSessions();
    FitToFont();
}

void frmSessions::FitToFont() {
    // The grid and the button take the window's font: the button twice the text's height.
    grdSessions->setFont(font());
    // A font 16 pixels high gives a button at least 32 pixels high.
    const int text = QFontMetrics(font()).height();
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("cmdOK"))) {
        ok->setFont(font());
        ok->setMinimumHeight(2 * text);
    }
    // Columns come before rows, because cell text wraps and the height of a row depends on the
    // width its columns have.
    FitColumns(grdSessions, true);
    grdSessions->resizeRowsToContents();
}

void frmSessions::ListSessions() {
    const QStringList header = SessionHeader();
    // The qualified name is needed: inside this class a plain ListSessions() would be this method
    // calling itself.
    const std::vector<SessionRow> rows = orbel::ListSessions();
    grdSessions->clear();
    // Labels are set only for columns that exist, so the column count comes before the header.
    // clear() has dropped the old labels along with the cells.
    grdSessions->setColumnCount(static_cast<int>(header.size()));
    grdSessions->setHorizontalHeaderLabels(header);
    grdSessions->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const SessionRow& row = rows[static_cast<std::size_t>(r)];
        // The cells must follow the order of SessionHeader(), and the mark below relies on the
        // closing operator being the fourth cell, index 3.
        QStringList cells = {row.operatorName, row.started, row.duration, row.operatorClosing};
        cells << row.stopped << row.mode << row.basketsEntered;
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            // A session closed by someone other than the operator who started it stands out in its
            // closing operator's cell.
            if (c == 3 && row.closedByAnother) {
                QFont font = item->font();
                font.setBold(true);
                font.setUnderline(true);
                item->setFont(font);
                item->setForeground(Qt::red);
            }
            // The grid takes ownership of the item.
            grdSessions->setItem(r, c, item);
        }
    }
    FitColumns(grdSessions, true);
    grdSessions->resizeRowsToContents();
}

void frmSessions::done(int result) {
    SaveFormPosition(this, objectName());
    QDialog::done(result);
}

// --- supervisor password -------------------------------------------------------------------

frmPassword::frmPassword(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPassword"));
    setModal(true);
    setWindowTitle(Translate(QStringLiteral("Change Supervisor Password")));
    fraPass = new QGroupBox(Translate(QStringLiteral("Password for Logger Master.qvb")), this);
    txtNew = new QLineEdit(fraPass);
    txtRepeat = new QLineEdit(fraPass);
    // Both fields share the limit of 14 characters. textChanged also fires when code clears a
    // field, so the Apply button follows in that case too.
    for (QLineEdit* e : {txtNew, txtRepeat}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(14);
        connect(e, &QLineEdit::textChanged, this, [this] { UpdateApply(); });
    }
    lblMaster = new QLabel(fraPass);
    lblMaster->setWordWrap(true);
    auto* form = new QFormLayout(fraPass);
    form->addRow(Translate(QStringLiteral("New Password")), txtNew);
    form->addRow(Translate(QStringLiteral("Repeat Password")), txtRepeat);
    form->addRow(lblMaster);
    fraFiles = new QGroupBox(this);
    lstbox = new QTreeWidget(fraFiles);
    lstbox->setRootIsDecorated(false);
    lstbox->setHeaderLabels({Translate(QStringLiteral("Database")),
                             Translate(QStringLiteral("Latest Modification")),
                             Translate(QStringLiteral("Password")), Translate(QStringLiteral("Base Name"))});
    cmdCheck = new QPushButton(Translate(QStringLiteral("Uncheck All")), fraFiles);
    cmdAddFolders =
        new QPushButton(Translate(QStringLiteral("Add folder to search for existing databases")), fraFiles);
    auto* files = new QVBoxLayout(fraFiles);
    files->addWidget(lstbox);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->addWidget(cmdCheck);
    fileButtons->addWidget(cmdAddFolders);
    files->addLayout(fileButtons);
    cmdApply = new QPushButton(Translate(QStringLiteral("Apply")), this);
    cmdClose = new QPushButton(Translate(QStringLiteral("Close")), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraPass);
    layout->addWidget(fraFiles);
    layout->addLayout(buttons);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    // The caption doubles as the state: it names what the next click does. It starts as "Uncheck
    // All", so the first click clears the checks and turns the caption into "Check All". The two
    // texts therefore need different translations.
    connect(cmdCheck, &QPushButton::clicked, this, [this] {
        const bool check = cmdCheck->text() == Translate(QStringLiteral("Check All"));
        logic.CheckAll(check);
        cmdCheck->setText(Translate(check ? QStringLiteral("Uncheck All") : QStringLiteral("Check All")));
        ShowItems();
    });
    connect(cmdAddFolders, &QPushButton::clicked, this, [this] {
        const QString file =
            ShowFileDialog(QStringLiteral("Open"), QStringLiteral("*.qvb|*.qvb"), InstallationsFolder(),
                           QString(), Translate(QStringLiteral("Select a file in the folder to be searched")),
                           nullptr, QStringLiteral("qvb"));
        // An empty name means the choice was cancelled. Otherwise the chosen file only stands for
        // its folder, which is what gets searched.
        if (file.isEmpty()) return;
        logic.AddFolderOf(file);
        ShowItems();
    });
    // Copies a clicked check mark into the logic's item with the same index. This holds as long as
    // ShowItems() makes one row per item in the same order, so the list must not be sorted.
    connect(lstbox, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        const int i = lstbox->indexOfTopLevelItem(item);
        if (i >= 0 && static_cast<std::size_t>(i) < logic.items.size())
            logic.items[static_cast<std::size_t>(i)].checked = item->checkState(0) == Qt::Checked;
    });
    connect(lstbox, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // The disabled Apply button also blocks this shortcut, so a single file gets a password
        // only when the two fields have passed CanApply().
        if (!cmdApply->isEnabled()) return;
        // ShowItems() rebuilds the list and deletes the row that item points to, so nothing after
        // it may use item.
        if (logic.ApplyTo(static_cast<std::size_t>(lstbox->indexOfTopLevelItem(item)), txtNew->text()))
            ShowItems();
    });
    resize(720, 480);
    RestoreFormPosition(this, objectName());
    Fill();
}

// Lets the logic gather its files from the recent ones, then brings both group boxes in line with
// what it found out about the master database.
void frmPassword::Fill() {
    logic.Fill(UpdateRecentFiles());
    lblMaster->setText(logic.masterText);
    lblMaster->setStyleSheet(logic.masterOk ? QString() : QStringLiteral("color: red"));
    // The password fields are closed only when the master database is not in order while
    // Supervisor Mode is on; the file list needs the master database in order in either mode.
    fraPass->setEnabled(logic.masterOk || !gSupervisorMode);
    fraFiles->setEnabled(logic.masterOk);
    ShowItems();
    UpdateApply();
}

void frmPassword::ShowItems() {
    // Setting a check state on a row in the list emits itemChanged. Blocked, the rebuild cannot
    // write back into logic.items while it reads them.
    const QSignalBlocker block(lstbox);
    lstbox->clear();
    for (const DatabaseFileItem& i : logic.items) {
        auto* item =
            new QTreeWidgetItem(lstbox, {i.path, QLocale().toString(i.modified, QLocale::ShortFormat),
                                         i.passwordState, i.baseName});
        item->setCheckState(0, i.checked ? Qt::Checked : Qt::Unchecked);
        // A red item is coloured across its four columns.
        if (i.red)
            for (int c = 0; c < 4; ++c)
                item->setForeground(c, Qt::red);
    }
    fraFiles->setTitle(Translate(QStringLiteral("Existing Databases (check to change password)")) + ' ' +
                       QString::number(logic.items.size()));
}

// CanApply() judges the two typed texts together; the hint about double-clicking appears only
// while that shortcut works.
void frmPassword::UpdateApply() {
    const bool can = logic.CanApply(txtNew->text(), txtRepeat->text());
    cmdApply->setEnabled(can);
    lstbox->setToolTip(
        can ? Translate(QStringLiteral("Double-click to change password on an individual file."))
            : QString());
}

// Outside Supervisor Mode the button merely closes the window. If the logic reports failure, the
// typed passwords stay for another try.
void frmPassword::Apply() {
    if (!gSupervisorMode) {
        reject();
        return;
    }
    if (!logic.Apply(txtNew->text())) return;
    txtNew->clear();
    txtRepeat->clear();
    UpdateApply();
    // Shows the password states as they are after the change.
    ShowItems();
}

void frmPassword::done(int result) {
    SaveFormPosition(this, objectName());
    QDialog::done(result);
}

} // namespace orbel
