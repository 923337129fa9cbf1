#pragma once

#include "base/Export.h"
#include "core/WString.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Platform
{
class Mixer;
}

class iSoundInstance;

// A sound file held whole in memory, of a group chosen by its creator. Every
// play is an independent instance; the sound owns its instances.
class TK_API iSound
{
public:
    // Stops and deletes every instance, frees the bytes.
    virtual ~iSound();

    // A new instance, already playing at the volume.
    virtual iSoundInstance* createInstance(float volume) = 0;
    // For an instance of this sound: stops, removes and deletes it; any other
    // pointer is ignored.
    virtual void releaseInstance(iSoundInstance* instance) = 0;
    virtual void stopAll() = 0;
    virtual void pauseAll() = 0;
    // Resumes the paused instances; stopped ones stay stopped.
    virtual void resumeAll() = 0;
    virtual int getGroup();
    virtual std::set<iSoundInstance*>& getInstances() = 0;

    // Every live sound, by address.
    static std::set<iSound*>& getRegistry();

protected:
    explicit iSound(int group);
    // Member-wise; a copy is not registered.
    iSound(const iSound& other) = default;
    iSound& operator=(const iSound& other) = default;

private:
    int m_group;
    static std::set<iSound*> ms_registry;
};

class TK_API cSound : public iSound
{
public:
    // Reads the file through the file manager (its error propagates). Data
    // that cannot be decoded is logged as a WARNING on "game"; its instances
    // end at once instead of staying PLAYING for ever.
    cSound(const WString& path, int group, Platform::Mixer* mixer);
    ~cSound() override;
    cSound(const cSound&) = delete;
    cSound& operator=(const cSound&) = delete;

    iSoundInstance* createInstance(float volume) override;
    void releaseInstance(iSoundInstance* instance) override;
    void stopAll() override;
    void pauseAll() override;
    void resumeAll() override;
    std::set<iSoundInstance*>& getInstances() override { return m_instances; }

    // False when the file could not be decoded.
    bool isDecodable() const { return m_decodable; }
    // The file's bytes the sound holds.
    size_t getByteSize() const { return m_bytes.size(); }

private:
    uint32_t createStream();
    // The instances still in the set, as a list taken before a walk, so a
    // callback that releases instances cannot break the walk.
    std::vector<iSoundInstance*> snapshot() const;

    Platform::Mixer* m_mixer;
    std::vector<uint8_t> m_bytes;
    uint32_t m_spare = 0; // a stream made in advance for the next instance
    bool m_decodable = true;
    std::set<iSoundInstance*> m_instances;
};
