/*
 * Builds and runs the window that edits one master basket: its sequence of positions as text and
 * its range of basket codes. ShowSequenceWindow reuses the open window or makes one, and
 * SetMasterBasket fills the fields from the model. Edits to the sequence and the codes stay in the
 * fields until Ok() has them checked and stored. From construction to close the window holds two
 * global switches, gSequenceEditing and the insert handler, which turn clicks on positions into
 * inserted text. In a source run a chain can be shown as a short mark such as #1, which Ok() turns
 * back into positions before comparing or storing.
 */
#include "generator/windows/frmSequence.h"

#include "editors/Selection.h"
#include "editors/SequenceEditing.h"
#include "generator/windows/SequenceWindowOpenings.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/PositionIds.h"
#include "model/objects/SequenceSyntax.h"
#include "model/objects/clsMasterBasket.h"
#include "model/objects/clsRobot.h"
#include "model/queries/InstallationServices.h"
#include "platform/SettingsStore.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/TranslateForm.h"
#include "shell/windows/frmReport.h"
#include "shell/windows/frmShortcuts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orbel {

namespace {

// A QPointer turns null by itself when the window is destroyed, so gSequenceWindow() cannot hand
// out a pointer to a deleted window.
QPointer<frmSequence>& Instance() {
    static QPointer<frmSequence> window;
    return window;
}

// Pads to the two digits used in a stored code range: "7" becomes "07". Text that is not a number,
// such as that of a list without a selection, becomes "00".
QString TwoDigits(const QString& number) {
    return QStringLiteral("%1").arg(number.toInt(), 2, 10, QLatin1Char('0'));
}

} // namespace

// Does not create a window: the result is null while none is open, and callers must check it.
frmSequence* gSequenceWindow() {
    return Instance().data();
}

