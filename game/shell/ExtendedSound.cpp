/*
 * Turns one ini section into sound variants and playing rules, then starts, places and retires
 * their instances. A play passes through start, which applies the limits, picks a variant at
 * random and records the instance in m_playing, plus m_positions and m_muffles where they apply. A
 * stop notification only files the instance in m_finished; releaseFinished later drops it from the
 * bookkeeping and hands it back to its sound, so no instance is released from inside its own
 * notification. Both start and applyVolumes release first, so they count and adjust what is still
 * running.
 */
#include "shell/ExtendedSound.h"

#include "audio/Sound.h"
#include "audio/SoundManager.h"
#include "core/Convert.h"
#include "core/FileManager.h"
#include "core/Math.h"
#include "core/Time.h"
#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "shell/GameLog.h"
#include "shell/MusicPlayer.h"
#include "shell/StereoScheme.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <vector>

namespace
{
// A percent value of the section as a factor; missing or unreadable keeps
// the default percent.
float percent(const iUIni* ini, const WString& section, const char16_t* key, float defaultPercent)
{
    // The default is a percentage too, so both cases share the division: 100 becomes 1.0 and "50"
    // becomes 0.5.
    float value = defaultPercent;
    Utils::fromWString(value, ini->get(section, key));
    return value / 100.0f;
}

float seconds(const iUIni* ini, const WString& section, const char16_t* key)
{
    float value = 0.0f;
    Utils::fromWString(value, ini->get(section, key));
    return value;
}
} // namespace

cExtendedSound::cExtendedSound(const WString& section, iUIni* ini, int group, sStereoScheme* scheme)
    : m_name(section), m_scheme(scheme)
{
    iSoundManager* sounds = iSoundManager::getInstance();
    iFileManager* files = iFileManager::getInstance();
    // A gap in the numbering ends the list: with "path1" and "path3" but no "path2", only the
    // first is loaded.
    for (int i = 1;; ++i) {
        const WString path = ini->get(section, u"path" + Utils::toWString(i));
        if (path.empty())
            break;
        // Without a sound manager the loop just runs to the end of the list; m_variants stays
        // empty and start returns 0.
        if (sounds == nullptr)
            continue;
        if (files == nullptr || !files->fileExists(path)) {
            GameLog::write(LOG_WARNING, u"cExtendedSound::cExtendedSound: sound file \"" + path + u"\" of \"" +
                                            section + u"\" is missing");
            continue;
        }
        m_variants.push_back(sounds->createSound(path, group));
    }

    // A section without "volume" plays at full volume.
    m_volume = percent(ini, section, u"volume", 100.0f);
    Utils::fromWString(m_radius, ini->get(section, u"radius"));
    Utils::fromWString(m_max_inst, ini->get(section, u"max_inst"));
    Utils::fromWString(m_pause, ini->get(section, u"pause"));
    Utils::fromWString(m_start, ini->get(section, u"start"));
    Utils::fromWString(m_position, ini->get(section, u"position"));
    m_probability = percent(ini, section, u"probability", 100.0f);
    const float minDelay = seconds(ini, section, u"min_delay");
    // Kept in whole milliseconds to compare with the frame time, so 0.25 s becomes 250. Negative,
    // NaN and infinite values must not reach the cast to an unsigned integer; they give 0, which
    // never refuses a play.
    m_min_delay = minDelay > 0.0f && std::isfinite(minDelay) ? static_cast<uint32_t>(minDelay * 1000.0f) : 0;

    // The presence of "muffle_volume" alone switches muffling on; without it the three time keys
    // are not read.
    m_muffle = !ini->get(section, u"muffle_volume").empty();
    if (m_muffle) {
        m_muffle_volume = percent(ini, section, u"muffle_volume", 100.0f);
        m_muffle_time = seconds(ini, section, u"muffle_time");
        m_restore_delay = seconds(ini, section, u"restore_delay");
        m_restore_time = seconds(ini, section, u"restore_time");
    }
}

void cExtendedSound::loadSections(const WString& path, int group, sStereoScheme* scheme,
                                  std::map<WString, cExtendedSound*>& sounds)
{
    iUIni* ini = iResourceManager::getInstance()->getUIni(path);
    std::list<WString> sections;
    ini->getSections(sections);
    // A name already in the map keeps its sound, so when several files share one map the first one
    // loaded wins.
    for (const WString& name : sections)
        if (sounds.count(name) == 0)
            sounds[name] = new cExtendedSound(name, ini, group, scheme);
}

cExtendedSound::~cExtendedSound()
{
    // The order matters: stopping files the instances as finished, and releasing hands each back
    // through getSound, which needs the variants still alive. Only then can they be deleted.
    stopAll();
    releaseFinished();
    for (iSound* variant : m_variants)
        delete variant;
}

float cExtendedSound::play()
{
    return start(nullptr);
}

float cExtendedSound::play(const Vector2& position)
{
    return start(&position);
}

