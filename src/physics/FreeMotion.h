// The closed-form path of a free stone: speed falls linearly at kDecelerationMps2 while the
// heading turns at (kCurlRatio * kDecelerationMps2) / v. With u = v / v0 the displacement is
//     z(u) = D * (1 - u^(2 - i*b)),   D = v0 * w0 / (a * (2 - i*b)),
// where w0 is the starting velocity as a complex number, a the deceleration and b the signed
// curl ratio (+ for clockwise spin, which curls towards +x; 0 for a stone without spin).
// D is the rest point relative to the start, so position, rest point and the inverse
// (velocity for a wanted rest point) are all exact and O(1).
#pragma once

#include "Vec2.h"

#include <array>
#include <optional>

namespace kestrel::physics {

// Rotation seen from above. Clockwise stones curl towards +x.
enum class Spin : int { CounterClockwise = -1, None = 0, Clockwise = 1 };

// Where a stone starting with `velocity` comes to rest, relative to its start.
Vec2 restDisplacement(Vec2 velocity, Spin spin);
// The starting velocity whose rest point lies at `displacement` from the start: the exact
// inverse of restDisplacement.
Vec2 velocityForDisplacement(Vec2 displacement, Spin spin);
// Displacement from the start once the speed has fallen to `fraction` (0..1) of its start.
Vec2 displacementAtSpeedFraction(Vec2 velocity, Spin spin, double fraction);

struct Box {
    double minX;
    double minY;
    double maxX;
    double maxY;
};

enum class Axis { X, Y };

// "coordinate <= level" (or "<" when strict) when below, else ">=" (or ">").
struct Threshold {
    Axis axis = Axis::X;
    double level = 0.0;
    bool below = true;
    bool strict = false;

    bool holds(Vec2 p) const {
        const double c = axis == Axis::X ? p.x : p.y;
        if (below)
            return strict ? c < level : c <= level;
        return strict ? c > level : c >= level;
    }
};

// One stretch of free motion from `startTime` until the stone rests.
class FreePath {
public:
    FreePath() = default; // unusable until assigned; lets arrays of paths stay uninitialised
    FreePath(Vec2 start, Vec2 velocity, Spin spin, double startTime);

    Vec2 position(double t) const { return positionAtFraction(fractionAt(t)); }
    Vec2 velocity(double t) const;
    double speed(double t) const { return speed_ * fractionAt(t); }
    Vec2 restPoint() const { return start_ + restOffset_; }
    Spin spin() const { return spin_; }
    double startTime() const { return startTime_; }
    double stopTime() const { return stopTime_; }
    bool movingAt(double t) const { return t < stopTime_; }
    // Length of path still ahead at time t.
    double remainingLength(double t) const;
    // Bound on the magnitude of the acceleration at any time from t on.
    double accelerationBound(double t) const;
    // A box holding the whole path from its start to its rest point (not the smallest:
    // see the constructor).
    const Box& bounds() const { return bounds_; }
    // First time at which the position satisfies `threshold`, to within
    // kContactTimeToleranceS (the returned time satisfies it); nothing if it never does.
    std::optional<double> firstTimeWhere(const Threshold& threshold) const;

private:
    // Along each piece between consecutive speed fractions both coordinates are monotone.
    // Fractions run from 1 (start) down to 0 (rest).
    struct Pieces {
        std::array<double, 4> fraction{};
        std::array<Vec2, 4> position{};
        int ends = 0;
        void addBreakpoint(const FreePath& path, double fraction);
    };

    double fractionAt(double t) const;
    double timeAtFraction(double u) const;
    Vec2 positionAtFraction(double u) const;
    Pieces monotonePieces() const;

    Vec2 start_;
    Vec2 velocity_;
    Vec2 restOffset_;
    double speed_;
    double curl_; // signed curl ratio
    double startTime_;
    double stopTime_;
    Spin spin_;
    Box bounds_;
};

} // namespace kestrel::physics
