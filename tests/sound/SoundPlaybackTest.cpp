// Playbacks on the sound manager: play, loop, pause, resume, stop, kill, volumes, many at once, the idle pass.
#include "SoundTestSupport.h"

#include "host/TAudioDevice.h"
#include "host/THeadlessHost.h"
#include "platform/TEvent.h"
#include "platform/TPlatform.h"
#include "platform/TPlatformData.h"
#include "sound/TSound.h"
#include "sound/TSoundData.h"
#include "sound/TSoundInstance.h"
#include "sound/TSoundManager.h"
#include "sound/TSoundMixer.h"
#include "sound/TSoundStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using soundtest::SoundWorld;

namespace {

// A world with a short effect (0.1 s) and a long track (20 s) on the silent device.
class SoundPlayback : public ::testing::Test {
protected:
    // The assets go in before Start and the sounds are fetched after it. Both are asked for
    // unstreamed, as type 1000 (effect) and type 1001 (music), the numbers the volume and pause
    // tests rely on. A failed ASSERT here keeps the test body from running, so the bodies use
    // these members without checking them.
    void SetUp() override {
        mWorld.AddTone("audio/sfx/short.ogg", 880, 0.1);
        mWorld.AddTone("audio/music/long.ogg", 220, 20.0, 22050, 2);
        ASSERT_TRUE(mWorld.Start());
        mManager = mWorld.Manager();
        mMixer = mWorld.Mixer();
        ASSERT_TRUE(mManager->GetDevice()->IsSilent());
        mShort = TSound::Get("audio/sfx/short.ogg", false, 1000);
        mLong = TSound::Get("audio/music/long.ogg", false, 1001);
        ASSERT_TRUE(mShort && mLong);
    }
    // Moves the output on by seconds, then runs the idle pass's notifications.
    void Run(double seconds) {
        // The product is cut to whole frames: at an output rate of 44100, Run(0.05) moves on by
        // 2205 frames.
        mMixer->Advance(int64_t(seconds * mMixer->OutputRate()));
        mManager->HandleNotifications();
    }
    // Gives a borrowed pointer, or null for an empty handle. The handle's mStream is cleared when
    // the playback ends, so tests that look at the mixer afterwards keep the channel number rather
    // than this pointer.
    static TSoundStream* StreamOf(const boost::shared_ptr<TSoundInstance>& i) { return i ? i->mStream : nullptr; }

