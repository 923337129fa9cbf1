#pragma once

// A stage for the game's audio players: the shell stage (settings, files in
// memory, resources, the null renderer, a clock the test moves) with the
// engine's sound manager on the hand-pumped mixer output and a memory-only
// profile store whose three volumes are 1. advance() moves every clock and
// mixes the same span, so sounds end and music moves on as time passes.

#include "audio/SoundManager.h"
#include "shell/Prefs.h"
#include "support/AudioFixtures.h"
#include "support/ShellStage.h"

#include <memory>
#include <vector>



namespace Fixtures
{
class AudioStage : public ShellStage
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the frame time, the time since start and both ticks by ms,
    // mixes that span (kept in mix) and hands ended sounds over to their
    // instances, as a frame of the engine does.
    void advance(uint32_t ms);
    // Mixes frames without moving the clocks (a mixer running ahead of the
    // frames); the output is returned.
    std::vector<float> pump(size_t frames);
    // A mono WAV of that many seconds at a constant level.
    void putSound(const WString& path, float seconds, float level);
    // The stereo scheme files with flat curves (volume 100 % everywhere,
    // pan 100 % everywhere) unless the test writes its own first.
    void putFlatStereoScheme();

    // Left and right level of the last frame mixed by advance.
    float lastLeft() const;
    float lastRight() const;

    std::unique_ptr<cSoundManager> soundManager;
    std::unique_ptr<cPrefs> prefs;
    std::vector<float> mix;
    Platform::AudioBackend savedBackend = Platform::AudioBackend::SDL;
};
} // namespace Fixtures
