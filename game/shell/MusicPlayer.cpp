/*
 * Holds one music set per mode, switches between them and scales their volume each frame. setMusic
 * only starts the fades; update then drives every loaded set, which is how an outgoing set
 * finishes fading while the next one rises. Muffles are timed records that advance moves through
 * their states, and update folds them into one factor. The mode, the muffles and the callback are
 * plain members without a lock, so calls belong on one thread.
 */
#include "shell/MusicPlayer.h"

#include "core/Time.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "shell/AudioVolumes.h"
#include "shell/MusicSetCurve.h"
#include "shell/MusicSetFiles.h"

#include <algorithm>
#include <vector>

namespace
{
float secondsSinceStart()
{
    const iTime* time = iTime::getInstance();
    return time != nullptr ? time->getTimeSinceStart() : 0.0f;
}

// How far t is through a span: a span of 0 or less is over at once.
float fraction(float t, float span)
{
    if (span <= 0.0f)
        return 1.0f;
    return std::clamp(t / span, 0.0f, 1.0f);
}

uint32_t g_next_muffle_id = 1;
} // namespace

const char16_t* cMusicPlayer::getSectionName(eMusic mode)
{
    switch (mode) {
    case MENU: return u"MENU";
    case GAME: return u"GAME";
    case CUTSCENES: return u"CUTSCENES";
    case TROPHY_ROOM: return u"TROPHY_ROOM";
    case METAMAP: return u"METAMAP";
    case NONE: break;
    }
    return u"";
}

int cMusicPlayer::getSoundGroup(eMusic mode)
{
    return mode >= MENU && mode <= METAMAP ? 456790 + static_cast<int>(mode) : 0;
}

cMusicPlayer::cMusicPlayer()
{
    // NONE gets a null entry as well, so getSet(NONE) is null and switching to NONE only fades the
    // old set out.
    for (int mode = NONE; mode <= METAMAP; ++mode)
        m_sets[mode] = nullptr;
}

cMusicPlayer::~cMusicPlayer()
{
    dropMuffles();
    for (auto& [mode, set] : m_sets) {
        if (set != nullptr)
            set->stop(false);
        delete set;
        set = nullptr;
    }
}

void cMusicPlayer::loadSet(int index)
{
    if (index < 0 || index >= MODE_COUNT)
        return;
    const auto mode = static_cast<eMusic>(index + 1);
    // The pointer is cleared before the new set is built, so the map holds no deleted set in the
    // meantime.
    delete m_sets[mode];
    m_sets[mode] = nullptr;
    iUIni* ini = iResourceManager::getInstance()->getUIni(CONFIG);
    m_sets[mode] = createSet(ini, getSectionName(mode), getSoundGroup(mode));
    // A set loaded again for the mode that is on plays at once.
    if (mode == m_current) {
        m_sets[mode]->play(true);
        m_sets[mode]->setCallback(m_callback, m_argument);
    }
}

iMusicSet* cMusicPlayer::createSet(iUIni* ini, const WString& section, int group)
{
    if (!ini->get(section, u"play_curve").empty())
        return new cMusicSetCurve(ini, section, group);
    return new cMusicSetFiles(ini, section);
}

iMusicSet* cMusicPlayer::getSet(eMusic mode) const
{
    const auto it = m_sets.find(mode);
    return it != m_sets.end() ? it->second : nullptr;
}

void cMusicPlayer::setCallback(iMusicSet::Callback callback, void* argument)
{
    m_callback = callback;
    m_argument = argument;
}

void cMusicPlayer::setMusic(eMusic mode)
{
    // Returning here also keeps the running muffles and the set's position.
    if (mode == m_current)
        return;
    dropMuffles();
    if (iMusicSet* old = getSet(m_current))
        old->stop(true);
    if (iMusicSet* set = getSet(mode)) {
        set->play(true);
        set->setCallback(m_callback, m_argument);
    }
    m_current = mode;
}

