/*
 * Lays the generator's settings out as a tree of ConfirmNode items and asks whether to go on. The
 * constructor fills the tree through LoadConfirmTree, and each item carries its explanation, which
 * a click hands to the label. The answer travels in Cancel, which starts true, is cleared by OK
 * and is read by ConfirmAutomaticProgram once exec returns. In summary mode the same window opens
 * and its answer is not read.
 */
#include "generator/windows/frmConfirm.h"

#include "generator/ConfirmSettings.h"
#include "generator/ProgramMenu.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/TranslateForm.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace orbel {

namespace {
constexpr int kExplanationRole = Qt::UserRole + 1;
const QString kDefaultExplanation =
    QStringLiteral("To change settings, press 'Cancel' and use the menus under menus Program and Ports");
constexpr int kMargin = 50 / 15; // 50 twips

// Goes depth first and keeps the list's order. A null parent puts the nodes at the top of the
// tree; the recursion then passes each new item as the parent of its children.
void AddNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<ConfirmNode>& nodes) {
    for (const ConfirmNode& n : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n.text);
        item->setData(0, kExplanationRole, n.explanation);
        AddNodes(item, tree, n.children);
        // The expanded state is kept by the view, so the item has to be in the tree before it is
        // set.
        item->setExpanded(n.expanded);
    }
}
} // namespace

// items is kept by reference and must outlive the window, since LoadConfirmTree reads it at every
// call.
frmConfirm::frmConfirm(const ProgramMenuItems& items, bool user, QWidget* parent)
    : QDialog(parent), User(user), items_(items) {
    setObjectName(QStringLiteral("frmConfirm"));
    setWindowTitle(QStringLiteral("Confirm settings for Automatic Program"));
    setStyleSheet(QStringLiteral("QDialog#frmConfirm { background: rgb(0, 0, 192); }"));
    tvwBox = new QTreeWidget(this);
    tvwBox->setObjectName(QStringLiteral("tvwBox"));
    tvwBox->setHeaderHidden(true);
    SetTag(tvwBox, QString::fromLatin1(kNoTrans));
    lblBox = new QLabel(kDefaultExplanation, this);
    lblBox->setObjectName(QStringLiteral("lblBox"));
    lblBox->setWordWrap(true);
    lblBox->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0); background: transparent;"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // As the default button Cancel answers Enter, unless another button has the focus, so
    // confirming takes a deliberate choice of OK.
    cmdCancel->setDefault(true);
    SaveCaptionsInTags(this);
    TranslateForm(this);
    resize(520, 420);
    RestoreFormPosition(this);
    LoadConfirmTree();
    cmdOK->setToolTip(Translate(QStringLiteral("Confirm settings for Automatic Program")));
    cmdCancel->setToolTip(Translate(QStringLiteral("Abort creation of Automatic Program")));
    lblBox->setVisible(!User);
    cmdCancel->setVisible(!User);
    connect(tvwBox, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { ShowExplanation(node); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // accept() leads to done() with Accepted, which leaves this false in place.
        Cancel = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Cancel = true;
        reject();
    });
}

void frmConfirm::LoadConfirmTree() {
    tvwBox->clear();
    // The orbel:: is needed: the member of the same name hides the free function that builds the
    // nodes.
    AddNodes(nullptr, tvwBox, orbel::LoadConfirmTree(items_));
}

void frmConfirm::ShowExplanation(QTreeWidgetItem* node) {
    const QString explanation = node ? node->data(0, kExplanationRole).toString() : QString();
    lblBox->setText(explanation.isEmpty() ? Translate(kDefaultExplanation) : explanation);
}

void frmConfirm::done(int result) {
    // The close box counts as Cancel.
    if (result != QDialog::Accepted) Cancel = true;
    SaveFormPosition(this);
    QDialog::done(result);
}

void frmConfirm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int w = width(), h = height();
    const int bh = cmdOK->sizeHint().height(), bw = std::max(cmdOK->sizeHint().width(), 80);
    const int buttonsTop = h - kMargin - bh;
    // kMargin is 3, so with w = 520 and bw = 80 OK starts at 437 and Cancel at 354; the label
    // below ends at 351, 3 pixels short of Cancel.
    cmdOK->setGeometry(w - kMargin - bw, buttonsTop, bw, bh);
    cmdCancel->setGeometry(w - 2 * (kMargin + bw), buttonsTop, bw, bh);
    tvwBox->setGeometry(kMargin, kMargin, w - 2 * kMargin, std::max(0, buttonsTop - 400 / 15 - kMargin));
    const int labelTop = buttonsTop - 450 / 15;
    lblBox->setGeometry(kMargin, labelTop, std::max(0, w - 2 * (kMargin + bw) - 2 * kMargin), h - labelTop - kMargin);
}

bool ConfirmAutomaticProgram(const ProgramMenuItems& items, QWidget* owner) {
    frmConfirm window(items, false, owner);
    window.exec();
    return !window.Cancel;
}

void ShowSettingsSummary(const ProgramMenuItems& items, QWidget* owner) {
    frmConfirm window(items, true, owner);
    window.exec();
}

} // namespace orbel
