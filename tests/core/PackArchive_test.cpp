/*
 * Builds data packs and checks what the reader makes of them: with the packbuilder tool, with
 * cPackWriter, and byte by byte with RawPack for exact or damaged layouts. An archive holds a
 * header, name records, entry records and then bodies; cPackArchive reads the tables and
 * cPackedFile reads one body through the archive it points to. The scrambling table is global
 * state, so the key has to be set or reset before a pack is opened. Failures reach the tests as
 * exceptions whose texts are compared.
 */
#include "support/TestPaths.h"
#include "core/Exception.h"
#include "core/PackArchive.h"
#include "core/PackKey.h"
#include "core/PackWriter.h"
#include "core/PackedFile.h"
#include "platform/Debugger.h"
#include "support/PackFixtures.h"
#include "support/RaisedMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

using Fixtures::patternBytes;
using Fixtures::putU32;
using Fixtures::raisedMessage;
using Fixtures::TempFolder;

namespace
{
const char* const KEY = "test-key-17-chars";

// The text an error of a key raises for this archive, as it begins (the
// cause follows it).
std::string errorFor(const char* key, const std::string& pack)
{
    return toUTF8(Debug::errorText(ANSI::fromUTF8(key), {{u"#pack#", ANSI::fromUTF8(pack)}}));
}

bool beginsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

// Needs a file at position 0: after a partial read the count would fall short of getSize.
std::vector<uint8_t> readBytes(iFile& file)
{
    std::vector<uint8_t> out(file.getSize());
    EXPECT_EQ(file.read(out.data(), uint32_t(out.size())), out.size());
    return out;
}

class PackArchiveTest : public ::testing::Test
{
protected:
    // Throw mode turns a raised error into an exception, whose text the tests can then compare.
    // The key table outlives a test, so TearDown clears it; otherwise the next test would start
    // with this key.
    void SetUp() override
    {
        Platform::setThrowMode(true);
        cPackKey::setup(KEY);
    }
    void TearDown() override { cPackKey::reset(); }

