/*
 * Drives the string table with workbooks kept in memory. A test puts a workbook into the file
 * manager, picks language, file and mode through the settings, then makes a cStringManager or
 * calls load() on the one it has. Results are read from the texts, the log lines, settings that
 * were written back and the resource manager's reference counts. Files, settings and resource
 * manager must be in place before a table is made, and the table must go before the resource
 * manager.
 */
#include "support/TestPaths.h"
#include "resources/StringManager.h"

#include "core/Settings.h"
#include "core/TextTable.h"
#include "resources/ResourceManager.h"

#include "support/MemoryFiles.h"
#include "support/MemorySettings.h"
#include "support/RaisedMessage.h"
#include "support/UIFixtures.h"

#include <gtest/gtest.h>

using Fixtures::raisedMessage;

namespace
{
const std::string FIXTURES = std::string(Fixtures::fixturesDir()) + "/xml/";

using Rows = std::vector<std::vector<std::string>>;

// A workbook in the plain form: every cell spelled out, "-" for a cell with
// no Data child.
std::string workbook(const std::vector<std::pair<std::string, Rows>>& sheets)
{
    // Names and cell texts are pasted in without escaping, so they must not hold markup characters
    // such as an ampersand or a less-than sign.
    std::string xml = "<?xml version=\"1.0\"?>\n<Workbook>\n";
    for (const auto& sheet : sheets)
    {
        // An empty sheet name leaves the ss:Name attribute out altogether, which the test of
        // broken workbooks relies on.
        xml += sheet.first.empty() ? " <Worksheet>\n  <Table>\n" : " <Worksheet ss:Name=\"" + sheet.first + "\">\n  <Table>\n";
        for (const auto& row : sheet.second)
        {
            xml += "   <Row>";
            // An empty string and "-" are different cases: the first writes a Data child without
            // text, the second writes no Data child.
            for (const std::string& cell : row)
                xml += cell == "-" ? "<Cell/>" : "<Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>";
            xml += "</Row>\n";
        }
        xml += "  </Table>\n </Worksheet>\n";
    }
    return xml + "</Workbook>\n";
}

struct StringManagerTest : ::testing::Test
{
    // Members are destroyed in reverse order, so files and settings outlive the table and the
    // resource manager even without the explicit resets.
    MemoryFileManager files;
    MemorySettings settings;
    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<cStringManager> strings;

    void SetUp() override
    {
        // Put in place before the resource manager is built, so the description is there from its
        // first moment.
        files.putUTF16(u"config/texture.description", u"[Default]\r\nAUTO\r\n");
        resources = std::make_unique<cResourceManager>();
    }
    void TearDown() override
    {
        // The table holds a reference to its file in the resource manager, so it is released
        // first.
        strings.reset();
        resources.reset();
    }
    cStringManager& make()
    {
        // Dropping the old table first keeps two from existing at once; a plain assignment would
        // build the new one while the old one still lived. References from an earlier make() are
        // dead after this. If the constructor throws, strings stays null.
        strings.reset();
        strings = std::make_unique<cStringManager>();
        return *strings;
    }
};
} // namespace

