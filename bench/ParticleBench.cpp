// Updating 10,000 particles with a typical effect's anim stream through the compiled operations (fused and general steps), beside a plain C++ loop doing the same arithmetic.
#include "particles/TLuaParticleSystem.h"
#include "particles/TParticleCollection.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kParticles = 10000;
constexpr int kFrameMs = 16;

// Gravity on the velocity, velocity on the position, a fade, a shrink and
// the expiry test (which never fires here, so the count stays).
const char kEffect[] =
    "SetNumParticles( 10000 ) RequireVelocity()\n"
    "pPosition:Init( fRange( Vec2( 0, 0 ), Vec2( 800, 600 ) ) )\n"
    "pVelocity:Init( f2dRadius( fRange( 20, 60 ) ) )\n"
    "pVelocity:Anim( pVelocity + fTimeScale( Vec2( 0, 98 ) ) )\n"
    "pPosition:Anim( pPosition + fTimeScale( pVelocity ) )\n"
    "pColor:Anim( pColor - fTimeScale( Color( 0, 0, 0, 0.5 ) ) )\n"
    "pScale:Anim( pScale * 0.99 )\n"
    "Anim( fExpire( fLess( pColor[ 4 ], -1e30 ) ) )\n";

std::unique_ptr<TLuaParticleSystem> MakeSystem(bool fusion = true) {
    std::unique_ptr<TLuaParticleSystem> system(new TLuaParticleSystem);
    system->SetFusion(fusion);
    system->Init(kEffect);
    system->CreateParticles(kParticles);
    return system;
}

void BM_ParticleUpdate_CompiledStream(benchmark::State& state) {
    std::unique_ptr<TLuaParticleSystem> system = MakeSystem();
    if (system->GetFusedSteps() != 5)
        state.SkipWithError("the anim statements were not fused");
    for (auto _ : state)
        system->ProcessParticles(kFrameMs);
    if (system->GetCount() != kParticles)
        state.SkipWithError("particles expired");
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleUpdate_CompiledStream);

// The same stream with every statement as its general steps on the stack.
void BM_ParticleUpdate_GeneralSteps(benchmark::State& state) {
    std::unique_ptr<TLuaParticleSystem> system = MakeSystem(false);
    for (auto _ : state)
        system->ProcessParticles(kFrameMs);
    if (system->GetCount() != kParticles)
        state.SkipWithError("particles expired");
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleUpdate_GeneralSteps);

// The same records on the same live list, the arithmetic written out.
void BM_ParticleUpdate_PlainLoop(benchmark::State& state) {
    std::unique_ptr<TLuaParticleSystem> system = MakeSystem();
    std::list<float*>& live = system->GetCollection()->mLive;
    std::list<float*>& free = system->GetCollection()->mFree;
    for (auto _ : state) {
        const float dt = float(kFrameMs) / 1000.0f;
        for (auto it = live.begin(); it != live.end();) {
            float* p = *it;
            float* v = p + 10;
            v[0] += 0.0f * dt;
            v[1] += 98.0f * dt;
            p[0] += v[0] * dt;
            p[1] += v[1] * dt;
            p[5] -= 0.0f * dt;
            p[6] -= 0.0f * dt;
            p[7] -= 0.0f * dt;
            p[8] -= 0.5f * dt;
            p[4] *= 0.99f;
            auto next = std::next(it);
            if (p[8] < -1e30f)
                free.splice(free.begin(), live, it);
            it = next;
        }
    }
    if (int(live.size()) != kParticles)
        state.SkipWithError("particles expired");
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_ParticleUpdate_PlainLoop);

} // namespace
