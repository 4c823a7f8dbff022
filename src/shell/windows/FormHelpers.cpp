/*
 * Keeps windows where users can find them and holds the small dialogs and list helpers that
 * windows share. Placements travel as twips between a window's inner geometry and the settings
 * store, and are converted back to pixels before they are applied. On a window's first Show,
 * WindowKeeper restores the stored place; WindowPlacement then acts on the later ShowToParent, so
 * it corrects a restored place instead of being overwritten by it. The two also meet in Qt's
 * WA_Moved attribute, which setGeometry sets and which exempts a restored window from the cascade.
 * Font choices follow a similar path: picked, stored under the control's object name, then read
 * back onto the control.
 */
#include "shell/windows/FormHelpers.h"

#include "platform/ErrorGuard.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "shell/ReportText.h"
#include "shell/ShellGlobals.h"
#include "shell/SymbolImages.h"
#include "shell/Translate.h"
#include "shell/WindowPlacement.h"
#include "shell/windows/MainWindowHost.h"
#include "shell/windows/frmReport.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <QShortcut>
#include <QTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

namespace orbel {

namespace {

// Windows that share an object name and pass no section also share one stored placement.
QString SectionOf(QWidget* window, const QString& section) {
    return section.isEmpty() ? window->objectName() : section;
}

// The size of the whole screen, not just its available area, in the unit placements use. With no
// screen at all, 1024 x 768 pixels stand in, so callers need no check.
QSize ScreenTwips(QWidget* window) {
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect r = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    return {PixelsToTwips(r.width()), PixelsToTwips(r.height())};
}

// The inner geometry, stored and restored alike: the frame is known only once a window is
// shown, so a frame position saved and restored before the show would creep up by the
// title bar at every opening.
Placement PlacementOf(QWidget* w) {
    const QRect g = w->geometry();
    return {PixelsToTwips(g.x()), PixelsToTwips(g.y()), PixelsToTwips(g.width()), PixelsToTwips(g.height())};
}

// The window wholly on its screen's available area (title bar room left above), shrunk
// when it is larger than that area.
void FitOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    constexpr int kTitleBar = 32;
    // The room for the title bar comes off the top only: an available area of 1920 x 1040 at (0,
    // 0) becomes 1920 x 1008 starting at y = 32.
    const QRect area = screen->availableGeometry().adjusted(0, kTitleBar, 0, 0);
    QRect g = window->geometry();
    // Shrinking comes before moving. Once the window is no larger than the area, pulling in the
    // right and bottom edges cannot push the left and top ones out, so the four tests below don't
    // undo each other.
    g.setWidth(std::min(g.width(), area.width()));
    g.setHeight(std::min(g.height(), area.height()));
    if (g.right() > area.right()) g.moveRight(area.right());
    if (g.bottom() > area.bottom()) g.moveBottom(area.bottom());
    if (g.left() < area.left()) g.moveLeft(area.left());
    if (g.top() < area.top()) g.moveTop(area.top());
    if (g != window->geometry()) window->setGeometry(g);
}

// Moves a window so that its inner top left is at the point (the counterpart of PlacementOf).
void MoveInner(QWidget* w, int left, int top) {
    QRect g = w->geometry();
    g.moveTopLeft(QPoint(left, top));
    w->setGeometry(g);
}

// pointSizeF is -1 for a font whose size was set in pixels; RestoreFormFont therefore tests the
// size before it uses it.
FontChoice ChoiceOf(const QFont& f) {
    return {f.family(), f.bold(), f.italic(), f.pointSizeF()};
}

} // namespace

void SaveFormPosition(QWidget* window, const QString& section) {
    // Skipping a minimised window leaves the placement stored earlier untouched.
    if (!window || window->isMinimized()) return;
    StorePlacement(SectionOf(window, section), PlacementOf(window));
}

