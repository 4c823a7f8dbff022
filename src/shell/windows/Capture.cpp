/*
 * Takes a picture of a window or the screen and prints or saves it. The menu actions call
 * CaptureForm, which records the request in the single state behind Capt() and starts its timer.
 * OnCaptureTick then grabs the picture and passes it to PrintPicture, which chooses between
 * printer and file. There is room for one request only, so a second CaptureForm before the tick
 * replaces the first.
 */
#include "shell/windows/Capture.h"

#include "platform/Prompter.h"
#include "platform/Scheduler.h"
#include "shell/CaptureService.h"
#include "shell/Translate.h"
#include "shell/windows/TranslateForm.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

namespace orbel {

namespace {

// The window may be destroyed during the wait. QPointer then turns null, GrabPicture gives a null
// image, and PrintPicture deals with that.
struct CaptureTimer {
    Timer timer;
    QString tag;
    QPointer<QWidget> window;
    bool wholeScreen = false;
};

CaptureTimer& Capt() {
    static CaptureTimer t;
    return t;
}

QImage GrabPicture(bool wholeScreen, QWidget* window) {
    if (wholeScreen) {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->grabWindow(0).toImage() : QImage();
    }
    if (!window) return {};
    // The window with its frame when the window system gives it, else its contents.
    if (QScreen* screen = window->screen()) {
        const QRect frame = window->frameGeometry();
        const QPixmap shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
        if (!shot.isNull() && QGuiApplication::platformName() == QLatin1String("xcb")) return shot.toImage();
    }
    // Reached on platforms other than xcb, or when the screen gives no picture; the widget draws
    // itself, without its frame.
    return window->grab().toImage();
}

void OnCaptureTick() {
    CaptureTimer& c = Capt();
    // Stopped first, because the dialogs PrintPicture may open run their own event loop, in which
    // an enabled timer could fire again.
    c.timer.SetEnabled(false);
    const QString name = c.tag;
    const QImage picture = GrabPicture(c.wholeScreen, c.window);
    // The request is copied and cleared before PrintPicture, so a capture started while its
    // dialogs are open is not wiped out afterwards.
    c.tag.clear();
    c.window = nullptr;
    PrintPicture(name, picture);
    // Reset only after PrintPicture has read it, so silence holds for one capture and must be
    // asked for again.
    gSilentCapture = false;
}

} // namespace

// The reference leads to the one stored function, so assigning to it changes the chooser for all
// later prints.
std::function<bool(QPrinter&)>& PrinterChooser() {
    static std::function<bool(QPrinter&)> chooser = [](QPrinter& printer) {
        QPrintDialog dialog(&printer);
        dialog.setWindowTitle(QStringLiteral("Press 'Cancel' to save the picture instead of printing it."));
        return dialog.exec() == QDialog::Accepted;
    };
    return chooser;
}

CaptureActions AddCaptureMenu(QMainWindow* window) {
    return AddCaptureMenu(window->menuBar(), window);
}

CaptureActions AddCaptureMenu(QMenuBar* bar, QWidget* window, std::function<QString()> title) {
    QMenu* tools = bar->addMenu(Translate(QStringLiteral("Tools")));
    tools->setObjectName(QStringLiteral("mnuTools"));
    // Tags keep the English phrase, which the displayed text no longer gives once it is
    // translated.
    SetTag(tools->menuAction(), QStringLiteral("Tools"));
    SetTag(tools, QStringLiteral("Tools")); // the form translation takes a menu by the menu itself
    CaptureActions a{};
    a.whole = tools->addAction(Translate(QStringLiteral("Print/Save Whole Screen")));
    a.whole->setObjectName(QStringLiteral("mnuWhole"));
    SetTag(a.whole, QStringLiteral("Print/Save Whole Screen"));
    a.capture = tools->addAction(Translate(QStringLiteral("Print/Save Active Screen")));
    a.capture->setObjectName(QStringLiteral("mnuCapture"));
    SetTag(a.capture, QStringLiteral("Print/Save Active Screen"));
    QObject::connect(a.whole, &QAction::triggered, window, [] { CaptureForm(nullptr); });
    // With the window as context object, Qt drops the connection when it is destroyed, so the
    // captured pointer is not used after that. title is called at each trigger and so gives the
    // name valid at that moment.
    QObject::connect(a.capture, &QAction::triggered, window,
                     [window, title] { CaptureForm(window, title ? title() : QString()); });
    a.tools = tools;
    return a;
}

bool CaptureForm(QWidget* window, const QString& title) {
    CaptureTimer& c = Capt();
    c.wholeScreen = window == nullptr;
    c.window = window;
    const QString caption = !window ? QString() : title.isEmpty() ? window->windowTitle() : title;
    c.tag = CapturePictureName(c.wholeScreen, caption, window ? window->objectName() : QString());
    c.timer.SetHandler(OnCaptureTick);
    c.timer.SetInterval(50);
    c.timer.SetEnabled(true);
    return true;
}

QString PendingCaptureName() {
    return Capt().timer.Enabled() ? Capt().tag : QString();
}

bool PrintPicture(const QString& name, const QImage& picture) {
    QString pictureName = name;
    // Tested before the null check, so a silent capture shows no message box here even without a
    // picture; success means that SaveCapture returned a non-empty text.
    if (gSilentCapture) return !SaveCapture(picture, pictureName).isEmpty();
    if (picture.isNull()) {
        MsgBox(QStringLiteral("There was no picture to print!"), MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    if (!PrinterChooser()(printer)) return !SaveCapture(picture, pictureName).isEmpty();
    QPainter painter;
    if (!painter.begin(&printer)) {
        MsgBox(Translate(QStringLiteral("Problem sending to the printer")) + QStringLiteral("\r\n") +
                   QStringLiteral("The printer could not be started."),
               MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    // Drawn at the page's top left corner at the screen's size.
    const double scale = printer.resolution() / 96.0;
    painter.drawImage(QRectF(0, 0, picture.width() * scale, picture.height() * scale), picture);
    // Ends the print job before the message below reports it as printed.
    painter.end();
    // A file name is set when printing goes to a file, and the message then names that file
    // instead of the printer.
    const QString device =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    const QString quality = printer.resolution() >= 600   ? PrintQualityText(-4)
                            : printer.resolution() >= 300 ? PrintQualityText(-3)
                                                          : PrintQualityText(-2);
    MsgBox(PrintedMessage(device, quality, printer.pageLayout().orientation() == QPageLayout::Portrait),
           MsgButtons::OK, MsgIcon::Information);
    return true;
}

} // namespace orbel
