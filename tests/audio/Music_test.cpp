#include "audio/SoundManager.h"
#include "platform/AudioDevice.h"
#include "platform/Mixer.h"
#include "support/AudioFixtures.h"
#include "support/MemoryFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

using namespace AudioFixtures;

namespace
{
// The owner's side of a music object: a list of tracks handed over in order.
struct Playlist
{
    std::vector<std::vector<uint8_t>> tracks;
    size_t next = 0;
    int calls = 0;
    std::thread::id thread;
    // Called inside the callback, before the track is handed over.
    std::function<void()> during;

    static bool callback(const void** data, unsigned* length, void* user)
    {
        auto* self = static_cast<Playlist*>(user);
        ++self->calls;
        self->thread = std::this_thread::get_id();
        if (self->during)
            self->during();
        if (self->next >= self->tracks.size())
            return true;
        const std::vector<uint8_t>& track = self->tracks[self->next++];
        *data = track.data();
        *length = static_cast<unsigned>(track.size());
        return false;
    }
};

class MusicTest : public ManualAudioTest
{
protected:
    cMusic::eState state(iMusic* music) { return static_cast<cMusic*>(music)->getStateForTest(); }
};
} // namespace

TEST_F(MusicTest, TracksFollowEachOtherWithoutAGap)
{
    Playlist list;
    list.tracks = {levelWav(300, 0.25f), levelWav(500, 0.5f), levelWav(1000, -0.25f)};
    std::unique_ptr<iMusic> music(m_manager->createMusic(&Playlist::callback, &list));
    EXPECT_EQ(music->getVolume(), 0.0f); // silent until its owner sets a volume
    EXPECT_EQ(iMusic::getRegistry().count(music.get()), 1u);
    music->setVolume(1.0f);
    music->setPan(0.0f);
    music->play();

    // Blocks that do not line up with the tracks.
    std::vector<float> out;
    for (int block = 0; block < 9; ++block) {
        const std::vector<float> part = pump(256);
        out.insert(out.end(), part.begin(), part.end());
    }
    for (size_t i = 0; i < 300; ++i)
        ASSERT_NEAR(left(out, i), 0.25f, 1e-4f) << i;
    for (size_t i = 300; i < 800; ++i)
        ASSERT_NEAR(left(out, i), 0.5f, 1e-4f) << i;
    for (size_t i = 800; i < 1800; ++i)
        ASSERT_NEAR(right(out, i), -0.25f, 1e-4f) << i;
    EXPECT_EQ(left(out, 1800), 0.0f);
    // The fourth call reported the end: the music is stopped.
    EXPECT_EQ(list.calls, 4);
    EXPECT_EQ(list.thread, std::this_thread::get_id()); // the pumping thread
    EXPECT_EQ(state(music.get()), cMusic::eState::STOPPED);
    pump(256);
    EXPECT_EQ(list.calls, 4);
}

TEST_F(MusicTest, FinishedAtOnceStaysSilentAndStopped)
{
    Playlist list;
    std::unique_ptr<iMusic> music(m_manager->createMusic(&Playlist::callback, &list));
    music->setVolume(1.0f);
    music->play();
    const std::vector<float> out = pump(256);
    EXPECT_EQ(list.calls, 1);
    EXPECT_EQ(left(out, 0), 0.0f);
    EXPECT_EQ(state(music.get()), cMusic::eState::STOPPED);
}