float cExtendedSound::start(const Vector2* position)
{
    releaseFinished();
    const iTime* time = iTime::getInstance();
    const uint32_t now = time != nullptr ? time->getFrameTime() : 0;
    if (m_playing.size() >= m_max_inst)
        return 0.0f;
    // The unsigned difference stays right when the clock wraps: a last play at 4294967290 and now
    // at 10 give 16 ms. m_played lets the very first play through, as m_last_play starts at 0 and
    // means nothing until then.
    if (m_played && now - m_last_play < m_min_delay)
        return 0.0f;
    // With "probability" 25 the factor is 0.25, so a draw of 0.4 is refused and one of 0.1 passes.
    // A refusal here leaves m_last_play alone and so does not delay the next attempt.
    if (Math::random() > m_probability)
        return 0.0f;
    // From here the play counts for the least delay, started or not.
    m_last_play = now;
    m_played = true;
    if (m_variants.empty()) {
        applyVolumes();
        return 0.0f;
    }

    iSound* variant = m_variants[static_cast<size_t>(Math::randomInt(static_cast<int>(m_variants.size()) - 1))];
    iSoundInstance* instance = variant->createInstance(0.0f);
    // Read now because applyVolumes below releases instances that have already ended.
    const float length = instance->getLength();
    m_playing.insert(instance);
    // The caller's position wins over the section's, where (-1, -1) stands for none. An instance
    // without an entry here plays at the base volume and its pan is not set.
    if (position != nullptr)
        m_positions[instance] = *position;
    else if (m_position.x != -1.0f || m_position.y != -1.0f)
        m_positions[instance] = m_position;
    instance->addStateChanged(&cExtendedSound::onStateChanged, this);

    if (m_muffle) {
        if (cMusicPlayer* music = cMusicPlayer::getInstance()) {
            sMuffle* record = music->addMuffle(m_muffle_time, m_restore_delay, m_restore_time, m_muffle_volume);
            // Every muffle ends with its sound at the latest; "restore_delay"
            // only shortens the hold.
            m_muffles[instance] = {record, record->id};
        }
    }
    applyVolumes();
    return length;
}

// Handles the end of an instance once: the listener removes itself, the instance waits in
// m_finished, and its hold on the music is given up right away instead of at the next release.
void cExtendedSound::onStateChanged(iSoundInstance* instance, iSoundInstance::eState, iSoundInstance::eState current,
                                    void* user)
{
    if (current != iSoundInstance::STOPPED)
        return;
    auto* self = static_cast<cExtendedSound*>(user);
    instance->removeStateChanged(&cExtendedSound::onStateChanged, user);
    self->m_finished.insert(instance);
    const auto muffle = self->m_muffles.find(instance);
    if (muffle != self->m_muffles.end()) {
        if (cMusicPlayer* music = cMusicPlayer::getInstance())
            music->restoreMuffle(muffle->second.record, muffle->second.id);
        self->m_muffles.erase(muffle);
    }
}

void cExtendedSound::releaseFinished()
{
    // Working on a copy of the emptied set means an instance filed while this loop runs waits for
    // the next call and cannot disturb the iteration.
    const std::vector<iSoundInstance*> finished(m_finished.begin(), m_finished.end());
    m_finished.clear();
    for (iSoundInstance* instance : finished) {
        // The pointer is the key in all three containers, so it is erased from them before the
        // instance is given back.
        m_positions.erase(instance);
        m_muffles.erase(instance);
        m_playing.erase(instance);
        instance->getSound()->releaseInstance(instance);
    }
}

void cExtendedSound::applyVolumes()
{
    releaseFinished();
    // A volume of 80 percent under a scheme volume of 0.5 gives 0.4; a placement volume of 0.5
    // then lowers it to 0.2.
    const float base = m_volume * m_scheme->volume;
    for (const auto& [instance, position] : m_positions) {
        // A caller may pass (-1, -1) itself; that also counts as unplaced.
        if (position.x == -1.0f && position.y == -1.0f) {
            instance->setVolume(std::clamp(base, 0.0f, 1.0f));
            continue;
        }
        const sStereoScheme::sPlacement placement = m_scheme->place(position, m_radius);
        instance->setVolume(std::clamp(base * placement.volume, 0.0f, 1.0f));
        instance->setPan(placement.pan);
    }
    for (iSoundInstance* instance : m_playing)
        if (m_positions.count(instance) == 0)
            instance->setVolume(std::clamp(base, 0.0f, 1.0f));
}

void cExtendedSound::stopAll()
{
    for (iSound* variant : m_variants)
        variant->stopAll();
    // Stopping notified every instance: they wait in the finished set.
    m_playing.clear();
}

// Paused instances stay in m_playing, since only STOPPED retires them, and so still count towards
// "max_inst".
void cExtendedSound::pauseAll()
{
    for (iSound* variant : m_variants)
        variant->pauseAll();
}

void cExtendedSound::resumeAll()
{
    for (iSound* variant : m_variants)
        variant->resumeAll();
}
