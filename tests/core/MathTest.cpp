// Colours, vectors, matrices, rotation and rectangles.
#include "core/Color.h"
#include "core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Pins down the conventions of the colour, vector, matrix and rectangle types with small cases
// worked out by hand. Points are row vectors multiplied from the left and the translation sits in
// the last row, so in a product the left matrix acts first. Integer-valued results are mostly
// compared exactly, while points and rotations go through helpers with a tolerance, since the sine
// and cosine of a float quarter turn are not exact.
const float kQuarterTurn = float(M_PI / 2);

struct ColorCase {
    TColor in;
    uint32_t expected;
};

TEST(Color, FloatColourPacksTruncatedAndClampedChannels)
{
    // NaN compares false with everything, so a clamp made of plain comparisons could let it
    // through; the last case wants 0 for that channel.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ColorCase cases[] = {
        {{1, 0.5f, 0, 1}, 0xFFFF7F00u}, // 0.5 * 255 truncates to 127
        {{-0.2f, 0, 0, 1}, 0xFF000000u},
        {{1, 1, 1, 1}, 0xFFFFFFFFu},
        {{0, 0, 0, 0}, 0x00000000u},
        // Over 1.0 clamps to 255 instead of carrying into the next byte.
        {{1.5f, 0, 0, 1}, 0xFFFF0000u},
        {{0, 0, 2, 0}, 0x000000FFu},
        {{0, 1.01f, 0, 0.5f}, 0x7F00FF00u},
        {{nan, 0, 0, 1}, 0xFF000000u},
    };
    for (const ColorCase& c : cases)
        EXPECT_EQ(TColor32(c.in).Word(), c.expected) << c.in.r << " " << c.in.g << " " << c.in.b << " " << c.in.a;
}

TEST(Color, PackedColourBytesAndMemoryOrder)
{
    // The arguments run red, green, blue, alpha, while the word holds alpha in its top byte.
    TColor32 c(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c.Word(), 0x44112233u);
    EXPECT_EQ(c.Alpha(), 0x44);
    EXPECT_EQ(c.Red(), 0x11);
    EXPECT_EQ(c.Green(), 0x22);
    EXPECT_EQ(c.Blue(), 0x33);
    unsigned char bytes[4];
    std::memcpy(bytes, &c, 4);
    // This order is that of a little-endian machine, which puts the word's lowest byte first.
    EXPECT_EQ(bytes[0], 0x33); // B, G, R, A as uploaded
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x44);

    c.SetAlpha(0x80);
    EXPECT_EQ(c.Word(), 0x80112233u);
    EXPECT_EQ(TColor32().Word(), 0u);
    EXPECT_EQ(TColor32(0xDEADBEEFu).Word(), 0xDEADBEEFu);
}

TEST(Vector, ArithmeticAndConversions)
{
    TVec2 a(1, 2), b(3, -4);
    TVec2 s = a + b;
    EXPECT_EQ(s.x, 4);
    EXPECT_EQ(s.y, -2);
    a += b;
    EXPECT_EQ(a.x, 4);
    EXPECT_EQ(a.y, -2);
    TVec2 n = -(b * 2);
    EXPECT_EQ(n.x, -6);
    EXPECT_EQ(n.y, 8);

    TVec3 v3(TVec2(1, 2), 3);
    TVec4 v4(v3, 4);
    TVec3 back(v4);
    TVec3 neg = -back;
    EXPECT_EQ(v4.w, 4);
    EXPECT_EQ(neg.x, -1);
    EXPECT_EQ(neg.y, -2);
    EXPECT_EQ(neg.z, -3);
    EXPECT_EQ(TVec4().x + TVec4().w + TVec3().z + TVec2().y, 0);
}

void ExpectPoint(const TVec2& p, float x, float y)
{
    EXPECT_NEAR(p.x, x, 1e-5f);
    EXPECT_NEAR(p.y, y, 1e-5f);
}

TEST(Mat3, QuarterTurnTakesXAxisToYAxis)
{
    TMat3 m;
    m.Rotate(kQuarterTurn);
    ExpectPoint(TVec2(1, 0) * m, 0, 1);
    ExpectPoint(TVec2(0, 1) * m, -1, 0);
}

