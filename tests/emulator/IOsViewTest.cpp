// The I/O panel window drawn offscreen: described cells show their state in colour.
#include "emulator/UnitIOPanel.h"
#include "emulator/windows/frmIOs.h"
#include "link/LinkFixture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>

namespace orbel::test {
namespace {

using Kind = UnitIOPanel::Kind;
using IOsView = LinkFixture;

TEST_F(IOsView, DescribedOutputsShowGreenWhenOnAndRedWhenOff) {
    BuildLine(2);
    // Set before the panel and window are built; 24 is more than the eight described outputs, and
    // cell 9 is probed below as an undescribed one.
    gConfigInputs = gConfigOutputs = 24;
    UnitIOPanel panel(&Unit(1));
    QStringList outputs;
    // The number is zero-padded to two digits, so n = 3 gives "03 = Output 3"; the tooltip check
    // below expects only the part after the equals sign.
    for (int n = 1; n <= 8; ++n)
        outputs << QStringLiteral("%1 = Output %2").arg(n, 2, 10, QLatin1Char('0')).arg(n);
    panel.LoadDescriptions({}, outputs, {});
    panel.SetOutputs(1, true);
    panel.SetOutputs(5, true);
    frmIOs view(panel);
    view.show();
    EXPECT_TRUE(view.LinesHidden()) << "the first showing toggles the lines once: they start hidden";
    EXPECT_TRUE(view.windowTitle().startsWith("IOs")) << view.windowTitle().toStdString();
    EXPECT_TRUE(view.windowTitle().endsWith(Robot(1)->Text() + " - Simulation Mode"))
        << view.windowTitle().toStdString();
    // A snapshot: later panel changes do not reach it, so the last colour check grabs again.
    const QImage image = view.grab().toImage();
    const auto centre = [&](int n) {
        const QLabel* cell = view.CellLabel(Kind::Output, n);
        // Geometry is in logical pixels and the image in device pixels: at ratio 2, point (10, 10)
        // is read at (20, 20).
        return image.pixelColor(cell->geometry().center() * image.devicePixelRatio());
    };
    EXPECT_EQ(centre(1), QColor(0, 255, 0));
    EXPECT_EQ(centre(5), QColor(0, 255, 0));
    EXPECT_EQ(centre(2), QColor(255, 0, 0));
    EXPECT_EQ(centre(8), QColor(255, 0, 0));
    // Output 9 was not switched on either, so red here would mean the missing description was
    // ignored.
    EXPECT_NE(centre(9), QColor(255, 0, 0)) << "not described: transparent";
    EXPECT_EQ(view.CellLabel(Kind::Output, 3)->toolTip(), "Output 3");
    // The cells follow the panel.
    panel.SetOutputs(2, true);
    EXPECT_EQ(view.grab().toImage().pixelColor(view.CellLabel(Kind::Output, 2)->geometry().center()),
              QColor(0, 255, 0));
    // Optional: an unset or empty variable skips the save. The picture predates switching on
    // output 2, which therefore appears red.
    const QString shots = qEnvironmentVariable("ORBEL_SHOTS");
    if (!shots.isEmpty()) image.save(QDir(shots).filePath(QStringLiteral("i36-frmIOs.png")));
}

} // namespace
} // namespace orbel::test
