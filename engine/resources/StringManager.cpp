#include "resources/StringManager.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/Settings.h"
#include "core/StringUtils.h"
#include "resources/ResourceManager.h"
#include "resources/XML.h"

#include <list>
#include <vector>

namespace
{
// Error texts looked up by key come from the table while it exists.
bool lookupText(const WString& key, WString& out)
{
    iStringManager* strings = iStringManager::getInstance();
    if (!strings)
        return false;
    out = strings->get(key);
    return true;
}

WString setting(const char16_t* key)
{
    iSettings* settings = iSettings::getInstance();
    return settings ? settings->get(u"Game", key) : WString();
}

// The Data text of a cell that has children; empty otherwise.
WString cellText(const iXML* cell)
{
    if (!cell || cell->getChildCount() == 0)
        return WString();
    const iXML* data = cell->getChild(u"Data");
    return data ? data->getText() : WString();
}

// A row's child elements numbered from 0, in the order of its child map.
std::vector<const iXML*> cellsOf(const iXML& row)
{
    std::vector<const iXML*> cells;
    for (const auto& child : row.getChildren())
        cells.push_back(child.second);
    return cells;
}

const iXML* cellAt(const std::vector<const iXML*>& cells, int column)
{
    if (column < 0 || static_cast<size_t>(column) >= cells.size())
        return nullptr;
    return cells[static_cast<size_t>(column)];
}
} // namespace

cStringManager::cStringManager()
{
    load();
    Utils::fromWString(m_string_mode, setting(u"str_mode"));
    Debug::setTextLookup(&lookupText);
}

cStringManager::~cStringManager()
{
    Debug::setTextLookup(nullptr);
}

const WString& cStringManager::get(const WString& key)
{
    if (key.empty())
        return WString::EMPTY;
    const auto it = m_table.find(key);
    if (it != m_table.end())
        return it->second;
    if (m_string_mode == 1)
        Debug::raiseText(u"String table key '" + key + u"' is not found.\n");
    // The key stands for itself. It is handed back from a set of its own,
    // not as the argument: a caller that passes a temporary and keeps the
    // reference would otherwise hold a dangling one.
    return *m_missing.insert(key).first;
}

void cStringManager::load()
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources)
        resources->releaseGroup(RESOURCE_GROUP);

    WString file = setting(u"language_file");
    if (file.empty())
        file = u"config/strings.xml";
    WString language = setting(u"language");
    if (language.empty())
        language = u"en";

    if (!resources)
        Debug::raiseText(u"The string table needs the resource manager to read " + file);
    resources->load(file, RESOURCE_GROUP);
    const iXML* workbook = resources->getXML(file);

    // The old table goes only once the new one is complete.
    Table table = readWorkbook(*workbook, file, language);
    m_table.swap(table);
}

cStringManager::Table cStringManager::readWorkbook(const iXML& workbook, const WString& file, const WString& language)
{
    Table table;
    std::list<iXML*> sheets;
    workbook.getChildren(u"Worksheet", sheets);
    for (const iXML* sheet : sheets)
    {
        // A worksheet without a table holds no strings.
        const iXML* grid = sheet->getChild(u"Table");
        if (!grid)
            continue;
        int key_column = -1;
        int en_column = -1;
        int language_column = -1;
        bool header = true;

        std::list<iXML*> rows;
        grid->getChildren(u"Row", rows);
        for (const iXML* row : rows)
        {
            const std::vector<const iXML*> cells = cellsOf(*row);
            if (header)
            {
                if (cells.empty())
                    break;
                for (size_t i = 0; i < cells.size(); ++i)
                {
                    if (cells[i]->getChildCount() == 0)
                        continue;
                    // Three separate tests: with the language "en" the
                    // English column is the language column too.
                    const WString name = cellText(cells[i]);
                    if (name == u"id")
                        key_column = static_cast<int>(i);
                    if (name == u"en")
                        en_column = static_cast<int>(i);
                    if (name == language)
                        language_column = static_cast<int>(i);
                }
                if (en_column < 0)
                    Debug::raiseText(u"Default locale language not found in '" + file + u" in worksheet " +
                                     sheet->getAttribute(u"ss:Name") + u" .\n");
                if (language_column < 0)
                    language_column = en_column;
                header = false;
                continue;
            }

            const WString key = cellText(cellAt(cells, key_column));
            if (key.empty())
                continue;
            const WString text = Utils::stringReplaceAll(cellText(cellAt(cells, language_column)), u"\\n", u"\n");
            if (!table.emplace(key, text).second)
                Debug::raiseText(u"String table key '" + key + u"' already exists.\n" +
                                 u"Failed to add it from file: " + file);
        }
    }
    return table;
}
