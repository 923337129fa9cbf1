// Decoding image files written by another program (ImageMagick), so the
// decoders are checked against files they did not produce themselves.

#include "core/Exception.h"
#include "core/LogManager.h"
#include "render/ImageDecoder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Has ImageMagick encode a small known picture as PNG, JPEG, BMP and DDS, then decodes the bytes
// with ImageDecoder and compares the pixels with the colours they came from. A palette travels
// through source() into a PAM file, through make() into encoded bytes, and through expected() and
// at() into the comparison in expectBlocks(). Tests of the ImageFiles fixture share one temporary
// directory and need the converter; the plain tests build their bytes by hand or with libpng and
// run without it. Broken input is covered as well, and the way it is reported differs: decodePNG
// and decodeJPEG throw, decodeBMP and decodeDDS return a code, and decode returns false with a
// reason.
const char* const CONVERT = "/usr/bin/convert-im6.q16";

// Channels are int so that palette entries fit into the braced returns below without narrowing,
// and so that a failed comparison prints numbers rather than characters.
struct sRGBA
{
    int r, g, b, a;
};

// The 8x8 test picture: four 4x4 blocks (top left, top right, bottom left,
// bottom right). Block-aligned single colours survive every lossless format
// and DXT exactly.
using Palette = std::vector<std::vector<int>>;
// The length of an entry is its channel count, which source() and expected() rely on. White has
// alpha 0, so a decoder that drops the colour of fully transparent pixels fails on the last block.
const Palette RGBA_BLOCKS = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 128}, {255, 255, 255, 0}};
const Palette RGB_BLOCKS = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
// Alpha is only 0 or 255 here, because a tRNS chunk in an RGB file can do no more than make one
// colour fully transparent.
const Palette BINARY_ALPHA_BLOCKS = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 0}};
// Black and white exist at every grey depth: a 1-bit sample of 0 or 1 widens to exactly 0 or 255,
// so one palette serves depths 1 to 16.
const Palette GREY_BLOCKS = {{0}, {255}, {255}, {0}};
const Palette GREY_ALPHA_BLOCKS = {{0, 255}, {255, 255}, {255, 128}, {0, 0}};

class ImageFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Without the converter s_dir stays empty, which TearDownTestSuite() takes to mean that
        // there is nothing to remove.
        if (!fs::exists(CONVERT))
            return;
        // The process id keeps test processes that run at the same time from overwriting or
        // deleting each other's files.
        s_dir = fs::temp_directory_path() / ("tk_images_" + std::to_string(::getpid()));
        fs::create_directories(s_dir);
    }
    static void TearDownTestSuite()
    {
        if (!s_dir.empty())
            fs::remove_all(s_dir);
    }
    void SetUp() override
    {
        // A missing converter skips the test on an ordinary machine but fails it where CI is
        // "true", so an automated run cannot pass with these tests left out. Either way gtest does
        // not enter the test body.
        if (!fs::exists(CONVERT)) {
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
                FAIL() << "ImageMagick (" << CONVERT << ") is required for the image tests";
            GTEST_SKIP() << "ImageMagick is not installed";
        }
    }

    // Writes the palette's block picture as a PAM file.
    static fs::path source(const std::string& name, const Palette& palette)
    {
        // The first entry decides the channel count for the whole file, so all four entries of a
        // palette must have the same length.
        const size_t depth = palette[0].size();
        const char* type = depth == 1 ? "GRAYSCALE" : depth == 2 ? "GRAYSCALE_ALPHA" : depth == 3 ? "RGB" : "RGB_ALPHA";
        fs::path path = s_dir / (name + ".pam");
        std::ofstream out(path, std::ios::binary);
        out << "P7\nWIDTH 8\nHEIGHT 8\nDEPTH " << depth << "\nMAXVAL 255\nTUPLTYPE " << type << "\nENDHDR\n";
        // Rows go out top first. The block index is (y / 4) * 2 + x / 4: pixel (5, 2) gives 0 * 2
        // + 1 = 1, top right, and pixel (1, 6) gives 1 * 2 + 0 = 2, bottom left.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                for (int v : palette[(y / 4) * 2 + x / 4])
                    out.put(static_cast<char>(v));
        // The stream is flushed and closed as it goes out of scope here, so the file is complete
        // before make() starts the converter.
        return path;
    }

    // Runs ImageMagick: source, options, output name; returns the file's bytes.
    // A prefix such as "PNG8:" or "BMP3:" picks ImageMagick's writer variant.
    static std::vector<uint8_t> make(const Palette& palette, const std::string& options, const std::string& output,
                                     const std::string& prefix = "")
    {
        // The source is named after the output, so different outputs never share a source file.
        // Using an output name again overwrites both files.
        fs::path src = source(output + "_src", palette);
        fs::path out = s_dir / output;
        // The paths are quoted for the shell, while the options stay unquoted so that they split
        // into separate arguments. The prefix belongs inside the quotes, since the converter reads
        // it as part of the output name.
        std::string command =
            std::string(CONVERT) + " '" + src.string() + "' " + options + " '" + prefix + out.string() + "' 2>/dev/null";
        // A nonzero status counts as a failure only if no output file exists either. The failure
        // does not end the function: it goes on to return an empty vector, so callers that index
        // into the result check its size or content first.
        if (std::system(command.c_str()) != 0 && !fs::exists(out))
            ADD_FAILURE() << "convert failed: " << command;
        std::ifstream in(out, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Gives the colour a decoder must produce for a block: grey is repeated in all three channels
    // and a missing alpha becomes 255. So {255, 128} becomes (255, 255, 255, 128) and {0, 255, 0}
    // becomes (0, 255, 0, 255).
    static sRGBA expected(const Palette& palette, int block)
    {
        const std::vector<int>& p = palette[block];
        switch (p.size()) {
        case 1: return {p[0], p[0], p[0], 255};
        case 2: return {p[0], p[0], p[0], p[1]};
        case 3: return {p[0], p[1], p[2], 255};
        default: return {p[0], p[1], p[2], p[3]};
        }
    }

    static sRGBA at(const sDecodedImage& image, unsigned x, unsigned y)
    {
        // Pixels are four bytes each, top row first with no padding between rows: at width 8,
        // pixel (3, 2) starts at (2 * 8 + 3) * 4 = 76. Nothing checks the range, so the caller
        // must know that the pixel exists.
        const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        // Memory holds B, G, R, A, the little-endian byte order of A8R8G8B8, so red and blue
        // change places here.
        return {p[2], p[1], p[0], p[3]};
    }

    // Every pixel of every block within the tolerance.
    static void expectBlocks(const sDecodedImage& image, const Palette& palette, int tolerance, const std::string& what)
    {
        // These checks come before the loop because at() reads without a bounds check. A fatal
        // failure leaves only this helper; the calling test carries on.
        ASSERT_EQ(image.format, static_cast<uint32_t>(PF_A8R8G8B8)) << what;
        ASSERT_EQ(image.width, 8u) << what;
        ASSERT_EQ(image.height, 8u) << what;
        ASSERT_EQ(image.pixels.size(), 8u * 8u * 4u) << what;
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned x = 0; x < 8; ++x) {
                const sRGBA want = expected(palette, static_cast<int>((y / 4) * 2 + x / 4));
                const sRGBA got = at(image, x, y);
                EXPECT_NEAR(got.r, want.r, tolerance) << what << " red at " << x << "," << y;
                EXPECT_NEAR(got.g, want.g, tolerance) << what << " green at " << x << "," << y;
                EXPECT_NEAR(got.b, want.b, tolerance) << what << " blue at " << x << "," << y;
                EXPECT_NEAR(got.a, want.a, tolerance) << what << " alpha at " << x << "," << y;
            }
    }

    // Shared by all tests of the suite, hence static; it is empty when the converter was not
    // found.
    static fs::path s_dir;
};
fs::path ImageFiles::s_dir;

bool hasChunk(const std::vector<uint8_t>& png, const char* name)
{
    // Looks for the four letters anywhere in the file instead of walking the chunks. The name must
    // have at least four characters, as exactly four are compared.
    return std::search(png.begin(), png.end(), name, name + 4) != png.end();
}
} // namespace

