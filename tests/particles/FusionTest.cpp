// Fused statements against the general steps: the same records, bit for bit, over several updates.
#include "ParticleTestSupport.h"
#include "particles/ParticleOperations.h"

#include <cstring>

namespace {

using ptest::ParticleTest;

// Fails every third call, so some particles of each batch stop their run.
class TFlakySource : public TParticleFunction {
public:
    // Runs on over all batches and updates. Two sources asked for the same particles in the same
    // order therefore give the same values and the same failures, which the comparison of two
    // systems depends on.
    int mCalls = 0;
    int GetReturnSize(int, unsigned char*) override { return 1; }
    bool Process(TParticleState&, TParticleMachineState& machine) override
    {
        // The count goes up before it is used: calls 1 and 2 supply 1 and 2, call 3 fails, and
        // call 7 supplies 0.
        float v = float(++mCalls % 7);
        // On a failing call the && skips Push, so nothing is left on the stack.
        return mCalls % 3 != 0 && machine.Push(&v, 1);
    }
    const char* GetTypeName() const override { return "FlakySource"; }
};

// Gives both systems varied records to start from. The frames include 0, so a division by
// fTimeScale( pFrame ) can meet a zero divisor, and the scales lie on both sides of zero.
const char kInit[] =
    "SetNumParticles( 300 )\n"
    "pPosition:Init( fRange( Vec2( -5, -5 ), Vec2( 5, 5 ) ) )\n"
    "pUp:Init( fRange( Vec2( -1, -1 ), Vec2( 1, 1 ) ) )\n"
    "pScale:Init( fRange( -1, 1 ) )\n"
    "pColor:Init( fRange( Color( 0, 0, 0, 0 ), Color( 1, 1, 1, 1 ) ) )\n"
    "pFrame:Init( fPick( 0, 0.25, 1, 2 ) )\n";

struct FusionCase {
    // Also becomes the last part of the generated test's name, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    const char* statements;
    int fused;   // steps expected to be fused with fusion on
};

// The fused count covers both streams: the second case reaches 5 with one Init and four Anim
// statements. The statements of kInit add nothing to it. In the overlap case the first assign
// reads floats 0 to 3 and writes 1 and 2, so storing its first result before reading the second
// operand pair would change the answer.
const FusionCase kCases[] = {
    {"TypicalEffect",
     "RequireVelocity()\n"
     "pVelocity:Init( f2dRadius( fRange( 20, 60 ) ) )\n"
     "pVelocity:Anim( pVelocity + fTimeScale( Vec2( 0, 98 ) ) )\n"
     "pPosition:Anim( pPosition + fTimeScale( pVelocity ) )\n"
     "pColor:Anim( pColor - fTimeScale( Color( 0, 0, 0, 0.5 ) ) )\n"
     "pScale:Anim( pScale * 0.99 )\n"
     "Anim( fExpire( fLess( pColor[ 4 ], 0.2 ) ) )\n",
     5},
    {"ScalarOperandsAndDivisionByZero",
     "pScale:Init( pScale + 1 )\n"
     "pScale:Anim( pScale / fTimeScale( pFrame ) )\n"
     "pUp:Anim( pUp * pScale )\n"
     "pColor:Anim( pColor / fTimeScale( 3 ) )\n"
     "pFrame:Anim( pFrame - pScale )\n",
     5},
    {"MembersConstantsAndUnfusedShapes",
     "pPosition:Anim( pPosition - pUp )\n"
     "pColor:Anim( pColor + Color( 0.1, -0.2, 0.3, -0.4 ) )\n"
     "pPosition:Anim( pPosition / 2 )\n"
     "pPosition:Anim( Vec2( 1, 1 ) + pPosition )\n"
     "pUp:Anim( pUp - fTimeScale( pUp ) )\n"
     "pScale:Anim( pScale * fTimeScale( pFrame ) + 1 )\n",
     4},
    {"DestinationOverlappingItsOperands",
     "CompileParam( { cmd = 'assign', params = { pPosition + pUp, 1, 2 } } ) AccumulateAnimStream()\n"
     "CompileParam( { cmd = 'assign', params = { pColor - fTimeScale( pColor ), 6, 4 } } ) AccumulateAnimStream()\n",
     2},
    {"ExpiryTests",
     "Anim( fExpire( fLessEqual( pFrame, 0.25 ) ) )\n"
     "Anim( fExpire( fLess( 0.9, pColor[ 2 ] ) ) )\n"
     "Anim( fExpire( fGreater( pScale, pColor[ 1 ] ) ) )\n"
     "pFrame:Anim( pFrame - fTimeScale( 1 ) )\n",
     4},
    {"FailedParticlesAreNotWritten",
     "pFrame:Anim( dFlaky )\n"
     "pPosition:Anim( pPosition + fTimeScale( pUp ) )\n"
     "pScale:Anim( pScale - 0.5 )\n"
     "Anim( fExpire( fLess( pScale, -2 ) ) )\n",
     3},
};

// googletest finds this overload by argument lookup and prints the name in its messages; without
// it the case would appear as raw bytes.
void PrintTo(const FusionCase& c, std::ostream* os) {
    *os << c.name;
}

class FusionTest : public ParticleTest, public ::testing::WithParamInterface<FusionCase> {};

// System 0 runs fused and system 1 does not. They share nothing but the random generator, and
// their live lists are walked side by side after each update, so the first differing particle is
// reported with its update.
TEST_P(FusionTest, FusedStatementsGiveTheGeneralStepsRecordsBitForBit) {
    const FusionCase& c = GetParam();
    std::unique_ptr<TLuaParticleSystem> systems[2];
    TFlakySource sources[2];
    for (int i = 0; i < 2; ++i) {
        systems[i].reset(new TLuaParticleSystem);
        // Has to come before Init, which runs the script and so compiles the statements. The same
        // goes for the data source, which the script refers to by name.
        systems[i]->SetFusion(i == 0);
        systems[i]->RegisterDataSource("dFlaky", &sources[i]);
        // Both systems draw from one static generator, so each is seeded, set up and filled in
        // full before the next one starts. Mixing their draws would give them different records.
        TLuaParticleSystem::Random().Seed(99);
        ASSERT_TRUE(systems[i]->Init((std::string(kInit) + c.statements).c_str()));
        systems[i]->CreateParticles(150);
    }
    EXPECT_EQ(systems[0]->GetFusedSteps(), c.fused);
    EXPECT_EQ(systems[1]->GetFusedSteps(), 0);
    ASSERT_EQ(systems[0]->GetRecordSize(), systems[1]->GetRecordSize());
    size_t bytes = systems[0]->GetRecordSize() * sizeof(float);

    // The 0 makes each fTimeScale result zero, so the dividing statements meet zero divisors in
    // all particles during that update.
    for (int ms : {16, 0, 33, 7, 250, 16}) {
        for (auto& s : systems)
            s->ProcessParticles(ms);
        SCOPED_TRACE(ms);
        const auto& a = systems[0]->GetCollection()->mLive;
        const auto& b = systems[1]->GetCollection()->mLive;
        // The loop below tests only the end of the first list, so the lengths have to match before
        // it starts.
        ASSERT_EQ(a.size(), b.size());
        int index = 0;
        // Bytes are compared rather than floats: a NaN from 0 / 0 would not equal itself, and ==
        // would let 0 pass for -0.
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j, ++index)
            ASSERT_EQ(std::memcmp(*i, *j, bytes), 0) << "particle " << index;
    }
    EXPECT_EQ(sources[0].mCalls, sources[1].mCalls);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FusionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FusionCase>& info) { return info.param.name; });

} // namespace

