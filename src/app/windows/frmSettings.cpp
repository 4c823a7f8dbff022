/*
 * Shows the project settings as a tree and lets the user change them one at a time. Opening the
 * dialog rereads the instrument registrations from the project file, takes the rows from the
 * shared settings table and writes each value into a node; a double click goes through a numeric
 * input back to that table, and the node is then rewritten. Every node carries an untranslated
 * key, so lookups don't depend on the displayed language. The values live in the settings table,
 * not in the window, so nothing has to be applied when it closes.
 */
#include "app/windows/frmSettings.h"

#include "model/installation/RegisterInstruments.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelQueries.h"
#include "model/objects/clsBarCodeReader.h"
#include "model/objects/clsModule.h"
#include "model/objects/clsPosition.h"
#include "platform/NumberText.h"
#include "platform/Prompter.h"
#include "records/RegisteredInstruments.h"
#include "shell/NumericInput.h"
#include "shell/ProjectSettings.h"
#include "shell/ShellGlobals.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/TranslateForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>

namespace orbel {

namespace {
constexpr int kLabelRole = Qt::UserRole; // the node key: the setting's English label
// The key of the registration section's node and of its lines. The section is shown as the
// project file holds it, markers included; those are file keywords, never translated.
const QString kRegisterKey = QStringLiteral("Register Instruments");

// The pointer leads into the vector passed in, so the caller must keep that vector alive while
// using it. Null means the label is not among the rows, as for a group node.
const SettingRow* RowOf(const std::vector<SettingRow>& rows, const QString& label) {
    for (const SettingRow& r : rows)
        if (r.label == label) return &r;
    return nullptr;
}
} // namespace

// Without a first position, or when its parent is no clsModule, the answer is false and the row
// stays unlisted.
bool ListRestartNumbering() {
    clsPosition* first = gLinePositions.At(0);
    auto* module = first ? dynamic_cast<clsModule*>(first->Parent()) : nullptr;
    return module && module->Typ() == QStringLiteral("Carello");
}

bool ListPhysicalNumber() {
    // The physical number is the first part of an associated label: it means something only
    // where a reader uses the label associations.
    if (!gInstallation) return false;
    for (const clsBarCodeReader* reader :
         ObjectsOfClass<clsBarCodeReader>(clsBarCodeReader::kClassName, nullptr, true))
        if (reader->UseAssociations) return true;
    return false;
}

frmSettings::frmSettings(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    tvwBox = new QTreeWidget(this);
    tvwBox->setHeaderHidden(true);
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setDefault(true);
    lblBox = new QLabel(this);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(tvwBox, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditSetting(item); });
    connect(tvwBox, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { lblBox->setText(item->toolTip(0)); });
    SaveCaptionsInTags(this);
    TranslateForm(this);
    resize(600, 500);
    // The object name is the key under which done() saves the position, so the two calls must keep
    // using the same one.
    RestoreFormPosition(this, objectName());
    LoadSettingsTree();
}

// Close, Escape and the close box all end here through accept() or reject(), so the position is
// saved whichever way the dialog goes.
void frmSettings::done(int result) {
    SaveFormPosition(this, objectName());
    QDialog::done(result);
}

void ShowProjectSettings(QWidget* parent) {
    frmSettings window(parent);
    window.exec();
}

void frmSettings::LoadSettingsTree() {
    ReadRegisterInstruments(gProjectFile);
    gRegistrationTimers().Reload(false);
    const std::vector<SettingRow> rows = SettingsWindowRows(ListRestartNumbering(), ListPhysicalNumber());
    tvwBox->clear();
    QTreeWidgetItem* group = nullptr;
    for (const SettingRow& row : rows) {
        // A new group node starts whenever the group differs from the previous row's, so rows of
        // one group must be adjacent in the table: the order A, A, B, A would give three top
        // nodes, two of them for A.
        if (!group || group->data(0, kLabelRole).toString() != row.group) {
            group = new QTreeWidgetItem(tvwBox);
            group->setData(0, kLabelRole, row.group);
            group->setText(0, Translate(row.group));
            group->setExpanded(true);
        }
        auto* node = new QTreeWidgetItem(group);
        node->setData(0, kLabelRole, row.label);
        // The label must already be set and the node must hang under its group, since
        // ShowSettingValue reads the one and ignores nodes without the other.
        ShowSettingValue(node);
    }
    // The registration section closes the group "Instruments".
    QTreeWidgetItem* instruments = nullptr;
    for (int i = 0; i < tvwBox->topLevelItemCount(); ++i)
        if (tvwBox->topLevelItem(i)->data(0, kLabelRole).toString() == QStringLiteral("Instruments"))
            instruments = tvwBox->topLevelItem(i);
    // Without an "Instruments" group the section becomes a top node of its own, so it is listed in
    // either case.
    auto* section = instruments ? new QTreeWidgetItem(instruments) : new QTreeWidgetItem(tvwBox);
    section->setData(0, kLabelRole, kRegisterKey);
    section->setText(0, QStringLiteral("[Register Instruments]"));
    std::vector<QString> lines;
    // Dividing by 1000.0 keeps fractions of a second: 1500 ms becomes 1.5.
    for (const InstrumentRegistration& r : gRegistrationTimers().Loaded())
        lines.push_back(r.instrument + QLatin1Char('\t') + NumberText(r.intervalMs / 1000.0));
    lines.push_back(QStringLiteral("[End Instruments]"));
    for (const QString& line : lines) {
        auto* node = new QTreeWidgetItem(section);
        // The lines share the section's key, so a double click on one of them opens the same help
        // as the section itself.
        node->setData(0, kLabelRole, kRegisterKey);
        node->setText(0, line);
    }
    section->setExpanded(true);
}

