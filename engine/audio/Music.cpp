/*
 * Chains encoded tracks on one mixer channel. play() starts the channel empty, its end triggers
 * onNextTrack() on the mixer thread, and that asks the owner for data and adds it as the next
 * source. The control methods change the state under m_lock and call the mixer after letting go of
 * it. The state and m_epoch tell onNextTrack() whether the track it was given is still wanted.
 */
#include "audio/Music.h"

#include "platform/Mixer.h"

using Platform::Mixer;

std::set<iMusic*> iMusic::ms_registry;

iMusic::iMusic()
{
    ms_registry.insert(this);
}

iMusic::~iMusic()
{
    ms_registry.erase(this);
}

std::set<iMusic*>& iMusic::getRegistry()
{
    return ms_registry;
}

cMusic::cMusic(NextTrackCallback callback, void* user, Platform::Mixer* mixer)
    : m_callback(callback), m_user(user), m_mixer(mixer)
{
    m_mixer_channel = m_mixer->mixerStreamCreate(Mixer::OUTPUT_RATE, 2, Mixer::MIXER_END);
    // The mixer keeps this object's address for the callback, so the channel must not outlive the
    // object; the destructor frees it.
    m_mixer->channelSetSync(m_mixer_channel, Mixer::SYNC_MIXTIME | Mixer::SYNC_END, &cMusic::onNextTrack, this);
    m_mixer->channelSetAttribute(m_mixer_channel, Mixer::Attribute::VOLUME, 0.0f);
}

cMusic::~cMusic()
{
    stop();
    Mixer* mixer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        mixer = m_mixer;
    }
    // Freed with m_lock released: the call waits for a running onNextTrack(), which needs that
    // lock to finish, so holding it here would deadlock.
    if (mixer != nullptr)
        mixer->streamFree(m_mixer_channel);
}

void cMusic::detach()
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The null pointer is what turns later calls into no-ops, and it makes an onNextTrack() still
    // waiting for its callback drop the track.
    m_mixer = nullptr;
    m_state = eState::STOPPED;
}

void cMusic::play()
{
    Mixer* mixer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state = eState::PLAYING;
        ++m_epoch;
        mixer = m_mixer;
    }
    // A mixer without a source ends at once: the first track comes from the
    // next-track procedure like every later one.
    if (mixer != nullptr)
        mixer->channelPlay(m_mixer_channel, true);
}

void cMusic::pause()
{
    Mixer* mixer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != eState::PLAYING)
            return;
        m_state = eState::PAUSED;
        mixer = m_mixer;
    }
    if (mixer != nullptr)
        mixer->channelPause(m_mixer_channel);
}

void cMusic::resume()
{
    Mixer* mixer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != eState::PAUSED)
            return;
        // m_epoch stays as it is, since this continues the same run: a track whose callback spans
        // a pause and a resume is still accepted.
        m_state = eState::PLAYING;
        mixer = m_mixer;
    }
    if (mixer != nullptr)
        mixer->channelPlay(m_mixer_channel, false);
}

void cMusic::stop()
{
    Mixer* mixer;
    uint32_t source;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state = eState::STOPPED;
        ++m_epoch;
        // Taken and cleared under the lock, so a second stop() does not remove the same source
        // again.
        source = m_current_source;
        m_current_source = 0;
        mixer = m_mixer;
    }
    if (mixer == nullptr)
        return;
    mixer->mixerChannelRemove(source);
    mixer->channelStop(m_mixer_channel);
}

void cMusic::setVolume(float volume)
{
    if (m_mixer != nullptr)
        m_mixer->channelSetAttribute(m_mixer_channel, Mixer::Attribute::VOLUME, volume);
}

float cMusic::getVolume()
{
    float volume = 0.0f;
    if (m_mixer != nullptr)
        m_mixer->channelGetAttribute(m_mixer_channel, Mixer::Attribute::VOLUME, volume);
    return volume;
}

void cMusic::setPan(float pan)
{
    if (m_mixer != nullptr)
        m_mixer->channelSetAttribute(m_mixer_channel, Mixer::Attribute::PAN, pan);
}

float cMusic::getPan()
{
    float pan = 0.0f;
    if (m_mixer != nullptr)
        m_mixer->channelGetAttribute(m_mixer_channel, Mixer::Attribute::PAN, pan);
    return pan;
}

cMusic::eState cMusic::getStateForTest()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state;
}

void cMusic::onNextTrack(uint32_t, uint32_t, void* user)
{
    auto* music = static_cast<cMusic*>(user);
    uint32_t epoch;
    {
        std::lock_guard<std::mutex> lock(music->m_lock);
        if (music->m_mixer == nullptr || music->m_state != eState::PLAYING)
            return;
        // Remembered to notice a change during the unlocked callback: if it is 5 here and stop()
        // makes it 6, the track is dropped, even when a play() has set the state back to PLAYING.
        epoch = music->m_epoch;
        // The track that ran out was freed by the mixer with its end.
        music->m_current_source = 0;
    }

    // The owner's callback runs with no lock held: it may call back into the
    // audio service, and it may take its own locks.
    const void* data = nullptr;
    unsigned length = 0;
    const bool finished = music->m_callback == nullptr || music->m_callback(&data, &length, music->m_user);

    std::lock_guard<std::mutex> lock(music->m_lock);
    if (music->m_mixer == nullptr || music->m_epoch != epoch || music->m_state != eState::PLAYING)
        return; // stopped or restarted meanwhile: the handed track is not used
    if (finished) {
        music->m_state = eState::STOPPED;
        return;
    }
    Mixer* mixer = music->m_mixer;
    // A decoding stream is not played by itself; the mixer pulls its data. STREAM_AUTOFREE below
    // lets the mixer free it at its end, which is why the next call just forgets the id.
    const uint32_t source = mixer->streamCreate(data, length, Mixer::STREAM_DECODE | Mixer::SAMPLE_FLOAT);
    music->m_current_source = source;
    mixer->mixerAddChannel(music->m_mixer_channel, source, Mixer::MIXER_NORAMPIN | Mixer::STREAM_AUTOFREE);
    mixer->channelSetPosition(music->m_mixer_channel, 0);
}
