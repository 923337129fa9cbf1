/*
 * Walks a parsed workbook from worksheets down to tables, rows, cells and their text, picking
 * child elements by local name through children(). Rows and cells then pass through number(),
 * which works out the number of each one. The results point into the iXML tree and own nothing, so
 * they must not outlive it. A bad index is logged and skipped; nothing here raises.
 */
#include "resources/SpreadsheetXML.h"

#include "core/LogManager.h"
#include "resources/XML.h"

#include <algorithm>
#include <climits>
#include <string>

namespace SpreadsheetXML
{
namespace
{
void logWarning(const WString& text)
{
    // Without a log manager or a "game" log the warning is dropped, and numbering goes on the
    // same.
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_WARNING, text);
}

WString decimal(uint32_t value)
{
    const std::string digits = std::to_string(value);
    return WString(std::u16string(digits.begin(), digits.end()));
}

// A whole decimal number from 1 to INT_MAX; false for anything else.
bool parseIndex(const WString& text, uint32_t& out)
{
    // INT_MAX has ten digits, so longer text is refused, leading zeros included. Ten digits cannot
    // overflow the 64-bit sum below.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + uint64_t(c - u'0');
    }
    if (value < 1 || value > uint64_t(INT_MAX))
        return false;
    out = uint32_t(value);
    return true;
}

// Numbers the elements: each takes the one after the last, or the number its
// index attribute jumps to.
std::vector<sPlaced> number(const std::vector<const iXML*>& elements, const WString& file, const WString& what)
{
    std::vector<sPlaced> out;
    out.reserve(elements.size());
    // Holds the number the coming element takes unless its index moves it on. Three rows with
    // Index="5" on the second get 1, 5 and 6; with Index="1" there, the second is warned about and
    // they get 1, 2 and 3.
    uint32_t next = 1;
    for (const iXML* element : elements) {
        WString text;
        if (findAttribute(*element, u"Index", text)) {
            uint32_t index = 0;
            if (!parseIndex(text, index))
                logWarning(u"Spreadsheet " + file + u": the index \"" + text + u"\" of " + what + u" " +
                           decimal(next) + u" is no number from 1 up and is ignored");
            else if (index < next)
                logWarning(u"Spreadsheet " + file + u": the index " + text + u" of " + what + u" " + decimal(next) +
                           u" goes back and is ignored");
            else
                next = index;
        }
        out.push_back(sPlaced{next, element});
        // Stops at INT_MAX; elements after that one repeat the number.
        if (next < uint32_t(INT_MAX))
            ++next;
    }
    return out;
}

int documentPosition(const iXML* element)
{
    // An element of another iXML class gives 0, so the stable sort in children() leaves such
    // elements in the order it found them.
    const auto* xml = dynamic_cast<const cXML*>(element);
    return xml != nullptr ? xml->getDocumentPosition() : 0;
}
} // namespace

WString localName(const WString& tag)
{
    // Cuts at the last colon; a tag without one is returned whole.
    const size_t colon = tag.rfind(u':');
    return colon == WString::npos ? tag : WString(tag.substr(colon + 1));
}

std::vector<const iXML*> children(const iXML& element, const WString& local)
{
    std::vector<const iXML*> out;
    bool severalSpellings = false;
    const WString* spelling = nullptr;
    for (const auto& child : element.getChildren()) {
        if (localName(child.first) != local)
            continue;
        // The children come sorted by tag, so comparing with the previous match is enough to
        // notice a second spelling. With "Row" at position 1 and "ss:Row" at 0 and 2, the walk
        // yields 1, 0, 2 and needs the sort.
        if (spelling != nullptr && *spelling != child.first)
            severalSpellings = true;
        spelling = &child.first;
        out.push_back(child.second);
    }
    // Children of one tag are in document order already; children spelled
    // with different prefixes are merged back into it.
    if (severalSpellings)
        std::stable_sort(out.begin(), out.end(), [](const iXML* a, const iXML* b) {
            return documentPosition(a) < documentPosition(b);
        });
    return out;
}

const iXML* firstChild(const iXML& element, const WString& local)
{
    const std::vector<const iXML*> all = children(element, local);
    return all.empty() ? nullptr : all.front();
}

bool findAttribute(const iXML& element, const WString& local, WString& value)
{
    // The first match wins, and value stays untouched when there is none; worksheetName() relies
    // on that for its empty result.
    for (const auto& attribute : element.getAttributes()) {
        if (localName(attribute.first) == local) {
            value = attribute.second;
            return true;
        }
    }
    return false;
}

std::vector<const iXML*> worksheets(const iXML& workbook)
{
    return children(workbook, u"Worksheet");
}

WString worksheetName(const iXML& worksheet)
{
    WString name;
    findAttribute(worksheet, u"Name", name);
    return name;
}

const iXML* table(const iXML& worksheet)
{
    return firstChild(worksheet, u"Table");
}

std::vector<sPlaced> rows(const iXML& table, const WString& file)
{
    return number(children(table, u"Row"), file, u"row");
}

std::vector<sPlaced> cells(const iXML& row, const WString& file, uint32_t rowNumber)
{
    // number() appends the cell number, so a warning reads "of row 3, cell 4".
    const WString what = rowNumber > 0 ? WString(u"row " + decimal(rowNumber) + u", cell") : WString(u"cell");
    return number(children(row, u"Cell"), file, what);
}

WString dataText(const iXML& cell)
{
    const iXML* data = firstChild(cell, u"Data");
    return data != nullptr ? data->getText() : WString();
}
} // namespace SpreadsheetXML