void RestoreFormPosition(QWidget* window, const QString& section, bool positionOnly) {
    if (!window) return;
    // Never placed before: the window opens where the placement of new windows puts it.
    if (GetSetting(SectionOf(window, section), QStringLiteral("Left")).isEmpty()) return;
    Placement p = StoredPlacement(SectionOf(window, section), PlacementOf(window));
    const QSize screen = ScreenTwips(window);
    // The correction depends on TrapErrors(), but FitOnScreen below runs for a top-level window
    // either way.
    if (TrapErrors()) p = CorrectRestoredPlacement(p, screen.width(), screen.height());
    QRect g = window->geometry();
    g.moveTopLeft(QPoint(TwipsToPixels(p.left), TwipsToPixels(p.top)));
    // The size is taken only when both stored sides are positive; otherwise, or with positionOnly,
    // the window keeps its current size and only moves.
    if (!positionOnly && p.width > 0 && p.height > 0) g.setSize(QSize(TwipsToPixels(p.width), TwipsToPixels(p.height)));
    // Also sets WA_Moved, by which WindowPlacement::Place knows that this window already has a
    // place and must not cascade.
    window->setGeometry(g);
    // A child widget's geometry is relative to its parent, so it must not be compared with the
    // screen's area.
    if (window->isWindow()) FitOnScreen(window);
}

// Works on the current geometry, not on the store. Only the corrected left and top are used, so
// the window keeps its size.
void KeepFormOnScreen(QWidget* window) {
    if (!window) return;
    const QSize screen = ScreenTwips(window);
    const Placement p = KeepPlacementOnScreen(PlacementOf(window), screen.width(), screen.height());
    MoveInner(window, TwipsToPixels(p.left), TwipsToPixels(p.top));
}

namespace {
// The font dialog as a modal window of the prompter: an unattended run answers it with the
// font's text form (QFont::toString), or cancels it.
class FormFontChooser : public ScriptableWindow {
public:
    FormFontChooser(QWidget* owner, const QFont& start) : owner_(owner), font(start) {}
    void Exec() override {
        bool ok = false;
        const QFont picked = QFontDialog::getFont(&ok, font, owner_);
        // On cancel getFont still returns a font, so only ok tells a choice from a cancel; font
        // and chosen then stay as they were.
        if (!ok) return;
        font = picked;
        chosen = true;
    }
    void AnswerThrough(Prompter& prompter) override {
        const std::optional<QString> text = prompter.Input(
            {Translate(QStringLiteral("Font")), Translate(QStringLiteral("Font")), font.toString()});
        QFont parsed;
        // A missing answer and a text that QFont can't parse end alike: chosen stays false and the
        // caller sees a cancel.
        if (!text || !parsed.fromString(*text)) return;
        font = parsed;
        chosen = true;
    }
    QWidget* owner_;
    // Holds the starting font first and the picked one afterwards; it is a result only when chosen
    // is true.
    QFont font;
    bool chosen = false;
};
} // namespace

// The outcome is read from the chooser's own fields, which both ways of answering fill, so it
// makes no difference here whether a user or a script replied.
std::optional<QFont> ChooseFont(QWidget* owner, const QFont& start) {
    FormFontChooser chooser(owner, start);
    gPrompter().ShowModal(chooser);
    if (!chooser.chosen) return std::nullopt;
    return chooser.font;
}

std::optional<QFont> ChooseFormFont(QWidget* control) {
    if (!control) return std::nullopt;
    const std::optional<QFont> picked = ChooseFont(control->window(), control->font());
    if (!picked) return std::nullopt;
    const QFont chosen = *picked;
    StoreFontChoice(control->objectName(), ChoiceOf(chosen));
    // Reading the choice back applies it by the same path a later restore takes. Only family,
    // bold, italic and size go that way; other attributes of the picked font, such as underline,
    // are in the returned font but are not put on the control.
    RestoreFormFont(control);
    return chosen;
}

void RestoreFormFont(QWidget* control) {
    if (!control) return;
    const FontChoice f = StoredFontChoice(control->objectName(), ChoiceOf(control->font()));
    // Starting from the control's own font keeps the attributes that are not stored.
    QFont font = control->font();
    font.setFamily(f.name);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    // A size of zero or below can't be set as a point size, so the current size stays.
    if (f.size > 0) font.setPointSizeF(f.size);
    control->setFont(font);
    // Child widgets without a font of their own inherit the window's. A control without a parent
    // is its own window and already has the font.
    if (control->parentWidget()) control->window()->setFont(font);
}

