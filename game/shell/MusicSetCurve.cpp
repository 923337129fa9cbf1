/*
 * Plays several sounds together on one cycle clock, each at the level its own curve gives for the
 * current time. play, stop, pause and resume mostly set flags and the fade time left, then call
 * update, which does the work: it releases ended instances, moves the cycle, starts tracks that
 * are due, runs the fade and sets the volumes. A smooth stop or pause therefore completes only
 * inside update, which must go on being called.
 */
#include "shell/MusicSetCurve.h"

#include "audio/Sound.h"
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Time.h"
#include "core/UIni.h"
#include "resources/BezierFunction.h"
#include "shell/GameLog.h"

#include <algorithm>
#include <vector>

cMusicSetCurve::cMusicSetCurve(iUIni* ini, const WString& section, int group)
{
    const WString who = u"cMusicSetCurve \"" + section + u"\"";
    const WString playCurve = ini->get(section, u"play_curve");
    iSoundManager* sounds = iSoundManager::getInstance();
    iFileManager* files = iFileManager::getInstance();
    // The first empty key ends the list, so a gap in the numbering hides later tracks; a missing
    // file only skips its own number.
    for (int i = 1;; ++i) {
        const WString key = u"track_" + Utils::toWString(i);
        const WString path = ini->get(section, key);
        if (path.empty())
            break;
        if (sounds == nullptr)
            continue;
        if (files == nullptr || !files->fileExists(path)) {
            GameLog::write(LOG_WARNING, u"cMusicSetCurve::cMusicSetCurve: track \"" + path + u"\" of \"" + section +
                                            u"\" is missing");
            continue;
        }
        iSound* sound = sounds->createSound(path, group);
        m_tracks.push_back(sound);
        m_track_curves[sound] = m_curves.get(playCurve, key, who);
    }
    int looped = 1;
    Utils::fromWString(looped, ini->get(section, u"looped"));
    m_looped = looped != 0;
    const WString smoothCurve = ini->get(section, u"smooth_curve");
    m_start_smooth = m_curves.get(smoothCurve, ini->get(section, u"start_smooth"), who);
    m_stop_smooth = m_curves.get(smoothCurve, ini->get(section, u"stop_smooth"), who);
}

cMusicSetCurve::~cMusicSetCurve()
{
    // Stopping comes first because it still uses the track sounds and the instances made from
    // them.
    stopNow();
    for (iSound* track : m_tracks)
        delete track;
}

uint32_t cMusicSetCurve::frameTime()
{
    const iTime* time = iTime::getInstance();
    return time != nullptr ? time->getFrameTime() : 0;
}

// Curve times are in seconds, so a last curve ending at 12.5 gives 12500. Without any curve the
// length is 0.
float cMusicSetCurve::getCycleLength() const
{
    float length = 0.0f;
    for (const auto& [sound, curve] : m_track_curves)
        if (curve != nullptr)
            length = std::max(length, curve->getEnd() * 1000.0f);
    return length;
}

float cMusicSetCurve::startFadeEnd() const
{
    return m_start_smooth != nullptr ? m_start_smooth->getEnd() * 1000.0f : 0.0f;
}

float cMusicSetCurve::stopFadeEnd() const
{
    return m_stop_smooth != nullptr ? m_stop_smooth->getEnd() * 1000.0f : 0.0f;
}

void cMusicSetCurve::setCallback(Callback callback, void* argument)
{
    m_callback = callback;
    m_argument = argument;
}

void cMusicSetCurve::play(bool smooth)
{
    if (!m_stopped && (m_stopping || m_pausing)) {
        // Played again while fading out: fade back in from the same level.
        m_stopping = false;
        m_pausing = false;
        // The time left is mirrored: 500 ms into a 2000 ms fade out leaves 1500, which becomes 500
        // left of a 2000 ms fade in. Without smooth it is 0, which means no fade.
        m_fade_remaining = smooth ? std::max(0.0f, startFadeEnd() - m_fade_remaining) : 0.0f;
        update(m_volume);
        return;
    }
    if (m_paused) {
        resume(smooth);
        return;
    }
    if (smooth && m_stopped)
        m_fade_remaining = startFadeEnd();
    m_stopped = false;
    m_start_time = m_last_time = frameTime();
    update(m_volume);
}

void cMusicSetCurve::stop(bool smooth)
{
    if (m_stopped)
        return;
    // A paused set cannot fade, since update does not move a paused cycle on, so it stops at once.
    if (!smooth || m_paused) {
        stopNow();
        return;
    }
    if (m_stopping)
        return;
    m_stopping = true;
    m_pausing = false;
    // With no fade running the time left is 0, so this gives the whole stop fade; a fade in with
    // 500 of 2000 ms left turns into a fade out with 1500 left.
    m_fade_remaining = std::max(0.0f, stopFadeEnd() - m_fade_remaining);
    update(m_volume);
}

