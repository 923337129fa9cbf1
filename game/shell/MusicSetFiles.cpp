/*
 * Plays the files of a section one after another through a single music stream. The constructor
 * reads every track into memory, and the mixer thread then asks nextTrack for data while the main
 * thread moves between states through setState and update. The threads share the atomic track
 * index, the run number and the end flag; the track list, loop flag and first index are fixed
 * before the stream is created and only read afterwards. Fades move one position along one curve,
 * forwards to fade in and backwards to fade out.
 */
#include "shell/MusicSetFiles.h"

#include "audio/SoundManager.h"
#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Math.h"
#include "core/Time.h"
#include "resources/BezierFunction.h"
#include "core/ReadAll.h"
#include "core/UIni.h"
#include "shell/GameLog.h"

#include <algorithm>
#include <memory>

cMusicSetFiles::cMusicSetFiles(iUIni* ini, const WString& section)
{
    iFileManager* files = iFileManager::getInstance();
    // The first empty key ends the list; a file that is missing or does not open is logged and
    // skipped, and the numbering goes on.
    for (int i = 1;; ++i) {
        const WString path = ini->get(section, u"track_" + Utils::toWString(i));
        if (path.empty())
            break;
        std::unique_ptr<iFile> file(files != nullptr && files->fileExists(path) ? files->openFile(path) : nullptr);
        if (!file) {
            GameLog::write(LOG_WARNING, u"cMusicSetFiles::cMusicSetFiles: track \"" + path + u"\" of \"" + section +
                                            u"\" is missing");
            continue;
        }
        m_tracks.push_back(Resources::readAll(*file));
    }
    int looped = 1;
    Utils::fromWString(looped, ini->get(section, u"looped"));
    m_looped = looped != 0;

    m_smooth = m_curves.get(ini->get(section, u"smooth_curve"), u"smooth", u"cMusicSetFiles \"" + section + u"\"");
    if (m_smooth != nullptr) {
        m_curve_begin = m_smooth->getBegin();
        m_curve_end = m_smooth->getEnd();
    }
    // The random first track is drawn here, on the main thread.
    if (!m_tracks.empty())
        m_first = Math::rand() % static_cast<int>(m_tracks.size());
    // The stream comes last because nextTrack reads the tracks, the loop flag and the first index
    // from another thread.
    if (iSoundManager* sounds = iSoundManager::getInstance())
        m_music = sounds->createMusic(&cMusicSetFiles::nextTrack, this);
}

cMusicSetFiles::~cMusicSetFiles()
{
    if (m_state != STOPPED)
        setState(STOPPED);
    // Deleting the stream waits for a track request still running on the
    // mixer thread; the tracks it may hold go after it.
    delete m_music;
    m_music = nullptr;
}

// Returns true when there is nothing more to play, otherwise false with data and length filled in.
// With three tracks and index 2 the next is 0 when looped, else the list ends; an empty list ends
// at the first request.
bool cMusicSetFiles::nextTrack(const void** data, unsigned* length, void* user)
{
    auto* self = static_cast<cMusicSetFiles*>(user);
    // Taken at the start, so that an end is booked to the run that made this request even if the
    // main thread stops the stream meanwhile.
    const uint32_t run = self->m_run.load();
    const int count = static_cast<int>(self->m_tracks.size());
    const int current = self->m_current.load();
    int next;
    if (count == 0) {
        next = -1;
    } else if (current == -1) {
        next = self->m_first;
    } else {
        next = current + 1;
        if (next >= count)
            next = self->m_looped ? 0 : -1;
    }
    if (next < 0) {
        // The end of the list: a later start goes on after the first track.
        self->m_current.store(0);
        // The run is stored before the flag, so update never sees the flag without the run it
        // belongs to.
        self->m_ended_run.store(run);
        self->m_ended.store(true);
        return true;
    }
    // The data handed out below points into m_tracks, which must not change while the stream
    // exists.
    self->m_current.store(next);
    *data = self->m_tracks[static_cast<size_t>(next)].data();
    *length = static_cast<unsigned>(self->m_tracks[static_cast<size_t>(next)].size());
    return false;
}

void cMusicSetFiles::setCallback(Callback callback, void* argument)
{
    m_callback = callback;
    m_argument = argument;
}

void cMusicSetFiles::callBack()
{
    if (m_callback != nullptr)
        m_callback(m_argument);
}

bool cMusicSetFiles::isPlaying() const
{
    return m_state != STOPPED && m_state != PAUSED;
}

void cMusicSetFiles::play(bool smooth)
{
    switch (m_state) {
    case STOPPED:
        setState(smooth ? FADING_IN : PLAYING);
        break;
    case FADING_TO_STOP:
        // Played again while fading out: fade back in from where it is.
        setState(smooth ? FADING_IN : PLAYING);
        break;
    case FADING_TO_PAUSE:
    case PAUSED:
        resume(smooth);
        break;
    // FADING_IN, PLAYING and RESUMING already lead to full volume, so another play changes
    // nothing.
    default:
        break;
    }
}

