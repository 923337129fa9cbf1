/*
 * Checks cUIni, which parses UTF-16 little-endian ini text into a map of sections, answers
 * lookups, accepts changes in memory and can reload its source. Most tests encode a string with
 * iniBytesOf, hand it to parse and compare the whole section map. Others write raw bytes by hand,
 * or load through a file manager or from disk. The last one runs the converter that turns UTF-8
 * source text into the bytes the parser expects.
 */
#include "core/Exception.h"
#include "core/File.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/UIni.h"
#include "platform/Debugger.h"
#include "platform/Files.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace std::string_literals;

namespace
{
using Sections = cUIni::SectionMap;
using Bytes = std::vector<uint8_t>;

// The encoder puts the byte-order mark in front, so callers pass only the text. It belongs to the
// class under test; RawByteCases spells out its bytes and does not depend on it.
Bytes iniBytesOf(const std::u16string& text)
{
    return cUIni::encodeText(WString(text));
}

cUIni parse(const Bytes& bytes)
{
    return cUIni(u"test.ini", bytes.data(), bytes.size());
}

// Records what is logged.
class RecordingLogs : public iLogManager, public iLog
{
public:
    // Each name yields this same object, so lines collects the messages of every log that is asked
    // for.
    iLog* getLog(const WString& name, bool) override
    {
        m_channel = name;
        return this;
    }
    void write(int level, const WString& text) override { lines.push_back({level, text}); }

