// Tests of particle systems: emission and its balance, the pool, animation and expiry over a driven clock, members and storage, effect scripts like the game's.
#include "ParticleTestSupport.h"

#include "TestSupport.h"
#include "core/Timer.h"
#include "files/TFile.h"
#include "particles/T2dParticleRenderer.h"

#include <cmath>
#include <unistd.h>

using ptest::ParticleTest;
using ptest::TTestLocus;

namespace {

// The fake time in milliseconds. It lives outside DrivenClock because the timer takes a plain
// function, which can't carry an object with it.
uint32_t sNow = 0;
uint32_t sClock() {
    return sNow;
}

// Drives a system frame by frame from the engine's timer, as the game does.
class DrivenClock {
public:
    // The order matters: mLast has to be read after sClock is installed and sNow is set, or the
    // first frame's length would be measured from another clock.
    DrivenClock() { ZvSetTimerSource(&sClock); sNow = 1000; mLast = ZvTimer(); }
    // Takes sClock out of the engine's timer, so that later tests do not run on a time that stands
    // still.
    ~DrivenClock() { ZvSetTimerSource(nullptr); }
    void Frame(TLuaParticleSystem& system, uint32_t ms) {
        sNow += ms;
        uint32_t now = ZvTimer();
        // The length of the frame is the difference of two timer readings, so ms reaches the
        // system only through ZvTimer.
        system.Update(int(now - mLast));
        mLast = now;
    }

private:
    uint32_t mLast = 0;
};

} // namespace

TEST(ParticleCollectionTest, FreshPoolHandsOutTheLastRecordFirst) {
    TParticleCollection pool;
    pool.InitNumParticles(3, 10, nullptr);
    ASSERT_EQ(pool.mFree.size(), 3u);
    float* base = pool.GetStorage();
    std::vector<float*> order(pool.mFree.begin(), pool.mFree.end());
    // Three records of 10 floats start at 0, 10 and 20 in one block, and the free list holds them
    // from the highest address down.
    EXPECT_EQ(order, (std::vector<float*>{base + 20, base + 10, base}));
    EXPECT_EQ(pool.GetCount(), 0);
    pool.Reset();
    EXPECT_EQ(pool.GetCapacity(), 0);
    EXPECT_TRUE(pool.mFree.empty());
}

TEST(ParticleCollectionTest, CapacityStaysWithinSixteenBitIndices) {
    TParticleCollection pool;
    pool.InitNumParticles(100000, 2, nullptr);
    // A particle is drawn as a quad of four vertices, and 16384 * 4 = 65536 is as many vertices as
    // a 16-bit index can name.
    EXPECT_EQ(pool.GetCapacity(), 16384);
    EXPECT_EQ(pool.mFree.size(), 16384u);
    // A negative request counts as zero, and it replaces the storage from the call before it.
    pool.InitNumParticles(-4, 2, nullptr);
    EXPECT_EQ(pool.GetCapacity(), 0);
}

TEST_F(ParticleTest, ConstructedSystemHasTheFiveStandardMembers) {
    // Position 2, up 2, scale 1, colour 4 and frame 1 add up to 10 floats, which also puts pColor
    // at 2 + 2 + 1 = 5.
    EXPECT_EQ(mSystem->GetRecordSize(), 10u);
    EXPECT_EQ(Number("GetParticleMemberParts( pColor )"), 5);
    EXPECT_EQ(Number("select( 2, GetParticleMemberParts( pColor ) )"), 4);
    EXPECT_EQ(Number("kBlendAdditiveAlpha"), 2);
    EXPECT_NE(dynamic_cast<T2dParticleRenderer*>(mSystem->GetRenderer()), nullptr);
    EXPECT_EQ(mSystem->GetCollection()->GetCapacity(), 0);
}