int RescueDisappearedWindows(const QString& menuCaption) {
    const QString crlf = QStringLiteral("\r\n");
    const QString text =
        Translate(QStringLiteral(
            "If you work with dual screens or have made any resolution changes on your display, "
            "some windows can 'disappear'.")) +
        crlf +
        Translate(
            QStringLiteral("What happens is that the windows are displayed outside the visible area on your "
                           "screen.")) +
        crlf + crlf +
        Translate(QStringLiteral(
            "This action will attempt to restore any opened windows that are displayed outside "
            "your screen."));
    // Anything but OK returns 0, the same answer as when no window needed moving.
    if (MsgBox(text, MsgButtons::OKCancel, MsgIcon::Information, menuCaption) != MsgResult::OK) return 0;
    int moved = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden top-level widgets are passed over, so windows that are merely kept for later are
        // neither moved nor counted.
        if (!w->isVisible()) continue;
        const QSize screen = ScreenTwips(w);
        const Placement before = PlacementOf(w);
        const Placement after = RescuedPlacement(before, screen.width(), screen.height());
        if (after == before) continue;
        const Qt::WindowStates state = w->windowState();
        if (state & (Qt::WindowMinimized | Qt::WindowMaximized)) {
            // A minimised or maximised window is put into its normal state first, so that the move
            // applies to its normal geometry; the saved state is then given back.
            w->setWindowState(Qt::WindowNoState);
            MoveInner(w, TwipsToPixels(after.left), TwipsToPixels(after.top));
            w->setWindowState(state);
        } else {
            MoveInner(w, TwipsToPixels(after.left), TwipsToPixels(after.top));
        }
        ++moved;
    }
    return moved;
}

void FitColumns(QAbstractItemView* list, bool contents, int maxWidth) {
    auto* tree = qobject_cast<QTreeView*>(list);
    auto* table = qobject_cast<QTableView*>(list);
    QHeaderView* header = tree ? tree->header() : table ? table->horizontalHeader() : nullptr;
    // A null list fails both casts and leaves here too, before its model is asked for.
    if (!header || !list->model()) return;
    const int columns = list->model()->columnCount();
    // The arrow a sorted column's title shows.
    const int arrow = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list) + 4;
    for (int c = 0; c < columns; ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
        int need = header->sectionSizeHint(c) + arrow;
        // The limit applies to the cells, not to the title. With a title hint of 80, an arrow
        // allowance of 20 and maxWidth 360, a widest cell of 500 gives max(100, 360) = 360, while
        // a widest cell of 50 gives 100.
        if (contents) need = std::max(need, std::min(list->sizeHintForColumn(c), maxWidth));
        // Columns only grow, so a width the user dragged wider survives.
        if (header->sectionSize(c) < need) header->resizeSection(c, need);
    }
    if (!contents) return;
    // Cells still wider than their column: the whole text as tooltip.
    const QFontMetrics metrics(list->font());
    const int padding = 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 8;
    QAbstractItemModel* model = list->model();
    // Without a parent index, rowCount counts top-level rows only, so nested rows of a tree get no
    // tooltip here.
    for (int r = 0; r < model->rowCount(); ++r)
        for (int c = 0; c < columns; ++c) {
            const QModelIndex index = model->index(r, c);
            const QString text = index.data(Qt::DisplayRole).toString();
            const bool cut = !text.isEmpty() && metrics.horizontalAdvance(text) + padding > header->sectionSize(c);
            // A tooltip that is already there is kept, including one set by an earlier call.
            if (cut && index.data(Qt::ToolTipRole).toString().isEmpty()) model->setData(index, text, Qt::ToolTipRole);
        }
}

void SortListViewByColumn(QTreeWidget* list, int column) {
    if (!list) return;
    QHeaderView* header = list->header();
    // Must be read before sorting is switched on below, as it separates the first sort (ascending)
    // from later ones, which reverse the order the header remembers, whichever column is given.
    const bool wasSorted = list->isSortingEnabled();
    Qt::SortOrder order = Qt::AscendingOrder;
    if (wasSorted)
        order = header->sortIndicatorOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    list->setSortingEnabled(true);
    list->sortItems(column, order);
    // Hides Qt's own arrow, since the icon takes its place. The header still remembers the order,
    // which the next call reads.
    header->setSortIndicatorShown(false);
    QTreeWidgetItem* headerItem = list->headerItem();
    // Clears the icon of the previously sorted column, so that one column at most carries the
    // arrow.
    for (int c = 0; c < list->columnCount(); ++c)
        headerItem->setIcon(c, QIcon());
    headerItem->setIcon(column, SymbolIcon(order == Qt::DescendingOrder ? QStringLiteral("Arrow Up")
                                                                        : QStringLiteral("Arrow Down")));
}

