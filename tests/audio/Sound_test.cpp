/*
 * Tests sounds, their instances and the sound manager against a mixer that the tests pump by hand.
 * A manager creates a sound, the sound creates instances that start out playing, pumping moves
 * them forward, and a later frame step handles the ends that were reached and notifies the
 * callbacks. That order matters: after a pump alone, an instance that has run out still reads
 * PLAYING. Recorder and Action are the two kinds of callback, each finding its object through the
 * user pointer, so the object has to outlive the instance it is registered with. The device tests
 * at the end build their own managers and change process-wide settings, which they put back.
 */
#include "audio/SoundManager.h"
#include "core/Exception.h"
#include "core/LogManager.h"
#include "app/Logic.h"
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
#include <string>
#include <thread>
#include <tuple>

using namespace AudioFixtures;
using eState = iSoundInstance::eState;

namespace
{
// Records what is logged.
class RecordingLogs : public iLogManager, public iLog
{
public:
    // Whatever log name is asked for, the same object answers, so all lines end up in one list.
    // The tests construct the recorder without handing it to anyone, and do so before the sound or
    // manager whose warnings they expect.
    iLog* getLog(const WString&, bool) override { return this; }
    void write(int level, const WString& text) override { lines.push_back({level, text}); }
    std::vector<std::pair<int, WString>> lines;
};

// Every state change of the instances it is registered with.
struct Recorder
{
    struct Event
    {
        // Compared as an address and not followed, because an autofree instance is already deleted
        // when the events are checked.
        iSoundInstance* instance;
        eState previous, current;
        std::thread::id thread;
        // The thread is left out of the comparison, so expected lists can give it as {} and a test
        // that cares about the thread checks it separately.
        bool operator==(const Event& o) const
        {
            return instance == o.instance && previous == o.previous && current == o.current;
        }
    };
    std::vector<Event> events;

    // Static, so that it fits a plain function pointer; the user pointer brings back the recorder.
    // The thread is noted here because it shows who delivered the notification.
    static void callback(iSoundInstance* instance, eState previous, eState current, void* user)
    {
        static_cast<Recorder*>(user)->events.push_back({instance, previous, current, std::this_thread::get_id()});
    }
    // Registers the recorder's own address, so a recorder must stay where it is while the instance
    // can still notify.
    void watch(iSoundInstance* instance) { instance->addStateChanged(&Recorder::callback, this); }
};

using SoundTest = ManualAudioTest;
} // namespace

TEST_F(SoundTest, InstancesPlayAtOnceAtTheirVolumeAndTogether)
{
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/long.wav", 7));
    EXPECT_EQ(sound->getGroup(), 7);
    EXPECT_EQ(iSound::getRegistry().count(sound.get()), 1u);

    iSoundInstance* first = sound->createInstance(1.0f);
    iSoundInstance* second = sound->createInstance(0.5f);
    EXPECT_EQ(first->getState(), iSoundInstance::PLAYING);
    EXPECT_EQ(first->getSound(), sound.get());
    EXPECT_FALSE(first->getLooped());
    EXPECT_FALSE(first->getAutofree());
    EXPECT_FLOAT_EQ(second->getVolume(), 0.5f);
    EXPECT_FLOAT_EQ(first->getLength(), 1.0f);
    EXPECT_NE(first->getChannel(), second->getChannel());
    // The sound keeps its instances as a set of pointers; creating the second one leaves the first
    // in place and playing.
    EXPECT_EQ(sound->getInstances(), (std::set<iSoundInstance*>{first, second}));

    second->setPan(-1.0f);
    EXPECT_FLOAT_EQ(second->getPan(), -1.0f);
    const std::vector<float> out = pump(64);
    // The file's level is 0.25. The first instance adds 0.25 at volume 1.0 to both sides; the
    // second adds 0.25 * 0.5 = 0.125, and panned fully left it reaches the left side at full
    // strength and the right side not at all.
    EXPECT_NEAR(left(out, 10), 0.25f + 0.125f, 1e-4f);
    EXPECT_NEAR(right(out, 10), 0.25f, 1e-4f);

    // Both instances are still playing here. Deleting the sound must take them along, so that no
    // mixer channel is left behind.
    sound.reset();
    EXPECT_TRUE(iSound::getRegistry().empty());
    EXPECT_EQ(m_manager->getMixer().channelCount(), 0u);
}

