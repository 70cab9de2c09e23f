// The mixer on its own: levels, saturation, rate and channel conversion, the end-of-buffer callback, queued buffers.
#include "sound/TSoundMixer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

TSampleBlock Block(const std::vector<int16_t>& samples) {
    std::shared_ptr<int16_t[]> block(new int16_t[samples.size() + 1]());
    for (size_t i = 0; i < samples.size(); ++i)
        block[i] = samples[i];
    return block;
}

std::vector<int16_t> Constant(size_t frames, int channels, int16_t value) {
    return std::vector<int16_t>(frames * size_t(channels), value);
}

std::vector<int16_t> Render(TSoundMixer& mixer, int frames) {
    std::vector<int16_t> out(size_t(frames) * size_t(mixer.OutputChannels()), 1234);
    mixer.Render(out.data(), frames);
    return out;
}

TEST(SoundMixer, LevelsScaleEachSide) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int id = mixer.OpenChannel();
    mixer.PlayBuffer(id, Block(Constant(100, 1, 10000)), 100, 1, 44100);
    mixer.SetLevel(id, 128, 64);
    std::vector<int16_t> out = Render(mixer, 10);
    EXPECT_EQ(out[0], 5000);
    EXPECT_EQ(out[1], 2500);
    mixer.SetLevel(id, 0, 256);
    out = Render(mixer, 10);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 10000);
}

TEST(SoundMixer, LoudSumsSaturateInsteadOfWrapping) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    TSampleBlock high = Block(Constant(64, 2, 30000));
    TSampleBlock low = Block(Constant(64, 2, -30000));
    int p1 = mixer.OpenChannel(), p2 = mixer.OpenChannel();
    int n1 = mixer.OpenChannel(), n2 = mixer.OpenChannel();
    for (int id : {p1, p2})
        mixer.PlayBuffer(id, high, 64, 2, 44100);
    for (int id : {n1, n2})
        mixer.PlayBuffer(id, low, 64, 2, 44100);
    for (int16_t s : Render(mixer, 4))
        EXPECT_EQ(s, 0);
    mixer.Quiet(n1);
    mixer.Quiet(n2);
    for (int16_t s : Render(mixer, 4))
        EXPECT_EQ(s, 32767);
    mixer.Quiet(p1);
    mixer.Quiet(p2);
    for (int id : {n1, n2})
        mixer.PlayBuffer(id, low, 64, 2, 44100);
    for (int16_t s : Render(mixer, 4))
        EXPECT_EQ(s, -32768);
}

TEST(SoundMixer, CallbackMarksPlayedOnlyAtTheEnd) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int id = mixer.OpenChannel();
    mixer.PlayBuffer(id, Block(Constant(1000, 1, 100)), 1000, 1, 44100);
    mixer.QueueCallback(id);
    Render(mixer, 999);
    EXPECT_FALSE(mixer.IsPlayed(id));
    EXPECT_TRUE(mixer.IsPlaying(id));
    std::vector<int16_t> out = Render(mixer, 4);
    EXPECT_TRUE(mixer.IsPlayed(id));
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(out[0], 100);  // the last frame
    EXPECT_EQ(out[2], 0);    // silence after the end
    mixer.ClearPlayed(id);
    EXPECT_FALSE(mixer.IsPlayed(id));
    // A callback queued on an idle channel fires at once.
    mixer.QueueCallback(id);
    EXPECT_TRUE(mixer.IsPlayed(id));
}

TEST(SoundMixer, FlushedCallbackNeverFiresAndPauseHoldsThePosition) {
    TSoundMixer mixer;
    int id = mixer.OpenChannel();
    mixer.PlayBuffer(id, Block(Constant(1000, 1, 100)), 1000, 1, mixer.OutputRate());
    mixer.QueueCallback(id);
    Render(mixer, 300);
    mixer.Pause(id);
    Render(mixer, 2000);
    EXPECT_EQ(mixer.GetPosition(id), 300u);
    EXPECT_TRUE(mixer.IsPaused(id));
    mixer.Resume(id);
    mixer.Flush(id);
    Render(mixer, 2000);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_FALSE(mixer.IsPlayed(id));
}