TEST_F(ParticleTest, FractionalRequestsArePaidBackByLaterOnes) {
    Run("SetNumParticles( 20 )");
    // A started particle counts as a whole one: 2.5 makes 3 and leaves a debt of 0.5. The next 2.5
    // is then worth 2, for 5 in all.
    mSystem->CreateParticles(2.5f);
    EXPECT_EQ(mSystem->GetCount(), 3);
    EXPECT_FLOAT_EQ(mSystem->GetBalance(), -0.5f);
    mSystem->CreateParticles(2.5f);
    EXPECT_EQ(mSystem->GetCount(), 5);
    Reset();
    Run("SetNumParticles( 20 )");
    int counts[4];
    // The first 0.25 already makes a particle and leaves -0.75. The next three requests only bring
    // the balance back to 0, so the count stays at 1.
    for (int& c : counts) {
        mSystem->CreateParticles(0.25f);
        c = mSystem->GetCount();
    }
    EXPECT_EQ(std::vector<int>(counts, counts + 4), (std::vector<int>{1, 1, 1, 1}));
    Reset();
    // With no storage set up, the request is dropped whole and no balance builds up for later.
    mSystem->CreateParticles(3);
    EXPECT_EQ(mSystem->GetCount(), 0);
    EXPECT_EQ(mSystem->GetBalance(), 0);
}

TEST_F(ParticleTest, AFullPoolKeepsTheRestOfTheBalance) {
    Run("SetNumParticles( 2 )");
    mSystem->CreateParticles(5);
    EXPECT_EQ(mSystem->GetCount(), 2);
    // Two of the five are made and 2 remain, not 3, so the balance has dropped by one more than
    // the number of particles made.
    EXPECT_FLOAT_EQ(mSystem->GetBalance(), 2.0f);
}

TEST_F(ParticleTest, NewParticlesStartFromThePrototypeAndGoFirst) {
    Run("SetNumParticles( 3 ) pScale:Init( 4 )");
    mSystem->CreateParticles(1);
    float* first = Newest();
    mSystem->CreateParticles(1);
    EXPECT_NE(Newest(), first);
    EXPECT_EQ(Live().back(), first);
    // The record equals the prototype except for the scale, where the Init stream has put 4 in
    // place of 1.
    EXPECT_EQ(std::vector<float>(first, first + 10), (std::vector<float>{0, 0, 0, -1, 4, 1, 1, 1, 1, 0}));
}

TEST_F(ParticleTest, VelocityMovesThePositionByTheElapsedShare) {
    Run("SetNumParticles( 4 ) RequireVelocity() pVelocity:Init( Vec2( 10, -20 ) ) "
        "pPosition:Anim( pPosition + fTimeScale( pVelocity ) )");
    mSystem->CreateParticles(1);
    mSystem->ProcessParticles(500);
    // 500 ms is half a second, so fTimeScale halves the velocity of ( 10, -20 ) to ( 5, -10 ).
    EXPECT_EQ(Read(Newest(), "pPosition"), (std::vector<float>{5, -10}));
    EXPECT_EQ(mSystem->GetRecordSize(), 12u);
}

TEST_F(ParticleTest, ExpiredParticleLeavesAfterItsUpdateAndItsRecordIsReused) {
    Run("SetNumParticles( 2 ) pScale:Anim( pScale * 0.5 ) Anim( fExpire( fLess( pScale, 0.1 ) ) )");
    mSystem->CreateParticles(1);
    float* record = Newest();
    int updates = 0;
    // The limit of 10 ends the loop if the particle does not expire, so a fault shows up as a
    // wrong count and not as a hang.
    while (mSystem->GetCount() == 1 && updates < 10) {
        mSystem->ProcessParticles(16);
        ++updates;
    }
    // 1, 0.5, 0.25, 0.125, 0.0625: gone in the update where it fell below 0.1.
    EXPECT_EQ(updates, 4);
    // The record goes to the front of the free list, which is where the next particle is taken
    // from.
    EXPECT_EQ(mSystem->GetCollection()->mFree.front(), record);
    mSystem->CreateParticles(1);
    EXPECT_EQ(Newest(), record);
    // The old scale of 0.0625 must not carry over, so a reused record has to be filled from the
    // prototype again.
    EXPECT_FLOAT_EQ(Read(record, "pScale")[0], 1.0f);
}

