#pragma once

#include "shell/AudioCurves.h"
#include "shell/MusicSet.h"

#include "core/WString.h"

#include <atomic>
#include <cstdint>
#include <vector>

class iMusic;
class iUIni;
class iBezierFunction;

// A playlist: the files "track_1", "track_2", ... of a section, read whole
// into memory and played one after another, gapless, through one music
// stream. The first track is chosen at random, the next ones follow in
// order; past the last one the list wraps when "looped" (default 1), else
// the set ends. Fades follow the curve "smooth" of the curve set
// "smooth_curve" (forward to fade in, backward to fade out; percent over
// seconds).
//
// The stream asks for its next track on the mixer thread: that request
// reads only the track list, which never changes after construction, and
// atomic indexes; the end of the list is noted there and acted on by the
// next update on the main thread.
class cMusicSetFiles : public iMusicSet
{
public:
    enum eState
    {
        FADING_IN = 0,
        PLAYING = 1,
        FADING_TO_PAUSE = 2,
        PAUSED = 3,
        RESUMING = 4,
        FADING_TO_STOP = 5,
        STOPPED = 6,
    };

    // A track file that does not exist is logged and left out.
    cMusicSetFiles(iUIni* ini, const WString& section);
    ~cMusicSetFiles() override;
    cMusicSetFiles(const cMusicSetFiles&) = delete;
    cMusicSetFiles& operator=(const cMusicSetFiles&) = delete;

    // From STOPPED: fades in (smooth) or starts at full volume. While it
    // fades out it turns round and fades back in; while it pauses it resumes.
    void play(bool smooth) override;
    void update(float volume) override;
    // Fades out (smooth) or stops at once; a paused set stops at once.
    void stop(bool smooth) override;
    void pause(bool smooth) override;
    void resume(bool smooth) override;
    void setCallback(Callback callback, void* argument) override;
    bool isPlaying() const override;

    eState getState() const { return m_state; }
    // -1 before the first track has been asked for.
    int getCurrentTrack() const { return m_current.load(); }
    size_t getTrackCount() const { return m_tracks.size(); }
    // The volume last given to the stream.
    float getAppliedVolume() const { return m_applied_volume; }
    bool isLooped() const { return m_looped; }

private:
    static bool nextTrack(const void** data, unsigned* length, void* user);
    void setState(eState state);
    // The stream's volume from the stored volume, the state and the fade
    // position (no step of time).
    void applyVolume();
    void callBack();

    std::vector<std::vector<uint8_t>> m_tracks;
    iMusic* m_music = nullptr;
    // The track being played; written on the mixer thread.
    std::atomic<int> m_current{-1};
    // Drawn on the main thread, read by the first request for a track.
    int m_first = 0;
    // Counts starts and stops of the stream, so an end noted for an earlier
    // run is not taken for the current one.
    std::atomic<uint32_t> m_run{0};
    std::atomic<uint32_t> m_ended_run{0};
    std::atomic<bool> m_ended{false};
    eState m_state = STOPPED;
    eState m_previous_state = STOPPED;
    cAudioCurves m_curves;
    iBezierFunction* m_smooth = nullptr;
    float m_fade_position = 0.0f;
    float m_curve_end = 0.0f;
    float m_curve_begin = 0.0f;
    float m_volume = 0.0f;
    float m_applied_volume = 0.0f;
    bool m_looped = true;
    Callback m_callback = nullptr;
    void* m_argument = nullptr;
};