TEST_F(SoundTest, StateChangesFollowTheTable)
{
    Recorder rec;  // outlives the sound, whose end stops every instance
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/long.wav", 0));
    iSoundInstance* instance = sound->createInstance(1.0f);
    rec.watch(instance);

    instance->play(); // already playing: nothing
    EXPECT_TRUE(rec.events.empty());

    instance->pause();
    instance->pause(); // already paused: nothing
    EXPECT_EQ(instance->getState(), iSoundInstance::PAUSED);
    // Compared exactly, not within a tolerance: a paused instance adds nothing to the mix.
    EXPECT_EQ(left(pump(16), 0), 0.0f);

    instance->play();
    EXPECT_EQ(instance->getState(), iSoundInstance::PLAYING);
    EXPECT_NEAR(left(pump(16), 0), 0.25f, 1e-4f);

    instance->stop();
    instance->play();  // a stopped instance never plays again
    instance->pause(); // nor pauses
    instance->stop();  // but stopping again still notifies
    EXPECT_EQ(instance->getState(), iSoundInstance::STOPPED);
    EXPECT_EQ(left(pump(16), 0), 0.0f);

    // Nine calls lead to four events. The repeated pause and the play and pause after the stop
    // leave no trace, while the second stop reports STOPPED to STOPPED.
    const std::vector<Recorder::Event> expected = {
        {instance, iSoundInstance::PLAYING, iSoundInstance::PAUSED, {}},
        {instance, iSoundInstance::PAUSED, iSoundInstance::PLAYING, {}},
        {instance, iSoundInstance::PLAYING, iSoundInstance::STOPPED, {}},
        {instance, iSoundInstance::STOPPED, iSoundInstance::STOPPED, {}},
    };
    EXPECT_EQ(rec.events, expected);
}

TEST_F(SoundTest, TheNaturalEndIsHandledOnTheMainThreadAtTheNextFrame)
{
    Recorder rec;  // outlives the sound, whose end stops every instance
    // Takes the place of the direct m_manager->update() used in other tests, to show that the
    // frame step of the logic reaches the sound manager as well.
    cLogic logic;
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/short.wav", 0));
    iSoundInstance* kept = sound->createInstance(1.0f);
    iSoundInstance* freed = sound->createInstance(1.0f);
    freed->setAutofree(true);
    rec.watch(kept);
    rec.watch(freed);

    // The end is reached on the mixer thread...
    std::thread mixerThread([this] { pump(1024); });
    // The join makes sure the mixer has passed the end before the checks below, so the empty event
    // list means that the end is still waiting, not that it has yet to come.
    mixerThread.join();
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(kept->getState(), iSoundInstance::PLAYING);

    // ...and handled by the next frame step.
    logic.process();
    // The autofree instance has one event more: its end is followed by its release, which stops it
    // once again before deleting it.
    const std::vector<Recorder::Event> expected = {
        {kept, iSoundInstance::PLAYING, iSoundInstance::STOPPED, {}},
        {freed, iSoundInstance::PLAYING, iSoundInstance::STOPPED, {}},
        {freed, iSoundInstance::STOPPED, iSoundInstance::STOPPED, {}},
    };
    EXPECT_EQ(rec.events, expected);
    // The end was reached on mixerThread, yet each callback has to run on the thread that called
    // process().
    for (const Recorder::Event& e : rec.events)
        EXPECT_EQ(e.thread, std::this_thread::get_id());
    EXPECT_EQ(kept->getState(), iSoundInstance::STOPPED);
    EXPECT_EQ(sound->getInstances(), std::set<iSoundInstance*>{kept});

    // A handled end is not reported again, so the count stays at three.
    logic.process();
    EXPECT_EQ(rec.events.size(), 3u);
}

