/*
 * Drives one mixer channel through its playing, paused and stopped states and tells registered
 * callbacks about a pause, resume, stop or natural end. The concrete class acts on the mixer
 * first, then stores the new state and notifies through call() in the base class, so callbacks
 * already see the new state. A natural end arrives from the mixer in onEnd() and takes the same
 * last two steps. Callbacks may delete the instance, so code after call() must check its result
 * first.
 */
#include "audio/SoundInstance.h"

#include "audio/Sound.h"
#include "platform/Mixer.h"

#include <cstdint>

bool iSoundInstance::CallbackLess::operator()(const Callback& a, const Callback& b) const
{
    // The built-in < gives no dependable order for unrelated pointers, so addresses are compared
    // as integers; pairs count as duplicates only when both halves match.
    const auto fa = reinterpret_cast<uintptr_t>(a.first);
    const auto fb = reinterpret_cast<uintptr_t>(b.first);
    if (fa != fb)
        return fa < fb;
    return reinterpret_cast<uintptr_t>(a.second) < reinterpret_cast<uintptr_t>(b.second);
}

iSoundInstance::iSoundInstance(iSound* sound) : m_sound(sound) {}

// m_alive is left out: it points at a local of the source's running call(), and a copy holding it
// would report the source as deleted.
iSoundInstance::iSoundInstance(const iSoundInstance& other)
    : m_sound(other.m_sound), m_looped(other.m_looped), m_autofree(other.m_autofree),
      m_callbacks(other.m_callbacks), m_pending(other.m_pending)
{
}

iSoundInstance& iSoundInstance::operator=(const iSoundInstance& other)
{
    m_sound = other.m_sound;
    m_looped = other.m_looped;
    m_autofree = other.m_autofree;
    m_callbacks = other.m_callbacks;
    m_pending = other.m_pending;
    return *this;
}

iSoundInstance::~iSoundInstance()
{
    if (m_alive != nullptr)
        *m_alive = false;
}

bool iSoundInstance::getLooped()
{
    return m_looped;
}

void iSoundInstance::setLooped(bool looped)
{
    m_looped = looped;
}

bool iSoundInstance::getAutofree()
{
    return m_autofree;
}

void iSoundInstance::setAutofree(bool autofree)
{
    m_autofree = autofree;
}

iSound* iSoundInstance::getSound()
{
    return m_sound;
}

void iSoundInstance::addStateChanged(StateChangedCallback callback, void* user)
{
    m_callbacks.insert({callback, user});
}

void iSoundInstance::removeStateChanged(StateChangedCallback callback, void* user)
{
    const Callback pair{callback, user};
    m_callbacks.erase(pair);
    m_pending.remove(pair);
}

bool iSoundInstance::call(eState previous, eState current)
{
    // Working on a copy lets callbacks add or remove pairs meanwhile. A callback that changes the
    // state again starts a nested call(), which refills and drains this same list; the outer loop
    // then finds it empty and ends, so callbacks still waiting hear only of the newer change.
    m_pending.assign(m_callbacks.begin(), m_callbacks.end());

    bool alive = true;
    bool* outer = m_alive;
    m_alive = &alive;
    while (!m_pending.empty()) {
        const Callback pair = m_pending.front();
        if (m_callbacks.count(pair) != 0) {
            pair.first(this, previous, current, pair.second);
            if (!alive) {
                // The callback deleted this instance: stop touching it, and
                // tell a notification further out that it is gone too.
                if (outer != nullptr)
                    *outer = false;
                return false;
            }
        }
        if (m_pending.empty())
            break;
        // A pair stays at the front while it runs. If A removes itself with A, B pending, the
        // front is already B, and popping it would skip B.
        if (m_pending.front() == pair)
            m_pending.pop_front();
    }
    m_alive = outer;
    return true;
}

cSoundInstance::cSoundInstance(iSound* sound, Platform::Mixer* mixer, uint32_t channel, float volume)
    : iSoundInstance(sound), m_mixer(mixer), m_channel(channel)
{
    using Platform::Mixer;
    m_mixer->channelFlags(m_channel, 0, Mixer::SAMPLE_LOOP);
    iSoundInstance::setLooped(false);
    setAutofree(false);
    m_state = PLAYING;
    m_mixer->channelSetSync(m_channel, Mixer::SYNC_END, &cSoundInstance::onEnd, this);
    m_mixer->channelSetAttribute(m_channel, Mixer::Attribute::VOLUME, volume);
    m_mixer->channelPlay(m_channel, true);
    m_mixer->channelSetAttribute(m_channel, Mixer::Attribute::VOLUME, volume);
}

cSoundInstance::~cSoundInstance()
{
    // Freeing the channel also drops its end notice if one is still queued.
    m_mixer->channelStop(m_channel);
    m_mixer->streamFree(m_channel);
}

void cSoundInstance::pause()
{
    if (m_state != PLAYING)
        return;
    m_mixer->channelPause(m_channel);
    m_state = PAUSED;
    call(PLAYING, PAUSED);
}

void cSoundInstance::play()
{
    if (m_state != PAUSED)
        return;
    m_mixer->channelPlay(m_channel, false);
    m_state = PLAYING;
    call(PAUSED, PLAYING);
}

void cSoundInstance::stop()
{
    m_mixer->channelStop(m_channel);
    const eState previous = m_state;
    m_state = STOPPED;
    // There is no state check, so stopping twice notifies (STOPPED, STOPPED).
    call(previous, STOPPED);
}

void cSoundInstance::setVolume(float volume)
{
    m_mixer->channelSetAttribute(m_channel, Platform::Mixer::Attribute::VOLUME, volume);
}

float cSoundInstance::getVolume()
{
    float volume = 0.0f;
    m_mixer->channelGetAttribute(m_channel, Platform::Mixer::Attribute::VOLUME, volume);
    return volume;
}

void cSoundInstance::setPan(float pan)
{
    m_mixer->channelSetAttribute(m_channel, Platform::Mixer::Attribute::PAN, pan);
}

float cSoundInstance::getPan()
{
    float pan = 0.0f;
    m_mixer->channelGetAttribute(m_channel, Platform::Mixer::Attribute::PAN, pan);
    return pan;
}

void cSoundInstance::setLooped(bool looped)
{
    // The mixer flag and the stored one must change together, since onEnd() tells a wrap from a
    // real end by the stored one.
    m_mixer->channelFlags(m_channel, looped ? Platform::Mixer::SAMPLE_LOOP : 0, Platform::Mixer::SAMPLE_LOOP);
    iSoundInstance::setLooped(looped);
}

float cSoundInstance::getLength()
{
    return static_cast<float>(m_mixer->channelBytes2Seconds(m_channel, m_mixer->channelGetLength(m_channel)));
}

void cSoundInstance::onEnd(uint32_t, uint32_t, void* user)
{
    auto* instance = static_cast<cSoundInstance*>(user);
    // A looping channel's wrap changes nothing.
    if (instance->getLooped())
        return;
    const eState previous = instance->m_state;
    instance->m_state = STOPPED;
    if (!instance->call(previous, STOPPED))
        return; // a callback released it
    // Last step, as the release deletes the instance. stop() does not come through here, so it
    // frees nothing even with autofree set.
    if (instance->getAutofree())
        instance->getSound()->releaseInstance(instance);
}
