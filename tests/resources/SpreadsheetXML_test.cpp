/*
 * Checks the spreadsheet helpers on small documents held in strings: how rows and cells get their
 * numbers when the markup leaves gaps, and how sheets, tables, rows and cells are found whatever
 * prefix they carry. The text is parsed into a cXML, handed to the SpreadsheetXML functions, and
 * the placed elements are flattened to short strings for comparison. Ignored indexes show up as
 * warnings, so the log recorder has to exist before the call under test.
 */
#include "resources/SpreadsheetXML.h"

#include "resources/XML.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds the tree from memory, without a file manager. Callers keep the result in a local
// variable, because the elements found later are pointers into it.
cXML parse(const std::string& xml)
{
    return cXML(0, u"sheet.xml", xml.data(), xml.size());
}

// "number:text" for each placed element, the text of its Data child.
std::vector<std::string> placed(const std::vector<SpreadsheetXML::sPlaced>& elements)
{
    std::vector<std::string> out;
    // A cell without a Data child has empty text, so a bare Cell at number 1 comes out as "1:".
    for (const auto& e : elements)
        out.push_back(std::to_string(e.number) + ":" + toUTF8(SpreadsheetXML::dataText(*e.element)));
    return out;
}

std::vector<std::string> warnings(const Fixtures::RecordingLogs& logs)
{
    std::vector<std::string> out;
    for (const auto& line : logs.log.lines)
        if (line.first == LOG_WARNING)
            out.push_back(line.second);
    return out;
}
} // namespace

// Cells take the number after the last one unless their index jumps ahead;
// an index that goes back or is no number from 1 up is ignored and said.
TEST(SpreadsheetXML, CellIndexesJumpForwardOnly)
{
    // The cells string is the body of one row. In the "back" case the first cell jumps to 3; the
    // next asks for 2, which is not beyond 3, so it takes 4 and one warning is due. An index equal
    // to the last number counts as going back too.
    const struct
    {
        const char* name;
        std::string cells;
        std::vector<std::string> expected;
        size_t warnings;
    } cases[] = {
        {"plain", "<Cell><Data>a</Data></Cell><Cell><Data>b</Data></Cell>", {"1:a", "2:b"}, 0},
        {"first cell further on", "<Cell ss:Index=\"4\"><Data>a</Data></Cell><Cell><Data>b</Data></Cell>",
         {"4:a", "5:b"}, 0},
        {"index naming the next column", "<Cell><Data>a</Data></Cell><Cell ss:Index=\"2\"><Data>b</Data></Cell>",
         {"1:a", "2:b"}, 0},
        {"cell without data still counts", "<Cell/><Cell><Data>b</Data></Cell>", {"1:", "2:b"}, 0},
        {"back", "<Cell ss:Index=\"3\"><Data>a</Data></Cell><Cell ss:Index=\"2\"><Data>b</Data></Cell>",
         {"3:a", "4:b"}, 1},
        {"same again", "<Cell ss:Index=\"3\"><Data>a</Data></Cell><Cell ss:Index=\"3\"><Data>b</Data></Cell>",
         {"3:a", "4:b"}, 1},
        {"zero", "<Cell ss:Index=\"0\"><Data>a</Data></Cell>", {"1:a"}, 1},
        {"negative", "<Cell ss:Index=\"-2\"><Data>a</Data></Cell>", {"1:a"}, 1},
        {"not a number", "<Cell ss:Index=\"x3\"><Data>a</Data></Cell>", {"1:a"}, 1},
        {"too large", "<Cell ss:Index=\"99999999999\"><Data>a</Data></Cell>", {"1:a"}, 1},
        {"prefix of any name", "<x:Cell ss:Index=\"2\"><x:Data>a</x:Data></x:Cell><Cell Index=\"5\"><ss:Data>b</ss:Data></Cell>",
         {"2:a", "5:b"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixtures::RecordingLogs logs;
        // No namespace is declared for ss or x here, so the text parses only while prefixes are
        // treated as a plain part of the name.
        const cXML row = parse("<Row>" + c.cells + "</Row>");
        // The 7 is the row's number and does not shift the cells: the first one is still number 1.
        EXPECT_EQ(placed(SpreadsheetXML::cells(row, u"sheet.xml", 7)), c.expected);
        const std::vector<std::string> said = warnings(logs);
        EXPECT_EQ(said.size(), c.warnings);
        // A search with rfind from position 0 can match nowhere but at the start, so this tests
        // the prefix.
        for (const std::string& line : said)
            EXPECT_EQ(line.rfind("Spreadsheet sheet.xml: the index ", 0), 0u) << line;
    }
}

// The workbook's structure is found whatever prefix each element carries,
// in document order even when the spellings are mixed.
TEST(SpreadsheetXML, ElementsAreMatchedByLocalNameInDocumentOrder)
{
    const cXML workbook = parse("<Workbook xmlns:ss=\"urn:example:spreadsheet\">"
                                "<Styles/>"
                                "<ss:Worksheet ss:Name=\"one\"><Table>"
                                "<Row><Cell><Data>r1</Data></Cell></Row>"
                                "<ss:Row ss:Index=\"3\"><Cell><Data>r3</Data></Cell></ss:Row>"
                                "<Row><Cell><Data>r4</Data></Cell></Row>"
                                "</Table></ss:Worksheet>"
                                "<Worksheet Name=\"two\"/>"
                                "<x:Worksheet ss:Name=\"three\"><x:Table/><Table/></x:Worksheet>"
                                "</Workbook>");
    const std::vector<const iXML*> sheets = SpreadsheetXML::worksheets(workbook);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(SpreadsheetXML::worksheetName(*sheets[0]), u"one");
    EXPECT_EQ(SpreadsheetXML::worksheetName(*sheets[1]), u"two");
    EXPECT_EQ(SpreadsheetXML::worksheetName(*sheets[2]), u"three");
    // The second sheet has no Table child; callers must test for null before they ask for rows.
    EXPECT_EQ(SpreadsheetXML::table(*sheets[1]), nullptr);

    const iXML* table = SpreadsheetXML::table(*sheets[0]);
    ASSERT_NE(table, nullptr);
    // The first row takes 1, the second jumps to 3 by its index, and the third has none and
    // follows on with 4.
    std::vector<std::string> rows;
    for (const auto& row : SpreadsheetXML::rows(*table, u"book.xml"))
        rows.push_back(std::to_string(row.number) + ":" +
                       toUTF8(SpreadsheetXML::dataText(*SpreadsheetXML::cells(*row.element, u"book.xml").at(0).element)));
    EXPECT_EQ(rows, (std::vector<std::string>{"1:r1", "3:r3", "4:r4"}));

    EXPECT_EQ(SpreadsheetXML::localName(u"ss:Row"), u"Row");
    EXPECT_EQ(SpreadsheetXML::localName(u"Row"), u"Row");
}
