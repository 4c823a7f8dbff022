/*
 * Shows help in two separate windows, a topic tree and a page browser, each created on demand and
 * deleted when closed. A click in the tree passes the page stored in the item to ShowHelpTopic,
 * and InstallHelpWindows puts the functions that open both windows into the help hooks. The
 * windows are held through QPointer, which turns null on deletion, so the next request builds a
 * new one.
 */
#include "shell/windows/frmHelp.h"

#include "platform/ErrorGuard.h"
#include "shell/Translate.h"
#include "shell/windows/FormHelpers.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orbel {

namespace {

// Walks the topics depth first; each item is owned by its parent item and carries its page under
// UserRole, where PageOf looks for it.
void AddChildren(QTreeWidgetItem* parent, const HelpTopic& topic) {
    for (const HelpTopic& child : topic.children) {
        auto* item = new QTreeWidgetItem(parent, {child.title});
        item->setData(0, Qt::UserRole, child.page);
        AddChildren(item, child);
    }
}

} // namespace

frmHelp::frmHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(Translate(QStringLiteral("Help")));
    tvwBox = new QTreeWidget(this);
    tvwBox->setObjectName(QStringLiteral("tvwBox"));
    tvwBox->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tvwBox);
    connect(tvwBox, &QTreeWidget::itemClicked, this, [](QTreeWidgetItem* item) {
        Guard("frmHelp.tvwBox_NodeClick", [item] { ShowHelpTopic(PageOf(item)); });
    });
    new WindowKeeper(this);
    resize(380, 600);
    RestoreFormFont(tvwBox);
    LoadContents();
}

// A null item gives an empty page, the same as a topic that has none.
QString frmHelp::PageOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

// Clears first, so that a repeated call replaces the tree instead of adding a second root. Only
// the root is expanded.
void frmHelp::LoadContents() {
    tvwBox->clear();
    const HelpTopic root = HelpContents();
    auto* top = new QTreeWidgetItem(tvwBox, {root.title});
    top->setData(0, Qt::UserRole, root.page);
    AddChildren(top, root);
    top->setExpanded(true);
}

void ShowHelpContents() {
    static QPointer<frmHelp> window;
    if (!window) {
        window = new frmHelp();
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {
// Holds the one page window for both functions below; returning a reference lets ShowHelpPage
// store a new window in it.
QPointer<QTextBrowser>& PageWindow() {
    static QPointer<QTextBrowser> window;
    return window;
}
} // namespace

QWidget* ShownHelpPageWindow() {
    QTextBrowser* window = PageWindow();
    return window && window->isVisible() ? window : nullptr;
}

void ShowHelpPage(const QString& path) {
    QPointer<QTextBrowser>& window = PageWindow();
    if (!window) {
        window = new QTextBrowser();
        window->setObjectName(QString::fromLatin1(kHelpPageWindowName));
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setOpenExternalLinks(false);
        window->setOpenLinks(true);
        new WindowKeeper(window);
        window->resize(760, 640);
    }
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    // The anchor is split off at the first '#' because fromLocalFile would take it as part of the
    // file name: "a.html#top" becomes the file "a.html" with the fragment "top".
    QUrl url = QUrl::fromLocalFile(hash < 0 ? path : path.left(hash));
    if (hash >= 0) url.setFragment(path.mid(hash + 1));
    window->setSource(url);
    // The title is read after setSource, since it comes from the loaded page; without one,
    // "intro.html" shows as "intro".
    window->setWindowTitle(Translate(QStringLiteral("Help")) + QStringLiteral(" - ") +
                           (window->documentTitle().isEmpty() ? QFileInfo(url.toLocalFile()).completeBaseName()
                                                              : window->documentTitle()));
    window->show();
    window->raise();
    window->activateWindow();
    // A page asked for while a command still runs comes to the front once the command is done,
    // whose end may activate the main window again.
    QTimer::singleShot(0, window.data(), [page = window.data()] {
        // The window is also the timer's context object, so if it is deleted before the timer
        // fires, this call is dropped and page is not used.
        page->raise();
        page->activateWindow();
    });
}

// Without a sourcePanel the progress hook is set to an empty function.
void InstallHelpWindows(std::function<void(const QString&)> sourcePanel) {
    gHelpHooks().showContents = ShowHelpContents;
    gHelpHooks().showPage = ShowHelpPage;
    gHelpHooks().showProgress = std::move(sourcePanel);
}

} // namespace orbel