void AppendRichText(const QString& text, int sizeChange, bool bold, bool italic, bool underline,
                    const QColor& color, bool strikethrough, const QString& fontName) {
    // The report window's box is taken on the first append without a target and stays the target
    // until gReportBox is changed.
    if (!gReportBox) gReportBox = ReportWindow().txtBox;
    RichStyle style{sizeChange, bold, italic, underline, color, strikethrough, fontName};
    // The document argument selects the overload that does the formatting, so this is not a
    // recursive call.
    orbel::AppendRichText(*gReportBox->document(), text, style);
    // Puts the cursor at the end, which also scrolls the new text into view.
    gReportBox->moveCursor(QTextCursor::End);
}

QString ShowFileDialog(const QString& mode, const QString& filter, const QString& folder,
                       const QString& fileName, const QString& title, int* filterIndex,
                       const QString& defaultExt) {
    FileDialogRequest r;
    // The mode is compared exactly, case included; any other word returns an empty string without
    // showing a dialog, just like a cancel.
    if (mode == QLatin1String("Open"))
        r.mode = FileDialogMode::Open;
    else if (mode == QLatin1String("Save"))
        r.mode = FileDialogMode::Save;
    else
        return {};
    r.filter = filter;
    r.filterIndex = filterIndex ? *filterIndex : 1;
    r.initialDir = folder;
    r.fileName = fileName;
    r.title = title;
    if (r.mode == FileDialogMode::Save) r.defaultExt = defaultExt;
    QString chosen = gPrompter().FileDialog(r);
    if (chosen.isEmpty()) return {};
    // Covers a name that comes back without an extension although the dialog was given one: "plan"
    // becomes "plan.qvg", while "plan.v2" already has the suffix "v2" and stays.
    if (r.mode == FileDialogMode::Save && QFileInfo(chosen).suffix().isEmpty() && !defaultExt.isEmpty())
        chosen += '.' + defaultExt;
    return chosen;
}

std::optional<QColor> ChooseColor(const QColor& initial) {
    const QColor c = QColorDialog::getColor(initial, QApplication::activeWindow());
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return c;
}

void MakeEllipticWindow(QWidget* window) {
    if (!window) return;
    // The mask is cut for the size at this moment and doesn't follow a later resize, so size the
    // window first.
    window->setMask(QRegion(0, 0, window->width(), window->height(), QRegion::Ellipse));
}

void MakeRoundedWindow(QWidget* window) {
    if (!window) return;
    QPainterPath path;
    // The corner radii are 75 pixels, whatever the window's size; as with the ellipse, the mask
    // fits the present size only.
    path.addRoundedRect(QRectF(0, 0, window->width(), window->height()), 75, 75);
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// The window becomes the keeper's parent and deletes it, so the plain pointer stays valid. The
// window must not be null, and its object name must be set before the first show, as the placement
// is stored under it.
WindowKeeper::WindowKeeper(QWidget* window, bool closeOnEnter) : QObject(window), window_(window) {
    window->installEventFilter(this);
    // Shortcuts see the keys before the focused control does, as the window previews them.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window, window, &QWidget::close);
    esc->setContext(Qt::WindowShortcut);
    if (closeOnEnter) {
        // Return on the main keyboard and Enter on the keypad are different keys in Qt, so each
        // needs its own shortcut.
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            auto* enter = new QShortcut(QKeySequence(key), window, window, &QWidget::close);
            enter->setContext(Qt::WindowShortcut);
        }
    }
}