TEST_F(ParticleTest, PoolReusesRecordsOverManyGenerations) {
    // 0 is less than 1 for each particle, so a whole generation expires in its first update.
    Run("SetNumParticles( 50 ) Anim( fExpire( fLess( 0, 1 ) ) )");
    std::set<float*> seen;
    for (int round = 0; round < 20; ++round) {
        mSystem->CreateParticles(50);
        for (float* r : Live())
            seen.insert(r);
        EXPECT_EQ(mSystem->GetCount(), 50);
        mSystem->ProcessParticles(10);
        EXPECT_EQ(mSystem->GetCount(), 0);
    }
    // Twenty rounds make 1000 particles, yet only 50 different addresses turn up, so no record is
    // lost or newly allocated on the way.
    EXPECT_EQ(seen.size(), 50u);
    EXPECT_EQ(mSystem->GetCollection()->mFree.size(), 50u);
}

// More than one batch of particles, some expiring, in list order.
TEST_F(ParticleTest, AnimationRunsOverEveryLiveParticleAcrossBatches) {
    Run("SetNumParticles( 1000 ) n = 0 pFrame:Init( fRange( 0, 1 ) ) "
        "pScale:Anim( pScale + 1 ) Anim( fExpire( fLess( pFrame, 0.5 ) ) )");
    TLuaParticleSystem::Random().Seed(5);
    mSystem->CreateParticles(1000);
    int below = 0;
    // Float 9 is pFrame, which no Anim statement changes, so the number due to expire can be
    // counted before the update.
    for (float* r : Live())
        below += r[9] < 0.5f;
    mSystem->ProcessParticles(10);
    EXPECT_EQ(mSystem->GetCount(), 1000 - below);
    EXPECT_EQ(int(mSystem->GetCollection()->mLive.size()), 1000 - below);
    for (float* r : Live()) {
        EXPECT_GE(r[9], 0.5f);
        // A scale of exactly 2 means one update for each survivor. A particle skipped while its
        // neighbours were removed would show 1, and one visited twice would show 3.
        EXPECT_EQ(r[4], 2.0f);
    }
}

TEST_F(ParticleTest, MemberAllocatedAfterTheStorageWidensItAndKeepsValues) {
    Run("SetNumParticles( 100 ) pScale:Init( fRange( 2, 3 ) )");
    mSystem->CreateParticles(70);
    std::vector<float> scales;
    for (float* r : Live())
        scales.push_back(r[4]);
    Run("mLate = Allocate( 4 ) mLate:Init( Color( 5, 6, 7, 8 ) ) mLate:Anim( mLate + Color( 1, 1, 1, 1 ) )");
    EXPECT_EQ(mSystem->GetRecordSize(), 14u);
    std::vector<float> after;
    // The live list is read again because wider records need new storage, so pointers taken before
    // the Run can't be relied on.
    for (float* r : Live()) {
        after.push_back(r[4]);
        // The Init statement runs when a particle is created, so particles that already exist get
        // zeros in the new member.
        EXPECT_EQ(Read(r, "mLate"), (std::vector<float>{0, 0, 0, 0}));
    }
    // Comparing the lists in order also shows that the particles kept their places when their
    // records were widened.
    EXPECT_EQ(after, scales);
    mSystem->CreateParticles(30);
    EXPECT_EQ(Read(Newest(), "mLate"), (std::vector<float>{5, 6, 7, 8}));
    mSystem->ProcessParticles(16);
    EXPECT_EQ(Read(Newest(), "mLate"), (std::vector<float>{6, 7, 8, 9}));
    EXPECT_EQ(mSystem->GetCount(), 100);
}

