/*
 * Shows reports in one window that switches between a rich text view and a list view. ShowReport
 * passes a type to SetTyp, which resets the views, sets title and tab width and then calls Report
 * to fill in the content for that type. The maintenances report and the list export are reached
 * through static hooks that stay empty until other code assigns them. The window is hidden, not
 * deleted, when closed, so its type, text and settings carry over to the next report.
 */
#include "shell/windows/frmReport.h"

#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/TextFile.h"
#include "shell/NumericInput.h"
#include "shell/ReportText.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/TranslateForm.h"
#include "shell/windows/frmShortcuts.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace orbel {

namespace {

// The object name is what ApplyShortcuts matches shortcuts against, so it must stay the same in
// every language; only the text is translated.
QAction* AddAction(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(Translate(caption));
    a->setObjectName(QString::fromLatin1(name));
    SetTag(a, caption); // retranslated when the window is used again in another language
    return a;
}

QString ReadTextFileOrEmpty(const QString& path) {
    QString text;
    TryReadTextFile(path, &text);
    return text;
}

} // namespace

// The hook is returned by reference so that callers can both assign and run it. It starts empty,
// and calling an empty std::function throws, so Report tests it first.
std::function<void(frmReport&)>& frmReport::MaintenancesReport() {
    static std::function<void(frmReport&)> f;
    return f;
}
std::function<void(frmReport&)>& frmReport::MaintenancesEnter() {
    static std::function<void(frmReport&)> f;
    return f;
}
// Receives the list to export and the window it belongs to; SaveAs does nothing with a filled list
// while this is empty.
std::function<void(QTreeWidget&, QWidget&)>& frmReport::ExportTabDelimited() {
    static std::function<void(QTreeWidget&, QWidget&)> f;
    return f;
}

frmReport::frmReport(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(Translate(QStringLiteral("Report")));
    setAttribute(Qt::WA_DeleteOnClose, false);

    stack_ = new QStackedWidget(this);
    txtBox = new QTextEdit(stack_);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    txtBox->setAcceptRichText(true);
    txtBox->setLineWrapMode(QTextEdit::NoWrap);
    lstBox = new QTreeWidget(stack_);
    lstBox->setObjectName(QStringLiteral("lstBox"));
    lstBox->setRootIsDecorated(false);
    lstBox->setAllColumnsShowFocus(true); // full-row selection
    stack_->addWidget(txtBox);
    stack_->addWidget(lstBox);
    setCentralWidget(stack_);

    QMenu* file = menuBar()->addMenu(Translate(QStringLiteral("File")));
    file->setObjectName(QStringLiteral("mnuFile"));
    // The tag goes on the menu's action because SetTyp retranslates by walking the QAction
    // children, which does not include the QMenu itself.
    SetTag(file->menuAction(), QStringLiteral("File"));
    mnuSaveAs = AddAction(file, "mnuSaveAs", QStringLiteral("Save As"));
    QMenu* options = menuBar()->addMenu(Translate(QStringLiteral("Options")));
    options->setObjectName(QStringLiteral("mnuOptions"));
    SetTag(options->menuAction(), QStringLiteral("Options"));
    mnuToggle = AddAction(options, "mnuToggle", QStringLiteral("Show List View"));
    mnuToggle->setCheckable(true);
    options->addSeparator();
    mnuFont = AddAction(options, "mnuFont", QStringLiteral("Font"));
    mnuTabs = AddAction(options, "mnuTabs", QStringLiteral("Tabs"));
    mnuWrap = AddAction(options, "mnuWrap", QStringLiteral("Wrap Text"));
    mnuWrap->setCheckable(true);
    const CaptureActions capture = AddCaptureMenu(this);
    mnuWhole = capture.whole;
    mnuCapture = capture.capture;
    QMenu* help = menuBar()->addMenu(Translate(QStringLiteral("Help")));
    help->setObjectName(QStringLiteral("mnuHelp"));
    SetTag(help->menuAction(), QStringLiteral("Help"));
    mnuShortcuts = AddAction(help, "mnuShortcuts", QStringLiteral("Show Menu Shortcuts"));
    // Has to come after the window and all its actions, the capture ones included, have their
    // names, since the shortcuts are looked up by those names.
    ApplyShortcuts(this);

    connect(mnuSaveAs, &QAction::triggered, this,
            [this] { Guard("frmReport.mnuSaveAs", [this] { SaveAs(); }); });
    // ShowListView sets the check mark again, but setChecked does not emit triggered, so this does
    // not loop.
    connect(mnuToggle, &QAction::triggered, this, [this](bool on) { ShowListView(on); });
    connect(mnuFont, &QAction::triggered, this, [this] { ChooseFont(); });
    connect(mnuTabs, &QAction::triggered, this,
            [this] { Guard("frmReport.mnuTabs", [this] { SetTabs(); }); });
    connect(mnuWrap, &QAction::triggered, this, [this] { ToggleWrap(); });
    connect(mnuShortcuts, &QAction::triggered, this, [this] { gShowShortCuts(this); });

    // Needs both views and the Toggle and Tabs actions to exist already.
    ShowListView(true);
    new WindowKeeper(this);
    RestoreFormFont(txtBox);
    resize(800, 600);
}

