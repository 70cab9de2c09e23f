// What reaches the audio device: tone frequency and level, mixing without clipping, the cost of mixing, memory.
#include "SoundTestSupport.h"

#include "host/TAudioDevice.h"
#include "sound/TSound.h"
#include "sound/TSoundData.h"
#include "sound/TSoundManager.h"
#include "sound/TSoundMixer.h"
#include "sound/TSoundStream.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

using soundtest::SoundWorld;

namespace {

const double kFull = 32767.0;

// Pumps the notifications until every playback has ended (or seconds pass).
void PlayOut(TSoundManager* manager, double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (manager->GetStreamCount() > 0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds) {
        manager->HandleNotifications();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The left channel of the disk driver's output, from 0.1 s after the sound began, 0.5 s long.
std::vector<double> ToneWindow(const SoundWorld& world, int rate, int channels) {
    std::vector<double> left = soundtest::Channel(soundtest::ReadSamples(world.DiskFile()), channels, 0);
    long onset = soundtest::FirstLoud(left, 200);
    if (onset < 0 || size_t(onset + rate * 6 / 10) > left.size())
        return std::vector<double>();
    return std::vector<double>(left.begin() + onset + rate / 10, left.begin() + onset + rate * 6 / 10);
}

// A 440 Hz tone at amplitude 0.5 played at volume 0.75 (level 81 of 256):
// frequency within 0.5 Hz, amplitude within 3 % of 0.5 x 81/256 of full scale.
TEST(SoundOutput, ToneReachesTheDiskDriverAtItsFrequencyAndLevel) {
    SoundWorld world;
    world.AddTone("audio/sfx/a440.ogg", 440, 1.0, 44100, 1, 0.5);
    ASSERT_TRUE(world.Start("disk"));
    ASSERT_FALSE(world.Manager()->GetDevice()->IsSilent());
    EXPECT_STREQ(world.Manager()->GetDevice()->DriverName(), "disk");
    int rate = world.Mixer()->OutputRate();
    int channels = world.Mixer()->OutputChannels();
    world.Manager()->SetTypeVolume(1000, 0.75f);
    boost::shared_ptr<TSound> tone = TSound::Get("audio/sfx/a440.ogg", false, 1000);
    ASSERT_TRUE(tone && tone->Play(false));
    PlayOut(world.Manager(), 3.0);
    EXPECT_EQ(world.Manager()->GetStreamCount(), 0u);
    world.Stop();

    std::vector<double> x = ToneWindow(world, rate, channels);
    ASSERT_FALSE(x.empty());
    double expected = 0.5 * kFull * TSoundStream::VolumeToLevel(0.75f) / 256.0;
    double amplitude = soundtest::AmplitudeAt(x, 440, rate);
    EXPECT_NEAR(amplitude, expected, 0.03 * expected);
    EXPECT_NEAR(soundtest::Rms(x), expected / sqrt(2.0), 0.03 * expected);
    EXPECT_NEAR(soundtest::ZeroCrossingFrequency(x, rate), 440.0, 0.5);
    printf("tone: amplitude %.1f (expected %.1f), frequency %.2f Hz\n", amplitude, expected,
           soundtest::ZeroCrossingFrequency(x, rate));
}

// 440 Hz and 660 Hz at amplitude 0.5 each, volume 0.85 (level 133): each keeps
// its level within 3 %, nothing reaches full scale, and no sum, difference or
// harmonic product rises above 0.5 % of a tone.
TEST(SoundOutput, TwoTonesMixWithoutClipping) {
    SoundWorld world;
    world.AddTone("audio/sfx/a440.ogg", 440, 1.0, 44100, 1, 0.5);
    world.AddTone("audio/sfx/e660.ogg", 660, 1.0, 22050, 2, 0.5);
    ASSERT_TRUE(world.Start("disk"));
    int rate = world.Mixer()->OutputRate();
    int channels = world.Mixer()->OutputChannels();
    world.Manager()->SetTypeVolume(1000, 0.85f);
    boost::shared_ptr<TSound> a = TSound::Get("audio/sfx/a440.ogg", false, 1000);
    boost::shared_ptr<TSound> e = TSound::Get("audio/sfx/e660.ogg", false, 1000);
    ASSERT_TRUE(a && e);
    ASSERT_TRUE(a->Play(false) && e->Play(false));
    PlayOut(world.Manager(), 3.0);
    world.Stop();

    std::vector<int16_t> all = soundtest::ReadSamples(world.DiskFile());
    for (int16_t s : all)
        ASSERT_TRUE(s > -32768 && s < 32767);
    std::vector<double> x = ToneWindow(world, rate, channels);
    ASSERT_FALSE(x.empty());
    double expected = 0.5 * kFull * TSoundStream::VolumeToLevel(0.85f) / 256.0;
    EXPECT_NEAR(soundtest::AmplitudeAt(x, 440, rate), expected, 0.03 * expected);
    EXPECT_NEAR(soundtest::AmplitudeAt(x, 660, rate), expected, 0.03 * expected);
    for (double product : {220.0, 880.0, 1100.0, 1320.0})
        EXPECT_LT(soundtest::AmplitudeAt(x, product, rate), 0.005 * expected) << product;
}

// A streamed track through the device thread: its buffers are refilled from
// the main thread's passes, 20 ms apart, as frames would come, and the tone
// reaches the driver whole: every 50 ms of it at its level, no gap.
TEST(SoundOutput, StreamedTrackReachesTheDiskDriverWithoutAGap) {
    SoundWorld world;
    world.AddTone("audio/music/long.ogg", 440, 12.0, 44100, 2, 0.5);
    ASSERT_TRUE(world.Start("disk"));
    int rate = world.Mixer()->OutputRate();
    int channels = world.Mixer()->OutputChannels();
    boost::shared_ptr<TSound> music = TSound::Get("audio/music/long.ogg", true, 1001);
    ASSERT_TRUE(music && music->GetData()->IsStreamed());
    ASSERT_TRUE(music->Play(true));
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
        world.Manager()->HandleNotifications();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    world.Stop();

    std::vector<double> left = soundtest::Channel(soundtest::ReadSamples(world.DiskFile()), channels, 0);
    long onset = soundtest::FirstLoud(left, 200);
    ASSERT_GE(onset, 0);
    ASSERT_GT(long(left.size()), onset + 2 * rate);
    double expected = 0.5 * kFull / sqrt(2.0);
    long window = rate / 20;
    int quiet = 0;
    for (long at = onset + window; at + window <= onset + 2 * rate; at += window) {
        std::vector<double> x(left.begin() + at, left.begin() + at + window);
        quiet += std::fabs(soundtest::Rms(x) - expected) > 0.03 * expected;
    }
    EXPECT_EQ(quiet, 0);
}

double CpuSeconds() {
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Sixteen looping channels (half of them resampled) for two seconds with the
// disk driver writing its file in real time: the whole process, audio thread
// and the driver's writing included, stays under 2 % of one core.
TEST(SoundOutput, SixteenChannelsCostUnderTwoPercentOfACore) {
    SoundWorld world;
    world.AddTone("audio/music/a.ogg", 440, 4.0, 44100, 2, 0.05);
    world.AddTone("audio/music/b.ogg", 330, 4.0, 22050, 1, 0.05);
    ASSERT_TRUE(world.Start("disk"));
    boost::shared_ptr<TSound> a = TSound::Get("audio/music/a.ogg", false, 1001);
    boost::shared_ptr<TSound> b = TSound::Get("audio/music/b.ogg", false, 1001);
    ASSERT_TRUE(a && b);
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(a->Play(true));
        ASSERT_TRUE(b->Play(true));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    double cpu0 = CpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
        world.Manager()->HandleNotifications();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double cpu = CpuSeconds() - cpu0;
    EXPECT_EQ(world.Manager()->GetStreamCount(), 16u);
    printf("16 channels: %.3f s CPU over %.3f s = %.2f %% of one core\n", cpu, wall, 100.0 * cpu / wall);
    EXPECT_LT(cpu / wall, 0.02);
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 6, "VmRSS:") == 0)
            return atol(line.c_str() + 6);
    }
    return -1;
}

std::string MusicDir() {
    const char* dir = getenv("ZV_MUSIC_DIR");
    return dir ? dir : std::string(ZV_BUILD_DIR) + "/assets/audio/music";
}

// The asset pipeline's main-menu track when it is built, else a minute of stereo.
std::string MenuTrack() {
    std::string track = zvtest::ReadFile(MusicDir() + "/music_mainmenu.ogg");
    return track.empty() ? soundtest::EncodeOgg(soundtest::Tone(220, 60.0, 44100, 2, 0.3), 2, 44100, 0.3f) : track;
}

// One music track decoded whole costs its decoded size in memory and no more.
TEST(SoundMemory, MusicTrackCostsItsDecodedSize) {
    SoundWorld world;
    world.AddAsset("audio/music/track.ogg", MenuTrack());
    ASSERT_TRUE(world.Start());
    long before = ResidentKiB();
    boost::shared_ptr<TSound> music = TSound::Get("audio/music/track.ogg", false, 1001);
    ASSERT_TRUE(music);
    long after = ResidentKiB();
    const TSoundData* data = music->GetData();
    printf("music track: %.1f s, %d Hz, %d channels, decoded %d bytes (capacity %d); resident %ld KiB -> %ld KiB "
           "(+%ld KiB)\n",
           data->GetLength(), data->GetRate(), data->GetChannels(), data->GetDecodedBytes(), data->GetCapacity(),
           before, after, after - before);
    EXPECT_LT(after - before, data->GetCapacity() / 1024 + 2048);
}

// The same track streamed holds no samples: a playing loop costs its decoder
// and a few short buffers, whatever the track's length.
TEST(SoundMemory, StreamedMusicTrackCostsItsBuffersOnly) {
    SoundWorld world;
    world.AddAsset("audio/music/track.ogg", MenuTrack());
    ASSERT_TRUE(world.Start());
    long before = ResidentKiB();
    boost::shared_ptr<TSound> music = TSound::Get("audio/music/track.ogg", true, 1001);
    ASSERT_TRUE(music && music->GetData()->IsStreamed());
    ASSERT_TRUE(music->Play(true));
    for (int pass = 0; pass < 3 * TSoundStream::kStreamBuffers; ++pass) {
        world.Mixer()->Advance(world.Mixer()->OutputRate() / 4);
        world.Manager()->HandleNotifications();
    }
    long after = ResidentKiB();
    const TSoundData* data = music->GetData();
    long decoded = long(data->GetLength() * data->GetRate() * data->GetChannels() * 2 / 1024);
    printf("music track streamed: %.1f s (%ld KiB decoded whole); resident %ld KiB -> %ld KiB (+%ld KiB) while it "
           "plays\n",
           data->GetLength(), decoded, before, after, after - before);
    EXPECT_EQ(world.Manager()->GetStreamCount(), 1u);
    EXPECT_LT(after - before, 2048);
}

// The seven location tracks the game keeps loaded, when the asset pipeline has made them.
TEST(SoundMemory, LocationTracksDecodedSize) {
    const char* names[] = {"music_grandmasattic.ogg", "music_yardsale.ogg",     "music_fleamarket.ogg",
                           "music_antiquestore.ogg",  "music_estatesale.ogg",   "music_texasauction.ogg",
                           "music_auctionhouse.ogg"};
    SoundWorld world;
    for (const char* name : names) {
        std::string bytes = zvtest::ReadFile(MusicDir() + "/" + name);
        if (bytes.empty())
            GTEST_SKIP() << "no location tracks in " << MusicDir();
        world.AddAsset(std::string("audio/music/") + name, bytes);
    }
    ASSERT_TRUE(world.Start());
    long before = ResidentKiB();
    std::vector<boost::shared_ptr<TSound>> tracks;
    double total = 0, capacity = 0;
    for (const char* name : names) {
        tracks.push_back(TSound::Get((std::string("audio/music/") + name).c_str(), false, 1001));
        ASSERT_TRUE(tracks.back()) << name;
        const TSoundData* d = tracks.back()->GetData();
        long frames = d->GetDecodedBytes() / 2 / d->GetChannels();
        printf("%-26s %7.2f s %6d Hz %d ch %9ld frames %10d bytes\n", name, d->GetLength(), d->GetRate(),
               d->GetChannels(), frames, d->GetDecodedBytes());
        EXPECT_NEAR(double(frames) / d->GetRate(), d->GetLength(), 0.001);
        total += d->GetDecodedBytes();
        capacity += d->GetCapacity() + 4;
    }
    long after = ResidentKiB();
    printf("seven location tracks: decoded %.2f MiB, allocated %.2f MiB; resident +%.2f MiB\n", total / 1048576.0,
           capacity / 1048576.0, (after - before) / 1024.0);
}

}  // namespace