    // Declared first and so destroyed last: the two sounds below are released while the world
    // still exists.
    SoundWorld mWorld;
    TSoundManager* mManager = nullptr;
    TSoundMixer* mMixer = nullptr;
    boost::shared_ptr<TSound> mShort;
    boost::shared_ptr<TSound> mLong;
};

TEST_F(SoundPlayback, PlayOnceEndsAndLeavesThePlaybackSet) {
    boost::shared_ptr<TSoundInstance> play = mShort->Play(false);
    ASSERT_TRUE(play);
    TSoundStream* stream = StreamOf(play);
    ASSERT_TRUE(stream);
    EXPECT_EQ(mShort->GetData()->GetPlaybackCount(), 1u);
    EXPECT_EQ(mManager->GetStreamCount(), 1u);
    EXPECT_TRUE(mMixer->IsPlaying(stream->GetHostChannel()));
    Run(0.05);
    EXPECT_EQ(mManager->GetStreamCount(), 1u);
    // 0.05 s and 0.06 s add up to 0.11 s, just past the 0.1 s effect, so this is the pass that
    // must remove it.
    Run(0.06);
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(mShort->GetData()->GetPlaybackCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
    // The caller's handle outlives the playback; it no longer names a stream.
    EXPECT_EQ(play->mStream, nullptr);
}

TEST_F(SoundPlayback, LoopingPlaybackIsRequeuedNeverRemoved) {
    boost::shared_ptr<TSoundInstance> play = mShort->Play(true);
    ASSERT_TRUE(play);
    int channel = StreamOf(play)->GetHostChannel();
    for (int pass = 0; pass < 5; ++pass) {
        // Twice the length of the effect, so it has run out by the time the notifications come.
        // That pass starts it again on the same channel, which is why the position is back near
        // zero.
        Run(0.2);
        EXPECT_EQ(mManager->GetStreamCount(), 1u);
        EXPECT_TRUE(mMixer->IsPlaying(channel));
        EXPECT_LT(mMixer->GetPosition(channel), 100u);  // started again
    }
    EXPECT_TRUE(mShort->Kill());
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
}

TEST_F(SoundPlayback, PausedPlaybackNeverEndsAndResumesFromTheStart) {
    boost::shared_ptr<TSoundInstance> play = mShort->Play(false);
    int channel = StreamOf(play)->GetHostChannel();
    Run(0.05);
    // At 44100 Hz, 0.05 s is 2205 frames. The check shows that the playback had really moved on,
    // so that the low position after resuming means a rewind.
    EXPECT_GT(mMixer->GetPosition(channel), 2000u);
    EXPECT_TRUE(mShort->Pause(true));
    EXPECT_FALSE(mMixer->IsPlaying(channel));
    // Ten times the length of the effect: had the pause not held, this pass would have removed the
    // playback.
    Run(1.0);
    EXPECT_EQ(mManager->GetStreamCount(), 1u);
    EXPECT_EQ(mShort->GetData()->GetPlaybackCount(), 1u);
    EXPECT_TRUE(mShort->Pause(false));
    EXPECT_TRUE(mMixer->IsPlaying(channel));
    EXPECT_LT(mMixer->GetPosition(channel), 100u);
    Run(0.11);
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
}

TEST_F(SoundPlayback, KillStopsEveryPlaybackAtOnce) {
    boost::shared_ptr<TSoundInstance> a = mLong->Play(true);
    boost::shared_ptr<TSoundInstance> b = mLong->Play(false);
    boost::shared_ptr<TSoundInstance> c = mShort->Play(false);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(mManager->GetStreamCount(), 3u);
    // Ends just the one playback of the sound: its handle loses its stream, while the looping one
    // stays for Kill below to find.
    EXPECT_TRUE(mLong->KillInstance(b));
    EXPECT_EQ(mManager->GetStreamCount(), 2u);
    EXPECT_EQ(b->mStream, nullptr);
    EXPECT_TRUE(mLong->Kill());
    EXPECT_EQ(mManager->GetStreamCount(), 1u);
    EXPECT_EQ(mLong->GetData()->GetPlaybackCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 1);
    // With nothing left playing, Kill and Pause report false, as does KillInstance for an empty
    // handle. The result says whether there was something to act on.
    EXPECT_FALSE(mLong->Kill());
    EXPECT_FALSE(mLong->Pause(true));
    EXPECT_FALSE(mLong->KillInstance(boost::shared_ptr<TSoundInstance>()));
}

TEST_F(SoundPlayback, DelayedKillStopsAndUnregistersToo) {
    boost::shared_ptr<TSoundInstance> play = mLong->Play(true);
    // The checks follow without a Run between, so even with the argument true the stream must be
    // unregistered and its channel closed by the time the call returns.
    StreamOf(play)->Kill(true);
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(mLong->GetData()->GetPlaybackCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
}

TEST_F(SoundPlayback, DroppingTheLastReferenceSilencesItsPlaybacks) {
    // The returned handles are dropped at once, yet two channels stay open: a handle does not keep
    // its playback alive. The TSound does, and resetting its last reference ends both.
    mLong->Play(true);
    mLong->Play(false);
    EXPECT_EQ(mMixer->OpenChannelCount(), 2);
    mLong.reset();
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
}

TEST_F(SoundPlayback, ManyPlaybacksAtOnceAllEnd) {
    std::vector<boost::shared_ptr<TSoundInstance>> plays;
    for (int i = 0; i < 100; ++i)
        plays.push_back(mShort->Play(false));
    for (const auto& p : plays)
        ASSERT_TRUE(p);
    EXPECT_EQ(mShort->GetData()->GetPlaybackCount(), 100u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 100);
    // One pass must clear out all hundred ended playbacks, so removing one while going through
    // them must not skip another.
    Run(0.2);
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(mShort->GetData()->GetPlaybackCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
}

// When no channel is left, Play gives an empty handle and leaves nothing behind.
TEST_F(SoundPlayback, PlaybackThatCannotStartLeavesNothing) {
    std::vector<boost::shared_ptr<TSoundInstance>> plays;
    // The 20 s track is used so that no channel comes free by itself while the others are being
    // taken.
    for (int i = 0; i < TSoundMixer::kMaxChannels; ++i)
        plays.push_back(mLong->Play(false));
    EXPECT_EQ(mManager->GetStreamCount(), size_t(TSoundMixer::kMaxChannels));
    EXPECT_FALSE(mShort->Play(false));
    // The refused playback must not stay registered with its sound or with the manager; both
    // counts are as they were before the call.
    EXPECT_EQ(mShort->GetData()->GetPlaybackCount(), 0u);
    EXPECT_EQ(mManager->GetStreamCount(), size_t(TSoundMixer::kMaxChannels));
    // Killing the long playbacks gives their channels back, so the same effect can start now.
    mLong->Kill();
    EXPECT_TRUE(mShort->Play(false));
}

TEST_F(SoundPlayback, ManagerNotInitialisedGivesEmptyHandles) {
    TPlatformData* data = mWorld.Platform()->GetPlatformData();
    TSoundManager* real = data->mSoundManager;
    TSoundManager bare;
    // Play finds the manager through the platform data at the time of the call, so swapping the
    // pointer affects a sound that was loaded earlier. The checks up to the restoring line are
    // EXPECTs, not ASSERTs, so a failure still reaches it; otherwise the platform would keep a
    // pointer to a local object.
    data->mSoundManager = &bare;
    EXPECT_FALSE(mShort->Play(false));
    EXPECT_EQ(bare.GetStreamCount(), 0u);
    EXPECT_EQ(mShort->GetData()->GetPlaybackCount(), 0u);
    data->mSoundManager = nullptr;
    EXPECT_FALSE(mShort->Play(false));
    data->mSoundManager = real;
}

struct LawCase {
    float volume;
    int level;
};

TEST(SoundVolume, VolumeLawGivesTheChannelLevel) {
    // The levels fit 256 times the fourth power of the volume, cut to a whole number: 0.5 gives
    // 16, and 0.95 gives 208.51, hence 208. Volumes outside 0 to 1 are held to the nearer end, so
    // -1 gives 0 and 2 gives 256.
    const LawCase cases[] = {{1.0f, 256}, {0.75f, 81}, {0.6f, 33}, {0.55f, 23}, {0.5f, 16},
                             {0.95f, 208}, {0.0f, 0},  {-1.0f, 0}, {2.0f, 256}};
    for (const LawCase& c : cases)
        EXPECT_EQ(TSoundStream::VolumeToLevel(c.volume), c.level) << c.volume;
}

TEST_F(SoundPlayback, MasterAndTypeVolumesReachEveryChannel) {
    int effect = StreamOf(mShort->Play(false))->GetHostChannel();
    int music = StreamOf(mLong->Play(true))->GetHostChannel();
    EXPECT_EQ(mMixer->GetLevel(effect, false), 256);
    // Changes a channel that is already playing, on both sides, and leaves the music, of another
    // type, at 256.
    mManager->SetTypeVolume(1000, 0.6f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1000), 0.6f);
    EXPECT_EQ(mMixer->GetLevel(effect, false), 33);
    EXPECT_EQ(mMixer->GetLevel(effect, true), 33);
    EXPECT_EQ(mMixer->GetLevel(music, false), 256);
    // The master volume multiplies the type's: 0.5 x 0.6 = 0.3 for effects, and 0.5 x 1 = 0.5 for
    // music, which is level 16.
    mManager->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1000), 0.3f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(1001), 0.5f);
    EXPECT_EQ(mMixer->GetLevel(music, false), 16);
    mManager->SetVolume(0.0f);
    EXPECT_EQ(mMixer->GetLevel(music, false), 0);
    EXPECT_EQ(mMixer->GetLevel(effect, false), 0);
    EXPECT_TRUE(mMixer->IsPlaying(music));  // silenced, not stopped
    mManager->SetVolume(1.0f);
    EXPECT_EQ(mMixer->GetLevel(music, false), 256);
    // A type no stream uses still gets its entry.
    mManager->SetTypeVolume(42, 0.25f);
    EXPECT_FLOAT_EQ(mManager->GetVolume(42), 0.25f);
    EXPECT_EQ(mMixer->GetLevel(music, false), 256);
    // New playbacks start at the current volumes.
    EXPECT_EQ(mMixer->GetLevel(StreamOf(mShort->Play(false))->GetHostChannel(), false), 33);
}

TEST_F(SoundPlayback, PauseAllSoundsByTypeAndResumeAllFromTheStart) {
    int effect = StreamOf(mShort->Play(false))->GetHostChannel();
    int music = StreamOf(mLong->Play(true))->GetHostChannel();
    // Moves both playbacks off their first frame, but stays within the effect's 0.1 s so that it
    // is still there to be paused.
    Run(0.05);
    mManager->PauseAllSounds(true, 1001);
    EXPECT_TRUE(mMixer->IsPaused(music));
    EXPECT_FALSE(mMixer->IsPaused(effect));
    // -1 stands for every type here, so the effect is now paused along with the music.
    mManager->PauseAllSounds(true, -1);
    EXPECT_TRUE(mMixer->IsPaused(effect));
    // Set while the music is paused: the new volume must be in force once it resumes, at level 81.
    mManager->SetTypeVolume(1001, 0.75f);
    mManager->PauseAllSounds(false, -1);
    EXPECT_FALSE(mMixer->IsPaused(music));
    EXPECT_FALSE(mMixer->IsPaused(effect));
    EXPECT_LT(mMixer->GetPosition(music), 100u);
    EXPECT_LT(mMixer->GetPosition(effect), 100u);
    EXPECT_EQ(mMixer->GetLevel(music, false), 81);
}

TEST_F(SoundPlayback, StopStreamOfAnUnknownStreamChangesNothing) {
    mShort->Play(false);
    // A stream the manager was not told about. Neither it nor the empty pointer below may disturb
    // the one playback that is registered.
    boost::shared_ptr<TSoundStream> stranger(new TSoundStream(nullptr, nullptr, false, 0,
                                                              boost::shared_ptr<TStreamNotify>()));
    mManager->StopStream(stranger);
    mManager->StopStream(boost::shared_ptr<TSoundStream>());
    EXPECT_EQ(mManager->GetStreamCount(), 1u);
}

// The idle pass of the event pump runs the notifications; a real focus change
// pauses and resumes every sound, a repeated one does nothing.
TEST_F(SoundPlayback, EventPumpRunsNotificationsAndActivationPausesSounds) {
    TPlatformData* data = mWorld.Platform()->GetPlatformData();
    THeadlessHost* host = data->Headless();
    ASSERT_TRUE(host);
    int music = StreamOf(mLong->Play(true))->GetHostChannel();
    mShort->Play(false);
    // Advances the mixer directly instead of calling Run, so that it is GetEvent that must run the
    // notifications. A fifth of a second outlasts the 0.1 s effect, leaving just the music.
    mMixer->Advance(mMixer->OutputRate() / 5);
    TEvent event;
    data->GetEvent(&event);
    EXPECT_EQ(event.type, int32_t(TEvent::kFrame));
    EXPECT_EQ(mManager->GetStreamCount(), 1u);

    THostEvent lost;
    lost.kind = THostEvent::kFocusLost;
    host->Push(lost);
    data->GetEvent(&event);
    EXPECT_EQ(event.type, int32_t(TEvent::kActivate));
    EXPECT_TRUE(mMixer->IsPaused(music));
    // The focus is already lost, so this second event must not come out as another activation.
    host->Push(lost);
    data->GetEvent(&event);
    EXPECT_NE(event.type, int32_t(TEvent::kActivate));

    mMixer->Advance(mMixer->OutputRate());
    THostEvent gained;
    gained.kind = THostEvent::kFocusGained;
    host->Push(gained);
    data->GetEvent(&event);
    EXPECT_EQ(event.type, int32_t(TEvent::kActivate));
    EXPECT_FALSE(mMixer->IsPaused(music));
    EXPECT_LT(mMixer->GetPosition(music), 100u);
    // Already in the foreground: the music is not started again.
    mMixer->Advance(mMixer->OutputRate());
    host->Push(gained);
    data->GetEvent(&event);
    EXPECT_NE(event.type, int32_t(TEvent::kActivate));
    // A second after resuming, the 22050 Hz track is well past 20000 frames; a restart would have
    // put it back near zero.
    EXPECT_GT(mMixer->GetPosition(music), 20000u);
}

// Without an audio device the silent one ends playbacks on the wall clock.
TEST_F(SoundPlayback, SilentDeviceEndsPlaybacksOnTime) {
    auto start = std::chrono::steady_clock::now();
    mShort->Play(false);
    // Stays -1 if the playback has not ended within two seconds, which then fails the lower bound
    // below.
    double ended = -1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        mManager->HandleNotifications();
        if (mManager->GetStreamCount() == 0) {
            ended = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Nothing here advances the mixer by hand, so the time passes on the device's own clock. The
    // bounds allow a hair under the effect's 0.1 s and up to twice its length.
    EXPECT_GE(ended, 0.099);
    EXPECT_LT(ended, 0.2);
}

TEST(SoundManagerShutDown, RemainingPlaybacksAreReportedWhenTheEngineGoes) {
    SoundWorld world;
    world.AddTone("audio/sfx/a.ogg", 440, 5.0);
    ASSERT_TRUE(world.Start());
    boost::shared_ptr<TSound> sound = TSound::Get("audio/sfx/a.ogg", false, 0);
    // A looping playback does not end by itself, so it is Stop that must unregister it and clear
    // its handle. The sound and the handle are both still held here after the engine has gone.
    boost::shared_ptr<TSoundInstance> play = sound->Play(true);
    sound->Play(false);
    world.Stop();
    EXPECT_EQ(sound->GetData()->GetPlaybackCount(), 0u);
    EXPECT_EQ(play->mStream, nullptr);
    EXPECT_FALSE(sound->Play(false));  // no sound manager any more
}

}  // namespace