TEST_F(SoundTest, ALoopedInstanceEndsOnlyOnceItsLoopIsCleared)
{
    Recorder rec;  // outlives the sound, whose end stops every instance
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/short.wav", 0));
    iSoundInstance* instance = sound->createInstance(1.0f);
    rec.watch(instance);
    instance->setLooped(true);
    EXPECT_TRUE(instance->getLooped());

    // One pump of 1024 frames runs past the end of this file, as the test before shows. Sound at
    // frame 1000 in each of five rounds therefore means that the loop has wrapped, and the update
    // after each round must find no end to handle.
    for (int frame = 0; frame < 5; ++frame) {
        const std::vector<float> out = pump(1024);
        EXPECT_NEAR(left(out, 1000), 0.5f, 1e-4f);
        m_manager->update();
    }
    EXPECT_EQ(instance->getState(), iSoundInstance::PLAYING);
    EXPECT_TRUE(rec.events.empty());

    // Clearing the loop does not stop the instance by itself; it plays on to the end of the file,
    // which the next pump reaches.
    instance->setLooped(false);
    pump(1024);
    m_manager->update();
    EXPECT_EQ(instance->getState(), iSoundInstance::STOPPED);
    // An assertion that ends the test, since the next line reads the first element.
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_EQ(rec.events[0].previous, iSoundInstance::PLAYING);
}

TEST_F(SoundTest, ReleaseIgnoresInstancesItDoesNotOwn)
{
    Recorder rec;  // outlives the sound, whose end stops every instance
    std::unique_ptr<iSound> a(m_manager->createSound(u"sound/long.wav", 0));
    std::unique_ptr<iSound> b(m_manager->createSound(u"sound/long.wav", 0));
    iSoundInstance* ofA = a->createInstance(1.0f);
    iSoundInstance* ofB = b->createInstance(1.0f);

    // A sound looks only among its own instances, so a pointer that belongs to another sound
    // changes nothing, neither its membership nor its state.
    a->releaseInstance(ofB);
    EXPECT_EQ(b->getInstances().count(ofB), 1u);
    EXPECT_EQ(ofB->getState(), iSoundInstance::PLAYING);

    rec.watch(ofA);
    a->releaseInstance(ofA);
    EXPECT_TRUE(a->getInstances().empty());
    EXPECT_EQ(rec.events.size(), 1u); // the stop before the deletion
    // The pointer is dangling by now. The release may compare it with the instances the sound
    // holds, but must not follow it.
    a->releaseInstance(ofA);           // already released: nothing
    a->releaseInstance(nullptr);
}

TEST_F(SoundTest, ResumeAllResumesOnlyPausedInstances)
{
    Recorder rec;  // outlives the sound, whose end stops every instance
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/long.wav", 0));
    iSoundInstance* paused = sound->createInstance(1.0f);
    iSoundInstance* stopped = sound->createInstance(1.0f);
    iSoundInstance* playing = sound->createInstance(1.0f);
    paused->pause();
    stopped->stop();
    // Watching begins after the other two have been paused and stopped. An empty list at the end
    // shows that resuming does not notify an instance that was playing all along.
    rec.watch(playing);
    sound->resumeAll();
    EXPECT_EQ(paused->getState(), iSoundInstance::PLAYING);
    EXPECT_EQ(stopped->getState(), iSoundInstance::STOPPED);
    EXPECT_EQ(playing->getState(), iSoundInstance::PLAYING);
    EXPECT_TRUE(rec.events.empty());
}

namespace
{
// A callback whose user pointer says what it does; an array of these is
// ordered by address, so the calls come in array order.
struct Action
{
    iSoundInstance* instance = nullptr;
    int calls = 0;
    Action* remove = nullptr; // removes this pair when called
    Action* add = nullptr;    // adds this pair when called
    bool release = false;     // releases its own instance