TEST_F(ParticleTest, RecordsPastTwoHundredFiftyFiveFloatsAreRefused) {
    // 10 + 61 * 4 = 254 floats, so another 4 would pass the limit while a single float still fits,
    // at offset 254. A refusal gives the script nil and leaves the record usable.
    Run("for i = 1, 61 do gLast = Allocate( 4 ) end gRefused = Allocate( 4 ) gTooWide = Allocate( 5 ) "
        "gOne = Allocate( 1 )");
    EXPECT_EQ(mSystem->GetRecordSize(), 255u);
    EXPECT_EQ(Number("gRefused == nil and 1 or 0"), 1);
    EXPECT_EQ(Number("gTooWide == nil and 1 or 0"), 1);
    EXPECT_EQ(Number("GetParticleMemberParts( gOne )"), 254);
    EXPECT_NE(Alerts().find("Allocate(4) refused"), std::string::npos) << Alerts();
    // The C++ call reports refusal as 0, which can't be mistaken for a new member's offset because
    // the standard members already take up the start of the record.
    EXPECT_EQ(mSystem->Allocate(1), 0);
}

TEST_F(ParticleTest, BlendModeOptionsReachTheRenderer) {
    auto* renderer = static_cast<T2dParticleRenderer*>(mSystem->GetRenderer());
    Run("SetBlendMode( kBlendAdditiveAlpha )");
    EXPECT_EQ(renderer->GetBlendMode(), 2u);
    // A mode of -1 is stored as 0 and does not wrap around to a huge unsigned value.
    Run("SetRendererOption1( kBlendMode, -1 )");
    EXPECT_EQ(renderer->GetBlendMode(), 0u);
    // The unknown option name is passed over, so the 1 after it does not replace the 3.
    Run("SetRendererOption1( kBlendMode, 3 ) SetRendererOption1( 'other', 1 )");
    EXPECT_EQ(renderer->GetBlendMode(), 3u);
}

TEST_F(ParticleTest, PacingHelpersCountParticlesAndTime) {
    // At 100 a second, 15 ms is worth 1.5 particles. The first call gives 1 and keeps the half, so
    // the second gives 2.
    Run("local g = NewParticleGenerator() gA = g( 100, 15 ) gB = g( 100, 15 ) gC = ParticlesPerSecond( 0, 500 ) "
        "local t = NewTimeout( 20 ) gT1 = t( 15 ) and 1 or 0 gT2 = t( 10 ) and 1 or 0 gT3 = t( 0 ) and 1 or 0");
    EXPECT_EQ(Number("gA"), 1);
    EXPECT_EQ(Number("gB"), 2);
    EXPECT_EQ(Number("gC"), 0);
    // The three answers read as the digits 001. The second call brings the time to 25 ms, past the
    // limit of 20, but still answers false; the call after it answers true.
    EXPECT_EQ(Number("gT1 * 100 + gT2 * 10 + gT3"), 1);
}

TEST_F(ParticleTest, SpawnDoAndGravityNeedTheEffectsOwnGlobals) {
    Run("SetNumParticles( 5 ) Spawn( 2 )");
    EXPECT_EQ(mSystem->GetCount(), 2);
    // The two particles are made even though the script has no Create. The missing function is
    // reported and does not stop Spawn.
    EXPECT_NE(Alerts().find("Create"), std::string::npos) << Alerts();
    Run("function Create() gCreated = 1 end function _Do( what, args ) gDo = what .. table.getn( args ) end "
        "Spawn( 1 ) Do( 'x', 1, 2 )");
    EXPECT_EQ(Number("gCreated"), 1);
    // Do gathers the values after the first into one table, so _Do sees a count of 2.
    EXPECT_EQ(Number("gDo == 'x2' and 1 or 0"), 1);
}

