/*
 * Loads a sound file into memory once and plays it through independent instances. One stream is
 * kept ready: createInstance() hands it to the new instance and then prepares another. Stopping an
 * instance may run a callback that releases instances, so the set is changed and walked with that
 * in mind.
 */
#include "audio/Sound.h"

#include "audio/SoundInstance.h"
#include "core/Exception.h"
#include "core/FileManager.h"
#include "core/LogManager.h"
#include "core/ReadAll.h"
#include "platform/Mixer.h"

#include <memory>

std::set<iSound*> iSound::ms_registry;

iSound::iSound(int group) : m_group(group)
{
    ms_registry.insert(this);
}

iSound::~iSound()
{
    ms_registry.erase(this);
}

int iSound::getGroup()
{
    return m_group;
}

std::set<iSound*>& iSound::getRegistry()
{
    return ms_registry;
}

cSound::cSound(const WString& path, int group, Platform::Mixer* mixer) : iSound(group), m_mixer(mixer)
{
    iFileManager* files = iFileManager::getInstance();
    if (files == nullptr)
        Debug::raise(u"error_file_not_found", {{u"#name#", path}});
    {
        std::unique_ptr<iFile> file(files->openFile(path));
        if (!file)
            Debug::raise(u"error_file_not_found", {{u"#name#", path}});
        m_bytes = Resources::readAll(*file);
    }

    // Doubles as the decoding test: 0 means failure, and from then on createStream() makes empty
    // streams, so createInstance() works the same way for both kinds of sound.
    m_spare = m_mixer->streamCreate(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), 0);
    if (m_spare == 0) {
        m_decodable = false;
        if (iLogManager* logs = iLogManager::getInstance()) {
            if (iLog* log = logs->getLog(u"game"))
                log->write(LOG_WARNING, u"Can't decode sound \"" + path + u"\": " +
                                            ANSI::fromUTF8(m_mixer->lastError()));
        }
        m_spare = createStream();
    }
}

cSound::~cSound()
{
    stopAll();
    // Starts from begin() again each time, because a release may remove further instances and
    // leave a kept iterator invalid.
    while (!m_instances.empty())
        releaseInstance(*m_instances.begin());
    m_mixer->streamFree(m_spare);
}

uint32_t cSound::createStream()
{
    if (!m_decodable)
        return m_mixer->streamCreateEmpty(0);
    return m_mixer->streamCreate(m_bytes.data(), static_cast<uint32_t>(m_bytes.size()), 0);
}

iSoundInstance* cSound::createInstance(float volume)
{
    auto* instance = new cSoundInstance(this, m_mixer, m_spare, volume);
    m_instances.insert(instance);
    // The next stream is prepared only once the new instance plays.
    m_spare = createStream();
    return instance;
}

void cSound::releaseInstance(iSoundInstance* instance)
{
    // Out of the set first: a state callback run by the stop below that
    // releases the same instance again finds nothing to do.
    if (m_instances.erase(instance) == 0)
        return;
    instance->stop();
    delete instance;
}

std::vector<iSoundInstance*> cSound::snapshot() const
{
    return std::vector<iSoundInstance*>(m_instances.begin(), m_instances.end());
}

void cSound::stopAll()
{
    for (iSoundInstance* instance : snapshot())
        if (m_instances.count(instance) != 0)
            instance->stop();
}

void cSound::pauseAll()
{
    for (iSoundInstance* instance : snapshot())
        if (m_instances.count(instance) != 0)
            instance->pause();
}

void cSound::resumeAll()
{
    for (iSoundInstance* instance : snapshot())
        if (m_instances.count(instance) != 0)
            instance->play();
}
