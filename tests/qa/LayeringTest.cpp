// The layers of the program, low to high. A file includes only from its own layer or a
// lower one, so a lower layer reaches a higher one only through a hook or an event that the
// composition root (src/app) connects. Inside src/model the same rule holds between its
// folders.

#include "SourceLines.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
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

// The folders of src/model, low to high: the object tree and its classes; the queries over
// them; the wiring of inputs and outputs; new and cleared installations with their options;
// the project files, which read and write all of it (a reading clears the installation and
// restores its options, so the files stand on the installation, not under it).
const QMap<QString, int> kModelFolders = {
    {"objects", 0},
    {"queries", 1},
    {"wiring", 2},
    {"installation", 3},
    {"files", 4},
};

QString FolderOf(const QString& relative) {
    return relative.section('/', 0, 0);
}

// The model folder of a path below src/ ("model/objects/clsRobot.h" is "objects"); a file
// directly in src/model has none.
QString ModelFolderOf(const QString& relative) {
    return relative.count('/') >= 2 ? relative.section('/', 1, 1) : QString();
}

// Whether an include of target from a file at relative points up: to a higher layer of src/,
// or inside src/model to a higher folder.
bool PointsUp(const QString& relative, const QString& target) {
    const QString from = FolderOf(relative);
    const QString to = FolderOf(target);
    if (!kLayers.contains(to)) return false;
    if (kLayers.value(to) != kLayers.value(from)) return kLayers.value(to) > kLayers.value(from);
    if (from != QLatin1String("model") || to != QLatin1String("model")) return false;
    const QString toFolder = ModelFolderOf(target);
    return kModelFolders.contains(toFolder) &&
           kModelFolders.value(toFolder) > kModelFolders.value(ModelFolderOf(relative));
}

// Every include of a src/ file that names a folder of a higher layer (or inside src/model a
// higher folder), as "file:line: include"; and every file of a folder without a layer.
QStringList UpwardIncludes(const QString& root) {
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s*"([^"]+)")re"));
    QStringList found = ForEachSourceLine(root, [&](const QString& relative, int line, const QString& text) {
        const QString folder = FolderOf(relative);
        if (!kLayers.contains(folder)) {
            if (line == 1) found << relative + QStringLiteral(": folder without a layer (add it to the table)");
            return;
        }
        if (folder == QLatin1String("model") && !kModelFolders.contains(ModelFolderOf(relative))) {
            if (line == 1)
                found << relative + QStringLiteral(": outside the model's folders (give it one of them)");
            return;
        }
        const auto m = include.match(text);
        if (m.hasMatch() && PointsUp(relative, m.captured(1)))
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

// A small tree of its own: each file includes one other; the check names exactly the
// includes that point up, between src/'s layers and between the model's folders.
TEST(Layering, NamesEachIncludeThatPointsUp) {
    struct Case {
        const char* file;
        const char* include;
        bool up;
    };
    const Case cases[] = {
        {"model/objects/clsThing.cpp", "model/objects/ModelObject.h", false},
        {"model/objects/clsThing.h", "shell/Event.h", false},
        {"model/objects/clsLooks.cpp", "model/queries/LineOrder.h", true},
        {"model/queries/Lookups.cpp", "model/wiring/DefaultWiring.h", true},
        {"model/wiring/Wiring.cpp", "model/installation/NewInstallation.h", true},
        {"model/installation/Clear.cpp", "model/files/ProjectTextFile.h", true},
        {"model/files/xml/ThingXml.cpp", "model/files/ProjectTextFile.h", false},
        {"model/files/Reader.cpp", "model/objects/clsRobot.h", false},
        {"model/files/Writer.cpp", "generator/MakeDriver.h", true},
        {"generator/Make.cpp", "model/files/ProjectTextFile.h", false},
        {"generator/Steps.cpp", "editors/Layout.h", false},
        {"shell/Names.cpp", "model/objects/ModelObject.h", true},
        {"records/windows/frmList.cpp", "app/StartUp.h", true},
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QStringList expected;
    for (const Case& c : cases) {
        const QString path = root.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#pragma once\n\n#include \"") + c.include + "\"\n");
        if (c.up)
            expected << QString::fromLatin1(c.file) + QStringLiteral(":3: ") + QString::fromLatin1(c.include);
    }
    expected.sort();
    EXPECT_EQ(UpwardIncludes(root.path()), expected);
}

// A file left directly in src/model, or in a folder the table does not know, has no place
// among the model's folders: the check names it rather than passing over its includes.
TEST(Layering, NamesAModelFileOutsideTheFolders) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const QString& file : {QStringLiteral("model/Loose.h"), QStringLiteral("model/extra/Other.h")}) {
        ASSERT_TRUE(QDir().mkpath(root.filePath(QFileInfo(file).path())));
        QFile f(root.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#include \"model/files/ProjectTextFile.h\"\n");
    }
    const QString outside = QStringLiteral(": outside the model's folders (give it one of them)");
    EXPECT_EQ(UpwardIncludes(root.path()),
              QStringList({QStringLiteral("model/Loose.h") + outside,
                           QStringLiteral("model/extra/Other.h") + outside}));
}

} // namespace
} // namespace orbel::test