TEST_F(ImageFiles, PngOfEveryColourTypeAndDepth)
{
    struct sCase
    {
        const char* name;
        const Palette* palette;
        const char* options;
        const char* prefix;
        int colourType, bitDepth;  // what the file must really be
        bool interlaced, tRNS;
    };
    // Covers all five PNG colour types (0, 2, 3, 4 and 6). The palette depths begin at 2 bits
    // because RGB_BLOCKS has four colours, which one bit cannot index.
    const sCase cases[] = {
        {"grey1.png", &GREY_BLOCKS, "-define png:color-type=0 -define png:bit-depth=1", "", 0, 1, false, false},
        {"grey2.png", &GREY_BLOCKS, "-define png:color-type=0 -define png:bit-depth=2", "", 0, 2, false, false},
        {"grey4.png", &GREY_BLOCKS, "-define png:color-type=0 -define png:bit-depth=4", "", 0, 4, false, false},
        {"grey8.png", &GREY_BLOCKS, "-define png:color-type=0 -define png:bit-depth=8", "", 0, 8, false, false},
        {"grey16.png", &GREY_BLOCKS, "-define png:color-type=0 -define png:bit-depth=16", "", 0, 16, false, false},
        {"rgb8.png", &RGB_BLOCKS, "-define png:color-type=2 -define png:bit-depth=8", "", 2, 8, false, false},
        {"rgb16.png", &RGB_BLOCKS, "-define png:color-type=2 -define png:bit-depth=16", "", 2, 16, false, false},
        {"pal2.png", &RGB_BLOCKS, "-define png:color-type=3 -define png:bit-depth=2", "", 3, 2, false, false},
        {"pal4.png", &RGB_BLOCKS, "-define png:color-type=3 -define png:bit-depth=4", "", 3, 4, false, false},
        {"pal8.png", &RGB_BLOCKS, "-define png:color-type=3 -define png:bit-depth=8", "", 3, 8, false, false},
        {"greya8.png", &GREY_ALPHA_BLOCKS, "-define png:color-type=4 -define png:bit-depth=8", "", 4, 8, false, false},
        {"greya16.png", &GREY_ALPHA_BLOCKS, "-define png:color-type=4 -define png:bit-depth=16", "", 4, 16, false, false},
        {"rgba8.png", &RGBA_BLOCKS, "-define png:color-type=6 -define png:bit-depth=8", "", 6, 8, false, false},
        {"rgba16.png", &RGBA_BLOCKS, "-define png:color-type=6 -define png:bit-depth=16", "", 6, 16, false, false},
        {"rgba_interlaced.png", &RGBA_BLOCKS, "-interlace PNG -define png:color-type=6", "", 6, 8, true, false},
        {"pal_interlaced.png", &RGB_BLOCKS, "-interlace PNG -define png:color-type=3 -define png:bit-depth=8", "", 3, 8, true, false},
        {"pal_trns.png", &BINARY_ALPHA_BLOCKS, "", "PNG8:", 3, 8, false, true},
        {"rgb_trns.png", &BINARY_ALPHA_BLOCKS, "-define png:color-type=2", "", 2, 8, false, true},
    };
    for (const sCase& c : cases) {
        std::string name = c.name;
        std::vector<uint8_t> file = make(*c.palette, c.options, name, c.prefix);
        // The signature takes 8 bytes and the whole IHDR chunk 25 (length 4, type 4, data 13,
        // checksum 4), which makes 33. The header bytes read below, 24 for depth, 25 for colour
        // type and 28 for interlacing, all lie inside that.
        ASSERT_GT(file.size(), 33u) << name;
        // The file itself is checked, not just the options: if the converter chose another colour
        // type or depth, the case would pass without having tested what its name says.
        ASSERT_EQ(file[25], c.colourType) << name << ": the fixture is not of the intended colour type";
        ASSERT_EQ(file[24], c.bitDepth) << name << ": the fixture is not of the intended depth";
        ASSERT_EQ(file[28] != 0, c.interlaced) << name;
        ASSERT_EQ(hasChunk(file, "tRNS"), c.tRNS) << name;

        EXPECT_EQ(ImageDecoder::sniff(file.data(), file.size()), ImageDecoder::IMAGE_PNG);
        sDecodedImage image;
        ImageDecoder::decodePNG(file.data(), file.size(), image);
        // 16-bit samples are cut to 8 bits; palette, grey and tRNS come out as BGRA.
        expectBlocks(image, *c.palette, 1, name);
        // PNGs report A8R8G8B8 as their file format even when they have no alpha, whereas JPEG and
        // 24-bit BMP report R8G8B8.
        EXPECT_EQ(image.fileFormat, static_cast<uint32_t>(PF_A8R8G8B8)) << name;
    }
}

TEST(ImageSniffing, SignaturesNeedTheirMinimumSizes)
{
    // Pads the signature with zeros to the exact size wanted. The size must not be below the
    // signature's own length, or resize() would cut the signature.
    auto file = [](std::initializer_list<uint8_t> start, size_t size) {
        std::vector<uint8_t> d(start);
        d.resize(size, 0);
        return d;
    };
    const std::initializer_list<uint8_t> jfif = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00};
    // Differs from the JFIF start in the marker byte (0xE1 for 0xE0) and in the identifier.
    const std::initializer_list<uint8_t> exif = {0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0x00};
    // Most cases come in pairs around a limit: the smaller size is refused although its signature
    // is complete, and one byte more is accepted. The last two are well above the limits, so it is
    // their content that gets them refused.
    struct sCase
    {
        const char* what;
        std::vector<uint8_t> data;
        ImageDecoder::eImageType type;
    } cases[] = {
        {"BMP of 54 bytes", file({'B', 'M'}, 54), ImageDecoder::IMAGE_UNKNOWN},
        {"BMP of 55 bytes", file({'B', 'M'}, 55), ImageDecoder::IMAGE_BMP},
        {"DDS of 112 bytes", file({'D', 'D', 'S', ' '}, 112), ImageDecoder::IMAGE_UNKNOWN},
        {"DDS of 113 bytes", file({'D', 'D', 'S', ' '}, 113), ImageDecoder::IMAGE_DDS},
        {"PNG of 4 bytes", file({0x89, 'P', 'N', 'G'}, 4), ImageDecoder::IMAGE_UNKNOWN},
        {"PNG of 5 bytes", file({0x89, 'P', 'N', 'G'}, 5), ImageDecoder::IMAGE_PNG},
        {"JFIF of 11 bytes", file(jfif, 11), ImageDecoder::IMAGE_UNKNOWN},
        {"JFIF of 12 bytes", file(jfif, 12), ImageDecoder::IMAGE_JPEG},
        {"JPEG with an EXIF start", file(exif, 200), ImageDecoder::IMAGE_UNKNOWN},
        {"lower-case signature", file({'b', 'm'}, 100), ImageDecoder::IMAGE_UNKNOWN},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(ImageDecoder::sniff(c.data.data(), c.data.size()), c.type) << c.what;
    // The size claims 100 bytes, so sniff() has to look at the pointer itself before it reads.
    EXPECT_EQ(ImageDecoder::sniff(nullptr, 100), ImageDecoder::IMAGE_UNKNOWN);
}

