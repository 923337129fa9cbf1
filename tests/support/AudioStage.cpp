/*
 * Keeps the game clocks and the mixed audio in step for tests of audio players. advance moves the
 * clocks, pumps the matching number of frames into mix and then updates the sound manager, so
 * sounds that ended in that span are seen in the same call. pump alone mixes without touching the
 * clocks or mix.
 */
#include "support/AudioStage.h"

#include "shell/Prefs.h"

namespace Fixtures
{
void AudioStage::SetUp()
{
    ShellStage::SetUp();
    savedBackend = Platform::audioBackend();
    Platform::selectAudioBackend(Platform::AudioBackend::Manual);
    soundManager = std::make_unique<cSoundManager>(nullptr);
    prefs = std::make_unique<cPrefs>(false);
    prefs->globalRecord.soundVolume = 1.0f;
    prefs->globalRecord.ambientVolume = 1.0f;
    prefs->globalRecord.musicVolume = 1.0f;
    time.frameTime = 1000;
    time.now = 1.0f;
}

void AudioStage::TearDown()
{
    prefs.reset();
    soundManager.reset();
    Platform::selectAudioBackend(savedBackend);
    ShellStage::TearDown();
}

void AudioStage::advance(uint32_t ms)
{
    time.frameTime += ms;
    time.now += static_cast<float>(ms) / 1000.0f;
    time.tickGame = time.tickMenu = static_cast<float>(ms) / 1000.0f;
    // 44.1 frames per millisecond in whole numbers: 10 ms gives 441, while 1 ms gives 44 and loses
    // the fraction. Steps in multiples of 10 ms stay exact.
    mix = pump(static_cast<size_t>(ms) * 441 / 10);
    soundManager->update();
}

std::vector<float> AudioStage::pump(size_t frames)
{
    return soundManager->getDevice().pump(frames);
}

void AudioStage::putSound(const WString& path, float seconds, float level)
{
    files.put(path, AudioFixtures::levelWav(static_cast<size_t>(seconds * 44100.0f), level));
}

void AudioStage::putFlatStereoScheme()
{
    if (!files.fileExists(u"Config/Audio/stereo_scheme.ini"))
        files.putUTF16(u"Config/Audio/stereo_scheme.ini", u"[STEREO_SCHEME]\r\nradius = 1\r\npan_width = 1\r\n");
    // Checked apart from the ini, so a test may supply one of the two files and get the flat
    // version of the other.
    if (!files.fileExists(u"Config/Audio/stereo_scheme.crv"))
        addCurves(u"Config/Audio/stereo_scheme.crv", {{"volume_x", {{0.0f, 100.0f}, {1.0f, 100.0f}}},
                                                       {"volume_y", {{0.0f, 100.0f}, {1.0f, 100.0f}}},
                                                       {"pan_x", {{0.0f, 100.0f}, {1.0f, 100.0f}}}});
}

float AudioStage::lastLeft() const
{
    // mix is interleaved stereo, so the last frame is its final two values; before any advance the
    // level reads as 0.
    return mix.size() >= 2 ? mix[mix.size() - 2] : 0.0f;
}

float AudioStage::lastRight() const
{
    return mix.empty() ? 0.0f : mix.back();
}
} // namespace Fixtures
