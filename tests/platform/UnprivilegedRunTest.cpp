// The helper that runs a part of a test as a user without privileges, in a child process: a
// child that throws ends there, failing the test, and nothing after the helper's call runs in
// it (the framework of the child's copy of the program would otherwise catch the exception and
// run the rest of the tests a second time).
#include "support/UnprivilegedRun.h"
#include "platform/Database.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace orbel::test {
namespace {

struct ThrowCase {
    const char* name;
    void (*body)();
};

class ChildThatThrows : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ChildThatThrows, EndsThereAndFailsTheTest) {
    QTemporaryDir dir;
    const QString marks = dir.filePath(QStringLiteral("after the call"));
    ::testing::TestPartResultArray failures;
    UnprivilegedRun run;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        try {
            run = RunAsUnprivilegedUser({dir.path()}, GetParam().body);
        } catch (...) { // the child's exception, let out by a helper that does not end it
        }
        // Whoever gets here notes it: the test's own process, and a child that was not ended.
        QFile file(marks);
        if (file.open(QIODevice::Append)) file.write(QByteArray::number(::getpid()) + '\n');
    }
    if (!run.ran) GTEST_SKIP() << run.skipped.toStdString();
    QFile file(marks);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray::number(::getpid()) + '\n') << "only this process went on";
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("child process"), std::string::npos)
        << failures.GetTestPartResult(0).message();
}

INSTANTIATE_TEST_SUITE_P(
    Exceptions, ChildThatThrows,
    ::testing::Values(ThrowCase{"StandardException", [] { throw std::runtime_error("refused"); }},
                      ThrowCase{
                          "ProgramError",
                          [] { throw DatabaseError(DbErrorKind::ReadOnly, QStringLiteral("refused")); }},
                      ThrowCase{"AnyOtherType", [] { throw 42; }}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace orbel::test
