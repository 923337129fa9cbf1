#pragma once

#include "core/WString.h"

#include <cstdint>
#include <map>
#include <vector>

class iXML;

// Named tables of text cells read from a workbook in the XML Spreadsheet 2003
// form (Workbook > Worksheet > Table > Row > Cell > Data). Only the structure
// is read: worksheet names, the tables' expanded sizes, rows, cells, their
// index jumps and the text of their data; styles, types and formulas are
// ignored. The format's rules (names with any prefix, "ss:Index" jumps and
// the indices that are ignored with a warning) are the engine's
// (resources/SpreadsheetXML.h); this reader adds the tables' size limits.
class cSpreadsheet
{
public:
    // Row r, column c of a sheet (both from 1) is element c - 1 of row r - 1;
    // missing cells are empty texts.
    using Row = std::vector<WString>;
    using Table = std::vector<Row>;

    // Limits on what a table may claim: the expanded counts are clamped to
    // the first two, and a table stops growing (with a warning) once it holds
    // MAX_CELLS cells.
    static constexpr uint32_t MAX_ROWS = 65536;
    static constexpr uint32_t MAX_COLUMNS = 1024;
    static constexpr uint32_t MAX_CELLS = 1u << 20;

    // Reads every worksheet of the XML resource, which must be loaded in the
    // resource manager.
    explicit cSpreadsheet(const WString& path);
    // Reads every worksheet of a workbook element; file names it in messages.
    cSpreadsheet(const iXML& workbook, const WString& file);

    // The table of the worksheet of that name; a name no worksheet has
    // raises "Cannot find worksheet with name " and the name.
    const Table& getSheet(const WString& name) const;
    const std::map<WString, Table>& getSheets() const { return m_sheets; }

    // The table of one Worksheet element. A Worksheet without a Table gives
    // an empty one; a Table without an expanded count raises the
    // missing-attribute error.
    static Table readWorksheet(const iXML& worksheet, const WString& file);

private:
    void read(const iXML& workbook, const WString& file);

    std::map<WString, Table> m_sheets;
};