TEST(SoundMixer, RateConversionKeepsDurationAndInterpolates) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int id = mixer.OpenChannel();
    // A ramp at half the output rate plays twice as many output frames.
    std::vector<int16_t> ramp(2205);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = int16_t(i * 10);
    mixer.PlayBuffer(id, Block(ramp), uint32_t(ramp.size()), 1, 22050);
    mixer.QueueCallback(id);
    std::vector<int16_t> out = Render(mixer, 4409);
    EXPECT_FALSE(mixer.IsPlayed(id));
    EXPECT_EQ(out[2 * 100], 500);  // frame 100 is source frame 50
    EXPECT_EQ(out[2 * 101], 505);  // half-way between source frames 50 and 51
    Render(mixer, 2);
    EXPECT_TRUE(mixer.IsPlayed(id));
}

TEST(SoundMixer, StereoSourceToMonoOutputAverages) {
    TSoundMixer mixer;
    mixer.SetOutput(48000, 1);
    int id = mixer.OpenChannel();
    std::vector<int16_t> frames = {1000, 3000, 1000, 3000};
    mixer.PlayBuffer(id, Block(frames), 2, 2, 48000);
    std::vector<int16_t> out = Render(mixer, 3);
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[1], 2000);
    EXPECT_EQ(out[2], 0);
}

TEST(SoundMixer, ChannelsAreLimitedAndReused) {
    TSoundMixer mixer;
    std::vector<int> ids;
    for (int i = 0; i < TSoundMixer::kMaxChannels; ++i)
        ids.push_back(mixer.OpenChannel());
    EXPECT_EQ(mixer.OpenChannel(), -1);
    mixer.CloseChannel(ids[17]);
    EXPECT_EQ(mixer.OpenChannel(), ids[17]);
    // Closed or unknown channels are ignored.
    mixer.SetLevel(-1, 1, 1);
    mixer.PlayBuffer(TSoundMixer::kMaxChannels, TSampleBlock(), 0, 1, 1);
    EXPECT_FALSE(mixer.IsPlayed(9999));
}

TEST(SoundMixer, AdvanceEndsBuffersWithoutOverflow) {
    TSoundMixer mixer;
    int id = mixer.OpenChannel();
    mixer.PlayBuffer(id, Block(Constant(100, 1, 1)), 100, 1, 8000);
    mixer.QueueCallback(id);
    mixer.Advance(int64_t(1) << 40);
    EXPECT_TRUE(mixer.IsPlayed(id));
    // An empty buffer ends at once.
    int empty = mixer.OpenChannel();
    mixer.PlayBuffer(empty, Block({}), 0, 1, 44100);
    mixer.QueueCallback(empty);
    EXPECT_TRUE(mixer.IsPlayed(empty));
}

TEST(SoundMixer, TimeUntilPlayedCountsWhatIsLeftOfTheQueuedBuffer) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int id = mixer.OpenChannel();
    // Half the output rate: 44100 frames last two seconds.
    mixer.PlayBuffer(id, Block(Constant(44100, 1, 100)), 44100, 1, 22050);
    EXPECT_EQ(mixer.TimeUntilPlayed(), -1);  // nothing waits for its end
    mixer.QueueCallback(id);
    EXPECT_EQ(mixer.TimeUntilPlayed(), 2000);
    Render(mixer, 44100);
    EXPECT_EQ(mixer.TimeUntilPlayed(), 1000);
    mixer.Pause(id);
    EXPECT_EQ(mixer.TimeUntilPlayed(), -1);  // a paused sound never ends by itself
    mixer.Resume(id);
    EXPECT_EQ(mixer.TimeUntilPlayed(), 1000);
}

