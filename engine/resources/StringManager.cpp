#include "resources/StringManager.h"

#include "core/Convert.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/FileManager.h"
#include "core/RecoverableScope.h"
#include "core/Settings.h"
#include "core/StringUtils.h"
#include "resources/ResourceManager.h"
#include "resources/SpreadsheetXML.h"
#include "resources/XML.h"

#include <list>
#include <memory>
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
    return SpreadsheetXML::dataText(*cell);
}

// The cell of that column, or null (0 is no column).
const iXML* cellAt(const std::vector<SpreadsheetXML::sPlaced>& cells, uint32_t column)
{
    for (const SpreadsheetXML::sPlaced& cell : cells)
        if (cell.number == column)
            return cell.element;
    return nullptr;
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

WString cStringManager::getQuietly(const WString& key) const
{
    const auto it = m_table.find(key);
    if (it != m_table.end())
        return it->second;
    return m_string_mode == 1 ? WString() : key;
}

void cStringManager::load()
{
    iResourceManager* resources = iResourceManager::getInstance();
    if (resources)
        resources->releaseGroup(RESOURCE_GROUP);

    WString file = setting(u"language_file");
    if (file.empty())
        file = DEFAULT_FILE;
    WString language = setting(u"language");
    if (language.empty())
        language = u"en";

    if (!resources)
        Debug::raiseText(u"The string table needs the resource manager to read " + file);
    Table table;
    try {
        const Debug::RecoverableScope recoverable;
        checkSize(file);
        table = readTable(*resources, file, language);
        checkKeys(*resources, table, file, language);
    } catch (const Debug::Exception& error) {
        // A language file of the user's that cannot be read gives way to the
        // shipped one; the shipped one failing is the game's own fault.
        iSettings* settings = iSettings::getInstance();
        if (settings == nullptr || !settings->useShipped(u"Game", u"language_file", error.getMessage()))
            Debug::raiseText(error.getMessage()); // reported now, outside the recoverable scope
        resources->releaseGroup(RESOURCE_GROUP);
        file = setting(u"language_file");
        table = readTable(*resources, file, language);
    }
    // The old table goes only once the new one is complete.
    m_table.swap(table);
}

void cStringManager::checkSize(const WString& file)
{
    // A file far larger than any string table is no language file; reading
    // it whole would hold the start (or run out of memory).
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr || !files->fileExists(file))
        return;
    const std::unique_ptr<iFile> opened(files->openFile(file));
    if (opened->getSize() > iSettings::MAX_USER_FILE_BYTES)
        Debug::raiseText(file + u" is larger than " + Utils::toWString(unsigned(iSettings::MAX_USER_FILE_BYTES >> 20)) +
                         u" MB");
}

void cStringManager::checkKeys(iResourceManager& resources, const Table& table, const WString& file,
                               const WString& language)
{
    // Well-formed XML of any other kind, or a workbook of the header row
    // alone, reads as a table without the texts the game asks for, and the
    // first lookup would stop the game. A table other than the shipped one
    // must hold every key the shipped one holds.
    iSettings* settings = iSettings::getInstance();
    WString shipped = settings != nullptr ? settings->getShipped(u"Game", u"language_file") : WString();
    if (shipped.empty())
        shipped = DEFAULT_FILE;
    if (shipped.lower() == file.lower())
        return;
    resources.load(shipped, CHECK_GROUP);
    Table needed;
    try {
        needed = readWorkbook(*resources.getXML(shipped), shipped, language);
    } catch (...) {
        resources.releaseGroup(CHECK_GROUP);
        throw;
    }
    resources.releaseGroup(CHECK_GROUP);
    size_t lacking = 0;
    WString first;
    for (const auto& entry : needed) {
        if (table.count(entry.first) != 0)
            continue;
        if (lacking++ == 0)
            first = entry.first;
    }
    if (lacking == 0)
        return;
    WString text = file + u" is no string table of the game: it lacks the key '" + first + u"'";
    if (lacking > 1)
        text += u" and " + Utils::toWString(static_cast<unsigned>(lacking - 1)) + u" more";
    Debug::raiseText(text);
}

cStringManager::Table cStringManager::readTable(iResourceManager& resources, const WString& file,
                                                const WString& language)
{
    resources.load(file, RESOURCE_GROUP);
    return readWorkbook(*resources.getXML(file), file, language);
}

cStringManager::Table cStringManager::readWorkbook(const iXML& workbook, const WString& file, const WString& language)
{
    Table table;
    for (const iXML* sheet : SpreadsheetXML::worksheets(workbook))
    {
        // A worksheet without a table holds no strings.
        const iXML* grid = SpreadsheetXML::table(*sheet);
        if (!grid)
            continue;
        // Column numbers from 1; 0 while a column is not found.
        uint32_t key_column = 0;
        uint32_t en_column = 0;
        uint32_t language_column = 0;
        bool header = true;

        for (const SpreadsheetXML::sPlaced& row : SpreadsheetXML::rows(*grid, file))
        {
            const std::vector<SpreadsheetXML::sPlaced> cells = SpreadsheetXML::cells(*row.element, file, row.number);
            if (header)
            {
                if (row.element->getChildCount() == 0)
                    break;
                for (const SpreadsheetXML::sPlaced& cell : cells)
                {
                    if (cell.element->getChildCount() == 0)
                        continue;
                    // Three separate tests: with the language "en" the
                    // English column is the language column too.
                    const WString name = cellText(cell.element);
                    if (name == u"id")
                        key_column = cell.number;
                    if (name == u"en")
                        en_column = cell.number;
                    if (name == language)
                        language_column = cell.number;
                }
                if (en_column == 0)
                {
                    WString sheet_name = SpreadsheetXML::worksheetName(*sheet);
                    if (sheet_name.empty())
                        sheet_name = sheet->getAttribute(u"ss:Name"); // raises the attribute error
                    Debug::raiseText(u"Default locale language not found in '" + file + u" in worksheet " +
                                     sheet_name + u" .\n");
                }
                if (language_column == 0)
                {
                    language_column = en_column;
                    // The English texts stand in for a language the table
                    // lacks; the player is told once, by the setting's warning.
                    iSettings* settings = iSettings::getInstance();
                    if (settings != nullptr && language != u"en" && settings->get(u"Game", u"language") == language)
                        settings->useShipped(u"Game", u"language",
                                             u"the string table " + file + u" has no column \"" + language + u"\"");
                }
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
