// The shipped sounds and music, as the build makes them, played by the real
// players: every configured file exists and decodes, every name the game's
// main road plays is there, and the music sets are whole.

#include "support/TestPaths.h"
#include "audio/Sound.h"
#include "shell/AmbientPlayer.h"
#include "shell/ExtendedSound.h"
#include "shell/MusicPlayer.h"
#include "shell/MusicSetCurve.h"
#include "shell/MusicSetFiles.h"
#include "shell/SoundPlayer.h"
#include "support/AudioStage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>

namespace fs = std::filesystem;

namespace
{
// The stage's file names are made relative to this root, so a real file DATA/Sound/x is known to
// the game code as Sound/x.
const fs::path DATA = fs::path(Fixtures::buildDir()) / "Data";

// Each test creates only the player it needs and leaves the other pointers null. The files,
// resources and logs used here come from the base stage.
class AudioDataTest : public Fixtures::AudioStage
{
protected:
    void SetUp() override
    {
        // The base stage goes first, because the steps below already write into its files and
        // resources.
        AudioStage::SetUp();
        // A fatal failure leaves SetUp at once and the test body is not run. Without it the
        // directory walk below would throw on a folder that was never built.
        ASSERT_TRUE(fs::is_directory(DATA / "Sound")) << "build the target \"data\" first";
        // Files are registered one by one with forward slashes in their names, whatever separator
        // the platform uses. Directories themselves are skipped.
        for (const char* folder : {"config/Audio", "Sound", "Music"})
            for (const auto& entry : fs::recursive_directory_iterator(DATA / folder))
                if (entry.is_regular_file())
                    files.putReal(ANSI::fromUTF8(fs::relative(entry.path(), DATA).generic_string()),
                                  entry.path().string());
        for (const char16_t* path : {cSoundPlayer::CONFIG, cAmbientPlayer::CONFIG, cMusicPlayer::CONFIG,
                                     u"Config/Audio/music.crv", u"Config/Audio/cutscene_layers.crv"})
            resources->load(path, 0);
        // Drops whatever set-up logged, so that expectNoWarnings sees only the lines a test body
        // causes.
        logs.log.lines.clear();
    }
    void TearDown() override
    {
        // The fixture's members would be destroyed only after TearDown, when the stage is already
        // taken down, so the players are released here first. Resetting a null pointer does
        // nothing.
        sounds.reset();
        ambient.reset();
        music.reset();
        AudioStage::TearDown();
    }
    void expectNoWarnings()
    {
        // Every captured line becomes a failure of its own with its text, whatever its level.
        for (const auto& [level, text] : logs.log.lines)
            ADD_FAILURE() << text;
    }

