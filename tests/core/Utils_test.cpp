/*
 * Checks the helpers in Utils against literal inputs and hand-computed results, from path
 * splitting and colour parsing to checksums, image reduction, zip appending and a two-way tag
 * table. Many tests walk a table of cases and stream the input or index into the failure message,
 * so that the failing row can be told apart. The image tests run on buffers whose memory they own,
 * prefilled so that untouched bytes are recognisable. The zip tests write into a fresh temporary
 * directory and read the archive back with minizip's reader, not with the code under test.
 */
#include "core/Utils.h"
#include "core/WTagTable.h"

#include "platform/ImageBuffer.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Slash, backslash and colon all end the folder part. The extension is looked for in the file name
// only, so the dot in "data/a.b/readme" does not count. Without a separator extractPath returns
// the whole input, so "picture.PNG" is its own folder; callers cannot take an empty result to mean
// "no folder".
TEST(UtilsPath, Extract)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* ext;
        const char16_t* name;
        const char16_t* folder;
    };
    const Case cases[] = {
        {u"data/a.b/readme", u"", u"readme", u"data/a.b"},
        {u"picture.PNG", u"PNG", u"picture.PNG", u"picture.PNG"},
        {u"name.", u"", u"name.", u"name."},
        {u"c:file.txt", u"txt", u"file.txt", u"c"},
        {u"a/b/", u"", u"", u"a/b"},
        {u"x\\y.tar.gz", u"gz", u"y.tar.gz", u"x"},
        {u"", u"", u"", u""},
        {u".hidden", u"hidden", u".hidden", u".hidden"},
    };
    for (const auto& c : cases)
    {
        const WString path(c.path);
        EXPECT_EQ(Utils::extractFileExt(path), WString(c.ext)) << toUTF8(path);
        EXPECT_EQ(Utils::extractFileName(path), WString(c.name)) << toUTF8(path);
        EXPECT_EQ(Utils::extractPath(path), WString(c.folder)) << toUTF8(path);
    }
}

// formatPath edits its argument in place: it lowers case, turns backslashes into "/" and folds
// runs of separators into one. A leading pair of backslashes is kept as the network prefix, while
// a leading "//" shrinks to "/". Segments such as ".." and "." are left unresolved.
TEST(UtilsPath, FormatPath)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        {u"C:\\Games//Zora\\Data\\", u"c:/games/zora/data/"},
        {u"\\\\Server\\Share\\A.TXT", u"\\\\server/share/a.txt"},
        {u"\\\\\\/Server", u"\\\\server"}, // separators right after the network pair go
        {u"\\", u"/"},
        {u"", u""},
        {u"Data/../X/./Y", u"data/../x/./y"},
        {u"//a\\\\/b", u"/a/b"},
        {u"\u0416/\u00C9.PNG", u"\u0416/\u00C9.png"}, // only ASCII letters change
    };
    for (const auto& c : cases)
    {
        WString path(c.in);
        Utils::formatPath(path);
        EXPECT_EQ(path, WString(c.out)) << toUTF8(WString(c.in));
    }
}

