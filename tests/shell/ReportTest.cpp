// The report window: the structure report, free texts and files, tab widths, saving as
// text and as RTF.
#include "platform/TextFile.h"
#include "shell/ReportText.h"
#include "shell/RtfWriter.h"
#include "shell/ShellGlobals.h"
#include "shell/windows/frmReport.h"
#include "support/TestProduct.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace orbel;

namespace {

// A small tree returned from its root: Installation holds Line A, which holds two robots and a
// tank. The two numbers before the children are the baskets count and the hours of operation that
// service mode prints. Only Robot 2 has a description, and the tank's 3.456 hours are there to
// show the rounding.
StructureNode Line() {
    StructureNode robot1{"Robot 1", "Robot", "R200", "Fork", "", 0, 0, {}};
    StructureNode robot2{"Robot 2", "Robot", "R300", "Hook", "Serves the dryer", 0, 0, {}};
    StructureNode tank{"Tank 1", "Position", "", "", "", 12, 3.456, {}};
    StructureNode line{"Line A", "Cleaning Line", "", "", "", 40, 10, {robot1, robot2, tank}};
    return {"Installation", "Installation", "", "", "", 0, 7.5, {line}};
}

// Gives one connection row each for "Outputs" and "Inputs" and an empty list for other modes, so
// each row in the report can be traced to the mode it was asked for.
StructureReportSource Source() {
    StructureReportSource s;
    s.tree = [] { return std::optional<StructureNode>(Line()); };
    s.connections = [](const QString& mode) {
        if (mode == "Outputs") return std::vector<ConnectionRow>{{"Output 1", "Pump 1", "Activation"}};
        if (mode == "Inputs") return std::vector<ConnectionRow>{{"Input 3", "Lid 1", "Opened"}};
        return std::vector<ConnectionRow>{};
    };
    return s;
}

// The structure report of a small tree, written into a report window as the Structure
// type does (the program's own source of the tree is tested with the running program).
void ShowStructure(frmReport& window) {
    // SetTyp comes first because the window title it leads to is passed on below as the report's
    // first line.
    window.SetTyp("Structure");
    window.ShowListView(false);
    WriteStructureReport(*window.txtBox->document(), window.windowTitle(), window.TabWidth(), Line(), Source());
}

class Reports : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(product.Path("Installations/Line A"));
        // Only the path is set and no project file is written. SaveAs builds its proposed folder
        // and file name from it.
        gProjectFile = product.Path("Installations/Line A/Line A.qvg");
    }
    // Both globals outlive the fixture. If gOrbelMode stayed on, the next report would contain
    // counts that its test expects to be absent.
    void TearDown() override {
        gProjectFile.clear();
        gOrbelMode = kFalse;
    }
    test::TestProduct product;
};

} // namespace

TEST_F(Reports, StructureReportWritesTreeRobotsDescriptionsAndConnections) {
    frmReport window;
    ShowStructure(window);
    EXPECT_EQ(window.windowTitle(), "Report: Structure");
    const QString text = window.txtBox->toPlainText();
    // Each block of the document is one line here, so these indexes are also block numbers. The
    // depth in the tree shows as leading tabs: none for the root, one for the line, two for its
    // robots and tank. A description follows its object without tabs.
    const QStringList lines = text.split('\n');
    EXPECT_EQ(lines[0], "Report: Structure");
    EXPECT_EQ(lines[2], "Installation") << "the root at the left edge";
    EXPECT_EQ(lines[3], "\tLine A");
    EXPECT_EQ(lines[4], "\t\tRobot 1 = R200 (Fork)");
    EXPECT_EQ(lines[5], "\t\tRobot 2 = R300 (Hook)");
    EXPECT_EQ(lines[6], "Serves the dryer");
    EXPECT_EQ(lines[7], "\t\tTank 1");
    EXPECT_TRUE(text.contains(QString(50, '=')));
    EXPECT_TRUE(text.contains("Physical Output Connections\nOutput 1\tPump 1\tActivation"));
    EXPECT_TRUE(text.contains("Response Objects\nGet response objects from Output Connections window!"));
    EXPECT_TRUE(text.contains("Physical Input Connections\nInput 3\tLid 1\tOpened"));
    EXPECT_TRUE(text.endsWith("Instruments Summary"));
    EXPECT_FALSE(text.contains("Baskets Count")) << "only in the maker's service mode";

    // The title is bold and four points larger; descriptions are italic.
    QTextDocument* doc = window.txtBox->document();
    // The first begin() gives the first block and the second its first run of equally formatted
    // text, which is the title.
    const QTextCharFormat title = doc->begin().begin().fragment().charFormat();
    EXPECT_EQ(title.fontWeight(), QFont::Bold);
    EXPECT_EQ(title.fontPointSize(), doc->defaultFont().pointSizeF() + 4);
    // Block 6 is the line "Serves the dryer" checked above as lines[6].
    const QTextCharFormat desc = doc->findBlockByNumber(6).begin().fragment().charFormat();
    EXPECT_TRUE(desc.fontItalic());
    EXPECT_EQ(TabStopsMm(*doc, 3).size(), 15u);
    // The second stop at 20 mm means that the stops are 10 mm apart.
    EXPECT_EQ(TabStopsMm(*doc, 3)[1], 20.0);
}