TEST_F(ParticleTest, InitRunsTextAndRefusesMissingFiles) {
    EXPECT_FALSE(mSystem->Init("effects/none.lua"));
    EXPECT_TRUE(mSystem->Init("gRan = 1"));
    EXPECT_EQ(Number("gRan"), 1);
    mSystem->SetDone();
    EXPECT_TRUE(mSystem->IsDone());
    // A syntax error does not make Init return false; it shows up only in the alert text, under
    // the chunk name effect. Even so, Init has cleared the done flag set above.
    EXPECT_TRUE(mSystem->Init("x = = 1"));
    EXPECT_FALSE(mSystem->IsDone());
    EXPECT_NE(Alerts().find("effect:1:"), std::string::npos) << Alerts();
}

TEST_F(ParticleTest, UpdateErrorsGoToTheAlertHandlerAndTheSystemGoesOn) {
    Run("SetNumParticles( 3 ) function Update( s ) CreateParticles( 1 ) error( 'boom' ) end");
    mSystem->Update(16);
    mSystem->Update(16);
    // Each Update makes its particle before the error is raised, and that work is kept, so two
    // updates leave two particles.
    EXPECT_EQ(mSystem->GetCount(), 2);
    EXPECT_NE(Alerts().find("boom"), std::string::npos);
}

TEST(ParticleRandomTest, GeneratorLivesWithTheSystems) {
    auto* a = new TLuaParticleSystem;
    TRandom* first = &TLuaParticleSystem::Random();
    auto* b = new TLuaParticleSystem;
    EXPECT_EQ(&TLuaParticleSystem::Random(), first);
    first->Seed(3);
    // Drawing from a copy shows the next word without moving the shared generator, so the draw
    // after deleting a can be compared with it.
    uint32_t expected = TRandom(*first).Rand32();
    delete a;
    EXPECT_EQ(TLuaParticleSystem::Random().Rand32(), expected);
    delete b;
}

// The game's match effect: a burst at the locus while gActive holds, then
// the rest lives on and fades out.
const char kDustEffect[] =
    "SetNumParticles( 200 )\n"
    "SetBlendMode( kBlendAdditiveAlpha )\n"
    "RequireVelocity()\n"
    "gActive = true\n"
    "pPosition:Init( dLocus + f2dRadius( fRange( 0, 4 ) ) )\n"
    "pVelocity:Init( f2dRadius( fRange( 20, 60 ) ) )\n"
    "pColor:Init( Color( 1, 0.9, 0.7, 1 ) )\n"
    "pScale:Init( fRange( 0.5, 1 ) )\n"
    "pPosition:Anim( pPosition + fTimeScale( pVelocity ) )\n"
    "pColor:Anim( pColor - fTimeScale( Color( 0, 0, 0, 1 ) ) )\n"
    "Anim( fExpire( fLess( pColor[ 4 ], 0 ) ) )\n"
    "local pace = NewParticleGenerator()\n"
    "function Update( seconds )\n"
    "  if gActive then CreateParticles( pace( 300, seconds * 1000 ) ) end\n"
    "end\n";

