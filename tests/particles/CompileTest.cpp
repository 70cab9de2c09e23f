// Tests of expressions compiled into streams and run over particle records: arithmetic, vectors, comparisons, fades, data sources, random values, and the refusals that keep runs inside the record and the stack.
#include "ParticleTestSupport.h"

#include <cmath>
#include <set>

using ptest::ParticleTest;
using ptest::TTestLocus;

namespace {

// The length of expected does two jobs: the test allocates a member of exactly that many floats
// for the expression, then requires the same number to be read back. Changing the length of a
// row's list therefore changes the width being assigned, not just the comparison.
struct TExpressionCase {
    // Pasted unchanged between the parentheses of mOut:Init( ), so it has to be a Lua expression
    // that works with the globals of a new system.
    const char* expression;
    std::vector<float> expected;
};

// Each expression initialises a member of its own width in a fresh system.
const TExpressionCase kExpressions[] = {
    {"pScale * 2 + 1", {3}},
    {"Vec2( 1, 2 ) * 3", {3, 6}},
    {"Vec2( 1, 2 ) + Vec2( 10, 20 )", {11, 22}},
    {"Vec3( 6, 4, 2 ) / 2", {3, 2, 1}},
    {"Color( 1, 1, 1, 0 ) - Color( 0.5, 0, 0, 0 )", {0.5f, 1, 1, 0}},
    {"fVec( 1, 2, 3 )", {1, 2, 3}},
    {"{ pScale, 5 }", {1, 5}},
    {"pUp", {0, -1}},
    {"pColor[ 4 ] + pUp[ 2 ]", {0}},
    {"fFade( 250, 0, 1000, 1 )", {0.25f}},
    {"fFade( 1000, 0, 1000, 1 )", {1}},
    {"fFade( 4000, 0, 1000, 1 )", {1}},
    {"fFade( 1250, 0, 1000, 1, 500, 3 )", {2}},
    {"fFade( 500, Vec2( 0, 10 ), 1000, Vec2( 10, 0 ) )", {5, 5}},
    {"fFade( 3, 7 )", {7}},
    {"fLess( 1, 2 )", {1}},
    {"fLessEqual( 2, 2 )", {1}},
    {"fGreater( 1, 2 )", {0}},
    {"fGreaterEqual( 2, 3 )", {0}},
    {"f2dRotation( 0 )", {1, 0}},
    {"fAge() + fTimeScale( 5 )", {0}},
    {"fExpire( 0 )", {0}},
};

} // namespace

// The fade rows can be worked by hand. fFade( 1250, 0, 1000, 1, 500, 3 ) spends 1000 going from 0
// to 1, then 250 of the next 500 going from 1 to 3, which is halfway and gives 2.
TEST_F(ParticleTest, ExpressionsGiveTheirValuesInTheInitStream) {
    for (const TExpressionCase& c : kExpressions) {
        SCOPED_TRACE(c.expression);
        // A new system for each row keeps its mOut, streams and alert text apart from the last
        // row's; otherwise one alert would fail the check for all rows after it.
        Reset();
        // For Vec2( 1, 2 ) * 3 the script reads mOut = Allocate( 2 ) SetNumParticles( 2 )
        // mOut:Init( Vec2( 1, 2 ) * 3 ). The member has to exist before the Init that writes it.
        Run("mOut = Allocate( " + std::to_string(c.expected.size()) + " ) SetNumParticles( 2 ) mOut:Init( " +
            c.expression + " )");
        mSystem->CreateParticles(1);
        ASSERT_EQ(mSystem->GetCount(), 1);
        std::vector<float> got = Read(Newest(), "mOut");
        // This must stop the test on a difference, because the loop below indexes expected by the
        // length of got.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-5) << "component " << i;
        EXPECT_EQ(Alerts(), "");
    }
}

TEST_F(ParticleTest, ColourInitWritesFourFloatsAndIndexFourReadsAlpha) {
    // Statements run in the order written, so pScale reads the colour just stored: alpha 0 gives 0
    // + 7 = 7. The alpha of 1 that a particle starts with would give 8.
    Run("SetNumParticles( 1 ) pColor:Init( Color( 1, 1, 1, 0 ) ) pScale:Init( pColor[ 4 ] + 7 )");
    mSystem->CreateParticles(1);
    EXPECT_EQ(Read(Newest(), "pColor"), (std::vector<float>{1, 1, 1, 0}));
    EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{7}));
}