    struct Line
    {
        int level;
        WString text;
    };
    std::vector<Line> lines;

private:
    WString m_channel;
};

class UIniTest : public ::testing::Test
{
protected:
    void SetUp() override { Platform::setThrowMode(true); }
};

struct ReaderCase
{
    const char* what;
    // A string object and not a pointer, because one row has a NUL inside its text. That row needs
    // the s suffix, as a plain literal would be taken to end at the NUL.
    std::u16string text; // after the byte-order mark
    Sections expected;
};

// Every case compares the whole parsed model, so a stray key or section fails too.
const std::vector<ReaderCase> READER_CASES = {
    {"plain quoted value", u"[A]\r\nk=\"v\"\r\n", {{u"A", {{u"k", u"v"}}}}},
    {"text and pairs before the first section are ignored",
     u"note\r\nx=1\r\n  [A]\r\nk=1\r\n",
     {{u"A", {{u"k", u"1"}}}}},
    {"header keeps its blanks, the rest of its line is ignored",
     u"[ My Sec ] k=9\r\nk=1\r\n",
     {{u" My Sec ", {{u"k", u"1"}}}}},
    {"unquoted value loses every blank", u"[A]\r\nk = a b\tc \r\n", {{u"A", {{u"k", u"abc"}}}}},
    {"quoted value keeps spaces and drops TAB",
     u"[A]\r\nk=\" a b \"\r\nt=\"x\ty\"\r\n",
     {{u"A", {{u"k", u" a b "}, {u"t", u"xy"}}}}},
    {"comments after values, // kept inside quotes, single / kept",
     u"[A]\r\nk=abc // note\r\nu=\"http://x\" // note\r\np=a/b\r\n",
     {{u"A", {{u"k", u"abc"}, {u"u", u"http://x"}, {u"p", u"a/b"}}}}},
    {"escaped quote inside quotes, plain backslashes kept",
     u"[A]\r\nk=\"say \\\"hi\\\" now\"\r\np=\"C:\\dir\\file\"\r\n",
     {{u"A", {{u"k", u"say \"hi\" now"}, {u"p", u"C:\\dir\\file"}}}}},
    {"backslash-quote outside quotes is stored and opens no quote",
     u"[A]\r\nk=a\\\"b c\r\n",
     {{u"A", {{u"k", u"a\\\"bc"}}}}},
    {"only the first of two quoted strings", u"[A]\r\nk=\"one\" \"two\"\r\n", {{u"A", {{u"k", u"one"}}}}},
    {"comment lines and a / in the key part store nothing",
     u"[A]\r\n// c=1\r\nk/x=1\r\n/=5\r\nok=1\r\n",
     {{u"A", {{u"ok", u"1"}}}}},
    {"a line without = runs on into the next key", u"[A]\r\n; note\r\nsize=3\r\n", {{u"A", {{u";notesize", u"3"}}}}},
    {"= at the start of an entry belongs to the key", u"[A]\r\n==x\r\n", {{u"A", {{u"=", u"x"}}}}},
    {"repeated section replaces the earlier block, repeated key the earlier value",
     u"[A]\r\na=1\r\nb=2\r\n[B]\r\nk=1\r\nk=2\r\n[A]\r\nc=3\r\n",
     {{u"A", {{u"c", u"3"}}}, {u"B", {{u"k", u"2"}}}}},
    {"a lone LF does not end a value", u"[A]\r\nk=a\nj=2\r\nz=1\r\n", {{u"A", {{u"k", u"aj=2"}, {u"z", u"1"}}}}},
    {"header directly after header gives an empty section",
     u"[A]\r\n[B]\r\nk=1\r\n",
     {{u"A", {}}, {u"B", {{u"k", u"1"}}}}},
    {"empty value is stored", u"[A]\r\nk=\r\nq=\"\"\r\n", {{u"A", {{u"k", u""}, {u"q", u""}}}}},
    {"unterminated quote ends with the line", u"[A]\r\nk=\"abc\r\nj=1\r\n", {{u"A", {{u"k", u"abc"}, {u"j", u"1"}}}}},
    {"header without ] at the end of the data", u"[A]\r\nk=1\r\n[Broken", {{u"A", {{u"k", u"1"}}}, {u"Broken", {}}}},
    {"no line end after the last value", u"[A]\r\nk=\"v\"", {{u"A", {{u"k", u"v"}}}}},
    {"a key cut off by the end of the data is dropped", u"[A]\r\nk=1\r\nrest", {{u"A", {{u"k", u"1"}}}}},
    {"include keys are plain values",
     u"[button]\r\nini=\"ui/common.ini\"\r\ntag=base_button\r\n[other]\r\nini=ui/more.ini\r\n",
     {{u"button", {{u"ini", u"ui/common.ini"}, {u"tag", u"base_button"}}}, {u"other", {{u"ini", u"ui/more.ini"}}}}},
    {"NUL and lone surrogates are ordinary code units",
     u"[A\xD800]\r\nk=a\0b\r\nq=\"\xDC00\"\r\n"s,
     {{u"A\xD800", {{u"k", u"a\0b"s}, {u"q", u"\xDC00"}}}}},
};

TEST_F(UIniTest, ReaderCases)
{
    for (const ReaderCase& c : READER_CASES) {
        // A key is gathered up to the next = with blanks and line ends dropped, so "; note"
        // followed by "size=3" yields the key ";notesize". In "==x" the first = becomes the key
        // and the second separates it from the value.
        cUIni ini = parse(iniBytesOf(c.text));
        // Comparing maps also covers replacement: the second [A] block leaves only c, with a and b
        // gone. A lone LF is dropped from a value while the line runs on, hence "aj=2".
        EXPECT_EQ(ini.getSectionMap(), c.expected) << c.what;
    }
}

TEST_F(UIniTest, RawByteCases)
{
    // The text "[A]", CR LF, "k=1" with the low byte of each unit first, and without a mark.
    const Bytes body = {'[', 0, 'A', 0, ']', 0, '\r', 0, '\n', 0, 'k', 0, '=', 0, '1', 0};
    // Puts a mark or other bytes before the body and stray bytes after it. Without a little-endian
    // mark the whole body must be ignored; a big-endian one does not cause the bytes to be
    // swapped.
    auto with = [&](Bytes head, Bytes tail = {}) {
        Bytes out = head;
        out.insert(out.end(), body.begin(), body.end());
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    const Sections loaded = {{u"A", {{u"k", u"1"}}}};
    struct Case
    {
        const char* what;
        Bytes bytes;
        Sections expected;
    } cases[] = {
        {"no byte-order mark", with({}), {}},
        {"big-endian mark", with({0xFE, 0xFF}), {}},
        {"empty file", {}, {}},
        {"a single byte", {0xFF}, {}},
        {"mark only", {0xFF, 0xFE}, {}},
        {"mark and half a unit", {0xFF, 0xFE, '['}, {}},
        {"odd length: the final byte is ignored", with({0xFF, 0xFE}, {'x'}), loaded},
        {"odd length inside the header", {0xFF, 0xFE, '[', 0, 'A'}, {{u"", {}}}},
    };
    // In the last row the "A" lacks its second byte and is dropped, which leaves a lone "[". That
    // still opens a section, with an empty name and no keys.
    for (const Case& c : cases) {
        cUIni ini = parse(c.bytes);
        EXPECT_EQ(ini.getSectionMap(), c.expected) << c.what;
    }
}

TEST_F(UIniTest, MissingMarkLogsOneWarning)
{
    // Has to exist before the object is built, since the warning is written while the constructor
    // parses.
    RecordingLogs logs;
    Bytes plain = {'[', 0, 'A', 0, ']', 0};
    cUIni ini(u"config/plain.ini", plain.data(), plain.size());
    EXPECT_FALSE(ini.hasSection(u"A"));
    // ASSERT ends the test here if nothing was logged, so lines[0] below is never read from an
    // empty vector.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].level, LOG_WARNING);
    EXPECT_NE(logs.lines[0].text.find(u"config/plain.ini"), WString::npos);

    // Emptied so that the last check sees only what parsing the well-formed text logs, which must
    // be nothing.
    logs.lines.clear();
    cUIni good = parse(iniBytesOf(u"[A]\r\n"));
    EXPECT_TRUE(logs.lines.empty());
}

TEST_F(UIniTest, Queries)
{
    cUIni ini = parse(iniBytesOf(u"[b]\r\nz=1\r\nKey=2\r\n[B]\r\n[a]\r\nx=\"\"\r\n"));

    EXPECT_EQ(ini.get(u"b", u"Key"), u"2");
    EXPECT_EQ(ini.get(WString(u"b"), WString(u"z")), u"1");
    EXPECT_EQ(ini.get(u"b", u"key"), u"") << "keys are case-sensitive";
    // A missing section or key reads as empty text, just like a stored empty value, so get alone
    // cannot tell them apart. hasSection can at least tell whether the section exists.
    EXPECT_EQ(ini.get(u"c", u"z"), u"");
    EXPECT_EQ(ini.get(nullptr, nullptr), u"");
    EXPECT_TRUE(ini.hasSection(u"B")) << "a section without keys exists";
    EXPECT_FALSE(ini.hasSection(u"A"));

    // The list starts with an entry to show that getSections keeps what is there. The source order
    // b, B, a comes back as B, a, b because capitals have lower code units.
    std::list<WString> names = {u"first"};
    ini.getSections(names);
    EXPECT_EQ(names, (std::list<WString>{u"first", u"B", u"a", u"b"})) << "appended, in code-unit order";

    std::list<WString> keys = {u"x"};
    ini.getKeys(u"b", keys);
    EXPECT_EQ(keys, (std::list<WString>{u"x", u"Key", u"z"}));
    // An unknown section and one without keys both add nothing, so the list stays at three
    // entries.
    ini.getKeys(u"missing", keys);
    ini.getKeys(u"B", keys);
    EXPECT_EQ(keys.size(), 3u);
}

TEST_F(UIniTest, SetChangesMemoryOnlyUntilReload)
{
    // Kept in a variable that outlives ini, so the bytes are still there when reload parses the
    // source again.
    Bytes bytes = iniBytesOf(u"[A]\r\nk=1\r\n");
    cUIni ini = parse(bytes);
    ini.set(u"A", u"k", u"2");
    // Setting a key in a section that does not exist creates the section.
    ini.set(WString(u"New"), WString(u"n"), WString(u"v"));
    EXPECT_EQ(ini.get(u"A", u"k"), u"2");
    EXPECT_EQ(ini.get(u"New", u"n"), u"v");

    ini.reload();
    // Comparing the whole map shows that the added section has gone too, not just that k is back
    // to 1.
    EXPECT_EQ(ini.getSectionMap(), (Sections{{u"A", {{u"k", u"1"}}}}));
}

TEST_F(UIniTest, ResourceIdentity)
{
    Bytes bytes = iniBytesOf(u"");
    cUIni ini(u"ui/menu.ini", bytes.data(), bytes.size(), 7);
    // Both base classes offer getName and getGroup. Reading them through each reference checks
    // that the two interfaces report the same values for one object.
    iResource& resource = ini;
    iUIni& face = ini;
    EXPECT_EQ(resource.getType(), 3);
    EXPECT_EQ(resource.getName(), u"ui/menu.ini");
    EXPECT_EQ(face.getName(), u"ui/menu.ini");
    EXPECT_EQ(resource.getGroup(), 7);
    EXPECT_EQ(face.getGroup(), 7);
}

TEST_F(UIniTest, ReadsAndReloadsThroughTheFileManager)
{
    // Must be alive before the object is built: the path is opened through it although it is never
    // passed in.
    MemoryFileManager files;
    files.put(u"config/a.ini", iniBytesOf(u"[A]\r\nk=1\r\n"));
    cUIni ini(u"config/a.ini", 2);
    EXPECT_EQ(ini.get(u"A", u"k"), u"1");

    // reload reads the file again: a file that lost its mark empties the object.
    files.put(u"config/a.ini", Bytes{'[', 0, 'A', 0, ']', 0});
    ini.reload();
    EXPECT_FALSE(ini.hasSection(u"A"));
    // One opening by the constructor and one by reload. This is checked before the missing file is
    // tried, so that attempt cannot affect the list.
    EXPECT_EQ(files.openedPaths(), (std::vector<WString>{u"config/a.ini", u"config/a.ini"}));

    EXPECT_THROW(cUIni(u"config/missing.ini"), Debug::Exception);
}

TEST_F(UIniTest, ReadsARealFileWithoutAFileManager)
{
    // mkdtemp replaces the trailing X characters in place, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/uini_testXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/a.ini";
    Bytes bytes = iniBytesOf(u"[A]\r\nk=\"v w\"\r\n");
    ASSERT_TRUE(Platform::writeFileAtomic(path, bytes.data(), bytes.size()));

    // No file manager exists in this test, so the path is read from disk. It starts out as UTF-8
    // and is converted first.
    cUIni ini(ANSI::fromUTF8(path));
    EXPECT_EQ(ini.get(u"A", u"k"), u"v w");
    Platform::removeTree(folder);
}

TEST_F(UIniTest, SourceConversion)
{
    // UTF-8 signature dropped, every line end made CR LF, text widened to UTF-16.
    Bytes out = cUIni::convertSource("\xEF\xBB\xBF[A]\na=\"gr\xC3\xBC\xC3\x9F\"\r\nb=1\rc=\"\xF0\x9F\x8C\xBE\"\n");
    // The source ends its lines with LF, CR LF, CR and LF in turn, and each must become a single
    // CR LF. The two-byte sequences turn into one code unit each, and the four-byte one into a
    // surrogate pair.
    EXPECT_EQ(out, iniBytesOf(u"[A]\r\na=\"gr\u00FC\u00DF\"\r\nb=1\r\nc=\"\U0001F33E\"\r\n"));

    cUIni ini = parse(out);
    EXPECT_EQ(ini.get(u"A", u"a"), u"gr\u00FC\u00DF");
    EXPECT_EQ(ini.get(u"A", u"b"), u"1");
    EXPECT_EQ(ini.get(u"A", u"c"), u"\U0001F33E");

    // Even an empty source yields the mark, so the result is still recognised as UTF-16
    // little-endian.
    EXPECT_EQ(cUIni::convertSource(""), (Bytes{0xFF, 0xFE}));
}
} // namespace
