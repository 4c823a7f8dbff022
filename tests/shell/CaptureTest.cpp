// Captures: picture names, numbered bitmap files next to the project, the delayed
// capture of a window, and printing or saving.
#include "shell/windows/Capture.h"
#include "shell/CaptureService.h"
#include "shell/ShellGlobals.h"
#include "support/TestProduct.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// Gives each test a project folder of its own and puts back the globals that captures use: the
// project file, the silent flag and the printer chooser.
class Captures : public ::testing::Test {
protected:
    void SetUp() override {
        projectFolder = product.Path("Installations/Line A");
        QDir().mkpath(projectFolder);
        gProjectFile = projectFolder + "/Line A.qvg";
        savedChooser = PrinterChooser();
    }
    void TearDown() override {
        gProjectFile.clear();
        gSilentCapture = false;
        // The chooser is shared by the whole process, and the tests put in lambdas that refer to
        // their own local variables. Left in place, it would reach into variables that no longer
        // exist.
        PrinterChooser() = savedChooser;
    }
    static QImage Picture() {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image;
    }
    test::TestProduct product;
    QString projectFolder;
    std::function<bool(QPrinter&)> savedChooser;
};

} // namespace

TEST_F(Captures, PictureNamesReplaceTheCharactersFilesCannotHold) {
    // A screen capture is called Screen whatever its caption. Otherwise each refused character
    // becomes one blank, so A/B: C? turns into "A B: C " with the colon kept and a blank at the
    // end. A caption of 100 characters still serves; at 101 the object name takes its place.
    struct Case {
        bool screen;
        QString caption, object, want;
    } cases[] = {
        {true, "Anything", "frmMain", "Screen"},
        {false, "A/B: C?", "frmX", "A B: C "},
        {false, "a\\b*c<d>e|f\"g", "frmX", "a b c d e f g"},
        {false, QString(101, 'x'), "frmLong", "frmLong"},
        {false, QString(100, 'y'), "frmLong", QString(100, 'y')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CapturePictureName(c.screen, c.caption, c.object), c.want);
}

TEST_F(Captures, TwoScreenCapturesAreNumberedInTheProjectFolder) {
    // Each save that is not silent ends by asking whether to open the file, so two saves need two
    // answers queued.
    product.prompter.AnswerMessage(MsgResult::No);
    product.prompter.AnswerMessage(MsgResult::No);
    QString name = "Screen";
    EXPECT_EQ(SaveCapture(Picture(), name), projectFolder + "/Screen_0001.bmp");
    // The name is the same, but 0001 is now taken, so the next number is used and the first
    // picture is kept.
    EXPECT_EQ(SaveCapture(Picture(), name), projectFolder + "/Screen_0002.bmp");
    EXPECT_EQ(QImage(projectFolder + "/Screen_0002.bmp").size(), QSize(40, 30));
    ASSERT_EQ(product.prompter.shown.size(), 2u);
    // Whole thousands of bytes, rounded down, not units of 1024.
    const QString size = QString::number(QFileInfo(projectFolder + "/Screen_0001.bmp").size() / 1000);
    EXPECT_TRUE(product.prompter.shown[0].text.startsWith("The image was saved as " + projectFolder +
                                                          "/Screen_0001.bmp\r\nThe size is " + size +
                                                          " kBytes\r\n"));
    EXPECT_TRUE(product.prompter.shown[0].text.endsWith("\r\n\r\n Open now?"));
}

TEST_F(Captures, WithoutProjectTheInstallationFolderAndAnEmptyNameBecomesCapture) {
    gProjectFile.clear();
    gSilentCapture = true;
    QString name;
    EXPECT_EQ(SaveCapture(Picture(), name), product.InstallFolder() + "/CAPTURE_0001.bmp");
    // The name is passed by reference, and the one chosen in place of the empty text is written
    // back to the caller.
    EXPECT_EQ(name, "CAPTURE");
    EXPECT_TRUE(product.prompter.shown.empty()) << "a silent capture asks nothing";
    EXPECT_TRUE(SaveCapture(QImage(), name).isEmpty()) << "no picture, nothing saved";
}

TEST_F(Captures, WindowCaptureWaitsFiftyMillisecondsThenSavesSilently) {
    QWidget window;
    window.setObjectName("frmReport");
    window.setWindowTitle("Report: Structure?");
    window.resize(120, 80);
    gSilentCapture = true;
    // This only schedules the capture; the file is written when the test's scheduler reaches 50
    // ms. Until then the name is pending, already cleaned, with a blank for the question mark.
    // That blank stands before _0001 in the file name.
    ASSERT_TRUE(CaptureForm(&window));
    EXPECT_EQ(PendingCaptureName(), "Report: Structure ");
    product.scheduler.Advance(49);
    EXPECT_FALSE(QFileInfo::exists(projectFolder + "/Report: Structure _0001.bmp"));
    product.scheduler.Advance(1);
    EXPECT_TRUE(QFileInfo::exists(projectFolder + "/Report: Structure _0001.bmp"));
    EXPECT_TRUE(PendingCaptureName().isEmpty());
    EXPECT_FALSE(gSilentCapture) << "cleared after each capture";
}

TEST_F(Captures, CancelledPrinterSavesTheCaptureInstead) {
    int asked = 0;
    PrinterChooser() = [&](QPrinter&) {
        ++asked;
        return false;
    };
    product.prompter.AnswerMessage(MsgResult::No);
    // Returning false from the chooser stands for Cancel. The result is true all the same, because
    // the picture was saved, and the queued No answers the question that follows the save.
    EXPECT_TRUE(PrintPicture("Screen", Picture()));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(QFileInfo::exists(projectFolder + "/Screen_0001.bmp"));
}

TEST_F(Captures, PrintingToPdfReportsThePrinter) {
    const QString pdf = product.Path("capture.pdf");
    PrinterChooser() = [&](QPrinter& printer) {
        // Printing to a PDF file needs no printer on the machine. The message then names the
        // output file where a printer's name would stand.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    EXPECT_TRUE(PrintPicture("Screen", Picture()));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    ASSERT_EQ(product.prompter.shown.size(), 1u);
    EXPECT_TRUE(product.prompter.shown[0].text.startsWith("The picture was sent to printer " + pdf + "\r\n"));
    EXPECT_TRUE(product.prompter.shown[0].text.endsWith("Printer Orientation = Portrait"));
}

TEST_F(Captures, NoPictureToPrintIsSaid) {
    product.prompter.ExpectBox(QStringLiteral("There was no picture to print!"));
    // A null image gives false as well as the message, unlike a cancelled printer, which ends in a
    // saved file and true.
    EXPECT_FALSE(PrintPicture("Screen", QImage()));
    EXPECT_TRUE(product.prompter.Saw("There was no picture to print!"));
}