    // The count is raised first, because a release calls back into this function before it
    // returns. The release comes last, because the instance is deleted by it and can no longer be
    // used for adding or removing.
    static void callback(iSoundInstance* instance, eState, eState, void* user)
    {
        auto* self = static_cast<Action*>(user);
        ++self->calls;
        if (self->remove != nullptr)
            instance->removeStateChanged(&Action::callback, self->remove);
        if (self->add != nullptr)
            instance->addStateChanged(&Action::callback, self->add);
        if (self->release)
            instance->getSound()->releaseInstance(instance);
    }
};
} // namespace

TEST_F(SoundTest, CallbacksChangedDuringANotificationTakeEffectAsSpecified)
{
    Action actions[5];  // outlives the sound, whose end stops every instance
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/long.wav", 0));
    iSoundInstance* instance = sound->createInstance(1.0f);
    // 0 removes itself, 1 removes the later 3, 2 adds 4; 3 is never reached.
    actions[0].remove = &actions[0];
    // The removal happens before the turn of 3 has come, so it must already count within the
    // running notification.
    actions[1].remove = &actions[3];
    // An addition works the other way round: 4 joins the list but is first called at the next
    // state change.
    actions[2].add = &actions[4];
    // Registers 0 to 3 only; 4 is left for action 2 to add.
    for (int i = 0; i < 4; ++i)
        instance->addStateChanged(&Action::callback, &actions[i]);
    // The same function and user pointer form one entry. Were it held twice, the pause below would
    // count 2 for action 1 instead of 1.
    instance->addStateChanged(&Action::callback, &actions[1]); // held once

    instance->pause();
    EXPECT_EQ(actions[0].calls, 1);
    EXPECT_EQ(actions[1].calls, 1);
    EXPECT_EQ(actions[2].calls, 1);
    EXPECT_EQ(actions[3].calls, 0);
    EXPECT_EQ(actions[4].calls, 0);

    // The list is now 1, 2 and 4. Action 1 removes the absent 3 and action 2 adds the present 4
    // again, and both are without effect, so 4 is called once.
    instance->play();
    EXPECT_EQ(actions[0].calls, 1);
    EXPECT_EQ(actions[1].calls, 2);
    EXPECT_EQ(actions[2].calls, 2);
    EXPECT_EQ(actions[4].calls, 1);

    // One removal is enough although the pair was added twice, so the stop leaves the count at 2.
    instance->removeStateChanged(&Action::callback, &actions[1]);
    instance->stop();
    EXPECT_EQ(actions[1].calls, 2);
}

TEST_F(SoundTest, ACallbackMayReleaseItsOwnInstance)
{
    Action actions[2];  // outlives the sound, whose end stops every instance
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/short.wav", 0));
    iSoundInstance* instance = sound->createInstance(1.0f);
    // With autofree set as well, two paths lead to the deletion of the same instance: the
    // callback's release and the manager's own after the end. The second must notice that the
    // instance is gone.
    instance->setAutofree(true);
    actions[0].release = true;
    instance->addStateChanged(&Action::callback, &actions[0]);
    instance->addStateChanged(&Action::callback, &actions[1]);

    pump(1024);
    m_manager->update();
    EXPECT_TRUE(sound->getInstances().empty());
    // The release's stop notifies (STOPPED, STOPPED) from inside the end
    // notification: the first callback runs again (its second release does
    // nothing), the second runs once; then the end notification, whose
    // instance is gone, goes no further.
    EXPECT_EQ(actions[0].calls, 2);
    EXPECT_EQ(actions[1].calls, 1);
}

