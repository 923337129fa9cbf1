#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstdint>
#include <vector>

class iXML;

// Reading workbooks in the XML Spreadsheet 2003 form the way the common
// spreadsheet programs write them. Every reader of such files (the string
// table, the game's spreadsheets) walks them through these rules:
//  - Elements are matched by their local name: "ss:Worksheet", "Worksheet"
//    and any other prefix bound to the spreadsheet namespace are the same
//    element (documents are parsed without namespace processing, so the
//    prefix is part of the tag as written). Attributes likewise: "ss:Index"
//    and "Index" are one attribute.
//  - Rows and cells carry numbers counted from 1. Each one takes the number
//    after the one before it, unless it has an "ss:Index" attribute: the
//    index jumps forward over the rows and cells a program leaves out when
//    they are empty. An index that is no whole number, is below 1, or does
//    not move forward (it would land on or before an earlier row or cell) is
//    ignored with a WARNING on the log "game" naming the file; the element
//    then takes the next number as if it had no index.
namespace SpreadsheetXML
{
// The tag without its prefix: "ss:Row" -> "Row".
TK_API WString localName(const WString& tag);

// The child elements whose tag has this local name, in document order.
TK_API std::vector<const iXML*> children(const iXML& element, const WString& local);
// The first of them, or null.
TK_API const iXML* firstChild(const iXML& element, const WString& local);
// The attribute whose name has this local name; false when there is none.
TK_API bool findAttribute(const iXML& element, const WString& local, WString& value);

// A row or a cell and its number (from 1).
struct sPlaced
{
    uint32_t number = 0;
    const iXML* element = nullptr;
};

// The worksheets of a workbook (its document element), in document order.
TK_API std::vector<const iXML*> worksheets(const iXML& workbook);
// The worksheet's name ("ss:Name"); empty when it has none.
TK_API WString worksheetName(const iXML& worksheet);
// The first table of a worksheet, or null.
TK_API const iXML* table(const iXML& worksheet);
// The rows of a table with their row numbers. file names the workbook in
// the warnings.
TK_API std::vector<sPlaced> rows(const iXML& table, const WString& file);
// The cells of a row with their column numbers; rowNumber, when known,
// names the row in the warnings.
TK_API std::vector<sPlaced> cells(const iXML& row, const WString& file, uint32_t rowNumber = 0);
// The text of the cell's "Data" element; empty when it has none.
TK_API WString dataText(const iXML& cell);
} // namespace SpreadsheetXML
