/*
 * Writes the coordinates to a tab-separated text table beside the project file and reads such
 * tables back. CoordinatesTable() needs gProjectFile, from which the path of the table is derived.
 * The import works on the same robots and bases that were exported, so the tests change either the
 * live values or the text in between and then see what comes back. A table is applied completely
 * or not at all.
 */
#include "CoordinatesFixture.h"

#include "generator/CoordinateExchange.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace orbel::test {
namespace {

class Exchange : public CoordinatesFixture {
protected:
    void SetUp() override {
        CoordinatesFixture::SetUp();
        Line(1, 4, QStringLiteral("Unhook"));
        CreateCoordinates();
        // The project lies in the temporary directory, so the exported table is written there too
        // and disappears with dir.
        gProjectFile = dir.filePath(QStringLiteral("Line.qvg"));
        WriteTextFile(gProjectFile, QStringLiteral("project"));
    }
    // The export ends by asking whether to open the file. The No has to be queued before the call.
    QString Export() {
        product.prompter.AnswerMessage(MsgResult::No); // not opened
        return CoordinatesTable(QStringLiteral("Export Coordinates to Text File"));
    }
    QTemporaryDir dir;
};

TEST_F(Exchange, ExportChangeImportGivesTheValueBack) {
    clsCoordinate* c = Robot(1)->Coord(1, 1);
    const double loc = *c->Loc;
    // The export comes before the changes below, so the file holds the original values.
    const QString text = Export();
    ASSERT_FALSE(text.isEmpty());
    const QString path = CoordinatesTablePath();
    EXPECT_EQ(path, dir.filePath(QStringLiteral("Line-Coordinates.xls")));
    // The file is opened without text conversion, because that could hide the line ends that are
    // checked here.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.endsWith("\n"));
    EXPECT_TRUE(bytes.contains("\r\n"));
    EXPECT_TRUE(text.startsWith(QString(50, QLatin1Char('=')) + QStringLiteral("\r\nSummary of Coordinates (* = user defined)")));
    EXPECT_TRUE(text.contains(QStringLiteral("[1] Unhook Offset (cm) = 5\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Index\tPosition\tType\tPhys (mm)\tGraph (twip)\tDesc")));
    // A common coordinate has "-" in place of a position, and its location is padded to five
    // digits.
    EXPECT_TRUE(text.contains(QStringLiteral("Y63\t-\t15 = Over Position With Basket\t00000\t")));
    // Changes a location, a graphic value, an association and a base, one of each kind that the
    // import has to restore.
    c->Loc = 5;
    c->Graph = 1;
    Robot(1)->Coord(0, 1)->Position.reset();
    gCoordinateBases[1] = 9;
    EXPECT_TRUE(ImportCoordinatesTableFile(path, QStringLiteral("Import")));
    EXPECT_EQ(*c->Loc, loc);
    EXPECT_NE(c->Graph, 1);
    // X01 belongs to the second position of the line, since the loading position takes the last
    // index.
    EXPECT_EQ(Robot(1)->Coord(0, 1)->Position.get(), PosAt(1));
    EXPECT_EQ(gCoordinateBases[1], 5);
}

TEST_F(Exchange, HandWrittenTableWithUserRowAndNoPosition) {
    clsRobot* r = Robot(1);
    const QString key = r->Key();
    QStringList lines{QString(50, QLatin1Char('=')), QStringLiteral("Summary of Coordinates (* = user defined)"), QString(),
                      QStringLiteral("Defined with the following bases:")};
    // Writes the bases 10, 600, 30, 40, 50 and 60. Their labels differ from the exported ones, so
    // the import has to go by the number in brackets.
    for (int i = 1; i <= 6; ++i)
        lines << QStringLiteral("[%1] Base (cm) = %2").arg(i).arg(i == 2 ? 600 : 10 * i);
    // The robot's key and the axis letter in brackets open a section. The X section has one row,
    // X05, with a star, no position and spaces around its description, and the Y section is empty.
    lines << QString(50, QLatin1Char('=')) << QString() << "[" + key + "X]Robot - X coordinates"
          << QStringLiteral("Index\tPosition\tType\tPhys (mm)\tGraph (twip)\tDesc") << QString()
          << QStringLiteral("X05*\t-\t1 = Center\t01100\t00777\t  Mine  ") << QString()
          << "[" + key + "Y]Robot - Y coordinates" << QStringLiteral("Index\tPosition\tType\tPhys (mm)\tGraph (twip)\tDesc")
          << QString();
    const QString path = dir.filePath(QStringLiteral("hand.xls"));
    WriteTextFile(path, lines.join(QStringLiteral("\r\n")));
    ASSERT_TRUE(ImportCoordinatesTableFile(path, QStringLiteral("Import")));
    clsCoordinate* c = r->Coord(0, 5);
    EXPECT_EQ(c->Typ(), 1); // the type field, not the "*"
    EXPECT_EQ(c->Position.get(), nullptr);
    EXPECT_EQ(*c->Loc, 1100);
    EXPECT_EQ(c->Graph, 777);
    // The spaces around the description are trimmed.
    EXPECT_EQ(c->Tag(), QStringLiteral("Mine"));
    EXPECT_EQ(gCoordinateBases[2], 600);
}

TEST_F(Exchange, ABadRowShowsTheProblemAndChangesNothing) {
    const QString text = Export();
    struct Case {
        QString from, to;
    };
    // Each case breaks one thing: an index above 63, an index below 1, the title, the number of a
    // base, and a tab whose loss joins two columns.
    const std::vector<Case> cases = {
        {QStringLiteral("\r\nY63\t"), QStringLiteral("\r\nY64\t")},
        {QStringLiteral("\r\nY63\t"), QStringLiteral("\r\nY00\t")},
        {QStringLiteral("Summary of Coordinates"), QStringLiteral("Riepilogo")},
        {QStringLiteral("[3] "), QStringLiteral("[x] ")},
        {QStringLiteral("\t15 = Over"), QStringLiteral(" 15 = Over")},
    };
    const double base1 = gCoordinateBases[1];
    product.prompter.ExpectBox(QStringLiteral("Problems interpreting"));
    for (const Case& k : cases) {
        QString changed = text;
        // A changed first row must not be applied when a later row is bad.
        changed.replace(QStringLiteral("[1] Unhook Offset (cm) = 5"), QStringLiteral("[1] Unhook Offset (cm) = 7"));
        changed.replace(k.from, k.to);
        const QString path = dir.filePath(QStringLiteral("bad.xls"));
        WriteTextFile(path, changed);
        const double loc = *Robot(1)->Coord(1, 1)->Loc;
        // Moves the live location away from the one in the file. If any row were applied, the
        // value would jump back and the check after the import would fail.
        Robot(1)->Coord(1, 1)->Loc = loc + 3;
        product.prompter.shown.clear();
        EXPECT_FALSE(ImportCoordinatesTableFile(path, QStringLiteral("Import"))) << k.to.toStdString();
        EXPECT_TRUE(product.prompter.Saw(QStringLiteral("Problems interpreting")));
        EXPECT_EQ(*Robot(1)->Coord(1, 1)->Loc, loc + 3);
        EXPECT_EQ(gCoordinateBases[1], base1);
    }
}

TEST_F(Exchange, UnknownNodeKeyGivesNoPosition) {
    QString text = Export();
    text.replace(QStringLiteral("\r\nX01\t[") + PosAt(1)->Key() + QStringLiteral("]"), QStringLiteral("\r\nX01\t[99999K]"));
    const QString path = dir.filePath(QStringLiteral("keys.xls"));
    WriteTextFile(path, text);
    // An unknown key is no error. The row is accepted, and its coordinate merely loses the
    // position it had before.
    ASSERT_TRUE(ImportCoordinatesTableFile(path, QStringLiteral("Import")));
    EXPECT_EQ(Robot(1)->Coord(0, 1)->Position.get(), nullptr);
}

TEST_F(Exchange, NeverSavedProjectExportsNothing) {
    // Without a project file there is no place for the table, so the export returns an empty text,
    // asks nothing and writes nothing.
    gProjectFile.clear();
    product.prompter.shown.clear();
    EXPECT_TRUE(CoordinatesTable(QStringLiteral("Export")).isEmpty());
    EXPECT_EQ(Messages(), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QStringList{QStringLiteral("*.xls")}).isEmpty());
}

} // namespace
} // namespace orbel::test