TEST(SoundMixer, DeviceThreadWakesOnceAsItMarksABufferPlayed) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int wakes = 0;
    mixer.SetPlayedWake([](void* count) { ++*static_cast<int*>(count); }, &wakes);
    int first = mixer.OpenChannel();
    int second = mixer.OpenChannel();
    mixer.PlayBuffer(first, Block(Constant(100, 1, 100)), 100, 1, 44100);
    mixer.PlayBuffer(second, Block(Constant(300, 1, 100)), 300, 1, 44100);
    mixer.QueueCallback(first);
    // The device renders ahead by its own clock: the wake, not a guess, says when.
    EXPECT_EQ(mixer.TimeUntilPlayed(), -1);
    Render(mixer, 99);
    EXPECT_EQ(wakes, 0);
    Render(mixer, 64);
    EXPECT_EQ(wakes, 1);
    Render(mixer, 512);  // the second ends with no callback queued
    EXPECT_EQ(wakes, 1);
    EXPECT_TRUE(mixer.IsPlayed(first));
}

TEST(SoundMixer, WallClockTellsWhenItsBufferEndsAndThenOnceThatItEnded) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int wakes = 0;
    mixer.SetPlayedWake([](void* count) { ++*static_cast<int*>(count); }, &wakes);
    mixer.SetWallClock(true);
    int id = mixer.OpenChannel();
    mixer.PlayBuffer(id, Block(Constant(2205, 1, 100)), 2205, 1, 44100);  // 50 ms
    mixer.QueueCallback(id);
    int32_t left = mixer.TimeUntilPlayed();
    EXPECT_GT(left, 25);  // less whatever the machine took since PlayBuffer
    EXPECT_LE(left, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(70));
    EXPECT_EQ(mixer.TimeUntilPlayed(), 0);
    EXPECT_EQ(mixer.TimeUntilPlayed(), -1);
    EXPECT_TRUE(mixer.IsPlayed(id));
    EXPECT_EQ(wakes, 0);  // no other thread to wake
}

// A sound split into queued buffers plays exactly as the sound in one buffer:
// no gap and, resampled, the same interpolation across every seam.
struct SplitCase {
    int rate;
    int channels;
    std::vector<uint32_t> pieces;
};

TEST(SoundMixer, QueuedBuffersPlayAsOneBuffer) {
    const SplitCase cases[] = {
        {44100, 1, {100, 50, 1, 30}},
        {44100, 2, {64, 64, 64}},
        {22050, 1, {100, 37, 63}},
        {32000, 2, {7, 200, 13}},
        {48000, 1, {3, 1, 1, 95}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.rate);
        uint32_t total = 0;
        for (uint32_t n : c.pieces)
            total += n;
        std::vector<int16_t> ramp(size_t(total) * size_t(c.channels));
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = int16_t(int(i * 37 % 20000) - 10000);
        int outFrames = int(int64_t(total) * 44100 / c.rate) + 64;

        TSoundMixer whole;
        whole.SetOutput(44100, 2);
        int one = whole.OpenChannel();
        whole.PlayBuffer(one, Block(ramp), total, c.channels, c.rate);
        whole.QueueCallback(one);
        std::vector<int16_t> expected = Render(whole, outFrames);

        TSoundMixer split;
        split.SetOutput(44100, 2);
        int id = split.OpenChannel();
        size_t at = 0;
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            size_t n = size_t(c.pieces[k]) * size_t(c.channels);
            TSampleBlock piece = Block(std::vector<int16_t>(ramp.begin() + long(at), ramp.begin() + long(at + n)));
            if (k == 0)
                split.PlayBuffer(id, piece, c.pieces[k], c.channels, c.rate);
            else
                EXPECT_TRUE(split.QueueBuffer(id, piece, c.pieces[k]));
            at += n;
        }
        EXPECT_EQ(split.QueuedBuffers(id), int(c.pieces.size()));
        split.QueueCallback(id);
        EXPECT_EQ(Render(split, outFrames), expected);
        EXPECT_TRUE(split.IsPlayed(id));
        EXPECT_EQ(split.QueuedBuffers(id), 0);
    }
}