namespace
{
// Acts as both the log manager and the log it hands out, and keeps each line written. The tests
// pass it to nobody yet expect it to be filled, so it has to exist before the decoder is called
// and until the lines are checked.
class GameLogRecorder : public iLogManager, public iLog
{
public:
    iLog* getLog(const WString& name, bool) override
    {
        // Only the game log is expected here.
        EXPECT_EQ(name, WString(u"game"));
        // The log returned is this same object, which lives on the test's stack, so whoever asks
        // for it must not delete it.
        return this;
    }
    void write(int level, const WString& text) override { lines.push_back({level, text}); }

    struct sLine
    {
        int level;
        WString text;
    };
    // Lines stay in the order they were written, so front() is the earliest message.
    std::vector<sLine> lines;
};
} // namespace

TEST(PngErrors, LibraryMessagesGoToTheGameLog)
{
    GameLogRecorder logs;
    // A valid signature followed by an IHDR chunk of the wrong length.
    const std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 5, 'I', 'H', 'D', 'R',
                                       0, 0, 0, 0, 0, 0, 0, 0, 0};
    sDecodedImage image;
    // A try block instead of EXPECT_THROW, because the message is checked too: the exception
    // carries a fixed text, while the library's own words go to the log.
    try {
        ImageDecoder::decodePNG(file.data(), file.size(), image);
        ADD_FAILURE() << "a broken PNG was accepted";
    } catch (const Debug::Exception& e) {
        EXPECT_EQ(e.getMessage(), WString(u"Undefined PNG Error"));
    }
    // The raised error may be logged too; the library's line comes first.
    ASSERT_FALSE(logs.lines.empty());
    EXPECT_EQ(logs.lines.front().level, LOG_ERROR);
    // "PNG Error: " is 11 characters long with its trailing space; the next check needs at least
    // one more.
    EXPECT_EQ(logs.lines.front().text.substr(0, 11), WString(u"PNG Error: "));
    EXPECT_GT(logs.lines.front().text.size(), 11u) << "the library's message follows";
}

TEST(PngErrors, AChunkLongerThanTheDataIsRefusedBeforeItIsRead)
{
    GameLogRecorder logs;
    // A 1 x 1 header, then a text chunk that claims 2 GiB in a few bytes:
    // libpng would allocate and clear all of it before finding the data short.
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0, 0x1F, 0x15, 0xC4, 0x89,
                                 0x7F, 0, 0, 0x25, 't', 'E', 'X', 't', 'a', 0, 'b'};
    // The claimed length starts with 0x7F and so stays below PNG's limit of 2^31 - 1. The number
    // is therefore legal in itself, and only a comparison with the bytes that remain shows it to
    // be wrong.
    sDecodedImage image;
    EXPECT_THROW(ImageDecoder::decodePNG(file.data(), file.size(), image), Debug::Exception);
    ASSERT_FALSE(logs.lines.empty());
    // The exact text of the first line shows that the length check refused the file, and not a
    // later complaint by libpng about missing data.
    EXPECT_EQ(logs.lines.front().text, WString(u"PNG Error: a chunk runs past the end of the data"));
}

