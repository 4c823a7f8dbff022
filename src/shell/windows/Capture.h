#pragma once
// Captures of a window or of the whole screen: 50 ms after the command (so that its menu
// has closed) the picture is taken and printed, or saved when the printer dialog is
// cancelled or gSilentCapture is set.

#include <QImage>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMainWindow;
class QMenuBar;
class QPrinter;
class QWidget;

namespace orbel {

// Starts a capture of window, or of the whole screen for nullptr. True when it was started.
// The picture is named after the window's caption, or after title when one is given.
bool CaptureForm(QWidget* window, const QString& title = {});
// The "Tools" menu (mnuTools) of a window with "Print/Save Whole Screen" (mnuWhole) and
// "Print/Save Active Screen" (mnuCapture), which capture the screen and the window.
struct CaptureActions {
    QAction* whole;
    QAction* capture;
    QMenu* tools;
};
CaptureActions AddCaptureMenu(QMainWindow* window);
// The same menu on the menu bar of a dialog; title, when given, names the window's picture.
CaptureActions AddCaptureMenu(QMenuBar* bar, QWidget* window, std::function<QString()> title = {});
// The capture's pending picture name (the timer's tag); empty when none is pending.
QString PendingCaptureName();

// Prints the picture, or saves it (silent capture, or printer dialog cancelled).
bool PrintPicture(const QString& name, const QImage& picture);

// Chooses the printer (a PDF file is one of the choices); false when cancelled. Tests
// replace it.
std::function<bool(QPrinter&)>& PrinterChooser();

} // namespace orbel
