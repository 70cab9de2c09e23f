// Integer points and rectangles, float vectors and the 3x3 and 4x4 matrices.
#pragma once
#include <cstdint>

// A point in window or screen pixels.
struct TPoint {
    int32_t x = 0;
    int32_t y = 0;

    TPoint() = default;
    TPoint(int32_t px, int32_t py) : x(px), y(py) {}
    bool operator==(const TPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const TPoint& o) const { return !(*this == o); }
};

// Left, top, right, bottom in pixels; the window code treats right and bottom
// as exclusive.
struct TRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    TRect() = default;
    TRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}
    bool operator==(const TRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const TRect& o) const { return !(*this == o); }

    // The bounding box of both; an empty rectangle still counts.
    void Union(const TRect& a, const TRect& b);
    // The overlap of both. Disjoint rectangles give right < left or
    // bottom < top, which callers test for.
    void Intersect(const TRect& a, const TRect& b);
};

// Corners x1, y1 (inclusive) and x2, y2 (exclusive) of fills and clips.
struct TURect {
    uint32_t x1 = 0;
    uint32_t y1 = 0;
    uint32_t x2 = 0;
    uint32_t y2 = 0;

    TURect() = default;
    TURect(const TPoint& topLeft, const TPoint& bottomRight)
        : x1(uint32_t(topLeft.x)), y1(uint32_t(topLeft.y)), x2(uint32_t(bottomRight.x)), y2(uint32_t(bottomRight.y))
    {
    }
    TURect(uint32_t px1, uint32_t py1, uint32_t px2, uint32_t py2) : x1(px1), y1(py1), x2(px2), y2(py2) {}
    void Check() const {}
};

struct TVec2 {
    float x = 0;
    float y = 0;

    TVec2() = default;
    TVec2(float px, float py) : x(px), y(py) {}
    TVec2& operator+=(const TVec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    TVec2 operator+(const TVec2& o) const { return TVec2(x + o.x, y + o.y); }
    TVec2 operator-() const { return TVec2(-x, -y); }
    TVec2 operator*(float s) const { return TVec2(x * s, y * s); }
};

struct TVec4;

struct TVec3 {
    float x = 0;
    float y = 0;
    float z = 0;

    TVec3() = default;
    TVec3(float px, float py, float pz) : x(px), y(py), z(pz) {}
    TVec3(const TVec2& v, float pz) : x(v.x), y(v.y), z(pz) {}
    explicit TVec3(const TVec4& v);
    TVec3 operator-() const { return TVec3(-x, -y, -z); }
};

struct TVec4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;

    TVec4() = default;
    TVec4(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}
    TVec4(const TVec3& v, float pw) : x(v.x), y(v.y), z(v.z), w(pw) {}
};

inline TVec3::TVec3(const TVec4& v) : x(v.x), y(v.y), z(v.z) {}

// The 2D affine transform of drawing, row-major, for row vectors: a point
// (x, y) maps to (x m00 + y m10 + m20, x m01 + y m11 + m21), so the third row
// is the translation and a later transform multiplies on the right.
struct TMat3 {
    float m[3][3];

    TMat3() : m{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}} {}
    TMat3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }

    TMat3 operator*(const TMat3& b) const
    {
        TMat3 r;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
        return r;
    }
    TMat3& operator*=(const TMat3& b) { return *this = *this * b; }

    // Scales the linear part by s; the translation stays.
    void Scale(float s);
    // Follows the linear part by a turn of angle radians (towards +y, so
    // clockwise on a y-down screen); the translation stays.
    void Rotate(float angle);
};

// Row-major 4x4 matrix for row vectors.
struct TMat4 {
    float m[4][4];

    TMat4() : m{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}} {}
    TMat4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20,
          float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}}
    {
    }

    TMat4 operator*(const TMat4& b) const
    {
        TMat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] + m[i][3] * b.m[3][j];
        return r;
    }

    // Each becomes this matrix times the named transform.
    void Scale(float x, float y, float z);
    // Right-hand rotation about axis, which is taken as given (not normalised).
    void RotateAxis(const TVec3& axis, float angle);
    void RotateY(float angle);

    // Replaces the matrix by a perspective projection whose centre is moved
    // by offset (in -1..1; an offset of exactly +-1 gives -10000).
    void OffsetPerspective(float zNear, float zFar, float fieldOfView, float aspect, const TVec2& offset);
};

// The product of the upper-left 2x2 blocks, keeping a's third row (its
// translation) and zeroing the third column of the first two rows.
TMat3 Multiply2x2(const TMat3& a, const TMat3& b);

inline TVec2 operator*(const TVec2& v, const TMat3& t)
{
    return TVec2(v.x * t.m[0][0] + v.y * t.m[1][0] + t.m[2][0], v.x * t.m[0][1] + v.y * t.m[1][1] + t.m[2][1]);
}

// The point (x, y, z, 1) transformed, without division by w.
inline TVec3 operator*(const TVec3& v, const TMat4& t)
{
    return TVec3(v.x * t.m[0][0] + v.y * t.m[1][0] + v.z * t.m[2][0] + t.m[3][0],
                 v.x * t.m[0][1] + v.y * t.m[1][1] + v.z * t.m[2][1] + t.m[3][1],
                 v.x * t.m[0][2] + v.y * t.m[1][2] + v.z * t.m[2][2] + t.m[3][2]);
}

inline TVec4 operator*(const TVec4& v, const TMat4& t)
{
    float r[4];
    for (int j = 0; j < 4; ++j)
        r[j] = v.x * t.m[0][j] + v.y * t.m[1][j] + v.z * t.m[2][j] + v.w * t.m[3][j];
    return TVec4(r[0], r[1], r[2], r[3]);
}

static_assert(sizeof(TVec2) == 2 * sizeof(float), "TVec2 is packed floats");
static_assert(sizeof(TVec3) == 3 * sizeof(float), "TVec3 is packed floats");
static_assert(sizeof(TVec4) == 4 * sizeof(float), "TVec4 is packed floats");
static_assert(sizeof(TMat3) == 9 * sizeof(float), "TMat3 is nine floats");
static_assert(sizeof(TMat4) == 16 * sizeof(float), "TMat4 is sixteen floats");