// ImageMagick writes no sBIT chunk, so libpng writes this one.
TEST(PngSignificantBits, SamplesKeepTheirFullRange)
{
    // An sBIT chunk says how many bits were significant; the samples are
    // already scaled, so they are not shifted down (that would darken them).
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_TRUE(png && info);
    // libpng takes a plain function pointer, so the lambda cannot capture; the vector travels as
    // the io pointer instead. The callback runs many times for one file and must append each
    // piece.
    png_set_write_fn(
        png, &file,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color_8 bits{};
    // With these bits, shifting the samples down would turn red 255 into 255 >> 3 = 31 and green
    // 130 into 130 >> 2 = 32.
    bits.red = 5, bits.green = 6, bits.blue = 5;
    // Has to be set before png_write_info(), which writes the chunks that precede the image data.
    png_set_sBIT(png, info, &bits);
    png_write_info(png, info);
    // Two RGB pixels. The second holds 5- and 6-bit values widened to 8 bits by repeating their
    // top bits: 16 becomes 16 * 8 + 4 = 132, and 32 becomes 32 * 4 + 2 = 130.
    uint8_t row[6] = {255, 255, 255, 132, 130, 0};
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    ASSERT_NE(std::search(file.begin(), file.end(), "sBIT", "sBIT" + 4), file.end());

    sDecodedImage image;
    ImageDecoder::decodePNG(file.data(), file.size(), image);
    // Two pixels of four bytes; a wrong size must stop the test before the loop indexes the data.
    ASSERT_EQ(image.pixels.size(), 8u);
    const uint8_t want[8] = {255, 255, 255, 255, 0, 130, 132, 255};  // B, G, R, A
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(image.pixels[i], want[i]) << "byte " << i;
}

TEST_F(ImageFiles, CorruptPngsFailWithTheDecoderError)
{
    std::vector<uint8_t> file = make(RGBA_BLOCKS, "-define png:color-type=6", "corrupt.png");
    // The first case keeps 40 bytes: the 33 of signature and header, plus 7 of the next chunk,
    // which is not even its full 8-byte length and type.
    struct sCase
    {
        const char* what;
        std::vector<uint8_t> data;
    } cases[] = {
        {"truncated after the header", std::vector<uint8_t>(file.begin(), file.begin() + 40)},
        {"garbage after the signature", [&] {
             // Keeping the 8 signature bytes lets the data pass as a PNG, so the error has to come
             // from reading the chunks.
             std::vector<uint8_t> d(file.begin(), file.begin() + 8);
             d.resize(200, 0x5A);
             return d;
         }()},
        {"damaged image data", [&] {
             // Break the compressed stream right after the IDAT chunk type.
             std::vector<uint8_t> d = file;
             const char* idat = "IDAT";
             auto at = std::search(d.begin(), d.end(), idat, idat + 4);
             EXPECT_NE(at, d.end());
             // Inverts ten bytes, from at + 4 to at + 13. XOR with 0xFF changes every byte
             // whatever its value, so the start of the zlib stream is certain to be damaged.
             for (auto it = at + 4; it < at + 14 && it < d.end(); ++it)
                 *it ^= 0xFF;
             return d;
         }()},
    };
    for (const sCase& c : cases) {
        sDecodedImage image;
        try {
            ImageDecoder::decodePNG(c.data.data(), c.data.size(), image);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Debug::Exception& e) {
            EXPECT_EQ(e.getMessage(), WString(u"Undefined PNG Error")) << c.what;
        }
    }
}

TEST_F(ImageFiles, BaselineAndProgressiveJpegs)
{
    for (const char* options : {"-quality 95", "-quality 95 -interlace JPEG"}) {
        // Sampling 1x1 keeps the colour channels at full resolution; with fewer colour samples the
        // blocks would run into each other at their edges.
        std::vector<uint8_t> file = make(RGB_BLOCKS, std::string(options) + " -sampling-factor 1x1", "j.jpg");
        const uint8_t sof2[2] = {0xFF, 0xC2};  // progressive start of frame
        // The pair FF C2 cannot turn up in the compressed scan, where a data byte of FF is always
        // followed by a stuffed 00.
        const bool progressive = std::search(file.begin(), file.end(), sof2, sof2 + 2) != file.end();
        ASSERT_EQ(progressive, std::string(options).find("interlace") != std::string::npos) << options;
        ASSERT_EQ(ImageDecoder::sniff(file.data(), file.size()), ImageDecoder::IMAGE_JPEG) << options;
        sDecodedImage image;
        ImageDecoder::decodeJPEG(file.data(), file.size(), image);
        // This names the format of the file; the decoded pixels still have four bytes each, with
        // alpha 255, as at() needs.
        EXPECT_EQ(image.fileFormat, static_cast<uint32_t>(PF_R8G8B8));
        // Lossy: the block centres stay close to the colours.
        for (int block = 0; block < 4; ++block) {
            const sRGBA want = expected(RGB_BLOCKS, block);
            // Samples one pixel away from the block's outer edges, where ringing is weaker: block
            // 1 gives (6, 2) and block 3 gives (6, 6).
            const sRGBA got = at(image, (block % 2) * 4 + 2, (block / 2) * 4 + 2);
            EXPECT_NEAR(got.r, want.r, 24) << options << " block " << block;
            EXPECT_NEAR(got.g, want.g, 24) << options << " block " << block;
            EXPECT_NEAR(got.b, want.b, 24) << options << " block " << block;
            EXPECT_EQ(got.a, 255);
        }
    }
}

TEST_F(ImageFiles, JpegRefusals)
{
    std::vector<uint8_t> grey = make(GREY_BLOCKS, "-colorspace Gray -type Grayscale", "grey.jpg");
    // The file is a proper JPEG and is recognised as one, so the refusal below comes from the
    // decoder and its colour check.
    ASSERT_EQ(ImageDecoder::sniff(grey.data(), grey.size()), ImageDecoder::IMAGE_JPEG);
    sDecodedImage image;
    try {
        ImageDecoder::decodeJPEG(grey.data(), grey.size(), image);
        ADD_FAILURE() << "a greyscale JPEG was accepted";
    } catch (const Debug::Exception& e) {
        EXPECT_EQ(e.getMessage(), WString(u"JPEG: only 24-bits RGB"));
    }

    std::vector<uint8_t> colour = make(RGB_BLOCKS, "", "c.jpg");
    // An EXIF (APP1) start is not recognised.
    std::vector<uint8_t> exif = colour;
    // Byte 3 is the second byte of the marker after the start of image; everything else stays a
    // readable JFIF file.
    exif[3] = 0xE1;
    EXPECT_EQ(ImageDecoder::sniff(exif.data(), exif.size()), ImageDecoder::IMAGE_UNKNOWN);
    // Scan data that ends early is an error, not grey to fill in.
    std::vector<uint8_t> early(colour.begin(), colour.end() - 12);
    // The last 12 bytes take the end marker and some scan data with them. libjpeg only warns about
    // this and fills in the rest, so the decoder has to turn that warning into an error.
    try {
        ImageDecoder::decodeJPEG(early.data(), early.size(), image);
        ADD_FAILURE() << "a JPEG whose data ends early was accepted";
    } catch (const Debug::Exception& e) {
        EXPECT_EQ(e.getMessage(), WString(u"JPEG Internal Error or data corrupt: Premature end of JPEG file"));
    }
    // A truncated stream fails with the library's message, never ends the process.
    std::vector<uint8_t> cut(colour.begin(), colour.begin() + 30);
    // libjpeg's default handler for fatal errors calls exit(), which would end the whole test run.
    // Only the prefix is compared exactly, since the rest is the library's wording.
    try {
        ImageDecoder::decodeJPEG(cut.data(), cut.size(), image);
        ADD_FAILURE() << "a truncated JPEG was accepted";
    } catch (const Debug::Exception& e) {
        // The library's own message stands apart from the text before it.
        const WString prefix = u"JPEG Internal Error or data corrupt: ";
        EXPECT_EQ(e.getMessage().substr(0, prefix.size()), prefix);
        EXPECT_GT(e.getMessage().size(), prefix.size());
    }
}

TEST_F(ImageFiles, Bmp24And32Bits)
{
    std::vector<uint8_t> b24 = make(RGB_BLOCKS, "-type TrueColor", "b24.bmp", "BMP3:");
    // Byte 28 is the low byte of the BMP's bits per pixel; checking it shows that the converter
    // wrote the intended variant.
    ASSERT_EQ(b24[28], 24);
    sDecodedImage image;
    ASSERT_EQ(ImageDecoder::decodeBMP(b24.data(), b24.size(), image), RD_OK);
    // No tolerance, as nothing is lost in an uncompressed file. A BMP with positive height stores
    // its bottom row first, so a decoder that did not flip the rows would swap the upper and lower
    // blocks.
    expectBlocks(image, RGB_BLOCKS, 0, "24-bit BMP");
    EXPECT_EQ(image.fileFormat, static_cast<uint32_t>(PF_R8G8B8));

    std::vector<uint8_t> b32 = make(RGBA_BLOCKS, "-define bmp:format=bmp4", "b32.bmp");
    ASSERT_EQ(b32[28], 32);
    // Decodes into the image used before, so the decoder must replace the old pixels and formats
    // and not add to them.
    ASSERT_EQ(ImageDecoder::decodeBMP(b32.data(), b32.size(), image), RD_OK);
    expectBlocks(image, RGBA_BLOCKS, 0, "32-bit BMP with alpha");
    EXPECT_EQ(image.fileFormat, static_cast<uint32_t>(PF_A8R8G8B8));
}

TEST_F(ImageFiles, DdsCompressedAndUncompressed)
{
    struct sCase
    {
        const char* name;
        const Palette* palette;
        const char* compression;
        // PF_UNKNOWN means that the stored format is left unchecked for this case.
        uint32_t format;
        // DXT5 interpolates alpha between two stored end values, so 128 may come back one off.
        int alphaTolerance;
    } cases[] = {
        {"dxt1.dds", &RGB_BLOCKS, "dxt1", PF_DXT1, 0},
        {"dxt5.dds", &RGBA_BLOCKS, "dxt5", PF_DXT5, 1},
        {"rgba.dds", &RGBA_BLOCKS, "none", PF_A8R8G8B8, 0},
        {"rgb.dds", &RGB_BLOCKS, "none", PF_UNKNOWN, 0},
    };
    for (const sCase& c : cases) {
        std::vector<uint8_t> file =
            make(*c.palette, std::string("-define dds:compression=") + c.compression + " -define dds:mipmaps=0", c.name);
        ASSERT_EQ(ImageDecoder::sniff(file.data(), file.size()), ImageDecoder::IMAGE_DDS) << c.name;
        sDecodedImage image;
        std::string why;
        ASSERT_EQ(ImageDecoder::decodeDDS(file.data(), file.size(), image, &why), RD_OK) << c.name << ": " << why;
        // decodeDDS keeps compressed data compressed, so the format is compared before the
        // conversion below.
        if (c.format != PF_UNKNOWN) {
            EXPECT_EQ(image.format, c.format) << c.name;
        }
        sDecodedImage bgra;
        ASSERT_TRUE(ImageDecoder::convert(image, PF_A8R8G8B8, bgra)) << c.name;
        for (int block = 0; block < 4; ++block) {
            const sRGBA want = expected(*c.palette, block);
            // Walks the 16 pixels of a block row by row: in block 3, i = 6 gives x = 4 + 2 = 6 and
            // y = 4 + 1 = 5.
            for (unsigned i = 0; i < 16; ++i) {
                const sRGBA got = at(bgra, (block % 2) * 4 + i % 4, (block / 2) * 4 + i / 4);
                EXPECT_EQ(got.r, want.r) << c.name << " block " << block;
                EXPECT_EQ(got.g, want.g) << c.name << " block " << block;
                EXPECT_EQ(got.b, want.b) << c.name << " block " << block;
                EXPECT_NEAR(got.a, want.a, c.alphaTolerance) << c.name << " block " << block;
            }
        }
    }
}

// ImageMagick 6 writes DXT5 when asked for DXT3, so this file is built here
// from hand-computed blocks.
TEST(DdsDxt3, ExplicitAlphaBlocks)
{
    // 128 bytes come before the pixels (4 of signature, 124 of header), and a single DXT3 block of
    // 16 bytes covers the 4x4 picture.
    std::vector<uint8_t> file(128 + 16, 0);
    // Writes the bytes lowest first, as DDS stores them, whatever the host's order: put32(4, 124)
    // stores 7C 00 00 00.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(file.data(), "DDS ", 4);
    put32(4, 124);
    put32(8, 0x1007);
    put32(12, 4);  // height
    put32(16, 4);  // width
    put32(76, 32);
    put32(80, 0x4);  // four-character code
    put32(84, PF_DXT3);
    // Its first eight bytes are the alpha values, low nibble first: byte 1 becomes 2 | 3 << 4 =
    // 0x32, giving pixel 2 the value 2 and pixel 3 the value 3.
    uint8_t* block = &file[128];
    // Alpha: pixel i has nibble i (0, 17, 34, ... 255).
    for (int i = 0; i < 8; ++i)
        block[i] = static_cast<uint8_t>((2 * i) | ((2 * i + 1) << 4));
    // Colours: c0 = pure red (0xF800), c1 = pure blue (0x001F); rows use index 0, 1, 2, 3.
    block[8] = 0x00, block[9] = 0xF8, block[10] = 0x1F, block[11] = 0x00;
    // One byte for each row, with two bits for each pixel: 0x55 is 01 01 01 01, so the whole
    // second row uses index 1.
    block[12] = 0x00, block[13] = 0x55, block[14] = 0xAA, block[15] = 0xFF;
    sDecodedImage image, bgra;
    ASSERT_EQ(ImageDecoder::decodeDDS(file.data(), file.size(), image), RD_OK);
    EXPECT_EQ(image.format, static_cast<uint32_t>(PF_DXT3));
    ASSERT_TRUE(ImageDecoder::convert(image, PF_A8R8G8B8, bgra));
    // Index 2 is (2 c0 + c1) / 3, index 3 is (c0 + 2 c1) / 3, rounded.
    const int rows[4][3] = {{255, 0, 0}, {0, 0, 255}, {170, 0, 85}, {85, 0, 170}};
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = &bgra.pixels[i * 4];
        EXPECT_EQ(p[2], rows[i / 4][0]) << "pixel " << i;
        EXPECT_EQ(p[1], rows[i / 4][1]) << "pixel " << i;
        EXPECT_EQ(p[0], rows[i / 4][2]) << "pixel " << i;
        // A 4-bit alpha n widens to n * 17, which takes 15 to exactly 255.
        EXPECT_EQ(p[3], i * 17) << "pixel " << i;
    }
}

