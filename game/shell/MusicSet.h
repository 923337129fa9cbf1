#pragma once

// One piece of music that the music player switches to and from: a playlist
// of files (cMusicSetFiles) or layered tracks under volume curves
// (cMusicSetCurve). Every call comes from the main thread; the player calls
// update once per frame on every set it holds, so a set that stops smoothly
// finishes its fade while another fades in.
class iMusicSet
{
public:
    // Called when the set comes to an end by itself, with its argument.
    using Callback = void (*)(void* argument);

    virtual ~iMusicSet() = default;
    virtual void play(bool smooth) = 0;
    // volume: the music volume of this frame, 0..1 (0 while silenced).
    virtual void update(float volume) = 0;
    virtual void stop(bool smooth) = 0;
    virtual void pause(bool smooth) = 0;
    virtual void resume(bool smooth) = 0;
    virtual void setCallback(Callback callback, void* argument) = 0;
    // Sounding or fading (not stopped and not paused).
    virtual bool isPlaying() const = 0;
};
