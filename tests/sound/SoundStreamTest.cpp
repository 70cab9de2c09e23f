// Streamed sounds: decoded from their file as they play, sample for sample, looped without a seam, one decoder per playback.
#include "SoundTestSupport.h"

#include "../files/FileFixture.h"
#include "sound/TSound.h"
#include "sound/TSoundData.h"
#include "sound/TSoundInstance.h"
#include "sound/TSoundManager.h"
#include "sound/TSoundMixer.h"
#include "sound/TSoundStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

using soundtest::SoundWorld;

namespace {

// Fixtures are encoded once per process: long ones take a while.
const std::string& Track(double seconds, int rate, int channels) {
    static std::map<std::string, std::string> made;
    std::string key = std::to_string(seconds) + "/" + std::to_string(rate) + "/" + std::to_string(channels);
    std::string& bytes = made[key];
    if (bytes.empty()) {
        // Two tones, so that no stretch repeats a buffer's worth of another.
        std::vector<int16_t> a = soundtest::Tone(441.3, seconds, rate, channels, 0.2);
        std::vector<int16_t> b = soundtest::Tone(97.1, seconds, rate, channels, 0.1);
        for (size_t i = 0; i < a.size(); ++i)
            a[i] = int16_t(a[i] + b[i]);
        bytes = soundtest::EncodeOgg(a, channels, rate, 0.4f);
    }
    return bytes;
}

// The silent device's wall clock off: only Render moves the output, so the
// tests hear exactly what a device would.
class SoundStream : public ::testing::Test {
protected:
    void Start() {
        ASSERT_TRUE(mWorld.Start());
        mManager = mWorld.Manager();
        mMixer = mWorld.Mixer();
        mMixer->SetWallClock(false);
    }
    // Renders frames of output in device-sized blocks, running the idle
    // pass's notifications after each; the left channel.
    std::vector<int16_t> Hear(long frames) {
        std::vector<int16_t> left;
        std::vector<int16_t> block(2 * 1024);
        while (frames > 0) {
            int n = frames < 1024 ? int(frames) : 1024;
            mMixer->Render(block.data(), n);
            for (int i = 0; i < n; ++i)
                left.push_back(block[size_t(2 * i)]);
            frames -= n;
            mManager->HandleNotifications();
        }
        return left;
    }
    // The left channel of a sound decoded whole.
    static std::vector<int16_t> Samples(const boost::shared_ptr<TSound>& whole) {
        const TSoundData* d = whole->GetData();
        std::vector<int16_t> left;
        for (int32_t i = 0; i < d->GetDecodedBytes() / 2; i += d->GetChannels())
            left.push_back(d->GetSamples()[i]);
        return left;
    }
    static TSoundStream* StreamOf(const boost::shared_ptr<TSoundInstance>& i) { return i ? i->mStream : nullptr; }

    SoundWorld mWorld;
    TSoundManager* mManager = nullptr;
    TSoundMixer* mMixer = nullptr;
};

struct FormCase {
    double seconds;
    bool streamed;
    bool expectStreamed;
};

// Only a long sound asked streamed keeps no samples; it knows its length all the same.
TEST_F(SoundStream, OnlyLongSoundsAskedStreamedKeepNoSamples) {
    const FormCase cases[] = {
        {0.5, true, false}, {9.9, true, false}, {10.5, true, true}, {10.5, false, false}, {30.0, true, true},
    };
    for (const FormCase& c : cases)
        mWorld.AddAsset("audio/music/" + std::to_string(c.seconds) + ".ogg", Track(c.seconds, 8000, 1));
    Start();
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.seconds);
        SCOPED_TRACE(c.streamed);
        str name = ("audio/music/" + std::to_string(c.seconds) + ".ogg").c_str();
        boost::shared_ptr<TSound> sound = TSound::Get(name, c.streamed, c.streamed ? 1001 : 1000);
        ASSERT_TRUE(sound);
        const TSoundData* d = sound->GetData();
        EXPECT_EQ(d->IsStreamed(), c.expectStreamed);
        EXPECT_EQ(d->GetSamples() == nullptr, c.expectStreamed);
        EXPECT_EQ(d->GetDecodedBytes() == 0, c.expectStreamed);
        EXPECT_EQ(d->GetRate(), 8000);
        EXPECT_EQ(d->GetChannels(), 1);
        EXPECT_NEAR(sound->GetSoundLength(), c.seconds, 1e-3);
        EXPECT_TRUE(d->mDecoder == nullptr);
    }
}