frmSequence::frmSequence(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmSequence"));
    // Closing deletes the object, so a pointer kept from ShowSequenceWindow must not be used after
    // the window has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Define Sequence"));
    // The flag and the handler belong together. The handler captures this window, so both are
    // released in closeEvent and again in the destructor; a handler left behind would call into a
    // deleted object.
    gSequenceEditing = true;
    SetInsertPositionHandler([this](const QString& id) { InsertPosition(id); });

    auto* central = new QWidget(this);
    // Returns the plain QWidget it was given, which is why each use below casts back to the type
    // it has just created.
    const auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    lblFrom = static_cast<QLabel*>(named(new QLabel(QStringLiteral("From"), central), "lblFrom"));
    lblTo = static_cast<QLabel*>(named(new QLabel(QStringLiteral("To"), central), "lblTo"));
    lblCodes = static_cast<QLabel*>(named(new QLabel(QStringLiteral("Basket Codes"), central), "lblCodes"));
    lbldef = static_cast<QLabel*>(named(new QLabel(central), "lbldef"));
    lblInfo = static_cast<QLabel*>(named(new QLabel(central), "lblInfo"));
    cboFrom = static_cast<QComboBox*>(named(new QComboBox(central), "cboFrom"));
    cboTo = static_cast<QComboBox*>(named(new QComboBox(central), "cboTo"));
    txtBox = static_cast<QLineEdit*>(named(new QLineEdit(central), "txtBox"));
    cmdOK = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("OK"), central), "cmdOK"));
    cmdEsc = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Cancel"), central), "cmdEsc"));
    cmdRem = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Remove"), central), "cmdRem"));
    cmdDesc = static_cast<QPushButton*>(named(new QPushButton(QStringLiteral("Description"), central), "cmdDesc"));
    cmdOK->setDefault(true);
    lblInfo->setStyleSheet(QStringLiteral("color: #000080;")); // dark blue
    lblInfo->setWordWrap(true);
    lblInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbldef->setWordWrap(true);
    // The lists and labels keep their words apart from the tags: their texts are set when filled.
    SetTag(lbldef, QString::fromLatin1(kNoTrans));
    SetTag(lblInfo, QString::fromLatin1(kNoTrans));

    auto* codes = new QHBoxLayout;
    codes->addWidget(lblFrom);
    codes->addWidget(cboFrom);
    codes->addWidget(lblTo);
    codes->addWidget(cboTo);
    codes->addSpacing(20);
    codes->addWidget(lblCodes);
    codes->addWidget(lbldef, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdDesc);
    buttons->addStretch(1);
    buttons->addWidget(cmdRem);
    buttons->addWidget(cmdEsc);
    buttons->addWidget(cmdOK);
    auto* chains = new QVBoxLayout;
    // LoadChainBoxes finds this layout by its name. If the two names differ, the check boxes are
    // created but placed in no layout.
    chains->setObjectName(QStringLiteral("chains"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(3, 3, 3, 3);
    column->addLayout(codes);
    column->addWidget(txtBox);
    column->addLayout(chains);
    column->addWidget(lblInfo, 1);
    column->addLayout(buttons);
    setCentralWidget(central);
    // Integer division: the minimum width is 400 pixels.
    setMinimumWidth(6000 / 15);

    AddCaptureMenu(this);
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    mnuNotSupported = help->addAction(QStringLiteral("Not supported in Sequences"));
    mnuNotSupported->setObjectName(QStringLiteral("mnuNotSupported"));
    ApplyShortcuts(this);

    // The captions go into the tags before the translation replaces them. FillCodesAndSequence
    // later translates lblCodes from its tag, so the order matters.
    SaveCaptionsInTags(this);
    TranslateForm(this);
    const QString to = lblTo->text();
    if (!to.isEmpty()) lblTo->setText(to.left(1).toUpper() + to.mid(1));

    // textChanged also fires when code sets the text, so filling the box or inserting a position
    // updates the OK button as typing does.
    connect(txtBox, &QLineEdit::textChanged, this, [this] { EnableControls(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cmdEsc, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdRem, &QPushButton::clicked, this, [this] { RemoveMasterBasket(); });
    connect(cmdDesc, &QPushButton::clicked, this, [this] {
        if (clsMasterBasket* mb = MasterBasket()) {
            SelectObject(mb);
            EditTreeDescription(mb, [] {});
        }
    });
    connect(mnuNotSupported, &QAction::triggered, this, [this] { ShowRules(); });
    new WindowKeeper(this);
    // Registered last: until here gSequenceWindow() still answers with the window before this one,
    // or null.
    Instance() = this;
}

// Covers a window destroyed without being closed, for instance together with its parent. After a
// normal close it only repeats the release. Callbacks given to WhenClosed are not run from here.
frmSequence::~frmSequence() {
    // Unloaded: clicks on positions select again (unless a newer window took over).
    if (Instance() && Instance() != this) return;
    gSequenceEditing = false;
    SetInsertPositionHandler({});
}

// The base class decides first; if the close is refused, nothing is released and the window goes
// on working. The window is unregistered before the callbacks run, so a callback that calls
// ShowSequenceWindow gets a new window and not this one, which is about to be deleted.
void frmSequence::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    gSequenceEditing = false;
    SetInsertPositionHandler({});
    if (Instance() == this) Instance() = nullptr;
    // The list is moved out first, so each callback runs once and one that registers another does
    // not disturb the loop.
    auto done = std::move(whenClosed_);
    whenClosed_.clear();
    for (auto& d : done)
        if (d) d();
}

// SetMasterBasket usually runs before the window is shown, when the help text cannot be measured
// yet. The first real fit therefore happens here.
void frmSequence::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitHelpText();
    txtBox->setFocus();
}

void frmSequence::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Word wrap depends on the width alone. FitHelpText changes only the height, so the resize it
    // causes does not call it again.
    if (event->oldSize().width() != event->size().width()) FitHelpText();
}

// The help text shows whole, from its first line to its last (with two robots or more it has
// a line more): a word-wrapped label knows its height only for a width, which the window's
// minimum size does not follow by itself. The label asks at least the height its text needs
// at its present width; the window grows when it is lower than that.
void frmSequence::FitHelpText() {
    // Before the window is shown its label has no width of its own yet.
    if (!isVisible()) return;
    // Applies pending layout changes, so that the label's width read next is the current one.
    QLayout* column = centralWidget()->layout();
    column->activate();
    const int needed = lblInfo->heightForWidth(lblInfo->width());
    if (needed > 0 && needed != lblInfo->minimumHeight()) {
        lblInfo->setMinimumHeight(needed);
        // The new minimum must pass through the layout before minimumSizeHint() below can count
        // it.
        column->activate();
    }
    const int high = minimumSizeHint().height();
    // The window only grows. A height the user has made larger is kept.
    if (height() < high) resize(width(), high);
}