TEST_F(Reports, ServiceModeAddsCountsAndOperationTimes) {
    // Has to be set before the report is written, because the counts are put into the text at that
    // moment and not added later.
    gOrbelMode = kTrue;
    frmReport window;
    ShowStructure(window);
    const QString text = window.txtBox->toPlainText();
    // Details stand one tab deeper than their object. Hours are rounded to two decimals without
    // trailing zeros: 10 stays 10, 7.5 stays 7.5 and 3.456 becomes 3.46. The root has a count of 0
    // and gets no baskets line.
    EXPECT_TRUE(text.contains("\tLine A\n\t\tBaskets Count = 40\n\t\tTime of Operation = 10 Hours"));
    EXPECT_TRUE(text.contains("Installation\n\tTime of Operation = 7.5 Hours"));
    EXPECT_TRUE(text.contains("\t\t\tTime of Operation = 3.46 Hours"));
}

TEST_F(Reports, FreeTypeShowsTextOrTheFileItNames) {
    frmReport window;
    window.SetTyp("");
    window.setWindowTitle("Version");
    // Report takes either the text itself or the path of a file to show. This string names no
    // file, so it appears as it is.
    window.Report("Just a text");
    EXPECT_EQ(window.txtBox->toPlainText(), "Just a text");
    EXPECT_FALSE(window.ListViewShown());
    const QString file = product.Path("notes.txt");
    WriteTextFile(file, "From a file\r\nsecond line");
    window.Report(file);
    // The file's \r\n becomes a block break in the document, which toPlainText returns as a plain
    // \n.
    EXPECT_EQ(window.txtBox->toPlainText(), "From a file\nsecond line");
    // Setting the type again empties the box, even when the type is the same as before.
    window.SetTyp("");
    EXPECT_TRUE(window.txtBox->toPlainText().isEmpty());
}

TEST_F(Reports, TabsCommandMovesEveryStop) {
    frmReport window;
    window.SetTyp("Notes");
    // Three stops at 10, 20 and 30 mm. The command keeps their number and spaces them anew, so an
    // answer of 20 gives 20, 40 and 60.
    SetTabStops(*window.txtBox->document(), 3, 10);
    product.prompter.AnswerInput(QString("20"));
    window.SetTabs();
    EXPECT_EQ(TabStopsMm(*window.txtBox->document()), (std::vector<double>{20, 40, 60}));
    product.prompter.AnswerInput(std::nullopt);
    window.SetTabs();
    EXPECT_EQ(window.TabWidth(), 20) << "cancelling changes nothing";
}

