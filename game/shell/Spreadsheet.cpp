#include "shell/Spreadsheet.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "resources/ResourceManager.h"
#include "resources/XML.h"
#include "shell/GameLog.h"

#include <algorithm>
#include <list>

namespace
{
// True when the tag or attribute name is the local name with any prefix or none.
bool hasLocalName(const WString& name, const WString& local)
{
    if (name.size() < local.size() || name.compare(name.size() - local.size(), local.size(), local) != 0)
        return false;
    return name.size() == local.size() || name[name.size() - local.size() - 1] == u':';
}

// The children of that local name in document order. Files keep one prefix
// per kind of element, so the first tag found with the name is the one.
std::list<iXML*> childrenNamed(const iXML& xml, const WString& local)
{
    std::list<iXML*> out;
    if (xml.getChildren(local, out) > 0)
        return out;
    for (const auto& [tag, child] : xml.getChildren())
        if (hasLocalName(tag, local)) {
            xml.getChildren(tag, out);
            break;
        }
    return out;
}

const iXML* childNamed(const iXML& xml, const WString& local)
{
    std::list<iXML*> children = childrenNamed(xml, local);
    return children.empty() ? nullptr : children.front();
}

// The attribute's value: "ss:" + name first, then the name with any other
// prefix or none; null when the element has none of them.
const WString* attributeNamed(const iXML& xml, const WString& local)
{
    const iXML::Attributes& attributes = xml.getAttributes();
    const auto exact = attributes.find(u"ss:" + local);
    if (exact != attributes.end())
        return &exact->second;
    for (const auto& [name, value] : attributes)
        if (hasLocalName(name, local))
            return &value;
    return nullptr;
}

// A required attribute; a missing one raises the XML element's own error.
WString requiredAttribute(const iXML& xml, const WString& local)
{
    const WString* value = attributeNamed(xml, local);
    return value != nullptr ? *value : xml.getAttribute(u"ss:" + local);
}

// The index of an "Index" attribute; false when there is none or it is not
// a number.
bool indexOf(const iXML& xml, uint32_t& index)
{
    const WString* text = attributeNamed(xml, u"Index");
    if (text == nullptr)
        return false;
    int64_t value = -1;
    Utils::fromWString(value, *text);
    if (value < 0 || value > int64_t(UINT32_MAX))
        return false;
    index = uint32_t(value);
    return true;
}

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
    for (const iXML* sheet : childrenNamed(workbook, u"Worksheet")) {
        const WString name = requiredAttribute(*sheet, u"Name");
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
    const iXML* table = childNamed(worksheet, u"Table");
    if (table == nullptr)
        return rows;
    const uint32_t rowCount = expandedCount(*table, u"ExpandedRowCount", MAX_ROWS, file);
    const uint32_t columnCount = expandedCount(*table, u"ExpandedColumnCount", MAX_COLUMNS, file);
    rows.resize(rowCount);

    uint32_t cells = 0;
    // Gives a row its empty cells, within the cell budget.
    auto open = [&](Row& row) {
        if (cells + columnCount > MAX_CELLS)
            return false;
        cells += columnCount;
        row.assign(columnCount, WString());
        return true;
    };

    uint32_t i = 1;
    for (const iXML* row : childrenNamed(*table, u"Row")) {
        if (i > rowCount)
            break;
        // A jump forwards leaves the rows in between with empty cells; an
        // index that does not move forwards would overwrite earlier rows
        // and is ignored.
        uint32_t index = 0;
        bool fits = true;
        if (indexOf(*row, index) && index > i) {
            for (; i < index && i <= rowCount && fits; ++i)
                fits = open(rows[i - 1]);
            if (i > rowCount)
                break;
        }
        if (!fits || !open(rows[i - 1])) {
            GameLog::write(LOG_WARNING, u"cSpreadsheet - " + file + u": more than " + Utils::toWString(MAX_CELLS) +
                                            u" cells; rows from " + Utils::toWString(i) + u" on are ignored");
            break;
        }
        Row& cellsOfRow = rows[i - 1];
        uint32_t j = 1;
        for (const iXML* cell : childrenNamed(*row, u"Cell")) {
            uint32_t column = 0;
            if (indexOf(*cell, column) && column > j)
                j = column;
            // Columns only grow: every later cell lies beyond the table too.
            if (j > columnCount)
                break;
            if (const iXML* data = childNamed(*cell, u"Data"))
                cellsOfRow[j - 1] = data->getText();
            ++j;
        }
        ++i;
    }
    return rows;
}