// Widths that do not match stop that particle's run: later statements do
// not run, what was written stays.
TEST_F(ParticleTest, MismatchedWidthsStopTheRunForEveryParticle) {
    // Two rows differ from the plain scalar and vector mix-ups. Vec2 / Vec2 has equal widths but a
    // vector as divisor, and fFade( 1, 2, 3 ) is all scalars but ends in a duration with no value
    // after it.
    const char* kBad[] = {"3 * Vec2( 1, 2 )", "Vec2( 1, 2 ) + 1", "Vec2( 1, 2 ) / Vec2( 1, 2 )",
                          "fLess( Vec2( 1, 1 ), 1 )", "fPick( 1, Vec2( 1, 1 ) )", "fFade( 1, 2, 3 )",
                          "fRange( 1, Vec2( 1, 1 ) )", "fVec( Vec2( 1, 1 ), 1 )", "fExpire( Vec2( 1, 1 ) )"};
    for (const char* bad : kBad) {
        SCOPED_TRACE(bad);
        Reset();
        // The bad expression sits between two writes to pScale. The 5 shows that the statement
        // before it ran, and the absence of 9 shows that the one after it did not.
        Run(std::string("SetNumParticles( 1 ) pScale:Init( 5 ) pFrame:Init( ") + bad + " ) pScale:Init( 9 )");
        mSystem->CreateParticles(1);
        EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{5}));
        EXPECT_EQ(Read(Newest(), "pFrame"), (std::vector<float>{0}));
    }
}

TEST_F(ParticleTest, UnknownNodeReportsTypeNotFoundAndAddsNothing) {
    Run("gWidth = CompileParam( { cmd = 'unm' } ) AccumulateInitStream()");
    EXPECT_NE(Alerts().find("Type not found: unm"), std::string::npos) << Alerts();
    // Number reads through lua_tonumber, which turns nil into 0, so this holds whether
    // CompileParam gave nil, nothing or a width of zero.
    EXPECT_EQ(Number("gWidth"), 0);
    EXPECT_TRUE(mSystem->GetInitStream().empty());
    Run("gWidth = CompileParam( -pScale )");
    // There is no Reset between the two runs, so the first message is still in gAlertText. The
    // doubled text shows that unary minus on a member reaches the same unknown node and adds a
    // second report.
    EXPECT_NE(Alerts().find("Type not found: unm\nType not found: unm"), std::string::npos) << Alerts();
}

TEST_F(ParticleTest, CompileParamReportsWidthsAndNothingForOddNumberTables) {
    EXPECT_EQ(Number("CompileParam( 4 )"), 1);
    EXPECT_EQ(Number("CompileParam( Vec3( 1, 2, 3 ) )"), 3);
    EXPECT_EQ(Number("CompileParam( pColor )"), 4);
    EXPECT_EQ(Number("CompileParam( 'text' )"), 0);
    // select( '#', ... ) counts returned values, so 0 means that nothing at all came back. Number
    // on the plain call could not tell that from nil or from a width of 0.
    EXPECT_EQ(Number("select( '#', CompileParam( { 1 } ) )"), 0);
    EXPECT_EQ(Number("select( '#', CompileParam( { 1, 2, 3, 4, 5 } ) )"), 0);
    // The count is of parameters, not of floats: the widths 1, 2 and 2 would add up to 5.
    EXPECT_EQ(Number("table.getn( CompileParameters( { 1, Vec2( 1, 2 ), pUp } ) )"), 3);
}

// The record and the stack are bounded when the stream is compiled.
TEST_F(ParticleTest, StatementsOutsideTheRecordAreRefusedWhenCompiled) {
    // The standard record holds floats 0 to 9, and an assign node carries value, offset and width.
    // Offset 9 with width 2 would reach float 10; the Color at offset 4 fits the record but not
    // its width of 1. Indices count from 1, so newindex with offset 0 and index 11 also means
    // float 10, and pUp[ -2 ], with pUp at offset 2, means float -1.
    const char* kRefused[] = {
        "Init( { cmd = 'assign', params = { Vec2( 1, 2 ), 200, 2 } } )",
        "Init( { cmd = 'assign', params = { Vec2( 1, 2 ), 9, 2 } } )",
        "Init( { cmd = 'assign', params = { Vec2( 1, 2 ), -1, 2 } } )",
        "Init( { cmd = 'assign', params = { Color( 1, 1, 1, 1 ), 4, 1 } } )",
        "pScale:Init( pColor[ 40 ] )",
        "pScale:Init( pUp[ -2 ] )",
        "Init( { cmd = 'newindex', params = { 0, 11, 5 } } )",
    };
    for (const char* statement : kRefused) {
        SCOPED_TRACE(statement);
        Reset();
        Run(std::string("SetNumParticles( 1 ) ") + statement);
        EXPECT_NE(Alerts().find("particle statement refused"), std::string::npos) << Alerts();
        // A refused statement leaves no part of itself in the stream, so the particle created next
        // keeps the scale of 1 it started with.
        EXPECT_TRUE(mSystem->GetInitStream().empty());
        mSystem->CreateParticles(1);
        EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{1}));
    }
}

