/*
 * Turns a workbook's XML into tables of text, one per worksheet name. Both constructors go through
 * read, which has readWorksheet build each table and keeps it in a map for getSheet. The table's
 * expanded counts fix its size first, then the rows and cells are placed by their numbers, and
 * what lies outside the limits is left out.
 */
#include "shell/Spreadsheet.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "resources/ResourceManager.h"
#include "resources/SpreadsheetXML.h"
#include "resources/XML.h"
#include "shell/GameLog.h"

namespace
{
// A required attribute (any prefix); a missing one raises the XML element's
// own error.
WString requiredAttribute(const iXML& xml, const WString& local)
{
    WString value;
    if (SpreadsheetXML::findAttribute(xml, local, value))
        return value;
    return xml.getAttribute(u"ss:" + local);
}

// A negative count becomes 0 and one above the cap becomes the cap, so the result can size a table
// directly.
uint32_t expandedCount(const iXML& table, const WString& local, uint32_t cap, const WString& file)
{
    int64_t value = 0;
    Utils::fromWString(value, requiredAttribute(table, local));
    if (value < 0)
        value = 0;
    if (value > int64_t(cap)) {
        GameLog::write(LOG_WARNING, u"cSpreadsheet - " + file + u": " + local + u" " + Utils::toWString(value) +
                                        u" is more than " + Utils::toWString(cap) + u"; the rest is ignored");
        value = cap;
    }
    return uint32_t(value);
}
} // namespace

cSpreadsheet::cSpreadsheet(const WString& path)
{
    read(*iResourceManager::getInstance()->getXML(path), path);
}

cSpreadsheet::cSpreadsheet(const iXML& workbook, const WString& file)
{
    read(workbook, file);
}

void cSpreadsheet::read(const iXML& workbook, const WString& file)
{
    for (const iXML* sheet : SpreadsheetXML::worksheets(workbook)) {
        const WString name = requiredAttribute(*sheet, u"Name");
        // The first worksheet of a name wins; a later one with the same name is not even read.
        if (m_sheets.count(name) == 0)
            m_sheets.emplace(name, readWorksheet(*sheet, file));
    }
}

const cSpreadsheet::Table& cSpreadsheet::getSheet(const WString& name) const
{
    const auto it = m_sheets.find(name);
    if (it == m_sheets.end())
        Debug::raiseText(u"Cannot find worksheet with name " + name);
    return it->second;
}

cSpreadsheet::Table cSpreadsheet::readWorksheet(const iXML& worksheet, const WString& file)
{
    Table rows;
    const iXML* table = SpreadsheetXML::table(worksheet);
    if (table == nullptr)
        return rows;
    const uint32_t rowCount = expandedCount(*table, u"ExpandedRowCount", MAX_ROWS, file);
    const uint32_t columnCount = expandedCount(*table, u"ExpandedColumnCount", MAX_COLUMNS, file);
    // These rows have no cells yet. Rows after the last one listed, or past the cell budget, stay
    // vectors of size 0, so a row's size must be checked before a column is indexed.
    rows.resize(rowCount);

    uint32_t cells = 0;
    // Gives a row its empty cells, within the cell budget.
    auto open = [&](Row& row) {
        // A row is opened whole or not at all: with 1024 columns the budget of 1048576 cells lasts
        // for 1024 rows. The sum cannot overflow, as cells stays within MAX_CELLS and columnCount
        // within MAX_COLUMNS.
        if (cells + columnCount > MAX_CELLS)
            return false;
        cells += columnCount;
        row.assign(columnCount, WString());
        return true;
    };

    // Rows up to this number have their cells; a jump forwards gives the
    // rows it passes over their empty cells too.
    uint32_t opened = 0;
    for (const SpreadsheetXML::sPlaced& row : SpreadsheetXML::rows(*table, file)) {
        // Row numbers only grow: every later row lies beyond the table too.
        if (row.number > rowCount)
            break;
        bool fits = true;
        // With opened at 2 and row 5 next, this opens indices 2 and 3 (rows 3 and 4); row 5 itself
        // is opened by the check below.
        for (; opened + 1 < row.number && fits; ++opened)
            fits = open(rows[opened]);
        if (!fits || !open(rows[row.number - 1])) {
            GameLog::write(LOG_WARNING, u"cSpreadsheet - " + file + u": more than " + Utils::toWString(MAX_CELLS) +
                                            u" cells; rows from " + Utils::toWString(opened + 1) + u" on are ignored");
            break;
        }
        opened = row.number;
        Row& cellsOfRow = rows[row.number - 1];
        for (const SpreadsheetXML::sPlaced& cell : SpreadsheetXML::cells(*row.element, file, row.number)) {
            // Columns only grow likewise.
            if (cell.number > columnCount)
                break;
            cellsOfRow[cell.number - 1] = SpreadsheetXML::dataText(*cell.element);
        }
    }
    return rows;
}