TEST_F(SoundTest, GroupOperationsReachOnlyTheirGroup)
{
    std::unique_ptr<iSound> music(m_manager->createSound(u"sound/long.wav", 456791));
    std::unique_ptr<iSound> effects(m_manager->createSound(u"sound/long.wav", -12345));
    iSoundInstance* m = music->createInstance(1.0f);
    iSoundInstance* e = effects->createInstance(1.0f);

    // No sound belongs to group 42, so these calls touch nothing. The group is a plain number and
    // may be negative, as the second sound shows.
    m_manager->pauseGroup(42);
    m_manager->stopGroup(42);
    m_manager->resumeGroup(42);
    EXPECT_EQ(m->getState(), iSoundInstance::PLAYING);
    EXPECT_EQ(e->getState(), iSoundInstance::PLAYING);

    m_manager->pauseGroup(-12345);
    EXPECT_EQ(m->getState(), iSoundInstance::PLAYING);
    EXPECT_EQ(e->getState(), iSoundInstance::PAUSED);
    m_manager->resumeGroup(-12345);
    EXPECT_EQ(e->getState(), iSoundInstance::PLAYING);

    m_manager->pauseAll();
    EXPECT_EQ(m->getState(), iSoundInstance::PAUSED);
    EXPECT_EQ(e->getState(), iSoundInstance::PAUSED);
    m_manager->resumeAll();
    EXPECT_EQ(m->getState(), iSoundInstance::PLAYING);

    m_manager->stopGroup(456791);
    EXPECT_EQ(m->getState(), iSoundInstance::STOPPED);
    EXPECT_EQ(e->getState(), iSoundInstance::PLAYING);
    // The music is already stopped here; stopping everything still has to reach the effect that
    // plays.
    m_manager->stopAll();
    EXPECT_EQ(e->getState(), iSoundInstance::STOPPED);
}

TEST_F(SoundTest, AMissingFileRaisesTheFileError)
{
    // Caught by hand because the message is checked too: it has to name the file that is missing.
    try {
        m_manager->createSound(u"sound/none.wav", 0);
        FAIL() << "no error";
    } catch (const Debug::Exception& e) {
        EXPECT_NE(e.getMessage().find(u"sound/none.wav"), WString::npos);
    }
    // A creation that fails must not leave an entry for a half-made sound in the registry.
    EXPECT_TRUE(iSound::getRegistry().empty());
}

TEST_F(SoundTest, UndecodableDataIsLoggedAndItsInstancesEndAtOnce)
{
    RecordingLogs logs;
    // The length is given because the text contains zero bytes; without it the string would end
    // after the fifth byte. The 16 bytes are 4 for RIFF, 4 for the size, 4 for WAVE and 4 that
    // form no complete chunk.
    m_files->put(u"sound/broken.wav", std::string("RIFF\x10\0\0\0WAVEjunk", 16));
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/broken.wav", 0));
    // Unlike a missing file, data that cannot be decoded raises no error: the sound is created and
    // a single warning names it.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(logs.lines[0].first, LOG_WARNING);
    EXPECT_NE(logs.lines[0].second.find(u"sound/broken.wav"), WString::npos);

    // The caller need not treat such a sound differently. Its instance starts as PLAYING with the
    // volume asked for, has length 0, and goes through the usual end at the next pump and update,
    // where autofree removes it.
    iSoundInstance* instance = sound->createInstance(0.75f);
    instance->setAutofree(true);
    EXPECT_EQ(instance->getState(), iSoundInstance::PLAYING);
    EXPECT_FLOAT_EQ(instance->getVolume(), 0.75f);
    EXPECT_EQ(instance->getLength(), 0.0f);
    pump(64);
    m_manager->update();
    EXPECT_TRUE(sound->getInstances().empty());
}