TEST_F(StringManagerTest, SpreadsheetProgramFormByLanguage)
{
    files.putReal(u"config/strings.xml", FIXTURES + "spreadsheet_program.xml");
    // The French case expects English texts: a language without a column falls back instead of
    // giving empty strings. A column that exists but has an empty cell does give an empty string,
    // as only_english shows for German.
    const struct
    {
        const char16_t* language;
        std::vector<std::pair<const char16_t*, const char16_t*>> texts;
    } cases[] = {
        {u"", // "en" by default
         {{u"window_title", u"Palmstead"},
          {u"greeting", u"Good morning,\nfarmer!"},
          {u"only_english", u"Harvest"},
          {u"crop_wheat", u"Wheat"},
          // The index attribute puts the text in column 3, past the empty English cell.
          {u"skipped_by_index", u""}}},
        {u"de",
         {{u"greeting", u"Guten Morgen,\nBäuerin!"},
          {u"only_english", u""},
          {u"crop_wheat", u"Weizen"},
          {u"skipped_by_index", u"nur Deutsch"}}},
        {u"fr", {{u"greeting", u"Good morning,\nfarmer!"}, {u"crop_wheat", u"Wheat"}}},
    };
    // This is the value the language setting returns to once "fr" has been refused.
    settings.shipped[u"Game/language"] = u"en";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(toUTF8(c.language));
        Fixtures::RecordingLogs logs;
        // The language is read while the table is being built, so it is set before make().
        settings.set(u"Game", u"language", c.language);
        cStringManager& table = make();
        for (const auto& text : c.texts)
            EXPECT_EQ(table.get(text.first), WString(text.second)) << toUTF8(text.first);
        // The row without a key adds nothing; the header is no entry.
        EXPECT_EQ(table.getTable().size(), 5u);
        EXPECT_EQ(table.getTable().count(u"id"), 0u);
        // A language the table has no column for is named in one warning,
        // and the setting takes the shipped language.
        const bool missing = WString(c.language) == u"fr";
        // The count is checked before the first line is read, as an empty list would have no
        // element 0.
        ASSERT_EQ(logs.log.lines.size(), missing ? 1u : 0u);
        if (missing) {
            EXPECT_EQ(logs.log.lines[0].first, LOG_WARNING);
            EXPECT_NE(logs.log.lines[0].second.find("[Game] language=\"fr\" cannot be used (the string table "
                                                    "config/strings.xml has no column \"fr\")"),
                      std::string::npos)
                << logs.log.lines[0].second;
            EXPECT_EQ(settings.get(u"Game", u"language"), WString(u"en"));
        }
    }
}