bool WindowKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::Show:
            // Only the first show restores; a window hidden and shown again stays where the user
            // left it.
            if (!restored_) {
                restored_ = true;
                RestoreFormPosition(window_);
            }
            break;
        case QEvent::Close:
            // Runs before the window handles its close event, while its geometry is still current.
            // Esc and Enter go through QWidget::close and so arrive here as well.
            SaveFormPosition(window_);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

namespace {

QRect AvailableArea(const QWidget* window) {
    QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

std::vector<QRect> MenuBarsBeside(const QWidget* window) {
    std::vector<QRect> bars;
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == window || !other->isVisible() || other->isMinimized()) continue;
        // Only bars that are direct children of the window count, translated to global coordinates
        // so that they compare with other windows' frames.
        for (const QMenuBar* bar : other->findChildren<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
            if (bar->isVisible() && bar->height() > 0)
                bars.emplace_back(bar->mapToGlobal(QPoint(0, 0)), bar->size());
    }
    return bars;
}

// Falls back in steps: the area's corner without a visible main window, the main window's inner
// corner without a visible menu bar, otherwise the frame's left edge and the bar's lower edge.
QPoint CascadeOrigin(const QRect& area) {
    QWidget* main = gMainWindowHost();
    if (!main || !main->isVisible()) return area.topLeft();
    const QMenuBar* bar = main->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisible()) return main->geometry().topLeft();
    return {main->frameGeometry().left(), bar->mapToGlobal(QPoint(0, bar->height())).y()};
}

// A frame top of 100 and an inner top of 130 give a top margin of 30. While the frame is still
// unknown both rectangles are equal and the margins are zero.
QMargins FrameMargins(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

WindowPlacement::WindowPlacement() {
    // A filter on the application sees the events of every widget, so windows need no
    // registration; the QApplication must exist before this object is made.
    qApp->installEventFilter(this);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    // After the window's own restore (its Show) and a box's centring over its owner, before
    // anyone sees it.
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShowToParent || type == QEvent::Resize) && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType kind = w->windowType();
        // Popups, tooltips and splash screens have other window types and keep the place they were
        // given.
        if (w->isWindow() && (kind == Qt::Window || kind == Qt::Dialog || kind == Qt::Tool)) {
            if (type == QEvent::ShowToParent)
                Guard("window placement", [this, w] { Place(w); });
            else if (w->isVisible() && w->property("orbelPlaced").toBool())
                Guard("window placement", [w] { KeepInside(w); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void WindowPlacement::KeepInside(QWidget* window) {
    // A window that grew with its contents (a longer text in a label) comes back inside.
    const QRect area = AvailableArea(window);
    const QRect frame = window->frameGeometry();
    // Passing the full frame size as the minimum asks for a move rather than a smaller window, and
    // only the position of the answer is used.
    const QRect inside = PlaceInside(frame, area, frame.size());
    if (inside.topLeft() != frame.topLeft()) window->move(window->pos() + (inside.topLeft() - frame.topLeft()));
}

void WindowPlacement::Place(QWidget* window) {
    if (!window || !window->isWindow()) return;
    const QRect area = AvailableArea(window);
    const QRect frame = window->frameGeometry();
    const QMargins margins = FrameMargins(window);
    // The minimum is grown by the frame because the placing below works on frame rectangles, not
    // inner ones.
    const QSize minimum = window->minimumSize().grownBy(margins);
    QRect placed = frame;
    const bool main = window == gMainWindowHost();
    // A window nobody placed (no stored place, no place of its own) cascades; a box stays
    // centred over its owner.
    if (!main && !window->testAttribute(Qt::WA_Moved) && !qobject_cast<QDialog*>(window) &&
        !window->property("orbelPlaced").toBool())
        placed = CascadedPlace(CascadeOrigin(area), cascaded_++, frame.size(), area);
    // Marks the window so that a later show doesn't cascade it again, and lets the Resize branch
    // of eventFilter start keeping it inside.
    window->setProperty("orbelPlaced", true);
    placed = main ? PlaceInside(placed, area, minimum)
                  : PlaceClearOfMenuBars(placed, area, MenuBarsBeside(window), minimum);
    // setGeometry takes the inner rectangle, so the frame margins come off first; otherwise the
    // window would grow by its frame.
    if (placed != frame) window->setGeometry(placed.marginsRemoved(margins));
}

} // namespace orbel