// Accepts null, which empties the fields. In a source run the text is set twice:
// FillCodesAndSequence shows the whole sequence, and once LoadChainBoxes has made the check boxes
// that Abbreviated reads, the shortened form replaces it.
void frmSequence::SetMasterBasket(clsMasterBasket* masterBasket) {
    masterBasket_ = masterBasket;
    FillCodesAndSequence();
    LoadChainBoxes();
    lblInfo->setText(HelpText());
    lblInfo->setMinimumHeight(0); // measured anew for the new text
    FitHelpText();
    if (IsSourceRun() && MasterBasket())
        txtBox->setText(Abbreviated(TranslateSeq(MasterBasket()->Sequence(), true)));
    EnableControls();
}

void frmSequence::FillCodesAndSequence() {
    cboFrom->clear();
    cboTo->clear();
    lbldef->clear();
    // Restores the normal caption, because a template shown earlier has replaced it with its own.
    lblCodes->setText(Translate(TagOf(lblCodes)));
    clsMasterBasket* mb = MasterBasket();
    if (!mb) {
        txtBox->clear();
        return;
    }
    if (mb->Template) {
        // A template gets no code choices: both lists stay empty, and Ok() takes its codes
        // unchanged from the model.
        lblCodes->setText(Translate(QStringLiteral("Template")));
    } else {
        QList<int> defined;
        GetDefinedCodesString(&defined);
        lbldef->setText(Translate(QStringLiteral("Already defined codes")) + QStringLiteral(": ") +
                        GetCodesString(64, defined));
        const CodeRange own = CodesRangeOf(mb->Codes());
        for (int code = 1; code <= 64; ++code) {
            // Codes already defined are left out unless they are this basket's own, which must
            // stay selectable. With 1 to 12 defined and an own range of 5 to 8, the lists offer 5
            // to 8 and 13 to 64.
            if (defined.contains(code) && !own.Contains(code)) continue;
            cboFrom->addItem(QString::number(code));
            cboTo->addItem(QString::number(code));
        }
        // The list entries have no leading zero, while a stored range such as "05-08" has two
        // digits at each end, so the ends are converted to numbers before the search. An end that
        // is not found gives index -1, which leaves that list without a selection.
        cboFrom->setCurrentIndex(cboFrom->findText(QString::number(CodeNumber(mb->Codes().left(2)))));
        cboTo->setCurrentIndex(cboTo->findText(QString::number(CodeNumber(mb->Codes().right(2)))));
    }
    txtBox->setText(TranslateSeq(mb->Sequence(), true));
}

// An empty sequence cannot be confirmed: the box turns red and OK is disabled. Codes can be
// changed and the basket removed only in supervisor mode and only for a basket that is not a
// template.
void frmSequence::EnableControls() {
    const bool empty = txtBox->text().isEmpty();
    txtBox->setStyleSheet(empty ? QStringLiteral("background-color: #FF0000;") : QString());
    cmdOK->setEnabled(!empty);
    const bool supervisor = gSupervisorMode != 0;
    const bool ranged = MasterBasket() && !MasterBasket()->Template;
    txtBox->setEnabled(supervisor);
    cboFrom->setEnabled(supervisor && ranged);
    cboTo->setEnabled(supervisor && ranged);
    cmdRem->setEnabled(supervisor && ranged);
}

QString frmSequence::HelpText() const {
    QStringList lines;
    lines << Translate(QStringLiteral("Click on the Machine graph or on the the tree to add a position.")) +
                 QStringLiteral("  ") + Translate(QStringLiteral("Clicked position will be added at the insertion point."));
    lines << QString();
    if (gRobots.Count() >= 2) lines << Translate(QStringLiteral("Separate robot sequences with a hyphen character."));
    lines << Translate(QStringLiteral("Use parenthesis to define FIFOs."));
    lines << Translate(QStringLiteral(
        "Parenthesis can also be used at the start or end of the sequence to define multiple Loading/Unloading."));
    lines << QString();
    // The examples are added outside Translate, so they read the same in every language.
    lines << Translate(QStringLiteral("Use square brackets around an individual position to denote Robot Liftout, eg")) +
                 QStringLiteral(" ..23[4]56...");
    lines << QString();
    lines << Translate(QStringLiteral("Mark any position with an asterisk to define no deposition of basket, eg")) +
                 QStringLiteral(" ...23[4*]567*8*...");
    return lines.join(QLatin1Char('\n'));
}