struct PlayCase {
    int rate;
    int channels;
    bool loop;
};

// What a streamed playback sends the device is what the whole sound would
// send: once through, or looped with the first frame right after the last.
TEST_F(SoundStream, PlaysTheFileSampleForSampleAndLoopsWithoutASeam) {
    const PlayCase cases[] = {{44100, 1, false}, {44100, 2, true}, {22050, 1, false}, {32000, 2, false}};
    for (const PlayCase& c : cases)
        mWorld.AddAsset("audio/music/" + std::to_string(c.rate) + "-" + std::to_string(c.channels) + ".ogg",
                        Track(10.5, c.rate, c.channels));
    Start();
    for (const PlayCase& c : cases) {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.channels);
        str name = ("audio/music/" + std::to_string(c.rate) + "-" + std::to_string(c.channels) + ".ogg").c_str();
        boost::shared_ptr<TSound> streamed = TSound::Get(name, true, 1001);
        boost::shared_ptr<TSound> whole = TSound::Get(name, false, 1000);
        ASSERT_TRUE(streamed && whole);
        ASSERT_TRUE(streamed->GetData()->IsStreamed());
        EXPECT_FLOAT_EQ(streamed->GetSoundLength(), whole->GetSoundLength());
        std::vector<int16_t> source = Samples(whole);
        ASSERT_GT(source.size(), size_t(c.rate) * 10);
        long played = long(source.size()) * 44100 / c.rate;
        if (c.loop) {
            // The same rate as the output: the device hears the samples themselves.
            ASSERT_TRUE(streamed->Play(true));
            std::vector<int16_t> heard = Hear(played * 5 / 2);
            size_t wrong = 0;
            for (size_t i = 0; i < heard.size(); ++i)
                wrong += heard[i] != source[i % source.size()];
            EXPECT_EQ(wrong, 0u);
            EXPECT_EQ(mManager->GetStreamCount(), 1u);
            EXPECT_TRUE(streamed->Kill());
        } else {
            ASSERT_TRUE(whole->Play(false));
            std::vector<int16_t> expected = Hear(played + 2048);
            EXPECT_EQ(mManager->GetStreamCount(), 0u);
            ASSERT_TRUE(streamed->Play(false));
            EXPECT_TRUE(Hear(played + 2048) == expected);
            EXPECT_EQ(mManager->GetStreamCount(), 0u);
            EXPECT_EQ(streamed->GetData()->GetPlaybackCount(), 0u);
        }
        EXPECT_EQ(mMixer->OpenChannelCount(), 0);
    }
}

// Two playbacks of one streamed sound, a second apart, each at its own place;
// killing one leaves the other playing on.
TEST_F(SoundStream, EachPlaybackDecodesOnItsOwn) {
    mWorld.AddAsset("audio/music/track.ogg", Track(10.5, 44100, 1));
    Start();
    boost::shared_ptr<TSound> sound = TSound::Get("audio/music/track.ogg", true, 1001);
    std::vector<int16_t> source = Samples(TSound::Get("audio/music/track.ogg", false, 1000));
    ASSERT_TRUE(sound && sound->GetData()->IsStreamed());
    boost::shared_ptr<TSoundInstance> first = sound->Play(true);
    std::vector<int16_t> heard = Hear(44100);
    boost::shared_ptr<TSoundInstance> second = sound->Play(true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(StreamOf(first)->GetSpooler(), StreamOf(second)->GetSpooler());
    std::vector<int16_t> both = Hear(3 * 44100);
    ASSERT_TRUE(sound->KillInstance(first));
    std::vector<int16_t> alone = Hear(44100);
    heard.insert(heard.end(), both.begin(), both.end());
    size_t wrong = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        int expected = source[i] + (i >= 44100 ? source[i - 44100] : 0);
        wrong += heard[i] != expected;
    }
    for (size_t i = 0; i < alone.size(); ++i)
        wrong += alone[i] != source[3 * 44100 + i];
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(mManager->GetStreamCount(), 1u);
}