void cMusicPlayer::pause(bool smooth)
{
    if (iMusicSet* set = getSet(m_current))
        set->pause(smooth);
}

void cMusicPlayer::resume(bool smooth)
{
    if (iMusicSet* set = getSet(m_current))
        set->resume(smooth);
}

// Resets the factor too, so getMuffleFactor reads 1 even before the next update.
void cMusicPlayer::dropMuffles()
{
    for (sMuffle* muffle : m_muffles)
        delete muffle;
    m_muffles.clear();
    m_factor = 1.0f;
}

// A later update or setMusic may delete the record, so a caller should copy its id now and end it
// through restoreMuffle, not through the pointer.
sMuffle* cMusicPlayer::addMuffle(float muffleTime, float restoreDelay, float restoreTime, float target)
{
    auto* muffle = new sMuffle;
    muffle->target = target;
    muffle->muffleTime = muffleTime;
    muffle->restoreDelay = restoreDelay;
    muffle->restoreTime = restoreTime;
    muffle->start = secondsSinceStart();
    muffle->id = g_next_muffle_id++;
    m_muffles.insert(muffle);
    return muffle;
}

void cMusicPlayer::restoreMuffle(const sMuffle* record, uint32_t id)
{
    // The pointer is looked up without reading through it, since its record may be deleted; the id
    // is read only from the entry found.
    const auto it = m_muffles.find(const_cast<sMuffle*>(record));
    if (it == m_muffles.end() || (*it)->id != id)
        return;
    (*it)->state = sMuffle::FADING_UP;
    (*it)->start = secondsSinceStart();
}

void cMusicPlayer::advance(sMuffle& muffle, float now)
{
    const float t = now - muffle.start;
    switch (muffle.state) {
    case sMuffle::FADING_DOWN:
        // With target 0.25 and muffleTime 2, one second gives 1 - 0.75 * 0.5 = 0.625.
        muffle.value = 1.0f + (muffle.target - 1.0f) * fraction(t, muffle.muffleTime);
        if (t >= muffle.muffleTime) {
            muffle.state = sMuffle::HOLDING;
            muffle.start = now;
        }
        break;
    case sMuffle::HOLDING:
        muffle.value = muffle.target;
        // A delay of 0 or less holds the muffle until restoreMuffle is called.
        if (muffle.restoreDelay > 0.0f && t >= muffle.restoreDelay) {
            muffle.state = sMuffle::FADING_UP;
            muffle.start = now;
        }
        break;
    case sMuffle::FADING_UP:
        // With target 0.25 and restoreTime 2, half a second gives 0.25 + 0.75 * 0.25 = 0.4375.
        muffle.value = muffle.target + (1.0f - muffle.target) * fraction(t, muffle.restoreTime);
        if (t >= muffle.restoreTime) {
            muffle.state = sMuffle::DONE;
            muffle.start = now;
        }
        break;
    default:
        muffle.value = 1.0f;
        break;
    }
}

void cMusicPlayer::update()
{
    const float now = secondsSinceStart();
    float factor = 1.0f;
    // Finished records are collected first, because erasing inside the loop would invalidate its
    // iterator.
    std::vector<sMuffle*> done;
    for (sMuffle* muffle : m_muffles) {
        advance(*muffle, now);
        // The strongest muffle wins and they do not multiply: values 0.5 and 0.3 give 0.3.
        factor = std::min(factor, muffle->value);
        if (muffle->state == sMuffle::DONE)
            done.push_back(muffle);
    }
    for (sMuffle* muffle : done) {
        m_muffles.erase(muffle);
        delete muffle;
    }
    m_factor = factor;

    // Silence is a volume of 0 and not a skipped update, so fades and cycles keep moving.
    const float volume = AudioVolumes::isAudible() ? AudioVolumes::music() * factor : 0.0f;
    for (auto& [mode, set] : m_sets)
        if (set != nullptr)
            set->update(volume);
}
