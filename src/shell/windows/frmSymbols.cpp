/*
 * Shows the pictures of gTreeImages in two views on one stack, a list with key and description and
 * a field of small icons. The constructor builds the views and the menu, then calls FillList,
 * which empties and refills both views together so they hold the same entries. ShowIcons only
 * changes which view is in front and needs no refill.
 */
#include "shell/windows/frmSymbols.h"

#include "platform/Prompter.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/windows/Capture.h"
#include "shell/windows/FormHelpers.h"
#include "shell/windows/frmShortcuts.h"

#include <QHeaderView>
#include <QListWidget>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTreeWidget>

namespace orbel {

frmSymbols::frmSymbols(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmSymbols"));
    setWindowTitle(Translate(QStringLiteral("Symbols")));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    stack_ = new QStackedWidget(this);
    lstBox = new QTreeWidget(stack_);
    lstBox->setObjectName(QStringLiteral("lstBox"));
    lstBox->setRootIsDecorated(false);
    lstBox->setHeaderLabels({Translate(QStringLiteral("Key")), Translate(QStringLiteral("Description"))});
    iconBox = new QListWidget(stack_);
    iconBox->setViewMode(QListView::IconMode);
    iconBox->setIconSize(QSize(16, 16));
    iconBox->setResizeMode(QListView::Adjust);
    stack_->addWidget(lstBox);
    stack_->addWidget(iconBox);
    setCentralWidget(stack_);

    QMenu* options = menuBar()->addMenu(Translate(QStringLiteral("Options")));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuSort = options->addAction(Translate(QStringLiteral("Sort Column")));
    mnuSort->setObjectName(QStringLiteral("mnuSort"));
    mnuFont = options->addAction(Translate(QStringLiteral("Font")));
    mnuFont->setObjectName(QStringLiteral("mnuFont"));
    mnuIcons = options->addAction(Translate(QStringLiteral("Show Icons")));
    mnuIcons->setObjectName(QStringLiteral("mnuIcons"));
    mnuIcons->setCheckable(true);
    const CaptureActions capture = AddCaptureMenu(this);
    mnuWhole = capture.whole;
    mnuCapture = capture.capture;
    // Runs after the last action is added and named, as it can only serve actions the window
    // already has.
    ApplyShortcuts(this);

    // This entry sorts nothing itself; it only shows a hint, under its own caption as the title.
    connect(mnuSort, &QAction::triggered, this, [this] {
        MsgBox(Translate(QStringLiteral("Click on the column heading to sort!")), MsgButtons::OK,
               MsgIcon::Information, mnuSort->text());
    });
    connect(mnuFont, &QAction::triggered, this, [this] { ChooseFormFont(lstBox); });
    connect(mnuIcons, &QAction::triggered, this, [this](bool on) { ShowIcons(on); });
    connect(lstBox->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortListViewByColumn(lstBox, column); });

    new WindowKeeper(this, true);
    // The size is set before FillList, which derives the column widths from it.
    resize(450, 500);
    RestoreFormFont(lstBox);
    FillList();
}

void frmSymbols::FillList() {
    // Each column gets 12 thirtieths of the window's width: at 450 pixels w is 15 and a column
    // 180. Below 30 pixels w stays 1, so no column gets width 0.
    const int w = std::max(1, width() / 30);
    lstBox->setColumnWidth(0, 12 * w);
    lstBox->setColumnWidth(1, 12 * w);
    // Read before sorting is switched off, or the answer would be false each time.
    const bool descending =
        lstBox->isSortingEnabled() && lstBox->header()->sortIndicatorOrder() == Qt::DescendingOrder;
    lstBox->setSortingEnabled(false);
    lstBox->clear();
    iconBox->clear();
    for (const SymbolPicture& p : gTreeImages()) {
        // Pictures without a key appear in neither view.
        if (p.key.isEmpty()) continue;
        const QIcon icon(QPixmap::fromImage(p.image));
        auto* item = new QTreeWidgetItem(lstBox, {p.key, p.tag.isEmpty() ? QString() : Translate(p.tag)});
        item->setIcon(0, icon);
        new QListWidgetItem(icon, p.key, iconBox);
    }
    if (descending) SortListViewByColumn(lstBox, 0);
}

void frmSymbols::ShowIcons(bool icons) {
    // setChecked does not emit triggered, so a call from code keeps the menu's tick right without
    // running the handler again.
    mnuIcons->setChecked(icons);
    stack_->setCurrentWidget(icons ? static_cast<QWidget*>(iconBox) : static_cast<QWidget*>(lstBox));
}

} // namespace orbel
