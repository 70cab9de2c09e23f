// TSoundMixer::Render of 16 playing channels against a plain integer mix-and-clamp loop, one device period each.
#include "sound/TSoundMixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Measures the cost of mixing 16 channels for one 1,024-frame period, through the engine's mixer
// and through a bare integer loop as the reference. Both read generated sine tones at a level of
// 200 and fill a 16-bit stereo buffer. Each reports frames per second and the share of one core
// that playback in real time would take.
const int kPeriod = 1024;  // frames per device callback
const int kRate = 44100;
const int kFrames = kRate * 10;

// The block holds kFrames frames whatever the rate, so it lasts 10 seconds at 44,100 Hz but 20 at
// 22,050. All channels of a frame get the same sample.
std::shared_ptr<int16_t[]> ToneBlock(double hz, int rate, int channels) {
    std::shared_ptr<int16_t[]> b(new int16_t[size_t(kFrames) * size_t(channels)]);
    for (int i = 0; i < kFrames; ++i)
        for (int c = 0; c < channels; ++c)
            b[size_t(i) * size_t(channels) + size_t(c)] = int16_t(3000 * sin(2 * M_PI * hz * i / rate));
    return b;
}

// range(0): channels; range(1): 1 when half of them need rate conversion.
void BM_Mix_TSoundMixer(benchmark::State& state) {
    int channels = int(state.range(0));
    bool resample = state.range(1) != 0;
    TSoundMixer mixer;
    mixer.SetOutput(kRate, 2);
    std::shared_ptr<int16_t[]> stereo = ToneBlock(440, kRate, 2);
    std::shared_ptr<int16_t[]> mono = ToneBlock(330, 22050, 1);
    for (int i = 0; i < channels; ++i) {
        int id = mixer.OpenChannel();
        if (resample && i % 2)
            mixer.PlayBuffer(id, mono, kFrames, 1, 22050);
        else
            mixer.PlayBuffer(id, stereo, kFrames, 2, kRate);
        mixer.SetLevel(id, 200, 200);
    }
    std::vector<int16_t> out(kPeriod * 2);
    int64_t played = 0;
    for (auto _ : state) {
        mixer.Render(out.data(), kPeriod);
        benchmark::DoNotOptimize(out.data());
        played += kPeriod;
        // Reached after 215 periods, or 220,160 frames, well inside the 441,000 of each source;
        // the restart is kept off the clock.
        if (played > kFrames / 2 - kPeriod) {  // keep every channel in its buffer
            state.PauseTiming();
            for (int i = 0; i < channels; ++i) {
                // Channels are named by index here, so this relies on OpenChannel having numbered
                // them from 0 in order.
                if (resample && i % 2)
                    mixer.PlayBuffer(i, mono, kFrames, 1, 22050);
                else
                    mixer.PlayBuffer(i, stereo, kFrames, 2, kRate);
            }
            played = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * kPeriod);
    // Share of one core at real time: period time over the period's duration.
    state.counters["core_share"] = benchmark::Counter(double(state.iterations()) * kPeriod / kRate,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix_TSoundMixer)->Args({16, 0})->Args({16, 1});

// The reference: same-rate stereo sources, integer levels, 32-bit sums clamped.
void BM_Mix_PlainIntegerLoop(benchmark::State& state) {
    int channels = int(state.range(0));
    std::shared_ptr<int16_t[]> stereo = ToneBlock(440, kRate, 2);
    std::vector<int32_t> acc(kPeriod * 2);
    std::vector<int16_t> out(kPeriod * 2);
    size_t pos = 0;
    for (auto _ : state) {
        std::fill(acc.begin(), acc.end(), 0);
        for (int c = 0; c < channels; ++c) {
            const int16_t* s = stereo.get() + pos * 2;
            for (int i = 0; i < kPeriod * 2; ++i)
                acc[size_t(i)] += (int32_t(s[i]) * 200) >> 8;
        }
        // The clamp does real work: a peak near 3000 becomes about 2,340 after the level, and 16
        // channels in step add up to some 37,000, beyond 32,767.
        for (int i = 0; i < kPeriod * 2; ++i)
            out[size_t(i)] = int16_t(acc[size_t(i)] > 32767 ? 32767 : acc[size_t(i)] < -32768 ? -32768 : acc[size_t(i)]);
        benchmark::DoNotOptimize(out.data());
        // Wrapping at half the block leaves a whole period readable from any position.
        pos = (pos + kPeriod) % size_t(kFrames / 2);
    }
    state.SetItemsProcessed(state.iterations() * kPeriod);
    // Rate and inversion together give elapsed time over sound time: 1,000 periods are 23.2
    // seconds of sound, so mixing them in 0.0232 seconds shows as 0.001.
    state.counters["core_share"] = benchmark::Counter(double(state.iterations()) * kPeriod / kRate,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Mix_PlainIntegerLoop)->Arg(16);

}  // namespace