TEST_F(ParticleTest, DustEffectEmitsAtTheLocusUntilSignalledThenFadesOut) {
    zvtest::TempDir root;
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_TRUE(zvtest::WriteFile(root / "assets/gamepiece/dust.lua", kDustEffect));
    // Resources are looked up from the working directory, so the test moves to the temporary
    // folder first. The file system is then shut down and scanned again, so that it finds dust.lua
    // there.
    ASSERT_EQ(chdir(root.Path().c_str()), 0);
    TFile::ShutDownFileSystem();
    TFile::ScanForResources();

    TTestLocus locus;
    locus.mPoint = TVec2(400, 300);
    // Has to come before Init, because the effect's first statements already use dLocus.
    mSystem->RegisterDataSource("dLocus", &locus);
    ASSERT_TRUE(mSystem->Init("gamepiece/dust.lua"));
    // Starts again with empty alert text once the effect is loaded, so the check at the end covers
    // only messages from the frames.
    CaptureAlerts();
    DrivenClock clock;
    int peak = 0, atSignal = 0;
    for (int frame = 1; frame < 120; ++frame) {
        if (frame > 19) {
            EXPECT_EQ(mSystem->DoLuaString("gActive = false"), 0);
        }
        int before = mSystem->GetCount();
        clock.Frame(*mSystem, 16);
        if (frame == 1) {
            ASSERT_GT(mSystem->GetCount(), 0);
            for (float* r : Live())
                EXPECT_LE(std::hypot(r[0] - 400, r[1] - 300), 4.0f + 60 * 0.016f + 1e-3f);
        }
        // With emission off, the count may fall but not rise.
        if (frame > 19) {
            EXPECT_LE(mSystem->GetCount(), before);
        }
        if (frame == 19)
            atSignal = mSystem->GetCount();
        peak = std::max(peak, mSystem->GetCount());
        mSystem->Draw(TVec3(0, 0, 0));
    }
    // The 19 emitting frames last 304 ms, less than the second an alpha of 1 needs to run out.
    // Nothing expires before the signal, so the count is highest there.
    EXPECT_EQ(atSignal, peak);
    // The pacer rounds its remainder down, so it runs a little ahead.
    EXPECT_NEAR(peak, 19 * 16 * 300 / 1000, 4);
    // Alpha falls by 1 a second: everything is gone after about a second.
    EXPECT_EQ(mSystem->GetCount(), 0);
    mSystem->SetDone();
    EXPECT_EQ(Alerts(), "");

    TFile::ShutDownFileSystem();
    // The old directory is restored while root still exists, and later tests that use relative
    // paths need it back.
    ASSERT_EQ(chdir(cwd), 0);
}

// The set drawer's effect: particles pulled toward the slot's centre.
TEST_F(ParticleTest, FlyAndPullDrawsParticlesTowardThePoint) {
    TTestLocus locus;
    locus.mPoint = TVec2(200, 100);
    mSystem->RegisterDataSource("dLocus", &locus);
    TLuaParticleSystem::Random().Seed(11);
    // The velocity is three times the way left to the point, so a frame of 16 ms multiplies the
    // distance by 1 - 3 * 0.016 = 0.952.
    Run("SetNumParticles( 64 ) RequireVelocity() gActive = true "
        "pPosition:Init( dLocus + f2dRadius( 80 ) ) "
        "pVelocity:Anim( ( dLocus - pPosition ) * 3 ) "
        "pPosition:Anim( pPosition + fTimeScale( pVelocity ) ) "
        "pScale:Anim( pScale - fTimeScale( 0.5 ) ) "
        "Anim( fExpire( fLess( pScale, 0.1 ) ) ) "
        "function Update( s ) if gActive then CreateParticles( 8 ) end end");
    DrivenClock clock;
    clock.Frame(*mSystem, 16);
    mSystem->DoLuaString("gActive = false");
    std::vector<float> start;
    for (float* r : Live())
        start.push_back(std::hypot(r[0] - 200, r[1] - 100));
    ASSERT_EQ(start.size(), 8u);
    for (int frame = 0; frame < 30; ++frame)
        clock.Frame(*mSystem, 16);
    // After 31 frames, 0.496 s, the scale has dropped only to about 0.75, so nobody has reached
    // the limit of 0.1.
    EXPECT_EQ(mSystem->GetCount(), 8);
    size_t i = 0;
    for (float* r : Live()) {
        float d = std::hypot(r[0] - 200, r[1] - 100);
        // Thirty frames leave about 0.952^30 = 0.23 of the distance, well under half. Pairing by
        // index works because no particle joins or leaves between the two readings.
        EXPECT_LT(d, start[i++] * 0.5f);
    }
    for (int frame = 0; frame < 90; ++frame)
        clock.Frame(*mSystem, 16);
    // In all 121 frames, or 1.936 s, take about 0.97 off the scale, and the limit of 0.1 is passed
    // after 1.8 s.
    EXPECT_EQ(mSystem->GetCount(), 0);
}
