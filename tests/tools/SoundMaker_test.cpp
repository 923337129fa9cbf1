// The sound tool, run as the build runs it: effect recipes become WAV files
// of the stated length, tunes become Ogg Vorbis of their written length, and
// broken recipes fail with the place named; nothing a recipe says can reach
// sox as a file name or an option.

#include "support/TestPaths.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const std::string SOUND_TOOL = std::string(Fixtures::buildDir()) + "/soundmaker";

class SoundMakerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test before any recipe is run, so a missing tool is not mistaken for a recipe
        // that failed.
        ASSERT_TRUE(fs::exists(SOUND_TOOL)) << "build the soundmaker tool first";
        dir = fs::temp_directory_path() / ("soundmaker_test_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }

    // Runs the tool; the exit status, and what it said in errors.
    int run(const std::string& recipe, const std::string& out)
    {
        const std::string command =
            SOUND_TOOL + " " + (dir / recipe).string() + " " + (dir / out).string() + " 2> " + (dir / "err.txt").string();
        // Only standard error is captured, and each run replaces the text of the one before, so
        // errors must be checked before the next run.
        const int status = std::system(command.c_str());
        std::ifstream in(dir / "err.txt");
        std::stringstream text;
        text << in.rdbuf();
        errors = text.str();
        return WEXITSTATUS(status);
    }

    // Bytes of the file.
    std::string read(const std::string& name)
    {
        // Binary mode keeps the bytes as they are, as the tests index into them by header offset.
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path dir;
    std::string errors;
};

uint32_t le32(const std::string& bytes, size_t at)
{
    // Each char goes through uint8_t first, because a signed char of 0x80 or more would spread its
    // sign over the higher bytes. The bytes 44 AC 00 00 give 0x44 + 0xAC00, which is 44100.
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

TEST_F(SoundMakerTest, AnEffectBecomesAMonoWavOfItsLength)
{
    // The last possible sound ends at 0.35 s, and the reverb would ring on past it; the stated
    // length of 0.5 s must decide the file's size either way.
    write("ding.sfx", "# two notes\n"
                      "length 0.5\n"
                      "level -6\n"
                      "layer for 0.2 sine 880 : fade q 0.002 0.2 0.18\n"
                      "layer at 0.1 for 0.2 sine 1320 : gain -6\n"
                      "scatter 3 seed 2 from 0 to 0.3 for 0.05 sine {2000..3000}\n"
                      "effect reverb 20\n");
    ASSERT_EQ(run("ding.sfx", "ding.wav"), 0) << errors;
    const std::string wav = read("ding.wav");
    // Guards the fixed offsets below: a plain PCM WAV header takes 44 bytes, with the channel
    // count at 22, the sample rate at 24 and the size of the sample data at 40.
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav[22], 1) << "mono";
    EXPECT_EQ(le32(wav, 24), 44100u);
    // 0.5 s of 16-bit samples.
    EXPECT_EQ(le32(wav, 40), 44100u);
    // The tool must clear away its working folder or file once the WAV is done.
    EXPECT_FALSE(fs::exists(dir / "ding.wav.parts"));
}

TEST_F(SoundMakerTest, ATuneBecomesAnOggOfItsWrittenLength)
{
    // A note without a length takes the one before it, so the lead's first bar is 1 + 1 + 2 beats
    // and the four shaker strokes last half a beat each. All three voices come to eight beats, or
    // 4 s at this tempo.
    write("song.tune", "tempo 120\nreverb 20\ntail 0.5\n"
                       "voice lead flute volume 0.5 pan -0.2\nvoice low bass\nvoice beat shaker\n"
                       "part A\nlead: C5:1 E5 G5:2 | F#4+A4:4\nlow: C3:4 | D3:2 r:2\nbeat: x:1/2 x x x r:2 | x:4\n"
                       "song A A\n");
    ASSERT_EQ(run("song.tune", "song.ogg"), 0) << errors;
    const std::string ogg = read("song.ogg");
    ASSERT_GT(ogg.size(), 100u);
    EXPECT_EQ(ogg.substr(0, 4), "OggS");
    // Two parts of eight beats at 120 per minute, and the tail: 8.5 s.
    const std::string command = "soxi -D " + (dir / "song.ogg").string() + " > " + (dir / "len.txt").string();
    // soxi -D prints the duration in seconds. Its success is asserted first, as std::stod throws
    // on an empty file.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_NEAR(std::stod(read("len.txt")), 8.5, 0.01);
}

TEST_F(SoundMakerTest, BrokenRecipesFailAtTheirLine)
{
    struct sCase
    {
        const char* file;
        const char* text;
        const char* said;
    };
    // The first two recipes try to pass a file name and an option to sox as effects. In the uneven
    // case voice a has four beats and voice b only three, and the message must say which voice is
    // short.
    const sCase cases[] = {
        {"path.sfx", "layer for 1 sine 440 : /tmp/elsewhere.wav\n", "path.sfx:1"},
        {"option.sfx", "length 1\nlayer for 1 sine 440 : -n\n", "option.sfx:2"},
        {"nolength.sfx", "layer sine 440\n", "for <seconds>"},
        {"range.sfx", "scatter 2 for 0.1 sine {300..}\n", "range.sfx:1"},
        {"note.tune", "voice a flute\na: H4:1\n", "note.tune:2"},
        {"drum.tune", "voice d kick\nd: C4\n", "drum.tune:2"},
        {"uneven.tune", "voice a flute\nvoice b bass\npart A\na: C4:4\nb: C3:3\n", "voice \"b\" has 3"},
        {"instrument.tune", "voice a tuba\n", "no instrument \"tuba\""},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.text);
        // The output's extension follows the kind of recipe: .sfx becomes .wav and a .tune becomes
        // .ogg.
        const std::string out = std::string(c.file) + (std::string(c.file).find(".sfx") != std::string::npos ? ".wav" : ".ogg");
        // Asks for exactly 1, so a shell that could not start the tool, which gives 126 or 127,
        // does not pass as a refused recipe.
        EXPECT_EQ(run(c.file, out), 1);
        EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        EXPECT_FALSE(fs::exists(dir / out));
    }
    // This is the file sox would have written had the first recipe's path reached it as an output
    // name.
    EXPECT_FALSE(fs::exists("/tmp/elsewhere.wav"));
}
} // namespace
