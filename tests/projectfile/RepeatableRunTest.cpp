// A virtual run repeats to the byte: every date a run stamps into its project (the last reset
// of a new maintenance, the operating hours counted since the installation was made, the
// trailer) comes from the scheduler's clock, so two runs that do the same things save the
// same file.

#include "SampleLine.h"
#include "support/TestProduct.h"

#include "generator/ProgrammerVersions.h"
#include "model/files/ProjectTextFile.h"
#include "model/installation/ClearInstallation.h"
#include "model/objects/ModelGlobals.h"
#include "model/objects/ModelTree.h"
#include "model/objects/clsMaintenance.h"
#include "model/objects/clsPosition.h"
#include "platform/OleDate.h"
#include "platform/Scheduler.h"
#include "platform/SystemInfo.h"
#include "platform/TextFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace orbel;
using orbel::test::BuildSampleLine;

namespace {

QByteArray LastLine(const QByteArray& bytes) {
    const qsizetype last = bytes.lastIndexOf("\r\n");
    return last < 0 ? bytes : bytes.mid(last + 2);
}

// The virtual date a given number of minutes into a run.
QDateTime MinutesIn(int minutes) {
    return VirtualScheduler::DefaultStart().addSecs(minutes * 60);
}

// One run in a fresh product folder and on a fresh virtual clock: the sample line, after an
// hour and a half a maintenance on its second tank, ten minutes later the project saved.
// Gives the saved bytes.
QByteArray OneRun() {
    test::TestProduct product;
    BuildSampleLine();
    product.scheduler.Advance(90 * 60000);
    clsPosition* tank = gLinePositions.Objects()[2];
    auto* maintenance = AddObjectNode(tank, tvwChild, std::make_unique<clsMaintenance>());
    EXPECT_EQ(maintenance->HourReset, ToOleDate(MinutesIn(90))) << "reset when made";
    product.scheduler.Advance(10 * 60000);

    gProjectFile = product.Path(QStringLiteral("Installations/Repeated.qvg"));
    EXPECT_TRUE(SaveEquipment(false, false));
    QFile f(gProjectFile);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    EXPECT_EQ(LastLine(bytes), EncodeCp1252(MakeTrailer({}, MinutesIn(100), ComputerName(), UserName())))
        << "the trailer carries the virtual date of the save";
    ClearInstallation();
    gProgrammerVersionFiles.clear();
    return bytes;
}

TEST(RepeatableRun, TwoVirtualRunsSaveTheSameBytes) {
    const QByteArray first = OneRun();
    const QByteArray second = OneRun();
    ASSERT_FALSE(first.isEmpty());
    qsizetype differsAt = 0;
    while (differsAt < first.size() && differsAt < second.size() && first[differsAt] == second[differsAt])
        ++differsAt;
    EXPECT_TRUE(first == second) << "the files differ from byte " << differsAt << ": \""
                                 << first.mid(differsAt, 60).toStdString() << "\" against \""
                                 << second.mid(differsAt, 60).toStdString() << '"';
}

} // namespace
