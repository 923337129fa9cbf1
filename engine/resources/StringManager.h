#pragma once

#include "base/Export.h"
#include "core/Singleton.h"
#include "core/TextTable.h"
#include "core/WString.h"

#include <map>
#include <set>

class iResourceManager;
class iXML;

// Every user-visible text of the system by key, in the chosen language.
class TK_API iStringManager : public cSingleton<iStringManager>
{
public:
    virtual ~iStringManager() = default;
    // The text of the key. An empty key gives the empty text; a missing key
    // raises with string mode 1 and stands for itself otherwise.
    virtual const WString& get(const WString& key) = 0;
    // Reads the string file again, replacing the whole table.
    virtual void load() = 0;
};

// The table read from a workbook in the XML Spreadsheet 2003 form
// (Workbook > Worksheet > Table > Row > Cell > Data), as spreadsheet programs
// write it: element prefixes do not matter and cells stand in the column
// their index attribute names (resources/SpreadsheetXML.h). The first row of
// each worksheet names the columns ("id", "en" and one per language), every
// further row is a key and its texts. Settings: "Game"/"language_file"
// (default "config/strings.xml"), "Game"/"language" (default "en"),
// "Game"/"str_mode" (default 1). A language file that cannot be read, or
// whose table lacks a key of the shipped one, gives way to the shipped one
// (iSettings::useShipped); only the shipped one failing raises.
// The core's services reach the texts as iTextTable.
class TK_API cStringManager : public iStringManager, public iTextTable
{
public:
    using Table = std::map<WString, WString>;

    // The resource group the string file is kept in between loads.
    static constexpr int RESOURCE_GROUP = -321675;
    // The resource group the shipped file is read in while another is checked.
    static constexpr int CHECK_GROUP = -321676;
    static constexpr const char16_t* DEFAULT_FILE = u"config/strings.xml";

    cStringManager();
    ~cStringManager() override;

    const WString& get(const WString& key) override;
    WString getQuietly(const WString& key) const override;
    // A file that fails to read (missing, no "en" column, a duplicate key)
    // raises its error and leaves the previous table in place.
    void load() override;

    int getStringMode() const { return m_string_mode; }
    void setStringMode(int mode) { m_string_mode = mode; }
    const Table& getTable() const { return m_table; }

    // Reads the workbook into a table; file names the workbook in messages.
    static Table readWorkbook(const iXML& workbook, const WString& file, const WString& language);

private:
    // Loads the workbook into the string group and reads it.
    static Table readTable(iResourceManager& resources, const WString& file, const WString& language);
    // Raises when the file is larger than a user's file may be.
    static void checkSize(const WString& file);
    // Raises when the table of a language file other than the shipped one
    // lacks a key of the shipped one.
    static void checkKeys(iResourceManager& resources, const Table& table, const WString& file,
                          const WString& language);

    Table m_table;
    int m_string_mode = 1;
    // Keys asked for and not found while missing keys stand for themselves.
    std::set<WString> m_missing;
};
