#include "audio/SoundManager.h"

#include "core/LogManager.h"
#include "platform/AudioDevice.h"
#include "platform/Mixer.h"

#include <string>
#include <vector>

iSoundManager::~iSoundManager() = default;

cSoundManager::cSoundManager(void* /*window*/) : m_mixer(std::make_unique<Platform::Mixer>())
{
    if (Platform::audioBackend() == Platform::AudioBackend::SDL) {
        startOpening([](Platform::Mixer& mixer, std::string* why) {
            std::unique_ptr<Platform::AudioDevice> device = Platform::AudioDevice::openFirstOrDefault(mixer, why);
            Platform::AudioDevice::releaseThreadState();
            return device;
        });
        return;
    }
    // Null and manual outputs open at once, and tests pump the manual one
    // straight after the manager is made.
    m_device = Platform::AudioDevice::openFirstOrDefault(*m_mixer);
    if (!m_device)
        m_device = Platform::AudioDevice::open(0, *m_mixer);
}

cSoundManager::cSoundManager(void* /*window*/, DeviceOpener opener) : m_mixer(std::make_unique<Platform::Mixer>())
{
    startOpening(std::move(opener));
}

void cSoundManager::startOpening(DeviceOpener opener)
{
    // The thread touches only the mixer (which its outputs pull from on
    // threads of their own anyway) and the hand-over fields; the log and
    // the device member stay on the main thread.
    m_opener = std::thread([this, opener = std::move(opener)] {
        std::string why;
        std::unique_ptr<Platform::AudioDevice> device = opener(*m_mixer, &why);
        std::lock_guard<std::mutex> lock(m_opened_lock);
        m_opened_device = std::move(device);
        m_opened_why = std::move(why);
        m_opened = true;
    });
}

void cSoundManager::adoptDevice(bool wait)
{
    if (!m_opener.joinable())
        return;
    if (!wait) {
        std::lock_guard<std::mutex> lock(m_opened_lock);
        if (!m_opened)
            return;
    }
    m_opener.join();
    m_device = std::move(m_opened_device);
    if (m_device)
        return;
    // The first device, then the system's default one, then no sound at all
    // (every object still works; nothing is heard).
    m_device = Platform::AudioDevice::open(0, *m_mixer);
    // A run that asked for no real device expects the silence; anyone else
    // hears nothing and should find out why.
    if (Platform::audioBackend() != Platform::AudioBackend::SDL)
        return;
    if (iLogManager* logs = iLogManager::getInstance())
        if (iLog* log = logs->getLog(u"game"))
            log->write(LOG_WARNING, u"No sound device opens (" + ANSI::fromUTF8(m_opened_why) + u"); the game runs silent.\n");
}

Platform::AudioDevice& cSoundManager::getDevice()
{
    adoptDevice(true);
    return *m_device;
}

cSoundManager::~cSoundManager()
{
    stopAll();
    // An output still opening is waited for, so that it is closed below.
    adoptDevice(true);

    // Each registry is emptied before its members go, so their own
    // unregistering finds nothing to remove.
    std::vector<iSoundFX*> effects(iSoundFX::getRegistry().begin(), iSoundFX::getRegistry().end());
    iSoundFX::getRegistry().clear();
    for (iSoundFX* effect : effects)
        delete effect;
    std::vector<iSound*> sounds(iSound::getRegistry().begin(), iSound::getRegistry().end());
    iSound::getRegistry().clear();
    for (iSound* sound : sounds)
        delete sound;

    // The output goes first, so no mixer thread runs a next-track procedure
    // while the music objects are cut loose.
    m_device.reset();
    for (iMusic* music : iMusic::getRegistry())
        if (auto* concrete = dynamic_cast<cMusic*>(music))
            concrete->detach();
    m_mixer.reset();
}

iSound* cSoundManager::createSound(const WString& path, int group)
{
    return new cSound(path, group, m_mixer.get());
}

iSoundFX* cSoundManager::createSoundFX(int, int)
{
    return new cEmptySoundFX();
}

iMusic* cSoundManager::createMusic(iMusic::NextTrackCallback callback, void* user)
{
    return new cMusic(callback, user, m_mixer.get());
}

template <class Operation>
void cSoundManager::forSounds(bool all, int group, Operation operation)
{
    const std::set<iSound*>& registry = iSound::getRegistry();
    const std::vector<iSound*> sounds(registry.begin(), registry.end());
    for (iSound* sound : sounds) {
        if (registry.count(sound) == 0)
            continue;
        if (all || sound->getGroup() == group)
            operation(sound);
    }
}

void cSoundManager::pauseAll()
{
    forSounds(true, 0, [](iSound* sound) { sound->pauseAll(); });
}

void cSoundManager::stopAll()
{
    forSounds(true, 0, [](iSound* sound) { sound->stopAll(); });
}

void cSoundManager::resumeAll()
{
    forSounds(true, 0, [](iSound* sound) { sound->resumeAll(); });
}

void cSoundManager::pauseGroup(int group)
{
    forSounds(false, group, [](iSound* sound) { sound->pauseAll(); });
}

void cSoundManager::stopGroup(int group)
{
    forSounds(false, group, [](iSound* sound) { sound->stopAll(); });
}

void cSoundManager::resumeGroup(int group)
{
    forSounds(false, group, [](iSound* sound) { sound->resumeAll(); });
}

void cSoundManager::update()
{
    adoptDevice(false);
    m_mixer->dispatchNotices();
}