    std::unique_ptr<cSoundPlayer> sounds;
    std::unique_ptr<cAmbientPlayer> ambient;
    std::unique_ptr<cMusicPlayer> music;
};

TEST_F(AudioDataTest, EverySoundEffectDecodesAndTheMainRoadIsHeard)
{
    sounds = std::make_unique<cSoundPlayer>();
    sounds->load(cSoundPlayer::CONFIG);
    std::list<WString> names;
    // The names come from the sections of the config itself, so a newly added effect is covered
    // without touching this test.
    resources->getUIni(cSoundPlayer::CONFIG)->getSections(names);
    for (const WString& name : names) {
        SCOPED_TRACE(toUTF8(name));
        EXPECT_GE(sounds->getSound(name)->getVariantCount(), 1u);
        const float length = sounds->play(name);
        EXPECT_GT(length, 0.02f);
        EXPECT_LT(length, 3.5f) << "effects stay short";
    }
    // Goes by the registry and not by name, so a sound is checked whichever variant the single
    // play above used. The cast is unchecked and relies on the registry holding cSound objects.
    for (iSound* sound : iSound::getRegistry())
        EXPECT_TRUE(static_cast<cSound*>(sound)->isDecodable());
    // What the interface, the farmer's work, the storehouse and the end of a
    // day play.
    for (const char16_t* name :
         {u"BUTTON_HOVER", u"BUTTON_CLICK", u"WINDOW_OPEN", u"WINDOW_CLOSE", u"CLICK_WAREHOUSE", u"CLICK_CRATE",
          u"CLICK_BUCKET", u"CLICK_WATER", u"CLICK_BELL", u"C_TAKE_BAG", u"C_TAKE_CRATE", u"C_TAKE_BUCKET",
          u"C_TAKE_WATER", u"C_TAKE_PRODUCT", u"C_PUT_PRODUCT", u"C_PUT_TO_WAREHOUSE", u"C_PLANTING", u"C_WATERING",
          u"C_HARVESTING", u"PRODUCT_DROP", u"PRODUCT_COLLECTED", u"STORAGE_BELL", u"WIN", u"WIN_EXPERT", u"FAIL",
          u"TIME_TICK", u"C_SPEED_DOWN", u"OBJECT_BUY", u"OBJECT_PLACE", u"OBJECT_PLACE_ERROR", u"CHEAT"})
        EXPECT_NE(sounds->getSound(name), nullptr) << toUTF8(name);
    expectNoWarnings();
}

TEST_F(AudioDataTest, TheAmbientLoopsOfTheLevelAreThere)
{
    ambient = std::make_unique<cAmbientPlayer>();
    ambient->load(cAmbientPlayer::CONFIG);
    for (const char16_t* name : {u"NATURE", u"NATURE2", u"OCEAN", u"OCEAN2", u"OCEAN3", u"OCEAN4", u"WATERFALL",
                                 u"NIGHT"}) {
        SCOPED_TRACE(toUTF8(name));
        cExtendedSound* sound = ambient->getSound(name);
        // Fatal checks, because the lines below dereference the sound and expect a single variant.
        // A failure ends the test, so later names are not looked at.
        ASSERT_NE(sound, nullptr);
        ASSERT_EQ(sound->getVariantCount(), 1u);
        const float length = sound->play();
        EXPECT_GE(length, 4.0f);
        EXPECT_LE(length, 12.0f);
    }
    expectNoWarnings();
}

TEST_F(AudioDataTest, EveryMusicSetIsWholeAndTheMenuMusicIsHeard)
{
    music = std::make_unique<cMusicPlayer>();
    // All sets are loaded before the first check, including the modes that are not named below.
    for (int i = 0; i < cMusicPlayer::MODE_COUNT; ++i)
        music->loadSet(i);
    for (cMusicPlayer::eMusic mode : {cMusicPlayer::MENU, cMusicPlayer::GAME, cMusicPlayer::TROPHY_ROOM,
                                      cMusicPlayer::METAMAP}) {
        // The cast gives null for a missing set as well as for a set of another kind, so one check
        // covers both.
        auto* set = dynamic_cast<cMusicSetFiles*>(music->getSet(mode));
        ASSERT_NE(set, nullptr) << mode;
        // The menu and the game need at least three tracks to choose from, the other two modes at
        // least one.
        EXPECT_GE(set->getTrackCount(), mode == cMusicPlayer::MENU || mode == cMusicPlayer::GAME ? 3u : 1u);
    }
    auto* cutscenes = dynamic_cast<cMusicSetCurve*>(music->getSet(cMusicPlayer::CUTSCENES));
    ASSERT_NE(cutscenes, nullptr);
    EXPECT_EQ(cutscenes->getTracks().size(), 2u);
    EXPECT_FLOAT_EQ(cutscenes->getCycleLength(), 32000.0f);
    // Checked before playback starts, so lines logged by the updates below do not count.
    expectNoWarnings();

    // The menu music fades in and is heard.
    music->setMusic(cMusicPlayer::MENU);
    float loudest = 0.0f;
    // Forty steps of 50 leave room for the fade. The peak is kept over the whole run, so the quiet
    // start and a soft passage at the end do not matter.
    for (int i = 0; i < 40; ++i) {
        music->update();
        advance(50);
        for (float sample : mix)
            loudest = std::max(loudest, std::fabs(sample));
    }
    EXPECT_EQ(dynamic_cast<cMusicSetFiles*>(music->getSet(cMusicPlayer::MENU))->getState(), cMusicSetFiles::PLAYING);
    EXPECT_GT(loudest, 0.2f);
}
} // namespace
