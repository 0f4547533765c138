// A point or velocity in the sheet plane, also used as a complex number (x + iy). Trivial
// on purpose: arrays of stones and paths then cost nothing to set up; write Vec2{} for zero.
#pragma once

#include <cmath>

namespace kestrel::physics {

struct Vec2 {
    double x;
    double y;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, double k) {
    return {a.x * k, a.y * k};
}
inline Vec2 operator*(double k, Vec2 a) {
    return {a.x * k, a.y * k};
}
inline double dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline double length(Vec2 a) {
    return std::sqrt(dot(a, a));
}
// Complex product; written out because std::complex's multiply guards against inf/NaN
// on every call, which costs more than the rest of a position evaluation.
inline Vec2 complexMul(Vec2 a, Vec2 b) {
    return {a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x};
}
inline Vec2 complexDiv(Vec2 a, Vec2 b) {
    const double d = dot(b, b);
    return {(a.x * b.x + a.y * b.y) / d, (a.y * b.x - a.x * b.y) / d};
}
inline bool isFinite(Vec2 a) {
    return std::isfinite(a.x) && std::isfinite(a.y);
}

} // namespace kestrel::physics
