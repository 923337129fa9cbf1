#pragma once

#include "shell/AudioCurves.h"
#include "shell/MusicSet.h"

#include "core/WString.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class iBezierFunction;
class iSound;
class iSoundInstance;
class iUIni;

// A layered piece: the sounds "track_1", "track_2", ... of a section play
// together in a cycle; each starts when the cycle reaches the beginning of
// its volume curve (the curve of the same name in the "play_curve" set,
// percent over seconds) and follows that curve. The cycle lasts until the
// last curve ends and repeats when "looped" (default 1). Fades follow the
// curves named by "start_smooth" and "stop_smooth" in the "smooth_curve"
// set. Times are frame times in milliseconds.
class cMusicSetCurve : public iMusicSet
{
public:
    // The track sounds are made in the sound group; a track file that does
    // not exist is logged and left out.
    cMusicSetCurve(iUIni* ini, const WString& section, int group);
    ~cMusicSetCurve() override;
    cMusicSetCurve(const cMusicSetCurve&) = delete;
    cMusicSetCurve& operator=(const cMusicSetCurve&) = delete;

    // A stopped set starts a new cycle (fading in when smooth). A set that
    // is fading out or pausing turns round and fades back in; one that
    // plays starts its cycle again.
    void play(bool smooth) override;
    void update(float volume) override;
    // A stopped set stays as it is.
    void stop(bool smooth) override;
    void pause(bool smooth) override;
    void resume(bool smooth) override;
    void setCallback(Callback callback, void* argument) override;
    bool isPlaying() const override { return !m_stopped && !m_paused; }

    bool isStopped() const { return m_stopped; }
    bool isPaused() const { return m_paused; }
    bool isStopping() const { return m_stopping; }
    bool isPausing() const { return m_pausing; }
    // Milliseconds.
    float getCycleLength() const;
    float getFadeRemaining() const { return m_fade_remaining; }
    const std::set<iSoundInstance*>& getInstances() const { return m_instances; }
    const std::vector<iSound*>& getTracks() const { return m_tracks; }

private:
    void stopNow();
    void releaseStopped();
    float startFadeEnd() const;
    float stopFadeEnd() const;
    static uint32_t frameTime();

    std::vector<iSound*> m_tracks;
    std::set<iSoundInstance*> m_instances;
    std::map<iSound*, iBezierFunction*> m_track_curves;
    cAudioCurves m_curves;
    iBezierFunction* m_start_smooth = nullptr;
    iBezierFunction* m_stop_smooth = nullptr;
    uint32_t m_last_time = 0;
    uint32_t m_start_time = 0;
    float m_fade_remaining = 0.0f;
    float m_volume = 0.0f;
    bool m_pausing = false;
    bool m_stopping = false;
    bool m_paused = false;
    bool m_stopped = true;
    bool m_looped = true;
    Callback m_callback = nullptr;
    void* m_argument = nullptr;
};
