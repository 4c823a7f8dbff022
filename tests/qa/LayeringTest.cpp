// The layers of the program, low to high. A file includes only from its own layer or a
// lower one, so a lower layer reaches a higher one only through a hook or an event that the
// composition root (src/app) connects.

#include "SourceLines.h"

#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace orbel::test {
namespace {

// One line a folder of src/ (its windows/ subfolder is of the same layer).
const QMap<QString, int> kLayers = {
    {"platform", 0},
    {"shell", 1},
    {"model", 2},
    {"generator", 3},
    {"editors", 3},
    {"emulator", 4},
    {"link", 4},
    {"records", 4},
    {"app", 5},
};

QString FolderOf(const QString& relative) {
    return relative.section('/', 0, 0);
}

// Every include of a src/ file that names a folder of a higher layer, as "file:line: include".
QStringList UpwardIncludes(const QString& root) {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QStringList found = ForEachSourceLine(root, [&](const QString& relative, int line, const QString& text) {
        const QString folder = FolderOf(relative);
        if (!kLayers.contains(folder)) {
            if (line == 1) found << relative + QStringLiteral(": folder without a layer (add it to the table)");
            return;
        }
        const auto m = include.match(text);
        if (!m.hasMatch()) return;
        const QString target = FolderOf(m.captured(1));
        if (kLayers.contains(target) && kLayers.value(target) > kLayers.value(folder))
            found << QStringLiteral("%1:%2: %3").arg(relative).arg(line).arg(m.captured(1));
    });
    found.sort();
    return found;
}

TEST(Layering, NoFileIncludesAHigherLayer) {
    // ORBEL_LAYERING_ROOT checks another tree (an older checkout's src/) with the same table.
    const QString other = qEnvironmentVariable("ORBEL_LAYERING_ROOT");
    const QStringList up = UpwardIncludes(other.isEmpty() ? QStringLiteral(ORBEL_SOURCES) : other);
    EXPECT_TRUE(up.isEmpty()) << up.size() << " includes point up a layer:\n"
                              << up.join('\n').toStdString();
}

} // namespace
} // namespace orbel::test