void cMusicSetFiles::stop(bool smooth)
{
    if (m_state == STOPPED || (smooth && m_state == FADING_TO_STOP))
        return;
    // A paused stream has no sound to fade, so it stops at once even when smooth is asked for.
    setState(smooth && m_state != PAUSED ? FADING_TO_STOP : STOPPED);
}

void cMusicSetFiles::pause(bool smooth)
{
    if (m_state == FADING_IN || m_state == PLAYING)
        setState(smooth ? FADING_TO_PAUSE : PAUSED);
}

void cMusicSetFiles::resume(bool smooth)
{
    if (m_state != FADING_TO_PAUSE && m_state != PAUSED)
        return;
    // The position is set after setState, which may put it at the beginning; at the curve's end
    // the next update goes straight to PLAYING.
    setState(RESUMING);
    if (!smooth)
        m_fade_position = m_curve_end;
}

// Outside the four fading states the factor is 1. In a fade, a curve value of 50 percent and a
// volume of 0.8 give 0.4.
void cMusicSetFiles::applyVolume()
{
    float c = 1.0f;
    if (m_state == FADING_IN || m_state == RESUMING || m_state == FADING_TO_PAUSE || m_state == FADING_TO_STOP)
        c = curveValue(m_smooth, m_fade_position, 100.0f) / 100.0f;
    m_applied_volume = m_volume * c;
    if (m_music != nullptr)
        m_music->setVolume(std::clamp(m_applied_volume, 0.0f, 1.0f));
}

// The exchange clears the flag, so an end is reported once, and the run check drops a stale one:
// an end noted in run 3 is ignored after a stop has raised the run to 4.
void cMusicSetFiles::update(float volume)
{
    // The stream ran out of tracks (noted on the mixer thread).
    if (m_ended.exchange(false) && m_ended_run.load() == m_run.load() && m_state != STOPPED) {
        callBack();
        // Assigned directly, since setState would call the callback a second time. A state that
        // the callback itself set is overwritten here.
        m_previous_state = m_state;
        m_state = STOPPED;
    }

    m_volume = volume;
    const iTime* time = iTime::getInstance();
    const float dt = time != nullptr ? time->getTickTimeMenu() : 0.0f;
    // Position is in seconds on the shared curve, so a fade in turned round at 1.5 needs 1.5
    // seconds to get back to a beginning at 0.
    if (m_state == FADING_IN || m_state == RESUMING)
        m_fade_position += dt;
    else if (m_state == FADING_TO_PAUSE || m_state == FADING_TO_STOP)
        m_fade_position -= dt;
    applyVolume();

    if ((m_state == FADING_IN || m_state == RESUMING) && m_fade_position >= m_curve_end)
        setState(PLAYING);
    else if (m_state == FADING_TO_PAUSE && m_fade_position <= m_curve_begin)
        setState(PAUSED);
    else if (m_state == FADING_TO_STOP && m_fade_position <= m_curve_begin)
        setState(STOPPED);
}

void cMusicSetFiles::setState(eState state)
{
    const eState from = m_state;
    // The state is stored before the switch because applyVolume chooses its factor from it.
    m_previous_state = from;
    m_state = state;
    // A fade that turns round goes on from where the other one stood.
    const bool fading = from == FADING_IN || from == RESUMING || from == FADING_TO_PAUSE || from == FADING_TO_STOP;
    // A paused stream counts as running, so only a start from STOPPED calls play.
    const bool streamRuns = from != STOPPED;
    switch (state) {
    case FADING_IN:
    case PLAYING:
        if (state == FADING_IN && !fading)
            m_fade_position = m_curve_begin;
        // The volume is set before the stream starts, so it does not begin at the previous level.
        applyVolume();
        if (!streamRuns && m_music != nullptr) {
            // Raised before play, so that the first track request already belongs to the new run.
            m_run.fetch_add(1);
            m_music->play();
        }
        break;
    case FADING_TO_PAUSE:
    case FADING_TO_STOP:
        // From full volume the fade out starts at the curve's end and runs backwards.
        if (!fading)
            m_fade_position = m_curve_end;
        applyVolume();
        break;
    case PAUSED:
        applyVolume();
        if (m_music != nullptr)
            m_music->pause();
        break;
    case RESUMING:
        // From PAUSED the fade starts at the beginning; a fade out still under way keeps its
        // position.
        if (!fading)
            m_fade_position = m_curve_begin;
        applyVolume();
        if (m_music != nullptr)
            m_music->resume();
        break;
    case STOPPED:
        // Raising the run makes update ignore an end that the mixer thread noted for the stream
        // being stopped.
        m_run.fetch_add(1);
        if (m_music != nullptr)
            m_music->stop();
        // Called last, with the state already STOPPED, so a play from inside the callback starts a
        // new run.
        callBack();
        break;
    }
}
