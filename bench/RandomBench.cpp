// TRandom::Rand32 against the standard library's MT19937, same seed, same loop.
#include "core/TRandom.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Times batches of 4,096 draws from the engine's generator and from std::mt19937, both seeded with
// 5489, and bounded draws through RandRange, all reported as draws per second.
constexpr int kBatch = 4096;

void BM_Rand32_TRandom(benchmark::State& state)
{
    TRandom r;
    r.Seed(5489);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int i = 0; i < kBatch; ++i)
            sum += r.Rand32();
        // The unsigned sum may wrap, which is well defined. Handing it over once per batch makes
        // the compiler keep the draws without adding a barrier to each of them.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Rand32_TRandom);

void BM_Rand32_StdMt19937(benchmark::State& state)
{
    std::mt19937 r(5489);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int i = 0; i < kBatch; ++i)
            sum += uint32_t(r());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_Rand32_StdMt19937);

void BM_RandRange_TRandom(benchmark::State& state)
{
    TRandom r;
    r.Seed(5489);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int i = 0; i < kBatch; ++i)
            sum += r.RandRange(0, 99);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_RandRange_TRandom);

} // namespace