// A workbook as an office suite exports it: the worksheet element carries
// the namespace prefix (here one sheet has it on every element), empty
// cells and rows are left out and the next one says where it stands with
// its index. Indexes that go back or below 1 are ignored with a warning.
TEST_F(StringManagerTest, OfficeExportWithPrefixesAndIndexGaps)
{
    files.putReal(u"config/strings.xml", FIXTURES + "spreadsheet_office_export.xml");
    // Both languages read the same file. A text whose cell was left out gives an empty string,
    // such as greeting in English, while the German text of that row is still found in its own
    // column.
    const struct
    {
        const char16_t* language;
        std::vector<std::pair<const char16_t*, const char16_t*>> texts;
    } cases[] = {
        {u"en",
         {{u"window_title", u"Palmstead"},
          {u"greeting", u""},
          {u"harvest", u"Harvest"},
          {u"backwards", u"Back"},
          {u"only_english", u"Only English"},
          {u"crop_wheat", u"Wheat"}}},
        {u"de",
         {{u"greeting", u"Guten Morgen"},
          {u"harvest", u"Ernte"},
          {u"backwards", u"Zurück"},
          {u"only_english", u""},
          {u"crop_wheat", u"Weizen"}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(toUTF8(c.language));
        settings.set(u"Game", u"language", c.language);
        Fixtures::RecordingLogs logs;
        cStringManager& table = make();
        for (const auto& text : c.texts)
            EXPECT_EQ(table.get(text.first), WString(text.second)) << toUTF8(text.first);
        // Six entries are expected for either language, since a key counts even if its text is
        // empty in the chosen column.
        EXPECT_EQ(table.getTable().size(), 6u) << "the row without a key adds nothing";

        std::vector<std::string> warnings;
        for (const auto& line : logs.log.lines)
            if (line.first == LOG_WARNING)
                warnings.push_back(line.second);
        // The warnings do not depend on the language. The row that asks for 4 comes after row 7,
        // so it is numbered 8 and the messages name it so. Its second cell asks for 1, which cell
        // 1 already has, and its third asks for 0, which is below the range.
        EXPECT_EQ(warnings, (std::vector<std::string>{
                                "Spreadsheet config/strings.xml: the index 4 of row 8 goes back and is ignored",
                                "Spreadsheet config/strings.xml: the index 1 of row 8, cell 2 goes back and is ignored",
                                "Spreadsheet config/strings.xml: the index \"0\" of row 8, cell 3 is no number from 1 "
                                "up and is ignored"}));
        // The table goes while this round's log recorder still exists, so it does not outlive the
        // recorder it was made under.
        strings.reset();
    }
}

// Mode 1 raises an error for an unknown key, mode 0 hands the key back as its own text. The mode
// is read when a table is made, so a changed setting needs a new make().
TEST_F(StringManagerTest, StringModes)
{
    files.put(u"config/strings.xml", workbook({{"s", {{"id", "en"}, {"a", "A"}}}}));
    cStringManager& table = make();
    EXPECT_EQ(table.getStringMode(), 1); // no setting: 1
    EXPECT_EQ(raisedMessage([&] { table.get(u"nope"); }), "String table key 'nope' is not found.\n");
    EXPECT_EQ(table.get(u""), WString());
    // Compares addresses, not texts: an empty key gives the shared empty string itself, with no
    // entry made for it.
    EXPECT_EQ(&table.get(u""), &WString::EMPTY);
    // The core's services reach the table as their text table; its quiet
    // lookup never raises: a missing key gives nothing in the strict mode.
    iTextTable* texts = iTextTable::getInstance();
    // Making the table also makes it the current iTextTable. The cast turns the pointer into the
    // interface type, so both sides compare the same base.
    ASSERT_EQ(texts, static_cast<iTextTable*>(&table));
    EXPECT_EQ(texts->getQuietly(u"a"), WString(u"A"));
    EXPECT_EQ(texts->getQuietly(u"nope"), WString());

    // The next make() destroys the strict table, so neither table nor texts may be used below this
    // point.
    settings.set(u"Game", u"str_mode", u"0");
    cStringManager& loose = make();
    EXPECT_EQ(loose.getStringMode(), 0);
    EXPECT_EQ(loose.get(u"nope"), WString(u"nope"));
    EXPECT_EQ(loose.getQuietly(u"nope"), WString(u"nope"));
    EXPECT_EQ(loose.get(u"a"), WString(u"A"));
    EXPECT_EQ(loose.get(u""), WString());
    // A key that stands for itself outlives the temporary it was passed in.
    const WString expect_first = u"missing_one", expect_second = u"missing_two";
    // Both references are held at the same time on purpose. If missing keys shared one buffer, the
    // second call would overwrite it and first would read "missing_two".
    const WString& first = loose.get(WString(expect_first));
    const WString& second = loose.get(WString(expect_second));
    EXPECT_EQ(first, expect_first);
    EXPECT_EQ(second, expect_second);

    settings.set(u"Game", u"str_mode", u"x");
    EXPECT_EQ(make().getStringMode(), 1); // unreadable: stays 1
}

// Covers how cell texts turn into entries: a backslash followed by n becomes a line break in a
// text but stays two characters in a key, and spaces around a key belong to it.
TEST_F(StringManagerTest, TextsAndKeysAsTheyStand)
{
    files.put(u"config/strings.xml",
              workbook({{"s", {{"id", "en", "de"},
                               {"two\\nlines", "first\\nsecond", "erste\\nzweite"},
                               {" spaced ", " kept ", "-"},
                               {"-", "no key", "kein"},
                               {"", "empty key", "leer"},
                               {"short"}}}}));
    settings.set(u"Game", u"language", u"de");
    cStringManager& table = make();
    EXPECT_EQ(table.get(u"two\\nlines"), WString(u"erste\nzweite"));
    EXPECT_EQ(table.get(u" spaced "), WString(u""));
    EXPECT_EQ(table.get(u"short"), WString(u""));
    // The three entries are the two-line key, the spaced key and "short". The row without a Data
    // child in its key cell and the row with an empty key add nothing, while "short" has no text
    // cells and still counts.
    EXPECT_EQ(table.getTable().size(), 3u);
}

// Each workbook here stops the table from being made, and the exact message is compared. Keys of
// all sheets share one table, so k in the second sheet clashes with k in the first. The sheet
// without a name fails on the missing ss:Name attribute instead of the language message; a nested
// element has no file name, hence the blank before the comma.
TEST_F(StringManagerTest, BrokenWorkbooks)
{
    const struct
    {
        const char* name;
        std::string xml;
        std::string error;
    } cases[] = {
        {"duplicate over two sheets",
         workbook({{"one", {{"id", "en"}, {"k", "1"}}}, {"two", {{"id", "en"}, {"k", "2"}}}}),
         "String table key 'k' already exists.\nFailed to add it from file: config/strings.xml"},
        {"no en column", workbook({{"one", {{"id", "en"}, {"k", "1"}}}, {"Farm", {{"id", "de"}, {"j", "2"}}}}),
         "Default locale language not found in 'config/strings.xml in worksheet Farm .\n"},
        {"no en column and no name", workbook({{"", {{"id", "de"}}}}),
         "error_xml_attrib_not_found: , ss:Name"},
        {"not XML", "<Workbook>", "config/strings.xml: no element found line 1 char 10"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The same path is overwritten in each round, so the messages can name one fixed file.
        files.put(u"config/strings.xml", c.xml);
        EXPECT_EQ(raisedMessage([&] { make(); }), c.error);
    }
}

// Three sheets each lack one thing: a table, a header with names, or a column called id. They are
// passed over without an error, even though such a header also offers no usable language column.
// In the second sheet the row below the empty header is not taken as a header in its place.
TEST_F(StringManagerTest, SheetsWithoutTableHeaderOrKeyColumnAddNothing)
{
    files.put(u"config/strings.xml",
              "<Workbook>"
              "<Worksheet ss:Name=\"no table\"/>"
              "<Worksheet ss:Name=\"empty header\"><Table><Column/><Row/>"
              "<Row><Cell><Data>x</Data></Cell><Cell><Data>y</Data></Cell></Row></Table></Worksheet>"
              "<Worksheet ss:Name=\"no id\"><Table><Row><Cell><Data>key</Data></Cell><Cell><Data>en</Data></Cell></Row>"
              "<Row><Cell><Data>a</Data></Cell><Cell><Data>A</Data></Cell></Row></Table></Worksheet>"
              "<Worksheet ss:Name=\"real\"><Table><Row><Cell><Data>id</Data></Cell><Cell><Data>en</Data></Cell></Row>"
              "<Row><Cell><Data>b</Data></Cell><Cell><Data>B</Data></Cell></Row></Table></Worksheet>"
              "</Workbook>");
    cStringManager& table = make();
    // Comparing the whole table also proves that nothing of the skipped sheets, such as a or x,
    // slipped in.
    EXPECT_EQ(table.getTable(), (cStringManager::Table{{u"b", u"B"}}));
}

// Unlike the tests that call make() again, this one keeps a single table and calls load(), which
// reads the settings afresh. References to the table therefore stay usable throughout.
TEST_F(StringManagerTest, LoadAgainReplacesOrKeepsTheTable)
{
    files.put(u"config/strings.xml", workbook({{"s", {{"id", "en", "de"}, {"a", "Apple", "Apfel"}, {"b", "Bee", "Biene"}}}}));
    files.put(u"lang/other.xml", workbook({{"s", {{"id", "en"}, {"a", "Acorn"}, {"b", "Bee"}, {"c", "Cow"}}}}));
    cStringManager& table = make();
    // One reference stands for the loaded table. It has to be 1 again after the second load, so
    // loading the same file twice must not pile up references.
    EXPECT_EQ(resources->getReferenceCount(u"config/strings.xml"), 1u);
    EXPECT_EQ(table.get(u"a"), WString(u"Apple"));

    settings.set(u"Game", u"language", u"de");
    table.load();
    EXPECT_EQ(table.get(u"a"), WString(u"Apfel"));
    EXPECT_EQ(resources->getReferenceCount(u"config/strings.xml"), 1u);

    // The language is still German, but this file has just an English column, so the texts below
    // are the English ones.
    settings.set(u"Game", u"language_file", u"lang/other.xml");
    table.load();
    // Switching files releases the old one, and with its last reference gone it is unloaded.
    EXPECT_FALSE(resources->isLoaded(u"config/strings.xml"));
    EXPECT_EQ(table.get(u"c"), WString(u"Cow"));
    EXPECT_EQ(table.get(u"a"), WString(u"Acorn"));

    // A file that fails keeps the table that works.
    settings.set(u"Game", u"language_file", u"lang/missing.xml");
    EXPECT_THROW(table.load(), Debug::Exception);
    EXPECT_EQ(table.get(u"c"), WString(u"Cow"));
    // The error comes at the second d, after the key was accepted once. The failed load must still
    // leave the earlier entries readable, so c is looked up again.
    files.put(u"lang/dup.xml", workbook({{"s", {{"id", "en"}, {"d", "1"}, {"d", "2"}}}}));
    settings.set(u"Game", u"language_file", u"lang/dup.xml");
    EXPECT_THROW(table.load(), Debug::Exception);
    EXPECT_EQ(table.get(u"c"), WString(u"Cow"));
}

// A language file of the user's that is no workbook (or not there), or
// a well-formed one without the texts the game asks for, gives way to the
// shipped one, with a WARNING naming the key; the setting takes the shipped
// value. Only the shipped file failing stops the start.
TEST_F(StringManagerTest, AnUnreadableLanguageFileGivesWayToTheShippedOne)
{
    // One recorder serves all rounds and is cleared at the start of each, so the count of one
    // warning applies to a single choice.
    Fixtures::RecordingLogs logs;
    files.put(u"config/strings.xml", workbook({{"s", {{"id", "en"}, {"a", "Apple"}, {"b", "Bee"}}}}));
    files.put(u"notes.txt", "shopping list: apples");
    files.put(u"config/plants.xml", "<?xml version=\"1.0\"?>\n<Plants><Plant name=\"tangerine\"/></Plants>\n");
    files.put(u"lang/header.xml", workbook({{"s", {{"id", "en"}}}}));
    files.put(u"lang/short.xml", workbook({{"s", {{"id", "en"}, {"a", "Acorn"}}}}));
    // A whole workbook, but larger than any string table: not read at all.
    const std::string padding(size_t(iSettings::MAX_USER_FILE_BYTES) + 1, 'x');
    // The workbook in front of the padding is complete and has both keys, so its size is the one
    // reason to refuse it. The comment alone is one byte over the limit.
    files.put(u"lang/huge.xml", workbook({{"s", {{"id", "en"}, {"a", "Acorn"}, {"b", "Bee"}}}}) + "<!--" + padding + "-->\n");
    // This names the file to fall back on and the value the setting returns to.
    settings.shipped[u"Game/language_file"] = u"config/strings.xml";
    for (const char16_t* chosen : {u"notes.txt", u"lang/missing.xml", u"config/plants.xml", u"lang/header.xml",
                                   u"lang/short.xml", u"lang/huge.xml"}) {
        SCOPED_TRACE(toUTF8(chosen));
        logs.log.lines.clear();
        settings.set(u"Game", u"language_file", chosen);
        // "Apple" shows that the shipped file was read: the short and the huge file would both
        // have given "Acorn".
        EXPECT_EQ(make().get(u"a"), WString(u"Apple"));
        EXPECT_EQ(settings.get(u"Game", u"language_file"), WString(u"config/strings.xml"));
        ASSERT_EQ(logs.log.lines.size(), 1u);
        EXPECT_EQ(logs.log.lines[0].first, LOG_WARNING);
        EXPECT_NE(logs.log.lines[0].second.find("[Game] language_file=\"" + toUTF8(chosen) + "\" cannot be used"),
                  std::string::npos)
            << logs.log.lines[0].second;
    }
    // After the last round the setting names the shipped file again, so breaking that file leaves
    // nothing to fall back on.
    files.put(u"config/strings.xml", "<Workbook>");
    EXPECT_EQ(raisedMessage([&] { make(); }), "config/strings.xml: no element found line 1 char 10");
}

// Error texts are looked up by key in the current table, and a placeholder such as #name# is
// replaced by the value. The resource name arrives in lower case, so "Ui/Menu.xml" is reported as
// "ui/menu.xml".
TEST_F(StringManagerTest, KeyedErrorsTakeTheirTextFromTheTable)
{
    files.put(u"config/strings.xml",
              workbook({{"s", {{"id", "en"}, {"error_resource_not_loaded", "Resource #name# is not loaded."}}}}));
    make();
    EXPECT_EQ(raisedMessage([&] { resources->getXML(u"Ui/Menu.xml"); }), "Resource ui/menu.xml is not loaded.");
    // A key the table lacks is itself the error.
    EXPECT_EQ(raisedMessage([&] { resources->load(u"x.xml", 0); }), "String table key 'error_file_not_found' is not found.\n");
    // From here the errors have no table to ask.
    strings.reset();
    // Without the table the key and values stand in.
    EXPECT_EQ(raisedMessage([&] { resources->getXML(u"Ui/Menu.xml"); }), "error_resource_not_loaded: ui/menu.xml");
}