bool frmReport::ListViewShown() const {
    return stack_->currentWidget() == lstBox;
}

// Keeps the visible view, the check mark and the Tabs command in step, so views should be switched
// through here. Tab stops apply to the text view alone.
void frmReport::ShowListView(bool list) {
    stack_->setCurrentWidget(list ? static_cast<QWidget*>(lstBox) : static_cast<QWidget*>(txtBox));
    mnuToggle->setChecked(list);
    mnuTabs->setEnabled(!list);
}

void frmReport::SetTyp(const QString& typ) {
    // The list view belongs to the report that fills it: another report never shows the rows
    // and columns the previous one left there.
    if (typ != typ_) {
        lstBox->clear();
        lstBox->setColumnCount(1);
        lstBox->headerItem()->setText(0, QString());
    }
    typ_ = typ;
    // An empty type empties both views and stops here, leaving the window title as it was and
    // running no report.
    if (typ.isEmpty()) {
        ShowListView(false);
        txtBox->clear();
        lstBox->clear();
        return;
    }
    // Set before Report runs, because the structure report takes its heading from windowTitle().
    setWindowTitle(Translate(QStringLiteral("Report")) + QStringLiteral(": ") + Translate(typ));
    // The window lives on between reports: its menus follow a change of language.
    for (QAction* a : findChildren<QAction*>())
        if (!TagOf(a).isEmpty()) a->setText(Translate(TagOf(a)));
    txtBox->moveCursor(QTextCursor::Start);
    // Every call goes back to the type's own width, so a width chosen with SetTabs lasts until the
    // next SetTyp. Report needs the value while it builds the text.
    tabWidth_ = TabWidthForType(typ);
    // These three types pick their view while the report is built; any other starts in the text
    // view.
    if (typ != QLatin1String("Maintenances") && typ != QLatin1String("Structure") &&
        typ != QLatin1String("ShortCuts"))
        ShowListView(false);
    Report(QString());
}

// Chooses the content by type first and looks at textOrFile only for the rest. No branch returns
// early, so BeginWait is matched by EndWait. The toggle is enabled at the start because a
// structure report shown earlier may have disabled it.
void frmReport::Report(const QString& textOrFile) {
    gPrompter().BeginWait(QString());
    mnuToggle->setEnabled(true);
    if (typ_ == QLatin1String("Structure")) {
        const auto& source = gStructureReportSource();
        if (source.tree) {
            // Without a tree, or with one that yields no root, the text, the view and the enabled
            // toggle stay as they are.
            if (std::optional<StructureNode> root = source.tree()) {
                WriteStructureReport(*txtBox->document(), windowTitle(), tabWidth_, *root, source);
                mnuToggle->setEnabled(false);
                ShowListView(false);
                txtBox->moveCursor(QTextCursor::Start);
            }
        }
    } else if (typ_ == QLatin1String("Maintenances")) {
        if (MaintenancesReport()) MaintenancesReport()(*this);
    } else if (typ_ == QLatin1String("ShortCuts") && !shortsPath_.isEmpty()) {
        txtBox->setPlainText(ReadTextFileOrEmpty(shortsPath_));
        SetTabStops(*txtBox->document(), 5, tabWidth_);
        ShowListView(false);
    } else if (textOrFile.isEmpty()) {
        // With no new text the view keeps its present words as plain text, so SetTyp can put a new
        // title over text that is already there.
        txtBox->setPlainText(txtBox->toPlainText());
    } else if (QFileInfo(textOrFile).isFile()) {
        // A string naming an existing file is replaced by that file's content, and the cursor goes
        // to the end so that the last lines are in view. A path to a missing file falls to the
        // next branch and is shown as text itself.
        txtBox->setPlainText(ReadTextFileOrEmpty(textOrFile));
        ShowListView(false);
        txtBox->moveCursor(QTextCursor::End);
    } else {
        txtBox->setPlainText(textOrFile);
        ShowListView(false);
    }
    gPrompter().EndWait();
}

