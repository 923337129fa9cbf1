#include "shell/AmbientPlayer.h"

#include "core/Math.h"
#include "core/Time.h"
#include "shell/AudioVolumes.h"
#include "shell/ExtendedSound.h"
#include "shell/StereoScheme.h"


namespace
{
uint32_t frameTime()
{
    const iTime* time = iTime::getInstance();
    return time != nullptr ? time->getFrameTime() : 0;
}

// min + r x (max - min) of a "min, max" range.
float draw(const Vector2& range)
{
    return range.x + Math::random() * (range.y - range.x);
}
} // namespace

cAmbientPlayer::cAmbientPlayer()
    : m_scheme(std::make_unique<sStereoScheme>(u"cAmbientPlayer::cAmbientPlayer")),
      m_last_frame_time(frameTime())
{
    m_scheme->volume = AudioVolumes::ambient();
}

cAmbientPlayer::~cAmbientPlayer()
{
    stopAll();
    for (auto& [name, sound] : m_sounds)
        delete sound;
    m_sounds.clear();
}

void cAmbientPlayer::load(const WString& path)
{
    cExtendedSound::loadSections(path, SOUND_GROUP, m_scheme.get(), m_sounds);
}

cExtendedSound* cAmbientPlayer::getSound(const WString& name) const
{
    const auto it = m_sounds.find(name);
    return it != m_sounds.end() ? it->second : nullptr;
}

float cAmbientPlayer::getTimer(const WString& name) const
{
    const auto it = m_timers.find(name);
    return m_active.count(name) != 0 && it != m_timers.end() ? it->second : -1.0f;
}

void cAmbientPlayer::start(const WString& name)
{
    cExtendedSound* sound = getSound(name);
    if (sound == nullptr)
        return;
    // The player is not updated between levels: the first start after a
    // quiet time counts its delay from now, not from the last level.
    if (m_active.empty())
        m_last_frame_time = frameTime();
    m_timers[name] = draw(sound->getStartRange());
    m_active.insert(name);
}

void cAmbientPlayer::update(const Vector2& viewCentre, float viewScale)
{
    m_scheme->setView(AudioVolumes::isAudible() ? viewScale * AudioVolumes::ambient() : 0.0f, viewCentre, viewScale);

    const uint32_t now = frameTime();
    const float dt = static_cast<float>(now - m_last_frame_time) / 1000.0f;
    m_last_frame_time = now;

    for (const WString& name : m_active) {
        cExtendedSound* sound = m_sounds[name];
        // Ended instances go first, so a play that just ended lets the
        // pause begin in this frame.
        sound->releaseFinished();
        if (sound->getPlayingCount() != 0)
            continue;
        float& timer = m_timers[name];
        timer -= dt;
        if (timer <= 0.0f) {
            // A play the sound's own rules refuse still waits a new pause.
            timer = draw(sound->getPauseRange());
            sound->play();
        }
    }
    for (auto& [name, sound] : m_sounds)
        sound->applyVolumes();
}

void cAmbientPlayer::stop(const WString& name)
{
    if (m_active.erase(name) == 0)
        return;
    m_timers.erase(name);
    m_sounds[name]->stopAll();
}

void cAmbientPlayer::stopAll()
{
    for (auto& [name, sound] : m_sounds)
        sound->stopAll();
    m_active.clear();
    m_timers.clear();
}
