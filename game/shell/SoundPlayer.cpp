/*
 * Holds the game's sounds in a map from name to a raw pointer that this class deletes, and passes
 * play, stop, pause and resume calls on to them. Loading fills the map through
 * cExtendedSound::loadSections, which also gets the player's one stereo scheme. Each update first
 * puts the volume and view into that scheme and then has the sounds apply their volumes.
 */
#include "shell/SoundPlayer.h"

#include "core/UIni.h"
#include "resources/ResourceManager.h"
#include "shell/AudioVolumes.h"
#include "shell/ExtendedSound.h"
#include "shell/StereoScheme.h"

#include <list>

cSoundPlayer::cSoundPlayer() : m_scheme(std::make_unique<sStereoScheme>(u"cSoundPlayer::cSoundPlayer"))
{
    m_scheme->volume = AudioVolumes::sound();
}

cSoundPlayer::~cSoundPlayer()
{
    // The empty path selects deletion of the whole map, and it happens while m_scheme, a member,
    // still exists.
    unload(WString());
}

void cSoundPlayer::load(const WString& path)
{
    cExtendedSound::loadSections(path, SOUND_GROUP, m_scheme.get(), m_sounds);
}

void cSoundPlayer::unload(const WString& path)
{
    // Sounds that stay loaded are stopped too, not just the ones the file names.
    stopAll();
    if (path.empty()) {
        for (auto& [name, sound] : m_sounds)
            delete sound;
        m_sounds.clear();
        return;
    }
    std::list<WString> sections;
    iResourceManager::getInstance()->getUIni(path)->getSections(sections);
    for (const WString& name : sections) {
        const auto it = m_sounds.find(name);
        if (it == m_sounds.end())
            continue;
        // Erasing the entry alone would leak the sound, as the map holds plain pointers.
        delete it->second;
        m_sounds.erase(it);
    }
}

cExtendedSound* cSoundPlayer::getSound(const WString& name) const
{
    const auto it = m_sounds.find(name);
    return it != m_sounds.end() ? it->second : nullptr;
}

float cSoundPlayer::play(const WString& name)
{
    cExtendedSound* sound = getSound(name);
    return sound != nullptr ? sound->play() : 0.0f;
}

float cSoundPlayer::play(const WString& name, const Vector2& position)
{
    cExtendedSound* sound = getSound(name);
    return sound != nullptr ? sound->play(position) : 0.0f;
}

void cSoundPlayer::stopAll()
{
    for (auto& [name, sound] : m_sounds)
        sound->stopAll();
}

void cSoundPlayer::pauseAll()
{
    for (auto& [name, sound] : m_sounds)
        sound->pauseAll();
}

void cSoundPlayer::resumeAll()
{
    for (auto& [name, sound] : m_sounds)
        sound->resumeAll();
}

void cSoundPlayer::update(const Vector2& viewCentre, float viewScale)
{
    m_scheme->setView(AudioVolumes::isAudible() ? AudioVolumes::sound() : 0.0f, viewCentre, viewScale);
    for (auto& [name, sound] : m_sounds)
        sound->applyVolumes();
}
