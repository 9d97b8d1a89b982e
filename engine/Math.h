// Small vector, colour, quaternion and matrix types for the engine layer.
// Left-handed world: x right, y up, z forward (away from the default camera), rotations in degrees at the API.
#pragma once

#include <cmath>
#include <utility>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// NaN fails both comparisons and passes through unchanged.
inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Because t is clamped, the result stays between the ends: Lerp(2, 6, 1.5) gives 6, not 8.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x, float y) : x(x), y(y) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2&) const = default;
    float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x, float y, float z) : x(x), y(y), z(z) {}
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    bool operator==(const Vec3&) const = default;
    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vec3 Normalized() const {
        float m = Magnitude();
        // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing.
        // LookRotation relies on this to detect unusable directions.
        return m > 1e-5f ? *this / m : Vec3{};
    }
    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the operands flips the sign: Cross(Up, Forward) is Right,
    // Cross(Forward, Up) is its negative.
    static Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { t = Clamp01(t); return a + (b - a) * t; }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
};

inline Vec3 operator*(float s, Vec3 v) { return v * s; }

// Four 32-bit floats, red, green, blue, alpha; values may exceed 1 (glow intensities).
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    // A default colour is fully transparent black, while the constructor below is opaque unless
    // given an alpha.
    constexpr Color() = default;
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    // Alpha is scaled along with the rest, so White() * 0.5 is also half transparent; WithAlpha
    // can put the alpha back.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Unclamped blend; callers clamp t where the rule says so.
    static Color LerpUnclamped(Color a, Color b, float t) { return a + (b - a) * t; }
    static Color Lerp(Color a, Color b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
};

struct Quat {
    // The default is the identity rotation, not all zeros as in the vectors.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    bool operator==(const Quat&) const = default;

    // The right operand acts first: (a * b) * v equals a * (b * v) for unit quaternions.
    Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Gives the same result as q * v * inverse(q) with two cross products, but only for a unit
    // quaternion. AngleAxis(90, Up()) turns (0, 0, 1) into (1, 0, 0).
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    // Dividing by the squared length makes this the true inverse even when the quaternion is not
    // of unit length; a zero quaternion gives the identity.
    Quat Inverse() const {
        float n = x * x + y * y + z * z + w * w;
        if (n <= 0) return Identity();
        return {-x / n, -y / n, -z / n, w / n};
    }
    static Quat AngleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.Normalized();
        // Half the angle is stored because rotating a vector applies the quaternion on both sides,
        // which doubles it.
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Applied z, then x, then y, as the scene editor conventions of this engine define Euler angles.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first. Euler(90, 90, 0) tips forward to straight down about x,
        // and the y turn then leaves it there.
        return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
    }
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    // For unit quaternions this is the cosine of half the angle between the two rotations, up to
    // sign, which Slerp builds on.
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static Quat Slerp(Quat a, Quat b, float t);
    Quat Normalized() const {
        float n = std::sqrt(x * x + y * y + z * z + w * w);
        return n > 0 ? Quat{x / n, y / n, z / n, w / n} : Identity();
    }
};

inline Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping b picks the shorter way round: from 0 to 350
    // degrees about one axis, the blend turns back 10 degrees instead of forward 350.
    if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
    // Nearly equal rotations, under about 3.6 degrees apart, would make the sine below almost
    // zero. A straight blend is close enough there but shortens the quaternion, hence the
    // normalising.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    // The weights run from (1, 0) at t = 0 to (0, 1) at t = 1 and keep the turning speed even.
    // Both inputs must be of unit length.
    float wa = std::sin((1 - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

inline Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0) return Identity();
    Vec3 r = Vec3::Cross(up, f).Normalized();
    // The cross product vanishes when up is parallel to forward. Looking straight up with the
    // default up, world forward steps in and r becomes (-1, 0, 0).
    if (r.SqrMagnitude() == 0) r = Vec3::Cross(Vec3::Forward(), f).Normalized();
    // This last resort is reached when f also lies along the z axis, for example with up given as
    // Forward().
    if (r.SqrMagnitude() == 0) r = Vec3::Right();
    // f and r are perpendicular unit vectors, so u needs no normalising.
    Vec3 u = Vec3::Cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // Each branch takes the root for one component that is clearly not zero, then divides by s,
    // which is four times that component. The trace equals 4w² - 1, so it fails to be positive
    // when w is small: a half turn about up has trace -1 and w = 0, and the m11 branch yields y =
    // 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Column-major 4x4 matrix; m[col][row].
struct Mat4 {
    // Each inner brace is a column, so At(0, 3) reads m[3][0].
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    float& At(int row, int col) { return m[col][row]; }
    float At(int row, int col) const { return m[col][row]; }
    static Mat4 Identity() { return Mat4{}; }
    Mat4 operator*(const Mat4& o) const {
        // The product is built in a separate matrix, so the result can be assigned to either
        // operand.
        Mat4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, col);
                r.At(row, col) = s;
            }
        return r;
    }
    // Returns false (and identity) for a singular matrix.
    bool Inverse(Mat4& out) const;
};

}  // namespace eng