TEST(SoundMixer, QueueHoldsItsMostAndEachEndFreesASlot) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int wakes = 0;
    mixer.SetPlayedWake([](void* count) { ++*static_cast<int*>(count); }, &wakes);
    int id = mixer.OpenChannel();
    EXPECT_FALSE(mixer.QueueBuffer(id, Block(Constant(10, 1, 1)), 10));  // no format yet
    mixer.PlayBuffer(id, Block(Constant(100, 1, 1)), 100, 1, 44100);
    for (int i = 1; i < TSoundMixer::kMaxQueued; ++i)
        EXPECT_TRUE(mixer.QueueBuffer(id, Block(Constant(100, 1, int16_t(i + 1))), 100));
    EXPECT_FALSE(mixer.QueueBuffer(id, Block(Constant(100, 1, 9)), 100));
    EXPECT_EQ(mixer.QueuedBuffers(id), TSoundMixer::kMaxQueued);
    // The device thread wakes the main thread as each buffer ends with more behind it.
    std::vector<int16_t> out = Render(mixer, 250);
    EXPECT_EQ(wakes, 1);  // one render, one wake however many ended
    EXPECT_EQ(mixer.QueuedBuffers(id), TSoundMixer::kMaxQueued - 2);
    EXPECT_EQ(out[2 * 99], 1);
    EXPECT_EQ(out[2 * 100], 2);
    EXPECT_EQ(out[2 * 249], 3);
    EXPECT_TRUE(mixer.QueueBuffer(id, Block(Constant(100, 1, 9)), 100));
    Render(mixer, 50);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(mixer.GetPosition(id), 0u);  // at the start of the fourth
    // The last one ends with no callback queued: no wake, the channel idles.
    Render(mixer, 100 * TSoundMixer::kMaxQueued);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_EQ(mixer.QueuedBuffers(id), 0);
    EXPECT_FALSE(mixer.IsPlayed(id));
}

// A channel that ran dry starts again with the next buffer queued; one that
// was paused and quieted takes buffers but stays silent until resumed.
TEST(SoundMixer, BufferQueuedOnAnIdleChannelStartsIt) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int id = mixer.OpenChannel();
    mixer.PlayBuffer(id, Block(Constant(10, 1, 5)), 10, 1, 44100);
    Render(mixer, 20);
    EXPECT_FALSE(mixer.IsPlaying(id));
    EXPECT_TRUE(mixer.QueueBuffer(id, Block(Constant(10, 1, 6)), 10));
    EXPECT_TRUE(mixer.IsPlaying(id));
    EXPECT_EQ(Render(mixer, 1)[0], 6);

    mixer.Pause(id);
    mixer.Quiet(id);
    EXPECT_EQ(mixer.QueuedBuffers(id), 0);
    EXPECT_TRUE(mixer.QueueBuffer(id, Block(Constant(10, 1, 7)), 10));
    EXPECT_EQ(Render(mixer, 5)[0], 0);
    mixer.Resume(id);
    EXPECT_EQ(Render(mixer, 5)[0], 7);
    EXPECT_EQ(mixer.GetPosition(id), 5u);
}

// Without a device thread, time moves the queue on: the main thread is told
// when the buffer that plays ends with more behind it, then once that it did.
TEST(SoundMixer, AdvanceMovesThroughTheQueueAndTellsEachEnd) {
    TSoundMixer mixer;
    mixer.SetOutput(44100, 2);
    int id = mixer.OpenChannel();
    mixer.PlayBuffer(id, Block(Constant(4410, 1, 1)), 4410, 1, 22050);  // 200 ms
    EXPECT_EQ(mixer.TimeUntilPlayed(), -1);
    EXPECT_TRUE(mixer.QueueBuffer(id, Block(Constant(2205, 1, 2)), 2205));  // 100 ms
    EXPECT_EQ(mixer.TimeUntilPlayed(), 200);
    mixer.Advance(44100 / 10);
    EXPECT_EQ(mixer.TimeUntilPlayed(), 100);
    mixer.Advance(44100 / 10 + 44100 / 20);
    EXPECT_EQ(mixer.TimeUntilPlayed(), 0);  // the first ended: refill now
    EXPECT_EQ(mixer.QueuedBuffers(id), 1);
    EXPECT_EQ(mixer.GetPosition(id), 1102u);
    EXPECT_EQ(mixer.TimeUntilPlayed(), -1);  // the last, no callback behind it
    mixer.QueueCallback(id);
    EXPECT_EQ(mixer.TimeUntilPlayed(), 50);
    mixer.Advance(int64_t(1) << 40);
    EXPECT_TRUE(mixer.IsPlayed(id));
}

}  // namespace