    TempFolder m_temp;
};

// Hand-made archive: header, then the given name records and entry records.
struct RawPack
{
    // Nothing here is scrambled, so the key table must be reset before such a pack is read. The
    // calls append in file order, so names have to be added before entries.
    std::vector<uint8_t> bytes;
    // The header is 12 bytes of little-endian words: magic, count and a zero. The count is taken
    // as given, so it can contradict the records that follow.
    RawPack(uint32_t magic, uint32_t count)
    {
        putU32(bytes, magic);
        putU32(bytes, count);
        putU32(bytes, 0);
    }
    // The length counts bytes, not characters: "dup" is stored as 6 and takes 10 bytes with its
    // length. The text must be ASCII, since the high byte of each code unit is set to 0.
    RawPack& name(const std::string& text)
    {
        putU32(bytes, uint32_t(text.size() * 2));
        for (char c : text) {
            bytes.push_back(uint8_t(c));
            bytes.push_back(0);
        }
        return *this;
    }
    RawPack& entry(uint32_t offset, uint32_t size)
    {
        putU32(bytes, 0);
        putU32(bytes, offset);
        putU32(bytes, size);
        return *this;
    }
    RawPack& raw(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};
} // namespace

TEST(PackKeyTest, TableIsTheMd5DigestOfTheKey)
{
    cPackKey::reset();
    for (size_t i = 0; i < cPackKey::TABLE_SIZE; ++i)
        EXPECT_EQ(cPackKey::getTable()[i], 0) << "all zero before setup";
    cPackKey::setup("abc");
    const uint8_t expected[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                  0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(0, std::memcmp(cPackKey::getTable(), expected, 16));
    cPackKey::setup("");
    const uint8_t empty[16] = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                               0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
    EXPECT_EQ(0, std::memcmp(cPackKey::getTable(), empty, 16));
    cPackKey::reset();
    EXPECT_EQ(std::string(cPackKey::builtInKey()).size(), 17u);
}

// The builder tool packs a folder; the archive reads back whole, piecewise
// and after seeks, with names normalised.
TEST_F(PackArchiveTest, BuilderToolRoundTrip)
{
    std::map<std::string, std::vector<uint8_t>> files = {
        {"Config/Config.INI", patternBytes(100, 1)}, {"empty.bin", {}},
        {"five.txt", patternBytes(5, 2)},           {"Textures/Big/Atlas.PNG", patternBytes(70001, 3)},
        {"textures/twenty.dat", patternBytes(20, 4)},
    };
    for (const auto& [name, bytes] : files)
        Fixtures::writeBytes(m_temp / ("src/" + name), bytes);
    // The name count below matches only if the tool skips this file.
    Fixtures::writeText(m_temp / "src/.hidden", "not packed");

    // The paths are quoted for the shell; the key holds just letters, digits and dashes and needs
    // no quotes. It must equal the key that SetUp put into the table, or the archive would be
    // refused.
    std::string command = std::string(Fixtures::buildDir()) + "/packbuilder '" + (m_temp / "src") + "' '" +
                          (m_temp / "out.arf") + "' " + KEY + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    cPackArchive archive(ANSI::fromUTF8(m_temp / "out.arf"));
    ASSERT_EQ(archive.getNames().size(), files.size());
    EXPECT_EQ(archive.getHeader().magic, cPackArchive::MAGIC);
    for (const auto& [name, bytes] : files) {
        WString virtualName = ANSI::fromUTF8(name);
        cPackedFile whole(&archive, virtualName);
        EXPECT_EQ(readBytes(whole), bytes) << name;
        EXPECT_TRUE(whole.isEOF());
        EXPECT_EQ(whole.read(nullptr, 0), 0u);

        // Byte by byte, and in odd pieces across the 20-byte scrambled head.
        for (uint32_t piece : {1u, 3u, 7u, 19u, 4096u}) {
            // With pieces of 7 the third call reads bytes 14 to 20, six scrambled and one clear.
            // With pieces of 19 the second call starts on the last scrambled byte. The loop ends
            // on the 0 that read gives at the end, which for the empty file comes at once.
            cPackedFile file(&archive, virtualName);
            std::vector<uint8_t> got;
            std::vector<uint8_t> buffer(piece);
            while (uint32_t n = file.read(buffer.data(), piece))
                got.insert(got.end(), buffer.begin(), buffer.begin() + n);
            EXPECT_EQ(got, bytes) << name << " in pieces of " << piece;
        }
        if (bytes.size() > 30) {
            cPackedFile file(&archive, virtualName);
            // Bytes 13 to 22 cross the end of the scrambled head. The table index has to follow
            // the position in the file: byte 13 needs table[13], although it is the first byte
            // read.
            EXPECT_EQ(file.seek(13, iFile::SEEK_FROM_BEGIN), 13u);
            uint8_t part[10];
            ASSERT_EQ(file.read(part, 10), 10u);
            EXPECT_EQ(0, std::memcmp(part, bytes.data() + 13, 10)) << name;
        }
    }
    // Lookup ignores case and slash kind.
    EXPECT_NO_THROW(cPackedFile(&archive, u"CONFIG\\config.ini"));
}

// Bodies are scrambled in their first 20 bytes only, names from byte 0 of each record.
TEST_F(PackArchiveTest, ScramblingCoversTwentyBodyBytesAndWholeNames)
{
    std::vector<uint8_t> five = patternBytes(5, 7), hundred = patternBytes(100, 8);
    cPackWriter writer(KEY);
    writer.addData(u"a", five.data(), five.size());
    writer.addData(u"b", hundred.data(), hundred.size());
    ASSERT_TRUE(writer.write(m_temp / "s.arf"));

    std::vector<uint8_t> raw = Fixtures::readBytes(m_temp / "s.arf");
    const uint8_t* table = cPackKey::getTable();
    // Name "a" (2 bytes) is at offset 16, after its length.
    EXPECT_EQ(raw[16], uint8_t('a' ^ table[0]));
    EXPECT_EQ(raw[17], uint8_t(0 ^ table[1]));
    cPackArchive archive(ANSI::fromUTF8(m_temp / "s.arf"));
    const cPackArchive::sEntry& a = archive.getEntry(u"a");
    const cPackArchive::sEntry& b = archive.getEntry(u"b");
    for (size_t j = 0; j < 5; ++j)
        EXPECT_EQ(raw[a.offset + j], uint8_t(five[j] ^ table[j % 16]));
    // The 16-byte table starts over within the head: byte 16 uses table[0] and byte 19 uses
    // table[3]. From byte 20 on the data is stored as it is.
    for (size_t j = 0; j < 100; ++j)
        EXPECT_EQ(raw[b.offset + j], j < 20 ? uint8_t(hundred[j] ^ table[j % 16]) : hundred[j]) << j;
}

TEST_F(PackArchiveTest, AllZeroTableReadsAnUnscrambledArchive)
{
    cPackKey::reset();
    std::vector<uint8_t> body = patternBytes(40, 9);
    cPackWriter writer; // no key: nothing scrambled
    writer.addData(u"Plain/File.txt", body.data(), body.size());
    ASSERT_TRUE(writer.write(m_temp / "p.arf"));
    std::vector<uint8_t> raw = Fixtures::readBytes(m_temp / "p.arf");
    EXPECT_EQ(std::vector<uint8_t>(raw.end() - 40, raw.end()), body);

    cPackArchive archive(ANSI::fromUTF8(m_temp / "p.arf"));
    ASSERT_EQ(archive.getNames().size(), 1u);
    EXPECT_EQ(archive.getNames()[0], WString(u"plain/file.txt"));
    cPackedFile file(&archive, u"plain/file.txt");
    EXPECT_EQ(readBytes(file), body);
}

// Broken archives give their error and never crash or allocate from an
// untrusted length.
TEST_F(PackArchiveTest, CorruptArchivesRaiseTheirErrors)
{
    cPackKey::reset(); // hand-made archives are unscrambled
    std::vector<uint8_t> body = patternBytes(8, 1);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // Read errors mean the file ended early; format errors mean a number in it cannot be right.
    // The cut table has 20 of the 24 bytes that two entries need. With "body past the end" the
    // file is 12 + 6 + 12 = 30 bytes long, so offset 30 is just its end and 1000 bytes cannot
    // follow. In 32 bits 0xFFFFFFF0 + 0x20 is 0x10, so a check on the wrapped sum would take that
    // entry for valid.
    std::vector<Case> cases = {
        {"bad magic", RawPack(0x4153, 0).bytes, "error_pack_bad_format"},
        {"magic bytes shifted", RawPack(0x41520000, 0).bytes, "error_pack_bad_format"},
        {"short header", {0x52, 0x41, 0, 0, 1, 0}, "error_pack_read_error"},
        {"empty file", {}, "error_pack_read_error"},
        {"count the file cannot hold", RawPack(0x4152, 0xFFFFFFFF).name("a").entry(0, 0).bytes,
         "error_pack_bad_format"},
        {"name longer than 8192", RawPack(0x4152, 1).raw([] {
             std::vector<uint8_t> v;
             putU32(v, 8193);
             v.resize(4 + 8193 + 12, 'x');
             return v;
         }()).bytes,
         "error_pack_bad_format"},
        {"name past the end", RawPack(0x4152, 1).raw([] {
             std::vector<uint8_t> v;
             putU32(v, 4000);
             v.resize(40, 'x');
             return v;
         }()).bytes,
         "error_pack_read_error"},
        {"entry table cut", RawPack(0x4152, 2).name("a").name("b").entry(0, 0).raw({1, 2, 3, 4, 5, 6, 7, 8}).bytes,
         "error_pack_read_error"},
        {"body past the end", RawPack(0x4152, 1).name("a").entry(30, 1000).bytes, "error_pack_bad_format"},
        {"offset plus size wraps", RawPack(0x4152, 1).name("a").entry(0xFFFFFFF0, 0x20).bytes,
         "error_pack_bad_format"},
        // A name is whole UTF-16 code units: an odd length is a damaged record.
        {"odd name length", RawPack(0x4152, 1).raw({5, 0, 0, 0, 'A', 0, 'b', 0, 'Z'}).entry(0, 0).bytes,
         "error_pack_bad_format"},
    };
    for (const Case& c : cases) {
        std::string path = m_temp / "bad.arf";
        Fixtures::writeBytes(path, c.bytes);
        std::string message = raisedMessage([&] { cPackArchive archive(ANSI::fromUTF8(path)); });
        // The cause comes in brackets after the text, so the expected start includes the opening
        // bracket.
        EXPECT_TRUE(beginsWith(message, errorFor(c.error, path) + " (")) << c.what << ": " << message;
        EXPECT_EQ(message.back(), ')') << c.what << ": the cause follows the text";
    }
    // Without the string table the texts are still sentences, and a file the
    // system refuses says why, with its real path.
    const std::string none = m_temp / "none.arf";
    EXPECT_EQ(raisedMessage([&] { cPackArchive archive(ANSI::fromUTF8(none)); }),
              "Cannot open the data pack " + none + " (" + none + ": No such file or directory)");
    std::string folder = raisedMessage([&] { cPackArchive archive(ANSI::fromUTF8(m_temp.path())); });
    EXPECT_TRUE(beginsWith(folder, errorFor("error_pack_cannot_open", m_temp.path()))) << folder;
    EXPECT_NE(folder.find("Is a directory"), std::string::npos) << folder;
}

// An archive made with one key and read with another says so, instead of
// hiding every file it holds.
TEST_F(PackArchiveTest, ArchiveOfAnotherKeyIsRefusedByName)
{
    std::vector<uint8_t> body = patternBytes(30, 5);
    cPackWriter writer("some-other-key");
    writer.addData(u"config/config.ini", body.data(), body.size());
    ASSERT_TRUE(writer.write(m_temp / "other.arf"));

    const std::string path = m_temp / "other.arf";
    const std::string message = raisedMessage([&] { cPackArchive archive(ANSI::fromUTF8(path)); });
    EXPECT_EQ(message, "The data pack " + path + " could not be read with the pack key of this program.");

    // The table must change before the archive is opened again, since opening is the step that
    // failed above.
    cPackKey::setup("some-other-key");
    cPackArchive archive(ANSI::fromUTF8(path));
    cPackedFile file(&archive, u"config/config.ini");
    EXPECT_EQ(readBytes(file), body);
}

TEST_F(PackArchiveTest, EmptyArchivesAndRepeatedNames)
{
    cPackKey::reset();
    // Count 0: opens with no names.
    Fixtures::writeBytes(m_temp / "empty.arf", RawPack(0x4152, 0).bytes);
    cPackArchive empty(ANSI::fromUTF8(m_temp / "empty.arf"));
    EXPECT_TRUE(empty.getNames().empty());

    // A repeated name keeps the last record.
    RawPack pack(0x4152, 3);
    pack.name("Ab").name("dup").name("dup");
    // Three entries of 12 bytes follow the names. The names end at byte 40, so the bodies start at
    // 76. This has to be computed before the entries are appended.
    size_t tableEnd = pack.bytes.size() + 36;
    // The first "dup" covers byte 76 alone, the last one bytes 77 to 79, which hold 20, 30 and 40.
    // Ranges may overlap: "Ab" shares byte 77.
    pack.entry(uint32_t(tableEnd), 2).entry(uint32_t(tableEnd), 1).entry(uint32_t(tableEnd + 1), 3);
    pack.raw({10, 20, 30, 40});
    Fixtures::writeBytes(m_temp / "odd.arf", pack.bytes);
    cPackArchive archive(ANSI::fromUTF8(m_temp / "odd.arf"));
    // The list still counts the repeated name; it is the lookup that keeps the last record.
    ASSERT_EQ(archive.getNames().size(), 3u);
    EXPECT_EQ(archive.getNames()[0], WString(u"ab"));
    EXPECT_EQ(archive.getEntry(u"dup").offset, tableEnd + 1);
    cPackedFile dup(&archive, u"dup");
    uint8_t got[3];
    ASSERT_EQ(dup.read(got, 3), 3u);
    EXPECT_EQ(got[0], 20);
    EXPECT_EQ(got[2], 40);

    std::string message = raisedMessage([&] { archive.getEntry(u"Missing/Thing"); });
    EXPECT_EQ(message, "The data pack " + (m_temp / "odd.arf") + " holds no file missing/thing.")
        << "#file# is the normalised name";

    archive.close();
    // The three bytes read above left the position at the end, where a read gives 0 without an
    // error. Going back to 0 makes the next read need the closed archive.
    dup.seek(0, iFile::SEEK_FROM_BEGIN);
    message = raisedMessage([&] { dup.read(got, 1); });
    EXPECT_TRUE(beginsWith(message, errorFor("error_pack_cannot_read", m_temp / "odd.arf"))) << message;
}

TEST_F(PackArchiveTest, PackedFileSeekStringsAndRefusedWrites)
{
    // A string framed by its count at the start of the body, where it is scrambled.
    std::vector<uint8_t> body;
    // The records start at bytes 0, 9, 17, 24 and 34, and the body is 40 bytes long. Of the count
    // at byte 17, three bytes are scrambled and one is clear.
    putU32(body, 5);
    for (char c : std::string("hello"))
        body.push_back(uint8_t(c));
    putU32(body, 2);
    body.insert(body.end(), {'h', 0, 'i', 0});
    // Texts end at their first zero, as in a real file; this one straddles
    // the end of the scrambled head.
    putU32(body, 3);
    body.insert(body.end(), {'a', 0, 'b'});
    putU32(body, 3);
    body.insert(body.end(), {'x', 0, 0, 0, 'y', 0});
    putU32(body, 1000); // a count past the end of the entry
    body.insert(body.end(), {'x', 'y'});
    cPackWriter writer(KEY);
    writer.addData(u"s.bin", body.data(), body.size());
    ASSERT_TRUE(writer.write(m_temp / "s.arf"));
    cPackArchive archive(ANSI::fromUTF8(m_temp / "s.arf"));
    cPackedFile file(&archive, u"s.bin");
    const uint32_t size = uint32_t(body.size());

    ANSI::String text;
    // The results include the 4 bytes of the count: 4 + 5 = 9 here, and 4 + 2 * 2 = 8 for the wide
    // text, whose count is in characters.
    EXPECT_EQ(file.readString(text), 9u);
    EXPECT_EQ(text, ANSI::String("hello"));
    WString wide;
    EXPECT_EQ(file.readWString(wide), 8u);
    EXPECT_EQ(wide, WString(u"hi"));
    text = "kept";
    // The text stops at its zero, but the whole record is used up, so the next read starts at byte
    // 24.
    EXPECT_EQ(file.readString(text), 7u);
    EXPECT_EQ(text, ANSI::String("a"));
    EXPECT_EQ(file.readWString(wide), 10u);
    EXPECT_EQ(wide, WString(u"x"));
    uint32_t before = file.getPosition();
    text = "kept";
    // 1000 characters cannot fit, so the call gives 0 and the position stays at byte 34, before
    // the count.
    EXPECT_EQ(file.readString(text), 0u);
    EXPECT_EQ(text, ANSI::String("kept")) << "a count past the entry leaves the target";
    EXPECT_EQ(file.getPosition(), before);

    struct SeekCase
    {
        uint32_t start;
        int32_t distance;
        int origin;
        uint32_t expected;
    };
    // From the end, distances count backwards: 3 gives 37. Targets outside the file go to the end,
    // even those before the start: 5 - 6 gives 40 and not 0. An origin that is none of the three,
    // here 7, leaves the position at 6.
    const SeekCase seeks[] = {
        {0, 0, iFile::SEEK_FROM_END, size},        {5, 3, iFile::SEEK_FROM_END, size - 3},
        {5, -6, iFile::SEEK_FROM_CURRENT, size},   {5, 2, iFile::SEEK_FROM_CURRENT, 7},
        {0, 1000, iFile::SEEK_FROM_BEGIN, size},   {0, -1, iFile::SEEK_FROM_BEGIN, size},
        {4, -1, iFile::SEEK_FROM_END, size},       {6, 9, 7, 6},
    };
    for (const SeekCase& s : seeks) {
        file.seek(int32_t(s.start), iFile::SEEK_FROM_BEGIN);
        EXPECT_EQ(file.seek(s.distance, s.origin), s.expected)
            << "from " << s.start << " by " << s.distance << " origin " << s.origin;
        EXPECT_EQ(file.getPosition(), s.expected);
    }
    file.seek(0, iFile::SEEK_FROM_END);
    EXPECT_TRUE(file.isEOF());
    uint8_t byte;
    EXPECT_EQ(file.read(&byte, 1), 0u);

    const std::function<void()> writes[] = {
        [&] { file.write("x", 1); },         [&] { file.writeString("x"); }, [&] { file.writeWString(u"x"); },
        [&] { file.flush(); },               [&] { file.truncate(); },       [&] { file.getChecksum(); },
    };
    for (const auto& call : writes)
        EXPECT_EQ(raisedMessage(call), "This operation is not supported.");
}

TEST_F(PackArchiveTest, WriterRefusesNamesTheReaderCannotHold)
{
    cPackWriter writer(KEY);
    // 4097 characters take 8194 bytes, two more than the longest name the reader accepts.
    writer.addData(WString(4097, u'n'), "x", 1);
    std::string error;
    EXPECT_FALSE(writer.write(m_temp / "long.arf", &error));
    EXPECT_FALSE(error.empty());
    // A refused write must leave no contents behind at the target path.
    std::vector<uint8_t> nothing = Fixtures::readBytes(m_temp / "long.arf");
    EXPECT_TRUE(nothing.empty());
}