TEST_F(SoundTest, OggSoundsPlayLikeWav)
{
    // 11025 frames at 22050 Hz last 0.5 seconds, the length expected below.
    m_files->put(u"sound/tone.ogg", makeOgg(2, 22050, sine(11025, 2, 22050, 441.0, 0.5f)));
    std::unique_ptr<iSound> sound(m_manager->createSound(u"sound/tone.ogg", 0));
    iSoundInstance* instance = sound->createInstance(1.0f);
    EXPECT_NEAR(instance->getLength(), 0.5f, 1e-6f);
    const std::vector<float> out = pump(44100 / 4);
    // At 44100 frames a second a 441 Hz sine takes 100 frames for one period, so frame 25 is its
    // peak of 0.5. The wide tolerance allows for the lossy Vorbis coding.
    EXPECT_NEAR(left(out, 25), 0.5f, 0.05f);
    // The sound fills 22050 output frames. With the first 11025 already pumped, this passes the
    // end by 1024 frames.
    pump(44100 / 4 + 1024);
    m_manager->update();
    EXPECT_EQ(instance->getState(), iSoundInstance::STOPPED);
}

TEST_F(SoundTest, ShutdownStopsAndDeletesWhatIsLeft)
{
    Recorder rec;  // outlives the sound, whose end stops every instance
    // Held by plain pointers, because the manager deletes what is left when it goes; a unique_ptr
    // would delete the sound a second time.
    iSound* sound = m_manager->createSound(u"sound/long.wav", 0);
    iSoundFX* effect = m_manager->createSoundFX(1, 2);
    effect->apply(nullptr);
    effect->reset();
    EXPECT_EQ(iSoundFX::getRegistry().count(effect), 1u);
    iSoundInstance* instance = sound->createInstance(1.0f);
    rec.watch(instance);
    // From here on the sound, the effect and the instance are gone, and only the recorded events
    // can still be looked at.
    m_manager.reset();
    EXPECT_TRUE(iSound::getRegistry().empty());
    EXPECT_TRUE(iSoundFX::getRegistry().empty());
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events[0].previous, iSoundInstance::PLAYING);
    EXPECT_EQ(rec.events[0].current, iSoundInstance::STOPPED);
    EXPECT_EQ(iSoundManager::getInstance(), nullptr);
}

// Without a sound device the game still runs, silent; the log says why once,
// and a run that asked for no real device stays quiet about it.
TEST(SoundManagerDevice, NoSoundDeviceFallsBackToSilenceWithOneWarning)
{
    const Platform::AudioBackend saved = Platform::audioBackend();
    const char* before = std::getenv("SDL_AUDIODRIVER");
    // Copied, because setenv may invalidate the text that getenv pointed to. Afterwards the
    // pointer is only compared with null.
    const std::string savedDriver = before != nullptr ? before : "";
    ::setenv("SDL_AUDIODRIVER", "no_such_sound_driver", 1);
    auto warnings = [](const RecordingLogs& logs) {
        std::vector<WString> found;
        for (const auto& line : logs.lines)
            if (line.first == LOG_WARNING)
                found.push_back(line.second);
        return found;
    };
    {
        // Declared before the manager so that it is there for warnings from the manager's
        // constructor, and fresh in each block so that the counts do not mix.
        RecordingLogs logs;
        Platform::selectAudioBackend(Platform::AudioBackend::SDL);
        cSoundManager manager(nullptr);
        EXPECT_EQ(manager.getDevice().kind(), Platform::AudioDevice::Kind::Null);
        const std::vector<WString> found = warnings(logs);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NE(found[0].find(u"no_such_sound_driver"), WString::npos) << toUTF8(found[0]);
    }
    {
        RecordingLogs logs;
        Platform::selectAudioBackend(Platform::AudioBackend::Null);
        cSoundManager manager(nullptr);
        EXPECT_EQ(manager.getDevice().kind(), Platform::AudioDevice::Kind::Null);
        EXPECT_TRUE(warnings(logs).empty());
    }
    Platform::selectAudioBackend(saved);
    // A variable that was set but empty is restored as empty, and one that was not set is removed
    // again.
    if (before != nullptr)
        ::setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    else
        ::unsetenv("SDL_AUDIODRIVER");
}