// A refill decodes one buffer a pass; the queue fills within a few passes
// and a played buffer is refilled on the pass after it ends.
TEST_F(SoundStream, RefillsDecodeOneBufferAPassAndStayAhead) {
    mWorld.AddAsset("audio/music/track.ogg", Track(10.5, 44100, 2));
    Start();
    boost::shared_ptr<TSound> sound = TSound::Get("audio/music/track.ogg", true, 1001);
    TSoundStream* stream = StreamOf(sound->Play(true));
    ASSERT_TRUE(stream && stream->IsStreamed());
    int id = stream->GetHostChannel();
    EXPECT_EQ(mMixer->QueuedBuffers(id), 1);
    for (int queued = 2; queued <= TSoundStream::kStreamBuffers; ++queued) {
        EXPECT_EQ(mManager->TimeUntilNotification(), 0);
        mManager->HandleNotifications();
        EXPECT_EQ(mMixer->QueuedBuffers(id), queued);
    }
    EXPECT_FALSE(stream->WantsRefill());
    mManager->HandleNotifications();
    EXPECT_EQ(mMixer->QueuedBuffers(id), TSoundStream::kStreamBuffers);
    // A buffer lasts kStreamBufferMs; once it ends the next pass is due at once.
    long bufferFrames = 44100L * TSoundStream::kStreamBufferMs / 1000;
    std::vector<int16_t> block(size_t(2 * bufferFrames));
    mMixer->Render(block.data(), int(bufferFrames) - 1);
    EXPECT_EQ(mMixer->QueuedBuffers(id), TSoundStream::kStreamBuffers);
    EXPECT_FALSE(stream->WantsRefill());
    mMixer->Render(block.data(), 2);
    EXPECT_EQ(mMixer->QueuedBuffers(id), TSoundStream::kStreamBuffers - 1);
    EXPECT_EQ(mManager->TimeUntilNotification(), 0);
    mManager->HandleNotifications();
    EXPECT_EQ(mMixer->QueuedBuffers(id), TSoundStream::kStreamBuffers);
    // On the wall clock the pump is told when the buffer that plays ends.
    mMixer->SetWallClock(true);
    int32_t due = mManager->TimeUntilNotification();
    EXPECT_GT(due, TSoundStream::kStreamBufferMs - 50);
    EXPECT_LE(due, TSoundStream::kStreamBufferMs);
}

// Pausing stops the decoding too; resuming starts again from the first frame;
// killing, or letting the sound go, ends it at once.
TEST_F(SoundStream, PauseResumeAndKillAsForAnySound) {
    mWorld.AddAsset("audio/music/track.ogg", Track(10.5, 44100, 1));
    Start();
    boost::shared_ptr<TSound> sound = TSound::Get("audio/music/track.ogg", true, 1001);
    std::vector<int16_t> source = Samples(TSound::Get("audio/music/track.ogg", false, 1000));
    TSoundStream* stream = StreamOf(sound->Play(true));
    ASSERT_TRUE(stream);
    Hear(44100);
    EXPECT_TRUE(sound->Pause(true));
    EXPECT_FALSE(stream->WantsRefill());
    EXPECT_EQ(mMixer->QueuedBuffers(stream->GetHostChannel()), 0);
    std::vector<int16_t> paused = Hear(44100);
    EXPECT_EQ(paused, std::vector<int16_t>(paused.size(), 0));
    EXPECT_EQ(mManager->GetStreamCount(), 1u);
    EXPECT_EQ(mManager->TimeUntilNotification(), -1);
    EXPECT_TRUE(sound->Pause(false));
    std::vector<int16_t> resumed = Hear(44100);
    EXPECT_TRUE(std::equal(resumed.begin(), resumed.end(), source.begin()));
    mManager->PauseAllSounds(true, 1001);
    EXPECT_TRUE(mMixer->IsPaused(stream->GetHostChannel()));
    mManager->PauseAllSounds(false, 1001);
    resumed = Hear(1000);
    EXPECT_TRUE(std::equal(resumed.begin(), resumed.end(), source.begin()));

    EXPECT_TRUE(sound->Kill());
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
    sound->Play(true);
    sound->Play(false);
    EXPECT_EQ(mMixer->OpenChannelCount(), 2);
    sound.reset();
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
}