// -- chain abbreviations (source run) ------------------------------------------------------

QString frmSequence::ChainSection() const {
    // The ticks are kept per project file name, without folder and last extension: "line.v2.prj"
    // gives "line.v2". Projects with the same file name in different folders use the same section.
    return QFileInfo(gProjectFile).completeBaseName();
}

// Rebuilds the boxes each time a master basket is set. Deleting a box also takes it out of the
// layout and ends its connection. Outside a source run the list stays empty, and Abbreviated then
// returns its text unchanged.
void frmSequence::LoadChainBoxes() {
    for (QCheckBox* box : chkChain)
        delete box;
    chkChain.clear();
    if (!IsSourceRun()) return;
    IdentifyChainsAndConveyors();
    auto* chains = centralWidget()->findChild<QVBoxLayout*>(QStringLiteral("chains"));
    for (qsizetype i = 0; i < gChains.size(); ++i) {
        // Chains are numbered from 1 everywhere the user or the settings see them: gChains[0] has
        // the mark #1, the setting Chain1 and the box chkChain1. Abbreviated and Expanded rely on
        // the same numbering.
        const QString number = QString::number(i + 1);
        auto* box = new QCheckBox(Translate(QStringLiteral("Abbreviate Chain")) + QStringLiteral(": ") +
                                      TranslateSeq(gChains[i], true) + QStringLiteral(" -> #") + number,
                                  centralWidget());
        box->setObjectName(QStringLiteral("chkChain") + number);
        box->setChecked(GetSetting(ChainSection(), QStringLiteral("Chain") + number, QStringLiteral("0")).toInt() != 0);
        // clicked, unlike toggled, is not sent by setChecked, so only a user's click writes the
        // setting.
        connect(box, &QCheckBox::clicked, this, [this, number, box] {
            SaveSetting(ChainSection(), QStringLiteral("Chain") + number,
                        box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            // Starts again from the model's sequence, so that unticking a box brings the chain's
            // positions back.
            if (MasterBasket()) txtBox->setText(Abbreviated(TranslateSeq(MasterBasket()->Sequence(), true)));
        });
        if (chains) chains->addWidget(box);
        chkChain.push_back(box);
    }
}

// Replaces the first occurrence of each ticked chain by its mark, working on the text the earlier
// chains have already shortened. If chain 1 shows as "CDE" and is ticked, "ABCDEF" becomes
// "AB#1F".
QString frmSequence::Abbreviated(const QString& shown) const {
    QString text = shown;
    for (std::size_t i = 0; i < chkChain.size() && static_cast<qsizetype>(i) < gChains.size(); ++i) {
        if (!chkChain[i]->isChecked()) continue;
        const QString ids = TranslateSeq(gChains[static_cast<qsizetype>(i)], true);
        const qsizetype at = text.indexOf(ids);
        // Searching for an empty text succeeds at place 0, so without the second test a chain with
        // no text would put its mark at the front.
        if (at >= 0 && !ids.isEmpty()) text.replace(at, ids.size(), QLatin1Char('#') + QString::number(i + 1));
    }
    return text;
}

// The reverse of Abbreviated, except that the check boxes are not asked: a mark typed by hand is
// expanded too. With chain 1 as "CDE", "AB#1F" becomes "ABCDEF".
QString frmSequence::Expanded(const QString& typed) const {
    QString text = typed;
    for (qsizetype i = 0; i < gChains.size(); ++i) {
        const QString mark = QLatin1Char('#') + QString::number(i + 1);
        const qsizetype at = text.indexOf(mark);
        if (at >= 0) text.replace(at, mark.size(), TranslateSeq(gChains[i], true));
    }
    return text;
}

// -- commands -------------------------------------------------------------------------------

void frmSequence::InsertPosition(const QString& shownId) {
    // Selected text is replaced by the ID. The focus comes back to the box because the click was
    // made elsewhere, and typing can go on behind the ID.
    txtBox->insert(shownId);
    txtBox->setFocus();
}

// Stores the edits and closes. Whenever a check refuses them it returns early, and the window
// stays open with the input as it was.
void frmSequence::Ok() {
    clsMasterBasket* mb = MasterBasket();
    if (!mb) {
        close();
        return;
    }
    // Builds the same form as the stored codes, so the two can be compared as text: 5 and 8 give
    // "05-08".
    QString codes = mb->Template ? mb->Codes()
                                 : TwoDigits(cboFrom->currentText()) + QLatin1Char('-') + TwoDigits(cboTo->currentText());
    QString text = txtBox->text();
    // The model knows no chain marks, so they must be expanded before the text is compared or
    // stored.
    if (IsSourceRun()) text = Expanded(text);
    // When neither the sequence nor the codes differ, the checks and the storing are skipped.
    if (text != TranslateSeq(mb->Sequence(), true) || codes != mb->Codes()) {
        if (!mb->Template) {
            if (!CheckCodeRanges(codes, mb)) return;
            mb->SetCodes(codes);
        }
        // The button is disabled for an empty box, but Ok() is public and can be called without
        // it.
        if (text.isEmpty()) return;
        if (!mb->ChangeSequence(text)) return;
    }
    MarkTransferPositions();
    close();
}

void frmSequence::RemoveMasterBasket() {
    if (clsMasterBasket* mb = MasterBasket()) {
        // The window lets go of the basket before it is removed, so nothing here can reach it
        // afterwards. The callbacks run by close() already find the basket removed and the
        // sequences renumbered.
        masterBasket_.reset();
        mb->Remove();
        RenumberAllSequencs();
    }
    close();
}

QString frmSequence::NotSupportedInSequence() const {
    QStringList lines{mnuNotSupported->text() + QLatin1Char('.'), QString()};
    for (const char* rule :
         {"FIFO does not make sense for one position.", "Robot must always deposit on a FIFO.",
          "Chain or Conveyor in FIFO is not supported.", "A chain must have minimum two positions.",
          "A position in a chain cannot be skipped.",
          "Typically, one robot deposits on the first chain position and another robot takes from the last chain "
          "position.",
          "The same robot can also perform the operations described above.",
          "No deposit is not allowed on Loading/Unloading.", "Robot must always deposit on a transfer position.",
          "Robot must always deposit on external liftout.", "A robot must serve at least 2 positions."})
        lines << Translate(QString::fromLatin1(rule));
    lines << QString() << Translate(QStringLiteral("Messages")) << QString();
    for (const char* message : {"There are more transfer positions than the robots can serve!",
                                "There are more robots than transfer positions to serve!", "Serviced positions overlap!",
                                "Loadings/Unloadings do not match!", "Transfer Positions do not correspond!"})
        lines << Translate(QString::fromLatin1(message));
    return lines.join(QLatin1Char('\n'));
}

void frmSequence::ShowRules() {
    auto* report = new frmReport(this);
    report->setAttribute(Qt::WA_DeleteOnClose);
    report->setWindowFlag(Qt::Window);
    // Blocks the sequence window while the rules are read. show() returns at once, so the report
    // must delete itself on closing, and the modality has to be set before it is shown.
    report->setWindowModality(Qt::WindowModal);
    report->setWindowTitle(mnuNotSupported->text());
    report->txtBox->setPlainText(NotSupportedInSequence());
    report->txtBox->setReadOnly(true);
    report->show();
}

// Returns at once even when modal: the caller learns of the end only through done. A window that
// is already open is switched to the given master basket.
frmSequence* ShowSequenceWindow(clsMasterBasket* masterBasket, bool modal, std::function<void()> done) {
    frmSequence* w = gSequenceWindow();
    if (!w) w = new frmSequence(gMainWindowHost());
    const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
    // Qt applies a changed modality only when a window is shown anew, so a visible one is hidden
    // first and shown again below. Hiding is not closing, so the callbacks waiting for the close
    // are kept.
    if (w->windowModality() != modality) {
        const bool shown = w->isVisible();
        if (shown) w->hide();
        w->setWindowModality(modality);
    }
    w->SetMasterBasket(masterBasket);
    // Adds to the callbacks already waiting: on a reused window those of earlier callers run at
    // the close as well.
    if (done) w->WhenClosed(std::move(done));
    w->show();
    w->raise();
    w->activateWindow();
    return w;
}

} // namespace orbel
