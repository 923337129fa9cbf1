/*
 * Parses small workbooks written as XML text and compares the resulting tables row by row. A row
 * or cell takes the place after the one before it unless its Index moves it forwards; Index counts
 * from 1, while the tables are read from 0. Indices and counts that make no sense are tolerated,
 * but a missing required attribute or an unknown worksheet raises a message, which raisedMessage()
 * hands to the test.
 */
#include "resources/ResourceManager.h"
#include "resources/XML.h"
#include "shell/Spreadsheet.h"
#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "support/RaisedMessage.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Fixtures::raisedMessage;

namespace
{
// The root binds the spreadsheet namespace twice, as the default for the plain tags and as ss for
// the attributes, so the worksheets passed in can use both.
std::string workbook(const std::string& sheets)
{
    return "<?xml version=\"1.0\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
           " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n" +
           sheets + "</Workbook>\n";
}

// In calls such as parse(workbook(...)) the text is a temporary that ends with the statement, so
// the document is used after its source text has gone.
std::unique_ptr<cXML> parse(const std::string& text)
{
    return std::make_unique<cXML>(0, u"test.xml", text.data(), text.size());
}

// Rows as "a|b|c" texts, "-" for a row without cells.
std::vector<std::string> shape(const cSpreadsheet::Table& table)
{
    std::vector<std::string> out;
    for (const auto& row : table) {
        if (row.empty()) {
            out.push_back("-");
            continue;
        }
        std::string line;
        // Separators stand between cells only. Five empty cells give four of them, which keeps
        // such a row apart from one without cells.
        for (size_t c = 0; c < row.size(); ++c)
            line += (c ? "|" : "") + toUTF8(row[c]);
        out.push_back(line);
    }
    return out;
}

TEST(SpreadsheetTest, IndexJumpsEmptyCellsAndUnlistedRows)
{
    // In the second row, Index 4 leaves three empty cells before d, and e follows in the fifth.
    // Listed and skipped rows are padded to the five declared columns; those after the last listed
    // row stay without cells.
    auto xml = parse(workbook(R"(
 <Worksheet ss:Name="Tasks">
  <Table ss:ExpandedColumnCount="5" ss:ExpandedRowCount="7">
   <Row><Cell><Data ss:Type="String">Task</Data></Cell><Cell><Data>time</Data></Cell></Row>
   <Row><Cell ss:Index="4"><Data>d</Data></Cell><Cell><Data>e</Data></Cell></Row>
   <Row ss:Index="5"><Cell ss:StyleID="s1"/><Cell><Data>b</Data></Cell></Row>
  </Table>
 </Worksheet>
)"));
    cSpreadsheet sheet(*xml, u"test.xml");
    EXPECT_EQ(shape(sheet.getSheet(u"Tasks")), (std::vector<std::string>{
                                                   "Task|time|||",
                                                   "|||d|e",
                                                   "||||", // skipped by the jump to 5
                                                   "||||",
                                                   "|b|||", // a cell without data still advances
                                                   "-",     // declared but never listed
                                                   "-",
                                               }));
}

// Indices that do not move forwards, beyond the table, or that are not
// numbers, and counts that are not numbers.
TEST(SpreadsheetTest, IndicesThatDoNotFitAreIgnored)
{
    auto xml = parse(workbook(R"(
 <Worksheet ss:Name="A">
  <Table ss:ExpandedColumnCount="3" ss:ExpandedRowCount="3">
   <Row><Cell><Data>1</Data></Cell><Cell><Data>2</Data></Cell></Row>
   <Row ss:Index="1"><Cell ss:Index="0"><Data>x</Data></Cell><Cell ss:Index="1"><Data>y</Data></Cell></Row>
   <Row ss:Index="many"><Cell ss:Index="2"><Data>p</Data></Cell><Cell ss:Index="9"><Data>q</Data></Cell><Cell><Data>r</Data></Cell></Row>
   <Row ss:Index="4"><Cell><Data>beyond</Data></Cell></Row>
  </Table>
 </Worksheet>
 <Worksheet ss:Name="B">
  <Table ss:ExpandedColumnCount="two" ss:ExpandedRowCount="-3"><Row><Cell><Data>z</Data></Cell></Row></Table>
 </Worksheet>
 <Worksheet ss:Name="Empty"/>
 <Worksheet ss:Name="A"><Table ss:ExpandedColumnCount="1" ss:ExpandedRowCount="1"/></Worksheet>
)"));
    cSpreadsheet sheet(*xml, u"test.xml");
    // The second row asks for place 1, which is taken, and stays second; its cells with 0 and 1
    // likewise go to columns 1 and 2. In the third row q asks for column 9 of 3 and is dropped,
    // and so is r after it. The row at 4 lies beyond the table.
    EXPECT_EQ(shape(sheet.getSheet(u"A")), (std::vector<std::string>{"1|2|", "x|y|", "|p|"}));
    // Counts that are no valid numbers leave a table without rows, so z is lost with them.
    EXPECT_TRUE(sheet.getSheet(u"B").empty());
    EXPECT_TRUE(sheet.getSheet(u"Empty").empty());
    EXPECT_EQ(sheet.getSheets().size(), 3u) << "the first worksheet of a name is kept";
    EXPECT_EQ(raisedMessage([&] { sheet.getSheet(u"Unlock"); }), "Cannot find worksheet with name Unlock");
}

// Counts far beyond the limits are clamped; the cells a file can make
// expand to stay within the cell budget.
TEST(SpreadsheetTest, HugeCountsAreCapped)
{
    Fixtures::RecordingLogs logs;
    auto xml = parse(workbook(R"(
 <Worksheet ss:Name="Big">
  <Table ss:ExpandedColumnCount="4000000000" ss:ExpandedRowCount="4294967295">
   <Row><Cell ss:Index="4294967295"><Data>far</Data></Cell></Row>
   <Row ss:Index="3000"><Cell ss:Index="1024"><Data>edge</Data></Cell></Row>
   <Row ss:Index="4294967295"><Cell><Data>never</Data></Cell></Row>
  </Table>
 </Worksheet>
)"));
    cSpreadsheet sheet(*xml, u"big.xml");
    const cSpreadsheet::Table& big = sheet.getSheet(u"Big");
    // The table keeps its number of rows even where the budget leaves no cells, so row numbers up
    // to the limit can still be looked up.
    EXPECT_EQ(big.size(), cSpreadsheet::MAX_ROWS);
    size_t cells = 0;
    for (const auto& row : big)
        cells += row.size();
    EXPECT_LE(cells, cSpreadsheet::MAX_CELLS);
    ASSERT_EQ(big[0].size(), cSpreadsheet::MAX_COLUMNS);
    // An index past the largest row or column number is no index: the cell
    // keeps its place in the order.
    EXPECT_EQ(toUTF8(big[0][0]), "far");
    EXPECT_TRUE(big[0].back().empty());
    // The jump to row 3000 fills rows until the budget runs out; the rest
    // of the table keeps no cells.
    const size_t budgetRows = cSpreadsheet::MAX_CELLS / cSpreadsheet::MAX_COLUMNS;
    // The last row that still fits when each row takes MAX_COLUMNS cells. Row 3000 lies behind it,
    // so its cell with "edge" is not kept.
    EXPECT_EQ(big[budgetRows - 1].size(), cSpreadsheet::MAX_COLUMNS);
    EXPECT_TRUE(big[budgetRows].empty());
    EXPECT_TRUE(big[2999].empty());
    // The two clamped counts, the two ignored indices and the budget.
    ASSERT_EQ(logs.log.lines.size(), 5u);
    // The last listed row follows row 3000, so without its index it is row 3001. Its message comes
    // before the one about row 1, cell 1: the log does not follow the order of the file.
    EXPECT_NE(logs.log.lines[2].second.find("row 3001 is no number"), std::string::npos) << logs.log.lines[2].second;
    EXPECT_NE(logs.log.lines[3].second.find("row 1, cell 1 is no number"), std::string::npos)
        << logs.log.lines[3].second;
    EXPECT_NE(logs.log.lines[4].second.find("cells; rows from"), std::string::npos) << logs.log.lines[4].second;
}

TEST(SpreadsheetTest, PrefixesOtherThanSsAreAccepted)
{
    // x is bound to the namespace that ss stands for in the other tests, so the prefix itself
    // carries no meaning. Index 2 on both row and cell leaves the first row and the first column
    // empty.
    auto xml = parse(R"(<?xml version="1.0"?>
<x:Workbook xmlns:x="urn:schemas-microsoft-com:office:spreadsheet">
 <x:Worksheet x:Name="S"><x:Table x:ExpandedColumnCount="2" x:ExpandedRowCount="2">
  <x:Row x:Index="2"><x:Cell x:Index="2"><x:Data>v</x:Data></x:Cell></x:Row>
 </x:Table></x:Worksheet>
</x:Workbook>)");
    cSpreadsheet sheet(*xml, u"test.xml");
    EXPECT_EQ(shape(sheet.getSheet(u"S")), (std::vector<std::string>{"|", "|v"}));
}

TEST(SpreadsheetTest, MissingRequiredAttributesRaise)
{
    auto noName = parse(workbook("<Worksheet><Table ss:ExpandedColumnCount=\"1\" ss:ExpandedRowCount=\"1\"/></Worksheet>"));
    // rfind() from position 0 checks only how the message starts, so the details after the key may
    // vary.
    EXPECT_EQ(raisedMessage([&] { cSpreadsheet s(*noName, u"test.xml"); }).rfind("error_xml_attrib_not_found", 0), 0u);
    // A count that is absent raises, unlike the count of "two" above, which is present and merely
    // gives an empty table.
    auto noCount = parse(workbook("<Worksheet ss:Name=\"S\"><Table ss:ExpandedColumnCount=\"1\"/></Worksheet>"));
    EXPECT_EQ(raisedMessage([&] { cSpreadsheet s(*noCount, u"test.xml"); }).rfind("error_xml_attrib_not_found", 0),
              0u);
}

// The level tables are XML resources that the resource manager holds.
TEST(SpreadsheetTest, ReadsALoadedResourceByPath)
{
    MemorySettings settings;
    MemoryFileManager files;
    files.putUTF16(u"Config/texture.description", u"[Default]\r\nAUTO\r\n");
    files.put(u"Config/Game/Tasks/tasks.xml",
              workbook("<Worksheet ss:Name=\"Tasks\"><Table ss:ExpandedColumnCount=\"1\" ss:ExpandedRowCount=\"1\">"
                       "<Row><Cell><Data>Task</Data></Cell></Row></Table></Worksheet>"));
    // Declared after the settings and files, so it is also destroyed before them.
    cResourceManager resources;
    resources.load(u"Config/Game/Tasks/tasks.xml", 0);
    // Only a path is passed, so the XML has to come from what the resource manager loaded in the
    // line before.
    cSpreadsheet sheet(u"Config/Game/Tasks/tasks.xml");
    EXPECT_EQ(shape(sheet.getSheet(u"Tasks")), std::vector<std::string>{"Task"});
    // The wording is left open; what counts is that an absent resource raises and does not pass
    // for an empty workbook.
    EXPECT_NE(raisedMessage([] { cSpreadsheet missing(u"Config/Game/Tasks/none.xml"); }), "");
}
} // namespace