TEST_F(Reports, SaveAsProposesTheProjectNameAndWritesTextOrRtf) {
    frmReport window;
    ShowStructure(window);
    const QString txt = product.Path("Installations/Line A/out.txt");
    product.prompter.AnswerFile(txt);
    window.SaveAs();
    ASSERT_EQ(product.prompter.fileRequests.size(), 1u);
    // The proposal is the project's folder and base name, a hyphen and the report type. The answer
    // given above replaces it, so the file is written to out.txt.
    EXPECT_EQ(product.prompter.fileRequests[0].fileName,
              product.Path("Installations/Line A/Line A-Structure.qvt"));
    EXPECT_EQ(product.prompter.fileRequests[0].filter, "Text File *.txt|*.txt|Rich Text File *.rtf|*.rtf");
    const QString plain = ReadTextFile(txt);
    // Text files get \r\n line ends, although the document itself separates its lines with \n.
    EXPECT_TRUE(plain.startsWith("Report: Structure\r\n\r\nInstallation\r\n\tLine A\r\n"));

    // The extension chooses the format, and its letter case doesn't matter: .RTF gives rich text.
    const QString rtfPath = product.Path("Installations/Line A/out.RTF");
    product.prompter.AnswerFile(rtfPath);
    window.SaveAs();
    const QString rtf = ReadTextFile(rtfPath);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
    // A control word ends at a space or at the backslash of the next one, so both forms count as
    // bold.
    EXPECT_TRUE(rtf.contains("\\b ") || rtf.contains("\\b\\")) << "the bold title";
    EXPECT_TRUE(rtf.contains("Report: Structure"));
    EXPECT_TRUE(rtf.contains("\\tab Line A"));
    // A twip is 1/1440 inch, so 10 mm is 10 / 25.4 * 1440 = 566.9, rounded to 567.
    EXPECT_TRUE(rtf.contains("\\tx567")) << "10 mm stops in twips";
    EXPECT_TRUE(rtf.trimmed().endsWith("}"));
}

TEST_F(Reports, SaveAsNeverWritesOverAProjectFile) {
    frmReport window;
    ShowStructure(window);
    // Marker content that shows at the end whether any of the saves touched the project file.
    WriteTextFile(gProjectFile, "[project]");
    // A typed name without extension becomes a text report, not a project file.
    product.prompter.AnswerFile(product.Path("Installations/Line A/Line A"));
    window.SaveAs();
    ASSERT_EQ(product.prompter.fileRequests.size(), 1u);
    EXPECT_EQ(product.prompter.fileRequests[0].defaultExt, "txt");
    EXPECT_TRUE(ReadTextFile(product.Path("Installations/Line A/Line A.txt")).startsWith("Report: Structure"));
    // A project file named outright is refused.
    for (const char* name : {"Line A.qvg", "Line A.QVGX", "Line A.qvgk"}) {
        const QString path = product.Path(QString("Installations/Line A/") + name);
        product.prompter.AnswerFile(path);
        // The warning quotes the path, so it is announced to the prompter anew for each name
        // before SaveAs runs.
        product.prompter.ExpectBox(QStringLiteral("Can only save reports of type txt or rtf!\r\n") + path);
        window.SaveAs();
    }
    EXPECT_EQ(ReadTextFile(gProjectFile), "[project]");
    EXPECT_TRUE(product.prompter.Saw("Can only save reports of type txt or rtf!"));
    EXPECT_FALSE(QFile::exists(product.Path("Installations/Line A/Line A.QVGX")));
}

TEST(RtfWriter, EscapesAndStyles) {
    QTextDocument doc;
    AppendRichText(doc, "Brace { and \\ back");
    RichStyle red;
    red.color = Qt::red;
    red.underline = true;
    red.strikethrough = true;
    // The leading line end starts a second paragraph, which accounts for the single \par expected
    // below.
    AppendRichText(doc, "\r\nR\u00e9d \u20ac", red);
    const QByteArray rtf = DocumentToRtf(doc);
    EXPECT_TRUE(rtf.contains("Brace \\{ and \\\\ back"));
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
    EXPECT_TRUE(rtf.contains("\\ul\\strike\\cf2 R\\u233?d \\u8364?"));
    EXPECT_EQ(rtf.count("\\par\r\n"), 1);
    // The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass
    // as less than 0x80.
    for (char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "ASCII only";
}