// Real outputs open on a thread of their own. A sound started before the
// output is there is neither lost nor cut: it is heard from its start once
// the output opens, and the frame step never waits for the opening.
TEST(SoundManagerDevice, SoundsStartedWhileTheOutputOpensAreHeardFromTheirStart)
{
    const Platform::AudioBackend saved = Platform::audioBackend();
    Platform::selectAudioBackend(Platform::AudioBackend::Manual);
    MemoryFileManager files;
    files.put(u"sound/short.wav", levelWav(500, 0.5f));
    withinSeconds(20, [] {
        std::promise<void> gate;
        // A shared future can be copied into the opener, which a plain one cannot. The opener then
        // blocks until the test sets the promise.
        std::shared_future<void> open = gate.get_future().share();
        cSoundManager manager(nullptr, [open](Platform::Mixer& mixer, std::string*) {
            open.wait();
            return Platform::AudioDevice::open(0, mixer);
        });
        // Declared after the manager and therefore destroyed before it, so the manager does not
        // find the sound still there and delete it too.
        std::unique_ptr<iSound> sound(manager.createSound(u"sound/short.wav", 0));
        iSoundInstance* instance = sound->createInstance(1.0f);
        // The gate is opened further down on this same thread, so an update that waited for the
        // output would never return.
        manager.update();
        EXPECT_FALSE(manager.isDeviceReady());
        EXPECT_EQ(instance->getState(), iSoundInstance::PLAYING);

        gate.set_value();
        // The opening finishes on another thread, so the number of updates needed is not known;
        // the loop has no limit of its own.
        while (!manager.isDeviceReady())
            manager.update();
        const std::vector<float> out = manager.getDevice().pump(600);
        // The file holds 500 frames at level 0.5. Sound at frames 0 and 499 and silence at 500
        // show that nothing was skipped while the output was opening and that nothing was played
        // twice.
        EXPECT_NEAR(left(out, 0), 0.5f, 1e-4f);
        EXPECT_NEAR(left(out, 499), 0.5f, 1e-4f);
        EXPECT_EQ(left(out, 500), 0.0f);
    });
    Platform::selectAudioBackend(saved);
}

// A manager closed while its output is still opening waits for it and closes
// it; one whose opening fails falls back to the silent output.
TEST(SoundManagerDevice, AnOutputStillOpeningOrFailedIsHandledAtShutdown)
{
    const Platform::AudioBackend saved = Platform::audioBackend();
    Platform::selectAudioBackend(Platform::AudioBackend::Manual);
    withinSeconds(20, [] {
        // Atomic because the opener sets it on another thread, and declared outside the block
        // because the opener refers to it until the manager is gone.
        std::atomic<bool> opened{false};
        {
            std::promise<void> gate;
            std::shared_future<void> open = gate.get_future().share();
            auto manager = std::make_unique<cSoundManager>(nullptr, [open, &opened](Platform::Mixer& mixer, std::string*) {
                open.wait();
                opened = true;
                return Platform::AudioDevice::open(0, mixer);
            });
            // Opens the gate 50 ms later from a second thread, since this one is busy in reset()
            // and could not do it. The delay lets the shutdown begin while the opener is still
            // waiting.
            std::thread late([&gate] {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                gate.set_value();
            });
            manager.reset();
            // The thread refers to the gate, so it has to be joined before the block ends and the
            // promise is destroyed.
            late.join();
        }
        EXPECT_TRUE(opened);

        // An opener reports failure by returning no device and putting the reason into the string.
        // The manager must still have a device to hand out afterwards.
        cSoundManager failing(nullptr, [](Platform::Mixer&, std::string* why) {
            *why = "no driver";
            return std::unique_ptr<Platform::AudioDevice>();
        });
        EXPECT_EQ(failing.getDevice().kind(), Platform::AudioDevice::Kind::Manual);
    });
    // Restored after the managers above have been destroyed, so that later tests start with the
    // backend they expect.
    Platform::selectAudioBackend(saved);
}
