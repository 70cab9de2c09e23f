// Rectangle set operations and the matrix transforms that need trigonometry.
#include "core/Math.h"

#include <algorithm>
#include <cmath>

// The result is built as a temporary before it is assigned, so a or b may be this rectangle
// itself.
void TRect::Union(const TRect& a, const TRect& b)
{
    *this = TRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
}

void TRect::Intersect(const TRect& a, const TRect& b)
{
    *this = TRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
}

TMat3 Multiply2x2(const TMat3& a, const TMat3& b)
{
    // A separate result, because the callers assign it over a; writing into a directly would
    // change elements that later sums still read.
    TMat3 r;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j];
        r.m[i][2] = 0;
    }
    for (int j = 0; j < 3; ++j)
        r.m[2][j] = a.m[2][j];
    return r;
}

// Going through Multiply2x2 keeps the third row out of the product; a plain multiplication would
// scale the translation too.
void TMat3::Scale(float s)
{
    *this = Multiply2x2(*this, TMat3(s, 0, 0, 0, s, 0, 0, 0, 1));
}

// A quarter turn has c = 0 and s = 1, so the direction (1, 0) becomes (0, 1).
void TMat3::Rotate(float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    *this = Multiply2x2(*this, TMat3(c, s, 0, -s, c, 0, 0, 0, 1));
}

void TMat4::Scale(float x, float y, float z)
{
    *this = *this * TMat4(x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1);
}

// The axis must have length 1 for a pure rotation. With axis (0, 1, 0) and a quarter turn, +z goes
// to +x and +x to -z.
void TMat4::RotateAxis(const TVec3& axis, float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1 - c;
    float x = axis.x, y = axis.y, z = axis.z;
    *this = *this * TMat4(t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0,
                          t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0,
                          t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0,
                          0, 0, 0, 1);
}

void TMat4::RotateY(float angle)
{
    RotateAxis(TVec3(0, 1, 0), angle);
}

namespace {

// Maps an offset in -1..1 to the skew that moves the projection's centre.
float OffsetSkew(float o)
{
    // Grows without bound towards the edge: 0.5 gives 1, 0.75 gives 3.
    float rest = 1 - std::fabs(o);
    return rest == 0 ? -10000.0f : o / rest;
}

} // namespace

void TMat4::OffsetPerspective(float zNear, float zFar, float fieldOfView, float aspect, const TVec2& offset)
{
    float k = std::cos(fieldOfView / 2) / std::sin(fieldOfView / 2);
    // The fourth column copies z into w. After division by w, z = zNear gives 0 and z = zFar gives
    // 1, so the two must differ.
    float depth = zFar / (zFar - zNear);
    *this = TMat4(k / aspect, 0, 0, 0,
                  0, k, 0, 0,
                  OffsetSkew(offset.x), OffsetSkew(offset.y), depth, 1,
                  0, 0, -zNear * depth, 0);
}