namespace {

// A registered operation derived from a built-in one, computing its own way.
class FDoubleAdd : public FAdd {
public:
    bool Process(TParticleState&, TParticleMachineState& machine) override
    {
        // Arguments are stored component by component, with kLanes floats for each, so component c
        // of lane l is at c * kLanes + l. The result replaces argument 0 in place, and nothing is
        // pushed.
        for (int c = 0; c < machine.ArgWidth(0); ++c)
            for (int l = 0; l < TParticleMachineState::kLanes; ++l)
                machine.Arg(0)[c * TParticleMachineState::kLanes + l] +=
                    2 * machine.Arg(1)[c * TParticleMachineState::kLanes + l];
        return true;
    }
};

TParticleFunction* MakeDoubleAdd() {
    return new FDoubleAdd;
}

TEST_F(ParticleTest, OperationsDerivedFromBuiltInOnesAreNotFused) {
    mSystem->RegisterFunction("fDoubleAdd", ZvFunctionId(&MakeDoubleAdd));
    Run("SetNumParticles( 4 )\n"
        "pPosition:Init( Vec2( 1, 2 ) ) pUp:Init( Vec2( 10, 20 ) )\n"
        "pPosition:Anim( fDoubleAdd( pPosition, pUp ) )\n");
    mSystem->CreateParticles(1);
    mSystem->ProcessParticles(16);
    EXPECT_EQ(mSystem->GetFusedSteps(), 0);
    // 1 + 2 * 10 = 21 and 2 + 2 * 20 = 42. A step fused as the base class's plain addition would
    // give 11 and 22.
    EXPECT_EQ(Read(Newest(), "pPosition"), (std::vector<float>{21, 42}));
}

} // namespace