TEST(Mat3, RotateAndScaleKeepTheTranslation)
{
    TMat3 m(1, 0, 0, 0, 1, 0, 10, 20, 1);
    m.Rotate(0.7f);
    // The origin lands exactly on the translation, so any change that Rotate or Scale made to that
    // row would show here.
    ExpectPoint(TVec2(0, 0) * m, 10, 20);
    m.Scale(3);
    ExpectPoint(TVec2(0, 0) * m, 10, 20);

    TMat3 t(1, 0, 0, 0, 1, 0, 10, 20, 1);
    t.Scale(2);
    t.Rotate(kQuarterTurn); // scale first, then turn: (1, 0) -> (2, 0) -> (0, 2)
    ExpectPoint(TVec2(1, 0) * t, 10, 22);
}

TEST(Mat3, Multiply2x2CombinesLinearPartsAndKeepsFirstTranslation)
{
    TMat3 a(1, 2, 7, 3, 4, 8, 5, 6, 9);
    TMat3 b(2, 0, 5, 1, 3, 6, 100, 200, 300);
    TMat3 r = Multiply2x2(a, b);
    // Linear part by hand: 1*2 + 2*1 = 4, 1*0 + 2*3 = 6, 3*2 + 4*1 = 10, 3*0 + 4*3 = 12. The last
    // row is a's own; a's 7 and 8 become 0, and b's last row and column play no part.
    const float expected[3][3] = {{4, 6, 0}, {10, 12, 0}, {5, 6, 9}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(r.m[i][j], expected[i][j]) << i << "," << j;
}

TEST(Mat3, ProductAppliesLeftTransformFirst)
{
    TMat3 translate(1, 0, 0, 0, 1, 0, 5, 0, 1);
    TMat3 scale(2, 0, 0, 0, 2, 0, 0, 0, 1);
    // Moved first, (1, 1) goes to (6, 1) and then (12, 2); scaled first, it goes to (2, 2) and
    // then (7, 2).
    ExpectPoint(TVec2(1, 1) * (translate * scale), 12, 2);
    ExpectPoint(TVec2(1, 1) * (scale * translate), 7, 2);
    TMat3 m = translate;
    m *= scale;
    ExpectPoint(TVec2(1, 1) * m, 12, 2);
    TMat3 id;
    EXPECT_EQ(id.m[0][0] + id.m[1][1] + id.m[2][2], 3);
    EXPECT_EQ(id.m[0][1] + id.m[2][0] + id.m[1][2], 0);
}

void ExpectVec3(const TVec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, y, 1e-5f);
    EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(Mat4, RotationsFollowTheRightHandRule)
{
    TMat4 y;
    y.RotateY(kQuarterTurn);
    ExpectVec3(TVec3(1, 0, 0) * y, 0, 0, -1);
    ExpectVec3(TVec3(0, 0, 1) * y, 1, 0, 0);

    TMat4 z;
    z.RotateAxis(TVec3(0, 0, 1), kQuarterTurn);
    ExpectVec3(TVec3(1, 0, 0) * z, 0, 1, 0);

    TMat4 x;
    x.RotateAxis(TVec3(1, 0, 0), kQuarterTurn);
    ExpectVec3(TVec3(0, 1, 0) * x, 0, 0, 1);
}

TEST(Mat4, ScaleAndPointTransformKeepTranslationWithoutDivision)
{
    TMat4 m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
    m.Scale(2, 3, 4); // applied after the translation
    // (1, 1, 1) moves to (11, 21, 31) and is then scaled to (22, 63, 124). TMat3::Scale differs:
    // it leaves the translation alone.
    ExpectVec3(TVec3(1, 1, 1) * m, 22, 63, 124);

    TMat4 w;
    w.m[3][3] = 5; // a point ignores w entirely
    ExpectVec3(TVec3(1, 2, 3) * w, 1, 2, 3);
    TVec4 full = TVec4(1, 2, 3, 2) * TMat4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1);
    // With w = 2 the translation counts twice: 1 + 2*10 = 21, 2 + 2*20 = 42, 3 + 2*30 = 63.
    EXPECT_FLOAT_EQ(full.x, 21);
    EXPECT_FLOAT_EQ(full.y, 42);
    EXPECT_FLOAT_EQ(full.z, 63);
    EXPECT_FLOAT_EQ(full.w, 2);
}