TEST(UtilsColor, Parse)
{
    // The first argument supplies the channels that the text does not give. Its values all differ,
    // so a fallback taken from the wrong channel would show.
    const Color half(0.2f, 0.4f, 0.6f, 0.5f);
    // Text components are divided by 255: 51 / 255 = 0.2. Alpha comes from the default colour
    // here.
    Color c = Utils::parseColor(half, u"255, 0, 51");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.0f);
    EXPECT_FLOAT_EQ(c.b, 0.2f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);

    c = Utils::parseColor(half, u"255");
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);

    c = Utils::parseColor(half, u"1,2,3,4"); // a fourth number is not read
    EXPECT_FLOAT_EQ(c.a, 0.5f);

    c = Utils::parseColorWithAlpha(half, u"0;0;0;255");
    EXPECT_FLOAT_EQ(c.r, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    // Reading ends at the first piece that is no number. The 30 behind it goes neither to blue nor
    // to alpha, so both keep their defaults.
    c = Utils::parseColorWithAlpha(half, u"10 20 bad 30");
    EXPECT_FLOAT_EQ(c.g, 20.0f / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

// The factor is the weight of the second colour, and the alpha byte is blended like the other
// three. Both ends must return their input exactly.
TEST(UtilsColor, Gradient)
{
    const uint32_t a = 0xFF102030u;
    const uint32_t b = 0x80F0E0D0u;
    EXPECT_EQ(Utils::getGradientColor(a, b, 0.0f), a);
    EXPECT_EQ(Utils::getGradientColor(a, b, 1.0f), b);
    // Per byte: 0.5 * B + 0.5 * A, truncated: FF/80 -> 191 (0xBF), 10/F0 -> 0x80, 20/E0 -> 0x80, 30/D0 -> 0x80.
    EXPECT_EQ(Utils::getGradientColor(a, b, 0.5f), 0xBF808080u);
    // 0.25 * 0xFF + 0.75 * 0 = 63.75 -> 63: truncation, not rounding.
    EXPECT_EQ(Utils::getGradientColor(0x00000000u, 0x000000FFu, 0.25f), 0x0000003Fu);
}

namespace
{
// Independent bit-by-bit CRC-32 (reflected 0xEDB88320) to check the library's.
uint32_t referenceCrc32(const std::vector<uint8_t>& data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : data)
    {
        // In the reflected form the next data byte enters at the low end of the register, and the
        // eight shifts below then push it out lowest bit first.
        crc ^= byte;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    // The register starts as all ones and is inverted at the end. Leaving out either step gives a
    // different checksum.
    return ~crc;
}
} // namespace

// The nine digits are the customary check string for CRC algorithms, so one comparison covers
// polynomial, start value, bit order and final inversion together.
TEST(UtilsCrc, CheckValues)
{
    const char* check = "123456789";
    EXPECT_EQ(Utils::Crc8(check, 9), 0xF7);
    EXPECT_EQ(Utils::Crc16(check, 9), 0x29B1);
    EXPECT_EQ(Utils::Crc32(check, 9), 0xCBF43926u);

    // A count of 0 returns the initial value.
    EXPECT_EQ(Utils::Crc8(check, 0), 0xFF);
    EXPECT_EQ(Utils::Crc16(check, 0), 0xFFFF);
    // The third argument is the checksum of the preceding data, so an empty piece hands it back
    // unchanged. Left out, it counts as 0.
    EXPECT_EQ(Utils::Crc32(check, 0, 0x1234u), 0x1234u);
    EXPECT_EQ(Utils::Crc32(nullptr, 0), 0u);
}

// A checksum can be built piece by piece if each result is passed on as the start of the next
// call.
TEST(UtilsCrc, Crc32InPiecesEqualsWhole)
{
    std::vector<uint8_t> data(10000);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    for (auto& b : data)
    {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so the byte is taken from
        // bits 16 to 23.
        b = static_cast<uint8_t>(seed >> 16);
    }
    const uint32_t whole = Utils::Crc32(data.data(), data.size());
    EXPECT_EQ(whole, referenceCrc32(data));
    // Splits 0 and 10000 leave one piece empty; 4097 starts the second piece at an odd offset and
    // leaves 5903 bytes for it.
    for (size_t split : {size_t(0), size_t(1), size_t(4097), data.size()})
    {
        const uint32_t first = Utils::Crc32(data.data(), split);
        EXPECT_EQ(Utils::Crc32(data.data() + split, data.size() - split, first), whole) << split;
    }
}

namespace
{
// Owns the pixel bytes and describes them through an sImageBuffer that points into the vector, so
// pixels must not be resized once the constructor has run. It allocates four bytes per pixel
// whatever the format says.
struct Image
{
    std::vector<unsigned char> pixels;
    sImageBuffer buffer;
    // The fill value 0xAB marks bytes that nobody has written. Widening w before the
    // multiplication keeps the size from wrapping at 32 bits.
    Image(unsigned w, unsigned h, int format = sImageBuffer::IF_A8R8G8B8)
        : pixels(size_t(w) * h * 4, 0xAB)
    {
        buffer.format = format;
        buffer.width = w;
        buffer.height = h;
        buffer.size = static_cast<unsigned>(pixels.size());
        buffer.data = pixels.data();
    }
    // Rows lie one after another without padding: in an image 8 wide, at(1, 2) is byte (2 * 8 + 1)
    // * 4 = 68. The coordinates are not checked.
    unsigned char* at(unsigned x, unsigned y) { return &pixels[(size_t(y) * buffer.width + x) * 4]; }
};
} // namespace

// The average of equal pixels must be that same pixel. The values 0 and 255 are included because
// loss or overflow in the intermediate sums would show there first.
TEST(UtilsImage, ResizeSolidColour)
{
    Image src(8, 8), dst(2, 2);
    for (unsigned i = 0; i < 64; ++i)
    {
        unsigned char* p = &src.pixels[i * 4];
        p[0] = 10, p[1] = 200, p[2] = 255, p[3] = 0;
    }
    Utils::resizeImage(src.buffer, dst.buffer);
    for (unsigned i = 0; i < 4; ++i)
    {
        const unsigned char* p = &dst.pixels[i * 4];
        EXPECT_EQ(p[0], 10);
        EXPECT_EQ(p[1], 200);
        EXPECT_EQ(p[2], 255); // the top value survives the /256, *256 round
        EXPECT_EQ(p[3], 0);
    }
}

TEST(UtilsImage, ResizeWindowsAndEdges)
{
    // Channel 0 = 16x + y, channel 2 = 200 on odd x + y, else 0.
    Image src(8, 8), dst(2, 2);
    for (unsigned y = 0; y < 8; ++y)
        for (unsigned x = 0; x < 8; ++x)
        {
            unsigned char* p = src.at(x, y);
            // The largest value is 16 * 7 + 7 = 119, so the position fits into a byte and each
            // window has its own average.
            p[0] = static_cast<unsigned char>(16 * x + y);
            p[1] = 255;
            p[2] = ((x + y) % 2) ? 200 : 0;
            p[3] = 0;
        }
    Utils::resizeImage(src.buffer, dst.buffer);
    // (0,0): columns 0..2, rows 0..2 (9 pixels). ch0 = (16*3*3 + 3*3) / 9 = 17;
    //        ch2 = 4 odd cells * 200 / 9 = 88.9 -> 88.
    // (1,0): columns 3..6, rows 0..2 (12). ch0 = (16*18*3 + 3*4) / 12 = 73; ch2 = 6*200/12 = 100.
    // (0,1): columns 0..2, rows 3..6 (12). ch0 = (16*3*4 + 18*3) / 12 = 20.5 -> 20; ch2 = 100.
    // (1,1): columns 3..6, rows 3..6 (16). ch0 = (16*18*4 + 18*4) / 16 = 76.5 -> 76; ch2 = 100.
    const unsigned expected0[4] = {17, 73, 20, 76};
    // The alternating 0 and 200 tell a true average from a single picked sample, which could only
    // give one of those two values.
    const unsigned expected2[4] = {88, 100, 100, 100};
    for (unsigned i = 0; i < 4; ++i)
    {
        const unsigned char* p = &dst.pixels[i * 4];
        EXPECT_EQ(p[0], expected0[i]) << i;
        EXPECT_EQ(p[1], 255) << i;
        EXPECT_EQ(p[2], expected2[i]) << i;
        EXPECT_EQ(p[3], 0) << i;
    }
}

TEST(UtilsImage, ResizeRefusesMismatchedDestinations)
{
    Image src(9, 11);
    for (auto& b : src.pixels)
        b = 1;
    struct Case
    {
        unsigned w, h;
        int format;
    };
    const Case cases[] = {
        {3, 2, sImageBuffer::IF_A8R8G8B8}, // not a quarter of the width
        {2, 3, sImageBuffer::IF_A8R8G8B8}, // not a quarter of the height
        {2, 2, sImageBuffer::IF_R8G8B8},   // other format
    };
    for (const auto& c : cases)
    {
        Image dst(c.w, c.h, c.format);
        Utils::resizeImage(src.buffer, dst.buffer);
        // The source holds only 1s, so even a single pixel written before the refusal would
        // replace an 0xAB.
        for (unsigned char b : dst.pixels)
            ASSERT_EQ(b, 0xAB);
    }
    Image fits(2, 2);
    Utils::resizeImage(src.buffer, fits.buffer); // 9 / 4 and 11 / 4 round down to 2
    EXPECT_EQ(fits.pixels[0], 1);

    // 3 / 4 rounds down to 0, so the empty destination has the matching size and is not one of the
    // refused cases.
    Image tiny(3, 3), none(0, 0);
    Utils::resizeImage(tiny.buffer, none.buffer); // zero width: nothing to do, no crash
}

namespace
{
// Gives each zip test a directory of its own, with helpers to write input files and to read an
// archive back into a map.
class ZipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
        // final name is only known after the call.
        std::string pattern = (fs::temp_directory_path() / "tk_zip_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string writeFile(const std::string& name, const std::string& content)
    {
        const fs::path path = m_dir / fs::u8path(name);
        // Binary mode keeps line ends such as "\r\n" byte for byte, which the content comparison
        // relies on.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
        return path.string();
    }

    struct Entry
    {
        std::string content;
        unsigned long flag = 0;
        unsigned long method = 0;
        unsigned long dosDate = 0;
    };
    // Reads every entry back with minizip's reader.
    static std::map<std::string, Entry> readZip(const std::string& path)
    {
        std::map<std::string, Entry> entries;
        unzFile zip = unzOpen64(path.c_str());
        EXPECT_NE(zip, nullptr);
        // The ASSERT macros work only in functions returning void, so a failed open is recorded
        // above and the function leaves by hand with an empty map.
        if (zip == nullptr)
            return entries;
        for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip))
        {
            unz_file_info64 info{};
            char name[512];
            EXPECT_EQ(unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0), UNZ_OK);
            Entry e;
            e.flag = info.flag;
            e.method = info.compression_method;
            e.dosDate = info.dosDate;
            EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
            char buffer[4096];
            // Declared outside the loop because its last value tells a normal end of data (0) from
            // a read error (negative).
            int got;
            while ((got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
                e.content.append(buffer, static_cast<size_t>(got));
            EXPECT_EQ(got, 0);
            EXPECT_EQ(unzCloseCurrentFile(zip), UNZ_OK); // CRC checked here
            // Entries are keyed by name, so two of the same name would collapse into one and the
            // caller's count covers distinct names only.
            entries[name] = e;
        }
        unzClose(zip);
        return entries;
    }

    fs::path m_dir;
};
} // namespace

TEST_F(ZipTest, AddsFilesToOneArchive)
{
    std::string big(40000, '\0'); // more than two read pieces
    // The contents repeat every 251 bytes. That is out of step with power-of-two buffer sizes, so
    // a lost or doubled piece would be noticed, yet regular enough for deflate to shrink.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) % 251);
    const std::string logPath = writeFile("game.log", "log line\r\n");
    const std::string bigPath = writeFile("\xD0\xB4\xD0\xB0\xD0\xBC\xD0\xBF.bin", big); // Cyrillic name
    const WString zipPath = ANSI::fromUTF8(ANSI::String((m_dir / "report.zip").string()));

    // The first call creates the archive and the later ones append to it. The folder text goes in
    // front of the file name and brings its own trailing slash; an empty one puts the file at the
    // root.
    EXPECT_TRUE(Utils::AddToZip(zipPath, ANSI::fromUTF8(ANSI::String(logPath)), u""));
    EXPECT_TRUE(Utils::AddToZip(zipPath, ANSI::fromUTF8(ANSI::String(bigPath)), u"userdata/"));
    // A Windows-style path: the name is the part after the last backslash,
    // and backslashes in the folder become "/".
    EXPECT_FALSE(Utils::AddToZip(zipPath, u"C:\\nowhere\\missing.txt", u"common\\data/"));

    const auto entries = readZip((m_dir / "report.zip").string());
    // This has to stop the test, as do the count checks below, because at() throws on a missing
    // name.
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_TRUE(entries.count("game.log"));
    EXPECT_EQ(entries.at("game.log").content, "log line\r\n");
    const std::string bigName = "userdata/\xD0\xB4\xD0\xB0\xD0\xBC\xD0\xBF.bin";
    ASSERT_TRUE(entries.count(bigName));
    EXPECT_EQ(entries.at(bigName).content, big);
    ASSERT_TRUE(entries.count("common/data/missing.txt")); // an unreadable file leaves an empty entry
    EXPECT_EQ(entries.at("common/data/missing.txt").content, "");
    for (const auto& [name, e] : entries)
    {
        EXPECT_TRUE(e.flag & 0x800) << name;  // names are UTF-8
        EXPECT_EQ(e.method, 8u) << name;      // deflate
        // No time stamp: the all-zero date record, which the zip writer encodes
        // as day 0 of January 1980, never the current time.
        EXPECT_EQ(e.dosDate, 0x00200000u) << name;
    }
    EXPECT_LT(fs::file_size(m_dir / "report.zip"), big.size()); // level 9 did compress
}

// The source file exists, so only the archive's location can cause the failure. Missing parent
// folders are not created along the way.
TEST_F(ZipTest, FailsWhenArchiveCannotBeCreated)
{
    const std::string logPath = writeFile("a.txt", "x");
    const WString zipPath = ANSI::fromUTF8(ANSI::String((m_dir / "no" / "such" / "dir.zip").string()));
    EXPECT_FALSE(Utils::AddToZip(zipPath, ANSI::fromUTF8(ANSI::String(logPath)), u""));
    EXPECT_FALSE(fs::exists(m_dir / "no"));
}

TEST(UtilsTagTable, TwoWayLookupKeepsFirstMapping)
{
    // The fixed underlying type makes any int a valid value of the enum, which the lookup of the
    // unlisted value 9 below depends on.
    enum eLight : int
    {
        LIGHT_POINT = 1,
        LIGHT_SPOT = 2,
        LIGHT_DIRECTIONAL = 3,
    };
    Utils::WTagTable<eLight> table;
    EXPECT_TRUE(table.empty());
    table.add(LIGHT_POINT, u"point");
    table.add(LIGHT_SPOT, u"spot");
    table.add(LIGHT_DIRECTIONAL, u"directional");
    table.add(LIGHT_SPOT, u"cone");       // value already named: name map gains "cone", value keeps "spot"
    table.add(LIGHT_DIRECTIONAL, u"point"); // name already used: "point" stays 1

    EXPECT_EQ(table.getValue(u"point"), LIGHT_POINT);
    EXPECT_EQ(table.getValue(u"cone"), LIGHT_SPOT);
    EXPECT_EQ(table.getName(LIGHT_SPOT), WString(u"spot"));
    EXPECT_EQ(table.getName(LIGHT_DIRECTIONAL), WString(u"directional"));
    EXPECT_FALSE(table.hasName(u"Point")); // case matters
    // Preset to a value that "Point" could not yield, to show that a failed lookup leaves the
    // output argument as it was.
    eLight found = LIGHT_SPOT;
    EXPECT_FALSE(table.findValue(u"Point", found));
    EXPECT_EQ(found, LIGHT_SPOT);
    EXPECT_TRUE(table.getName(static_cast<eLight>(9)).empty());

    table.clear();
    // Both directions must be emptied, so the lookup by value is tried as well.
    EXPECT_TRUE(table.empty());
    EXPECT_FALSE(table.hasValue(LIGHT_POINT));
}