TEST_F(MusicTest, PauseResumeAndStopFollowTheirStates)
{
    Playlist list;
    list.tracks = {levelWav(2000, 0.5f), levelWav(2000, 0.25f)};
    std::unique_ptr<iMusic> music(m_manager->createMusic(&Playlist::callback, &list));
    music->setVolume(0.5f);
    EXPECT_FLOAT_EQ(music->getVolume(), 0.5f);

    music->pause(); // stopped: nothing
    EXPECT_EQ(state(music.get()), cMusic::eState::STOPPED);
    music->resume(); // never paused: nothing
    EXPECT_EQ(state(music.get()), cMusic::eState::STOPPED);
    EXPECT_EQ(list.calls, 0);

    music->play();
    EXPECT_NEAR(left(pump(100), 99), 0.25f, 1e-4f);
    music->resume(); // playing, not paused: nothing
    music->pause();
    EXPECT_EQ(state(music.get()), cMusic::eState::PAUSED);
    EXPECT_EQ(left(pump(100), 0), 0.0f);
    music->resume();
    EXPECT_EQ(state(music.get()), cMusic::eState::PLAYING);
    EXPECT_NEAR(left(pump(100), 0), 0.25f, 1e-4f);

    // Stopping lets go of the track; playing again asks for a new one.
    music->stop();
    EXPECT_EQ(left(pump(100), 0), 0.0f);
    EXPECT_EQ(m_manager->getMixer().channelCount(), 1u);
    music->play();
    EXPECT_NEAR(left(pump(100), 0), 0.125f, 1e-4f);
    EXPECT_EQ(list.calls, 2);
}

TEST_F(MusicTest, TheCallbackMayCallBackIntoTheAudioService)
{
    Playlist list;
    list.tracks = {levelWav(100, 0.5f), levelWav(100, 0.5f)};
    iMusic* music = m_manager->createMusic(&Playlist::callback, &list);
    std::unique_ptr<iSound> sound;
    list.during = [&] {
        iSoundManager* manager = iSoundManager::getInstance();
        manager->pauseGroup(3);
        music->setVolume(music->getVolume());
        if (!sound)
            sound.reset(manager->createSound(u"sound/long.wav", 3));
        sound->createInstance(0.0f);
        if (list.next == 2)
            music->stop(); // from inside its own callback
    };
    music->setVolume(1.0f);
    music->play();
    withinSeconds(5, [&] { pump(512); });
    EXPECT_EQ(list.calls, 3);
    EXPECT_EQ(sound->getInstances().size(), 3u);
    EXPECT_EQ(state(music), cMusic::eState::STOPPED);
    withinSeconds(5, [&] { delete music; });
}

// The owner's lock order is "owner lock, then audio": the main thread calls
// into the audio service while it holds its own lock, and the callback takes
// the same lock on the mixer thread. Nothing may deadlock.
TEST_F(MusicTest, AnOwnerLockHeldAcrossAudioCallsDoesNotDeadlock)
{
    std::mutex ownerLock;
    std::atomic<bool> waiting{false};
    Playlist list;
    list.tracks = {levelWav(100, 0.5f)};
    list.during = [&] {
        waiting = true;
        std::lock_guard<std::mutex> lock(ownerLock);
    };
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/long.wav", 1));
    std::unique_ptr<iMusic> music(m_manager->createMusic(&Playlist::callback, &list));
    music->play();

    std::thread mixerThread;
    {
        std::lock_guard<std::mutex> lock(ownerLock);
        mixerThread = std::thread([this] { pump(512); });
        while (!waiting)
            std::this_thread::yield();
        // The mixer thread now waits for the owner's lock inside the callback.
        withinSeconds(5, [&] {
            music->setVolume(0.5f);
            sound->createInstance(0.5f);
            m_manager->pauseGroup(1);
            m_manager->update();
        });
    }
    mixerThread.join();
    EXPECT_EQ(list.calls, 2);
}

TEST_F(MusicTest, MusicLeftAtShutdownIsCutLooseNotDeleted)
{
    Playlist list;
    list.tracks = {levelWav(100, 0.5f)};
    iMusic* music = m_manager->createMusic(&Playlist::callback, &list);
    music->play();
    pump(64);
    m_manager.reset();
    // The owner still deletes it; every call in between does nothing.
    music->setVolume(1.0f);
    EXPECT_EQ(music->getVolume(), 0.0f);
    music->play();
    music->stop();
    delete music;
    EXPECT_TRUE(iMusic::getRegistry().empty());
}