void cMusicSetCurve::pause(bool smooth)
{
    if (m_stopped)
        return;
    if (!smooth) {
        for (iSound* track : m_tracks)
            track->pauseAll();
        m_paused = true;
        m_pausing = false;
        return;
    }
    if (m_paused)
        return;
    // A repeated smooth pause must not mirror the time again, or the fade would jump.
    if (!m_pausing)
        m_fade_remaining = std::max(0.0f, stopFadeEnd() - m_fade_remaining);
    m_pausing = true;
    m_stopping = false;
    update(m_volume);
}

void cMusicSetCurve::resume(bool)
{
    // While still fading out the tracks sound, so the fade just turns round; once paused they must
    // be resumed and the whole start fade runs.
    if (m_pausing && !m_paused) {
        m_pausing = false;
        m_fade_remaining = std::max(0.0f, startFadeEnd() - m_fade_remaining);
        update(m_volume);
    } else if (m_paused) {
        m_pausing = false;
        m_fade_remaining = startFadeEnd();
        for (iSound* track : m_tracks)
            track->resumeAll();
        m_paused = false;
        update(m_volume);
    }
}

void cMusicSetCurve::releaseStopped()
{
    // Collected first, because erasing from the set while iterating over it would invalidate the
    // iterator.
    std::vector<iSoundInstance*> ended;
    for (iSoundInstance* instance : m_instances)
        if (instance->getState() == iSoundInstance::STOPPED)
            ended.push_back(instance);
    for (iSoundInstance* instance : ended) {
        m_instances.erase(instance);
        instance->getSound()->releaseInstance(instance);
    }
}

void cMusicSetCurve::stopNow()
{
    for (iSound* track : m_tracks)
        track->stopAll();
    releaseStopped();
    m_instances.clear();
    m_stopping = false;
    m_pausing = false;
    m_paused = false;
    m_fade_remaining = 0.0f;
    m_stopped = true;
}

void cMusicSetCurve::update(float volume)
{
    releaseStopped();
    if (m_stopped)
        return;
    m_volume = volume;
    const uint32_t now = frameTime();
    const iTime* time = iTime::getInstance();
    const float dt = time != nullptr ? time->getTickTimeMenu() * 1000.0f : 0.0f;
    // Moving the start along by the elapsed time keeps the position: start 1000, last 5000 and now
    // 5016 give start 1016, still 4000 ms into the cycle.
    if (!m_instances.empty() && m_paused) {
        // The cycle does not move on while paused.
        m_start_time += now - m_last_time;
        m_last_time = now;
        return;
    }
    m_last_time = now;
    // Unsigned subtraction keeps the difference right even when the millisecond counter wraps.
    const float cycle = static_cast<float>(now - m_start_time);
    // A set without curves has length 0 and always ends up here, so none of its tracks start.
    if (getCycleLength() <= cycle) {
        if (m_looped) {
            m_start_time = m_last_time = now;
        } else {
            // The callback runs before stopNow, so the set does not yet report itself as stopped
            // inside it.
            if (m_callback != nullptr)
                m_callback(m_argument);
            stopNow();
        }
        return;
    }

    // Instances that ended were released above, so a track with none left is started again as long
    // as the cycle is past its beginning.
    for (iSound* track : m_tracks) {
        const iBezierFunction* curve = m_track_curves[track];
        const float begin = curve != nullptr ? curve->getBegin() * 1000.0f : 0.0f;
        if (begin <= cycle && track->getInstances().empty())
            m_instances.insert(track->createInstance(0.0f));
    }
    if (m_instances.empty())
        return;

    float envelope = volume;
    if (m_fade_remaining != 0.0f || m_pausing || m_stopping) {
        const bool out = m_pausing || m_stopping;
        const iBezierFunction* fade = out ? m_stop_smooth : m_start_smooth;
        const float fadeEnd = out ? stopFadeEnd() : startFadeEnd();
        // With fadeEnd 2000 and 1500 left the curve is read at 0.5 s; 25 percent there and a
        // volume of 0.8 give 0.2.
        envelope = curveValue(fade, (fadeEnd - m_fade_remaining) / 1000.0f, 100.0f) / 100.0f * volume;
        m_fade_remaining -= dt;
        // A remainder of exactly 0 does not finish a fade out; the flag stays set and a later
        // update takes it below 0.
        if (m_fade_remaining < 0.0f) {
            m_fade_remaining = 0.0f;
            if (m_pausing) {
                m_pausing = false;
                for (iSound* track : m_tracks)
                    track->pauseAll();
                m_paused = true;
            }
            if (m_stopping) {
                stopNow();
                return;
            }
        }
    }
    for (iSoundInstance* instance : m_instances) {
        const iBezierFunction* curve = m_track_curves[instance->getSound()];
        // A curve at 50 percent under an envelope of 0.8 gives the instance 0.4.
        const float level = curveValue(curve, cycle / 1000.0f, 100.0f) / 100.0f;
        instance->setVolume(std::clamp(level * envelope, 0.0f, 1.0f));
    }
}
