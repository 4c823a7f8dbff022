#pragma once
// Helpers every window shares: placement and font kept across runs, Esc closing, the
// rescue of windows that lie off the screen, the column sort of lists, formatted appends
// to the current report box, the file and colour dialogs, and window shapes.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QAbstractItemView;
class QTextEdit;
class QTreeWidget;
class QWidget;

namespace orbel {

// Placement in the settings store under section (empty: the window's object name).
// Nothing is stored for a minimised window.
void SaveFormPosition(QWidget* window, const QString& section = {});
void RestoreFormPosition(QWidget* window, const QString& section = {}, bool positionOnly = false);
void KeepFormOnScreen(QWidget* window);

// The font dialog, starting from a font; nullopt when cancelled. An unattended run answers it
// through the prompter with the font's text form (QFont::toString).
std::optional<QFont> ChooseFont(QWidget* owner, const QFont& start);
// Font dialog for a control (stored under its object name); nullopt when cancelled.
std::optional<QFont> ChooseFormFont(QWidget* control);
// The stored font of a control, given to it and to its window.
void RestoreFormFont(QWidget* control);

// "Did one or several windows disappear?": asks, then moves every open window that lies
// off the screen back into view. Returns the number of windows moved.
int RescueDisappearedWindows(const QString& menuCaption);

// Every shown column of a list (a tree or a table; a column of width 0 stays hidden) at least
// as wide as its title, with room for the sort arrow; with contents also as wide as its widest
// cell, up to maxWidth: a cell wider than its column shows its whole text as its tooltip.
void FitColumns(QAbstractItemView* list, bool contents = false, int maxWidth = 360);

// Sorts a list by a column, toggling the order, with the "Arrow Up"/"Arrow Down" icon on
// the clicked header (up for descending, down for ascending).
void SortListViewByColumn(QTreeWidget* list, int column);

// The rich text box formatted appends go to; the report window's when none is set.
inline QTextEdit* gReportBox = nullptr;
void AppendRichText(const QString& text, int sizeChange = 0, bool bold = false, bool italic = false,
                    bool underline = false, const QColor& color = Qt::black, bool strikethrough = false,
                    const QString& fontName = {});

// The file dialog in the classic form: mode "Open" or "Save", a "Name|*.ext|..." filter;
// in Save mode a name without extension gets defaultExt (before the dialog asks whether to
// replace a file, so the question names the file that would be written). Empty when cancelled.
QString ShowFileDialog(const QString& mode, const QString& filter, const QString& folder,
                       const QString& fileName, const QString& title, int* filterIndex = nullptr,
                       const QString& defaultExt = QStringLiteral("qvg"));
// The colour dialog; nullopt when cancelled.
std::optional<QColor> ChooseColor(const QColor& initial);

// Window shapes (the start window): an ellipse, or a rectangle with rounded corners.
void MakeEllipticWindow(QWidget* window);
void MakeRoundedWindow(QWidget* window);

// Where every window and box opens (WindowPlacement.h), while this object lives (the program's
// start makes it before its first window): each window is placed as it is shown. A window
// nobody placed cascades below the main window's menu bar; every window stays inside the
// screen and clear of other windows' menu bars.
class WindowPlacement : public QObject {
public:
    WindowPlacement();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void Place(QWidget* window);
    static void KeepInside(QWidget* window);

private:
    int cascaded_ = 0;
};
// The margins of a window's frame around its inner geometry (a title bar and borders).
QMargins FrameMargins(const QWidget* window);
// The menu bars (global rectangles) of the visible windows other than window.
std::vector<QRect> MenuBarsBeside(const QWidget* window);
// Where the cascade of new windows starts: below the main window's menu bar.
QPoint CascadeOrigin(const QRect& area);

// Keeps a window's common behaviour: restores its placement (and the font of the controls
// when it is first shown, saves the placement when it closes,
// and closes it on Esc (and on Enter when closeOnEnter).
class WindowKeeper : public QObject {
public:
    explicit WindowKeeper(QWidget* window, bool closeOnEnter = false);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool restored_ = false;
};

} // namespace orbel