// Offsets computed at run time are checked per particle: the run stops.
TEST_F(ParticleTest, RecordAccessComputedAtRunTimeStaysInsideTheRecord) {
    // pScale is 1 in a new particle, so the offsets come out as 300, 9, 1000, about -1e30 and
    // 70000, but only once the stream runs. At offset 9 the first of the two floats would still
    // fit, yet it must not be written either.
    const char* kStatements[] = {
        "Init( { cmd = 'assign', params = { Vec2( 7, 7 ), pScale * 300, 2 } } )",
        "Init( { cmd = 'assign', params = { Vec2( 7, 7 ), pScale * 9, 2 } } )",
        "Init( { cmd = 'newindex', params = { pScale * 1000, 1, 7 } } )",
        "Init( { cmd = 'newindex', params = { pScale - 1e30, 1, 7 } } )",
        "pFrame:Init( { cmd = 'index', params = { pScale * 70000, 1 } } )",
    };
    for (const char* statement : kStatements) {
        SCOPED_TRACE(statement);
        Reset();
        // The trailing pFrame:Init( 3 ) is a marker: pFrame still at 0 afterwards shows that the
        // run ended at the bad access.
        Run(std::string("SetNumParticles( 2 ) ") + statement + " pFrame:Init( 3 )");
        mSystem->CreateParticles(2);
        for (float* record : Live()) {
            EXPECT_EQ(Read(record, "pFrame"), (std::vector<float>{0}));
            // Ten floats are the whole standard record, so a 7 left by a partly done write would
            // be found wherever it landed.
            for (int i = 0; i < 10; ++i)
                EXPECT_NE(record[i], 7.0f);
        }
    }
}

TEST_F(ParticleTest, MembersIndexAndNewIndexReadAndWriteOneFloat) {
    // GetParticleMemberParts returns offset and width, and assigning to one name keeps just the
    // offset. With pColor at 5, index 2 writes float 5 + 2 - 1 = 6, and the other three colour
    // floats must stay at 1.
    Run("SetNumParticles( 1 ) gOffset = GetParticleMemberParts( pColor ) "
        "Init( { cmd = 'newindex', params = { gOffset, 2, 0.25 } } ) pScale:Init( pColor[ 2 ] * 4 )");
    mSystem->CreateParticles(1);
    EXPECT_EQ(Read(Newest(), "pColor"), (std::vector<float>{1, 0.25f, 1, 1}));
    EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{1}));
}

TEST_F(ParticleTest, EveryPushIsCheckedAgainstTheStacksRoom) {
    // Each statement leaves one entry behind; the stack holds 255.
    Run("SetNumParticles( 1 ) for i = 1, 300 do Init( 5 ) end pScale:Init( 2 )");
    EXPECT_NE(Alerts().find("the evaluation stack would overflow"), std::string::npos);
    // The first 255 statements fit and the other 45 are refused. So is pScale:Init( 2 ), which
    // needs room for a push of its own, and the scale therefore stays at 1.
    EXPECT_EQ(mSystem->GetInitStream().size(), 255u);
    mSystem->CreateParticles(1);
    EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{1}));
    Reset();
    Run("SetNumParticles( 1 ) for i = 1, 300 do Init( Color( 1, 2, 3, 4 ) ) end");
    // A value of four floats takes one entry, as a scalar does. If room were counted in floats,
    // 255 would be used up after 63 colours.
    EXPECT_EQ(mSystem->GetInitStream().size(), 255u);
    mSystem->CreateParticles(1);
}

TEST_F(ParticleTest, OversizedAndSelfNestedNodesAreRefused) {
    Run("SetNumParticles( 1 ) pScale:Init( fPick( 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 ) )");
    EXPECT_NE(Alerts().find("more than 11 arguments"), std::string::npos) << Alerts();
    // The table is its own second entry, so a walk over it without a depth limit would not end.
    Run("local t = { 1 } t[ 2 ] = t pScale:Init( t )");
    EXPECT_NE(Alerts().find("nested too deeply"), std::string::npos);
    mSystem->CreateParticles(1);
    EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{1}));
}