TEST_F(ImageFiles, CorruptBmpAndDdsAreRefused)
{
    std::vector<uint8_t> bmp = make(RGBA_BLOCKS, "-define bmp:format=bmp4", "c.bmp");
    std::vector<uint8_t> dds = make(RGBA_BLOCKS, "-define dds:compression=dxt5 -define dds:mipmaps=0", "c.dds");
    // Takes the file by value, so each case starts from the intact original and differs from it in
    // one little-endian field.
    auto patched = [](std::vector<uint8_t> d, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            d[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return d;
    };
    // BMP offsets 10, 18 and 22 hold the start of the pixels, the width and the height. A width of
    // 0x7FFFFFFF at 4 bytes a pixel needs 8,589,934,588 bytes a row, more than 32 bits can hold.
    // The DDS cut at 140 keeps 12 bytes after its header, less than one 16-byte DXT5 block.
    struct sCase
    {
        const char* what;
        bool isBmp;
        std::vector<uint8_t> data;
    } cases[] = {
        {"BMP cut short", true, std::vector<uint8_t>(bmp.begin(), bmp.begin() + 100)},
        {"BMP with a huge width", true, patched(bmp, 18, 0x7FFFFFFF)},
        {"BMP pixels beyond the end", true, patched(bmp, 10, 0xFFFFFF00u)},
        {"BMP with zero height", true, patched(bmp, 22, 0)},
        {"DDS cut short", false, std::vector<uint8_t>(dds.begin(), dds.begin() + 140)},
        {"DDS with a huge height", false, patched(dds, 12, 100000)},
        {"DDS with an unknown code", false, patched(dds, 84, 0x30315844)},
        {"DDS with a bad header size", false, patched(dds, 4, 100)},
    };
    for (const sCase& c : cases) {
        sDecodedImage image;
        const int32_t r = c.isBmp ? ImageDecoder::decodeBMP(c.data.data(), c.data.size(), image)
                                  : ImageDecoder::decodeDDS(c.data.data(), c.data.size(), image);
        EXPECT_EQ(r, RDERR_INVALIDDATA) << c.what;
    }
}

// Callers that must go on without a broken picture decode without raising.
TEST_F(ImageFiles, DecodeAnyTypeReportsFailureInsteadOfRaising)
{
    const std::vector<uint8_t> png = make(RGBA_BLOCKS, "-define png:color-type=6", "any.png");
    const std::vector<uint8_t> jpeg = make(RGB_BLOCKS, "-quality 95 -sampling-factor 1x1", "any.jpg");
    const std::vector<uint8_t> brokenPng(png.begin(), png.begin() + 40);
    std::vector<uint8_t> brokenJpeg(jpeg.begin(), jpeg.begin() + 30);
    const std::vector<uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    const struct
    {
        const char* what;
        // A reference, so the vectors above must outlive the array.
        const std::vector<uint8_t>& data;
        bool ok;
        uint32_t fileType;
    } cases[] = {
        {"png", png, true, IFF_PNG},
        {"jpeg", jpeg, true, IFF_JPG},
        {"truncated png", brokenPng, false, 0},
        {"truncated jpeg", brokenJpeg, false, 0},
        {"no picture", text, false, 0},
    };
    for (const auto& c : cases) {
        sDecodedImage image;
        std::string why;
        bool ok = false;
        // The assignment sits inside the macro; if decode() did throw, ok would stay false and the
        // test would go on to the next case.
        EXPECT_NO_THROW(ok = ImageDecoder::decode(c.data.data(), c.data.size(), image, &why)) << c.what;
        EXPECT_EQ(ok, c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(image.fileType, c.fileType) << c.what;
            // Unlike the JPEG test above, this holds every pixel to the tolerance of 24, block
            // edges included.
            expectBlocks(image, c.fileType == IFF_PNG ? RGBA_BLOCKS : RGB_BLOCKS, c.fileType == IFF_PNG ? 0 : 24, c.what);
        } else {
            // A caller that goes on without the picture still needs something to report, so a
            // failure has to fill in the reason.
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
}

TEST(ImageDecoderConvert, AnImageNoLongerNeededGivesUpItsPixelsOnlyWhereTheFormatStays)
{
    sDecodedImage image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0x10, 0x20, 0x30, 0xFF, 0x40, 0x50, 0x60, 0x00};
    // The three targets are the four-byte format, no particular format, and a 16-bit format whose
    // pixels have to be rewritten at another size.
    for (const uint32_t format : {uint32_t(PF_A8R8G8B8), uint32_t(PF_UNKNOWN), uint32_t(PF_A1R5G5B5)}) {
        // The source is copied afresh in each round because the moving call may empty it, while
        // image has to last for all three.
        sDecodedImage copied, moved, source = image;
        ASSERT_TRUE(ImageDecoder::convert(image, format, copied)) << format;
        ASSERT_TRUE(ImageDecoder::convert(std::move(source), format, moved)) << format;
        // The plain conversion is the reference: moving may save a copy but must not change the
        // result.
        EXPECT_EQ(moved.pixels, copied.pixels) << format;
        EXPECT_EQ(moved.format, copied.format) << format;
        EXPECT_EQ(moved.width, 2u);
    }
    sDecodedImage refused, source = image;
    // A format that cannot hold a picture is refused with false, also when the source is given up.
    EXPECT_FALSE(ImageDecoder::convert(std::move(source), PF_INDEX16, refused));
}