// The iterator visits a parent before its children, so the first match is the section and not one
// of its lines, though all carry the same key.
QTreeWidgetItem* frmSettings::RegistrationNode() const {
    for (QTreeWidgetItemIterator it(tvwBox); *it; ++it)
        if ((*it)->data(0, kLabelRole).toString() == kRegisterKey) return *it;
    return nullptr;
}

void frmSettings::ShowSettingValue(QTreeWidgetItem* node) {
    if (!node || !node->parent()) return;
    const QString label = node->data(0, kLabelRole).toString();
    // The section hangs under a group like a setting but has no value; its text must stay as
    // LoadSettingsTree wrote it.
    if (label == kRegisterKey) return;
    node->setText(0, Translate(label) + QStringLiteral(" = ") + SettingValueText(label));
    // This runs whenever the node is written, so filling the tree refreshes the position marks as
    // well as an edit does.
    if (label == SettingLabel::kMarkPositionsWithID && gMarkIDsOnPositions) gMarkIDsOnPositions();
}

bool frmSettings::EditSetting(QTreeWidgetItem* node) {
    // This test comes before the parent and mode checks, so the help opens for every user, and
    // also when the section is a top node.
    if (node && node->data(0, kLabelRole).toString() == kRegisterKey) {
        // The help lists the registrations as they are read from the saved project now.
        ReadRegisterInstruments(gProjectFile);
        gRegistrationTimers().Reload(false);
        MsgBox(gRegistrationTimers().HelpText(), MsgButtons::OK, MsgIcon::Information, windowTitle());
        return false;
    }
    if (!node || !node->parent()) return false;
    if (!gSupervisorMode && !gOrbelMode) return false;
    const QString label = node->data(0, kLabelRole).toString();
    // The table is asked again because the two conditional rows depend on the current model; a
    // label that is no longer listed ends the edit. The vector is named so that row stays valid
    // below.
    const std::vector<SettingRow> rows = SettingsWindowRows(ListRestartNumbering(), ListPhysicalNumber());
    const SettingRow* row = RowOf(rows, label);
    if (!row) return false;
    const int minimum = static_cast<int>(row->minimum);
    // The input works in whole numbers: the current value is rounded to the nearest, so 2.6 is
    // offered as 3, while fractions of the limits and the step are cut off.
    const int value = InputNumericValue(windowTitle(), minimum, static_cast<int>(row->maximum),
                                        static_cast<int>(std::lround(SettingEditValue(label))), node->text(0),
                                        static_cast<int>(row->step));
    // A result below the minimum means nothing was taken: with a minimum of 0, a returned -1
    // leaves the setting unchanged.
    const bool taken = value >= minimum;
    if (taken) ApplySettingValue(label, value);
    if (taken && label == SettingLabel::kShowCompletePath && gSettingsRefreshCaption)
        gSettingsRefreshCaption();
    // The backup timer follows its switch after every edit of it, cancelled or not.
    if (label == SettingLabel::kBackup && gBackupTimerEnabled) gBackupTimerEnabled(gBackupEnabled != 0);
    ShowSettingValue(node);
    return taken;
}

void frmSettings::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Margins of 50 twips (about 3 pixels).
    const int m = 3;
    const int w = width() - 2 * m;
    const int bh = cmdClose->sizeHint().height();
    const int bw = cmdClose->sizeHint().width();
    // Room is left for the button row and four margins. With a height of 400 and a button of 25
    // the tree is 363 high and covers pixels 3 to 365, as bottom() is the last pixel inside; the
    // button then starts at 368.
    tvwBox->setGeometry(m, m, w, height() - 3 * m - bh - m);
    const int below = tvwBox->geometry().bottom() + m;
    // The + 1 lines up the right edges, since right() is also the last pixel inside: with right()
    // at 596 and a width of 80 the button covers 517 to 596.
    cmdClose->setGeometry(tvwBox->geometry().right() - bw + 1, below, bw, bh);
    lblBox->setGeometry(m, tvwBox->geometry().bottom(), w - m - bw, bh + m);
}

void frmSettings::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orbel