TEST(Mat4, ProductIsRowTimesColumn)
{
    TMat4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    TMat4 p = a * TMat4();
    EXPECT_EQ(std::memcmp(&p, &a, sizeof a), 0);
    TMat4 sq = a * a;
    // Row 0 times column 0: 1*1 + 2*5 + 3*9 + 4*13 = 90. The corners differ, so swapped rows and
    // columns would show.
    EXPECT_EQ(sq.m[0][0], 90);
    EXPECT_EQ(sq.m[0][3], 120);
    EXPECT_EQ(sq.m[3][0], 426);
    EXPECT_EQ(sq.m[3][3], 600);
}

TEST(Mat4, OffsetPerspectiveLayout)
{
    // Starts from nonzero entries, so one that OffsetPerspective failed to overwrite would show.
    TMat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    m.OffsetPerspective(1, 101, kQuarterTurn, 2, TVec2(0.5f, -1));
    // The depth terms come from the planes 1 and 101: 101 / (101 - 1), and the same negated times
    // the near plane 1. The width term is the height term divided by the aspect 2.
    const float expected[4][4] = {
        {0.5f, 0, 0, 0}, {0, 1, 0, 0}, {1, -10000, 101.0f / 100, 1}, {0, 0, -101.0f / 100, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(m.m[i][j], expected[i][j], 1e-5f) << i << "," << j;
    m.OffsetPerspective(1, 101, kQuarterTurn, 2, TVec2(1, -0.5f));
    // An offset of 1 gives -10000, just as -1 did for y above, so the sign does not carry over at
    // that end.
    EXPECT_EQ(m.m[2][0], -10000);
    EXPECT_NEAR(m.m[2][1], -1, 1e-6f);
}

struct RectCase {
    TRect a, b, unite, meet;
};

TEST(Rect, UnionAndIntersection)
{
    // Union takes the smaller left and top and the larger right and bottom; Intersect does the
    // reverse. Disjoint input is not turned into an empty rectangle: the second pair meets in {2,
    // 3, 0, 0}, so callers must compare the edges themselves.
    const RectCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}, {5, 5, 10, 10}},
        {{-5, -5, 0, 0}, {2, 3, 4, 5}, {-5, -5, 4, 5}, {2, 3, 0, 0}}, // disjoint: right < left
        {{0, 0, 0, 0}, {3, 3, 6, 6}, {0, 0, 6, 6}, {3, 3, 0, 0}},     // an empty rectangle still counts
        {{1, 1, 9, 9}, {2, 2, 3, 3}, {1, 1, 9, 9}, {2, 2, 3, 3}},
    };
    for (const RectCase& c : cases) {
        TRect u, i;
        u.Union(c.a, c.b);
        i.Intersect(c.a, c.b);
        EXPECT_EQ(u, c.unite);
        EXPECT_EQ(i, c.meet);
    }
    TRect self(1, 2, 3, 4);
    self.Union(self, TRect(0, 5, 2, 6)); // the result may be an argument
    EXPECT_EQ(self, TRect(0, 2, 3, 6));
}

TEST(Rect, UnsignedRectFromCorners)
{
    TURect r(TPoint(1, 2), TPoint(30, 40));
    EXPECT_EQ(r.x1, 1u);
    EXPECT_EQ(r.y1, 2u);
    EXPECT_EQ(r.x2, 30u);
    EXPECT_EQ(r.y2, 40u);
    TURect q(5, 6, 7, 8);
    q.Check();
    // The sum 5 + 6 + 7 + 8 = 26 shows that Check left the well-ordered corners as they were.
    EXPECT_EQ(q.x1 + q.y1 + q.x2 + q.y2, 26u);
}

} // namespace