// A sound in a pack streams from the pack like any loose file.
TEST_F(SoundStream, PackMembersStream) {
    zvtest::TempDir src;
    ASSERT_TRUE(zvtest::WriteFile(src / "audio/music/packed.ogg", Track(10.5, 44100, 1)));
    ASSERT_TRUE(zvtest::MakePack(src.Path(), mWorld.Dir() / "assets/music.zvp"));
    Start();
    boost::shared_ptr<TSound> sound = TSound::Get("audio/music/packed.ogg", true, 1001);
    boost::shared_ptr<TSound> whole = TSound::Get("audio/music/packed.ogg", false, 1000);
    ASSERT_TRUE(sound && whole);
    ASSERT_TRUE(sound->GetData()->IsStreamed());
    std::vector<int16_t> source = Samples(whole);
    ASSERT_TRUE(sound->Play(true));
    std::vector<int16_t> heard = Hear(long(source.size()) + 44100);
    size_t wrong = 0;
    for (size_t i = 0; i < heard.size(); ++i)
        wrong += heard[i] != source[i % source.size()];
    EXPECT_EQ(wrong, 0u);
}

// Damage found only as it plays: a playback once through ends by itself, a
// looping one plays what decodes or ends; nothing spins, nothing is left.
TEST_F(SoundStream, DamagedFilesEndCleanlyMidPlay) {
    const std::string& good = Track(40.0, 22050, 1);
    std::string truncated = good.substr(0, good.size() / 2);
    std::string scribbled = good;
    for (size_t i = good.size() / 3; i < good.size() / 3 + 2000; ++i)
        scribbled[i] = char(i * 7);
    std::string holed = good.substr(0, good.size() / 3) + good.substr(good.size() / 2);
    std::string garbage = good.substr(0, good.size() / 4) + std::string(good.size() / 2, '\x5a') +
                          good.substr(good.size() * 3 / 4);
    const std::pair<const char*, const std::string*> files[] = {
        {"truncated", &truncated}, {"scribbled", &scribbled}, {"holed", &holed}, {"garbage", &garbage}};
    for (const auto& f : files)
        mWorld.AddAsset(std::string("audio/music/") + f.first + ".ogg", *f.second);
    mWorld.AddAsset("audio/music/cut-while-playing.ogg", good);
    mWorld.AddAsset("audio/music/gone-before-play.ogg", good);
    Start();
    for (const auto& f : files) {
        SCOPED_TRACE(f.first);
        boost::shared_ptr<TSound> sound = TSound::Get((std::string("audio/music/") + f.first + ".ogg").c_str(), true,
                                                      1001);
        if (!sound)
            continue;  // refused before it played: clean too
        ASSERT_TRUE(sound->GetData()->IsStreamed());
        ASSERT_TRUE(sound->Play(false));
        boost::shared_ptr<TSoundInstance> loop = sound->Play(true);
        ASSERT_TRUE(loop);
        Hear(long((sound->GetSoundLength() + 1.0f) * 44100));
        EXPECT_EQ(mManager->GetStreamCount(), loop->mStream ? 1u : 0u);
        EXPECT_EQ(sound->GetData()->GetPlaybackCount(), mManager->GetStreamCount());
        Hear(10 * 44100);
        sound->Kill();
        EXPECT_EQ(mManager->GetStreamCount(), 0u);
        EXPECT_EQ(mMixer->OpenChannelCount(), 0);
    }

    // Cut short on disk while it plays: both playbacks end soon after the
    // decoders reach the cut, with nothing left behind.
    boost::shared_ptr<TSound> cut = TSound::Get("audio/music/cut-while-playing.ogg", true, 1001);
    ASSERT_TRUE(cut);
    ASSERT_TRUE(cut->Play(false));
    ASSERT_TRUE(cut->Play(true));
    Hear(44100);
    ASSERT_EQ(truncate((mWorld.Dir() / "assets/audio/music/cut-while-playing.ogg").c_str(), off_t(good.size() / 8)),
              0);
    std::vector<int16_t> rest = Hear(10 * 44100);
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(cut->GetData()->GetPlaybackCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
    // What was decoded before the cut still played.
    EXPECT_GT(soundtest::Rms(std::vector<double>(rest.begin(), rest.begin() + 44100)), 1000.0);

    // Gone before it plays: no playback, nothing left behind.
    boost::shared_ptr<TSound> gone = TSound::Get("audio/music/gone-before-play.ogg", true, 1001);
    ASSERT_TRUE(gone);
    ASSERT_EQ(unlink((mWorld.Dir() / "assets/audio/music/gone-before-play.ogg").c_str()), 0);
    EXPECT_FALSE(gone->Play(true));
    EXPECT_EQ(gone->GetData()->GetPlaybackCount(), 0u);
    EXPECT_EQ(mManager->GetStreamCount(), 0u);
    EXPECT_EQ(mMixer->OpenChannelCount(), 0);
}

}  // namespace