// Rewrites the structure text in place: type, visible view and menus are untouched, and nothing
// happens without a source or a root.
void frmReport::StructureReport() {
    const auto& source = gStructureReportSource();
    if (!source.tree) return;
    if (std::optional<StructureNode> root = source.tree())
        WriteStructureReport(*txtBox->document(), windowTitle(), tabWidth_, *root, source);
}

void frmReport::Shorts(const QString& path, QWidget* window) {
    (void)window;
    // The size is 0 for a missing file as well, so this one test covers both missing and empty
    // lists.
    if (QFileInfo(path).size() <= 0) return;
    // Stored before SetTyp, because SetTyp calls Report at once and that branch requires a path.
    shortsPath_ = path;
    SetTyp(QStringLiteral("ShortCuts"));
}

// Saves what is visible: the list goes to the export hook, the text to a file the user picks.
void frmReport::SaveAs() {
    if (ListViewShown()) {
        if (lstBox->topLevelItemCount() == 0) return;
        if (ExportTabDelimited()) ExportTabDelimited()(*lstBox, *this);
        return;
    }
    // The proposed name is derived from the project file, so the text cannot be saved while no
    // project is open.
    if (gProjectFile.isEmpty()) return;
    const QString proposed =
        ProposedReportFile(gProjectFile, typ_.isEmpty() ? windowTitle() : Translate(typ_));
    int index = 1;
    const QString path = ShowFileDialog(QStringLiteral("Save"),
                                        QStringLiteral("Text File *.txt|*.txt|Rich Text File *.rtf|*.rtf"),
                                        QFileInfo(proposed).absolutePath(), proposed, QString(), &index,
                                        QStringLiteral("txt"));
    if (path.isEmpty()) return;
    // A report never replaces a project file or its backup.
    static const QStringList projectTypes = {QStringLiteral("qvg"), QStringLiteral("qvgx"), QStringLiteral("qvgk"),
                                             QStringLiteral("qvgkx")};
    // Tested after the dialog because the user can type any name there. Only the part behind the
    // last dot counts and case does not, so "plan.txt.QVGX" is refused.
    if (projectTypes.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive)) {
        MsgBox(Translate(QStringLiteral("Can only save reports of type txt or rtf!")) + QStringLiteral("\r\n") + path,
               MsgButtons::OK, MsgIcon::Exclamation);
        return;
    }
    try {
        SaveReportDocument(*txtBox->document(), path);
    } catch (const OrbelError& e) {
        // Said aloud: a report the user believes saved must not be silently lost.
        MsgBox(QString::fromStdString(e.what()), MsgButtons::OK, // the error names the file
               MsgIcon::Exclamation);
    }
}

void frmReport::SetTabs() {
    const int width = InputNumericValue(mnuTabs->text(), 5, 50, static_cast<int>(tabWidth_),
                                        Translate(QStringLiteral("Set Tab Widths in millimeters")), 1);
    // Anything under the allowed minimum is not a usable width and leaves the present one in
    // place.
    if (width < 5) return;
    tabWidth_ = width;
    ResetTabWidths(*txtBox->document(), tabWidth_);
}

void frmReport::ToggleWrap() {
    // The state lives in a dynamic property that reads as false until set, so the first call turns
    // wrapping on. Setting the check mark from it keeps the menu right even when this is called
    // from code.
    const bool wrap = !txtBox->property("wrapped").toBool();
    txtBox->setProperty("wrapped", wrap);
    mnuWrap->setChecked(wrap);
    txtBox->setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void frmReport::ChooseFont() {
    ChooseFormFont(ListViewShown() ? static_cast<QWidget*>(lstBox) : txtBox);
}

void frmReport::keyPressEvent(QKeyEvent* event) {
    // Return and the keypad's Enter are consumed for this type even when no hook is assigned;
    // every other key takes the normal path.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        typ_ == QLatin1String("Maintenances")) {
        if (MaintenancesEnter()) MaintenancesEnter()(*this);
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// The window is made without a parent, and a new one is built should the old one have been
// deleted.
frmReport& ReportWindow() {
    static QPointer<frmReport> window;
    if (!window) window = new frmReport();
    return *window;
}

// The content is ready before the window appears. It is raised but not explicitly activated.
void ShowReport(const QString& typ) {
    frmReport& w = ReportWindow();
    w.SetTyp(typ);
    w.show();
    w.raise();
}

} // namespace orbel