TEST_F(ParticleTest, DataSourcesSupplyValuesAndTheirFailureStopsTheRun) {
    TTestLocus locus;
    locus.mPoint = TVec2(100, 50);
    // Data sources are numbered downward from -1, which keeps them apart from record offsets,
    // which start at 0. GetParticleMemberParts gives this number back in place of an offset, as
    // the last check shows.
    EXPECT_EQ(mSystem->RegisterDataSource("dLocus", &locus), -1);
    TTestLocus second;
    EXPECT_EQ(mSystem->RegisterDataSource("dOther", &second), -2);
    Run("SetNumParticles( 4 ) pPosition:Init( dLocus + Vec2( 1, 2 ) ) pScale:Init( 3 )");
    mSystem->CreateParticles(2);
    for (float* record : Live()) {
        EXPECT_EQ(Read(record, "pPosition"), (std::vector<float>{101, 52}));
        EXPECT_EQ(Read(record, "pScale"), (std::vector<float>{3}));
    }
    // Two particles cost two calls, so the source is asked once for each particle and its value is
    // not shared between them.
    EXPECT_EQ(locus.mCalls, 2);
    // With the source failing, the run ends inside the first statement: the position is not
    // written and pScale:Init( 3 ) is not reached.
    locus.mFail = true;
    mSystem->CreateParticles(1);
    EXPECT_EQ(Read(Newest(), "pPosition"), (std::vector<float>{0, 0}));
    EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{1}));
    EXPECT_EQ(Number("select( 2, GetParticleMemberParts( dLocus ) )"), 2);
    EXPECT_EQ(Number("GetParticleMemberParts( dOther )"), -2);
}

TEST_F(ParticleTest, RandomValuesRepeatUnderAFixedSeedAndStayInRange) {
    auto sample = [&](uint32_t seed) {
        Reset();
        // Seeding comes after Reset, so that it applies to the generator the new system uses, and
        // before CreateParticles, which draws the values.
        TLuaParticleSystem::Random().Seed(seed);
        Run("SetNumParticles( 300 ) pPosition:Init( fRange( Vec2( 0, 0 ), Vec2( 1, 1 ) ) ) "
            "pScale:Init( fPick( 1, 2, 3 ) ) pUp:Init( f2dRadius( 5 ) )");
        mSystem->CreateParticles(300);
        std::vector<float> values;
        // The first five floats of a record are position (0 and 1), up (2 and 3) and scale (4),
        // which is why the checks below step through the values by 5.
        for (float* r : Live())
            values.insert(values.end(), r, r + 5);
        return values;
    };
    std::vector<float> a = sample(1234), b = sample(1234), c = sample(99);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    std::set<float> picks;
    int sameComponents = 0;
    for (size_t i = 0; i < a.size(); i += 5) {
        EXPECT_GE(a[i], 0.0f);
        EXPECT_LE(a[i], 1.0f);
        EXPECT_GE(a[i + 1], 0.0f);
        EXPECT_LE(a[i + 1], 1.0f);
        // Counts particles whose x and y are equal. A range that drew a single random number for
        // both components would make all 300 equal.
        sameComponents += a[i] == a[i + 1];
        EXPECT_NEAR(std::hypot(a[i + 2], a[i + 3]), 5.0, 1e-4);
        picks.insert(a[i + 4]);
    }
    EXPECT_EQ(sameComponents, 0);
    EXPECT_EQ(picks, (std::set<float>{1, 2, 3}));
}

// A word of 0xFFFFFF80 or more rounds to t = 1: the pick stays on the last
// argument and the range ends exactly at its upper value.
TEST_F(ParticleTest, PickWithTExactlyOneTakesTheLastArgument) {
    TRandom& random = TLuaParticleSystem::Random();
    random.Seed(7);
    uint64_t before = 0;
    // Counts the draws that come before the first such word under this seed. Only 128 of the 2^32
    // words are that high, so about 33 million draws are to be expected and the loop takes
    // noticeable time.
    while (random.Rand32() < 0xFFFFFF80u)
        ++before;
    Run("SetNumParticles( 1 ) pScale:Init( fPick( 1, 2, 3 ) )");
    // Replaying the same seed for exactly that many draws makes the high word the next one, ready
    // for CreateParticles. Run comes before the replay so that nothing it does can use up a draw.
    random.Seed(7);
    for (uint64_t i = 0; i < before; ++i)
        random.Rand32();
    mSystem->CreateParticles(1);
    EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{3}));

    Reset();
    Run("SetNumParticles( 1 ) pScale:Init( fRange( 2, 4 ) )");
    // Reset has replaced the only system since the first reference was taken, so the generator is
    // asked for again.
    TRandom& again = TLuaParticleSystem::Random();
    again.Seed(7);
    for (uint64_t i = 0; i < before; ++i)
        again.Rand32();
    mSystem->CreateParticles(1);
    // With t = 1 the range gives 2 + 1 * ( 4 - 2 ) = 4.
    EXPECT_EQ(Read(Newest(), "pScale"), (std::vector<float>{4}));
}
