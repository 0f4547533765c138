#include "FreeMotion.h"

#include "PhysicsConstants.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace kestrel::physics {
namespace {

constexpr double kA = kDecelerationMps2;

double signedCurl(Spin spin) {
    return static_cast<int>(spin) * kCurlRatio;
}

// 1 / (2 - i*b) as a complex number.
// 1 / (2 - i*b) = (2 + i*b) / (4 + b^2).
Vec2 restFactor(double curl) {
    const double scale = 1.0 / (4.0 + curl * curl);
    return {2.0 * scale, curl * scale};
}

// Rest point relative to the start for a stone of the given velocity and speed.
Vec2 restOffset(Vec2 velocity, double speed, double curl) {
    return complexMul(velocity * (speed / kA), restFactor(curl));
}

// |2 - i*b| for a curling stone, and the magnitude of its acceleration.
const double kCurlingFactorLength = std::sqrt(4.0 + kCurlRatio * kCurlRatio);
const double kCurlingAcceleration = kA * std::sqrt(1.0 + kCurlRatio * kCurlRatio);

// u^(-i*b) = exp(-i*b*ln u): the turn of the heading once the speed has fallen to u.
Vec2 turnAtFraction(double curl, double u) {
    const double angle = -curl * std::log(u);
    return {std::cos(angle), std::sin(angle)};
}

// Fractions below this leave less than 1e-30 of the path ahead: the stone is at rest.
constexpr double kNegligibleFraction = 1e-15;

} // namespace

Vec2 restDisplacement(Vec2 velocity, Spin spin) {
    return restOffset(velocity, length(velocity), signedCurl(spin));
}

Vec2 velocityForDisplacement(Vec2 displacement, Spin spin) {
    // restDisplacement is w |w| / (a (2 - i b)); so w |w| = P and |w| = sqrt|P|.
    const Vec2 p = complexMul(displacement * kA, {2.0, -signedCurl(spin)});
    const double magnitude = length(p);
    if (magnitude == 0.0)
        return {};
    return p * (1.0 / std::sqrt(magnitude));
}

Vec2 displacementAtSpeedFraction(Vec2 velocity, Spin spin, double fraction) {
    const Vec2 rest = restDisplacement(velocity, spin);
    if (fraction <= 0.0)
        return rest;
    const double curl = signedCurl(spin);
    const Vec2 left = curl == 0.0 ? Vec2{1.0, 0.0} : turnAtFraction(curl, fraction);
    return rest - complexMul(rest, left) * (fraction * fraction);
}

FreePath::FreePath(Vec2 start, Vec2 velocity, Spin spin, double startTime)
    : start_(start), velocity_(velocity), restOffset_{}, speed_(length(velocity)),
      curl_(signedCurl(spin)), startTime_(startTime), stopTime_(startTime),
      spin_(spin), bounds_{start.x, start.y, start.x, start.y} {
    if (!(speed_ >= kRestSpeedMps)) {
        velocity_ = Vec2{};
        speed_ = 0.0;
        return;
    }
    restOffset_ = restOffset(velocity, speed_, curl_);
    stopTime_ = startTime + speed_ / kA;
    // Every point of the path lies within the path length L of start and rest together,
    // i.e. inside the ellipse with those foci and major axis L. Its box costs no
    // transcendental function, which keeps a lone draw cheap; the exact monotone pieces are
    // worked out only when a line comes within that box.
    // With |D| = v0^2 / (a |2 - ib|) and L = v0^2 / (2a), the semi-axes are L/2 and
    // L/2 * |b| / |2 - ib|.
    const double semiMajor = 0.25 * speed_ * speed_ / kA;
    const double restFactorLength = curl_ == 0.0 ? 2.0 : kCurlingFactorLength;
    const double semiMinor = semiMajor * std::abs(curl_) / restFactorLength + 1e-9;
    // Unit vector along the chord: the rest offset over its length 2 * semiMajor * 2 / |2 - ib|.
    const Vec2 along = restOffset_ * (0.25 * restFactorLength / semiMajor);
    const double halfWidth = length({semiMajor * along.x, semiMinor * along.y}) + 1e-9;
    const double halfHeight = length({semiMajor * along.y, semiMinor * along.x}) + 1e-9;
    const Vec2 centre = start + restOffset_ * 0.5;
    bounds_ = {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth,
               centre.y + halfHeight};
}

FreePath::Pieces FreePath::monotonePieces() const {
    Pieces pieces;
    pieces.fraction[0] = 1.0;
    pieces.position[0] = start_;
    pieces.ends = 1;
    if (speed_ == 0.0)
        return pieces;
    if (curl_ != 0.0) {
        // Coordinates turn back where the heading is parallel to an axis; the heading turns
        // monotonically, so the first such angle for each axis splits the path into
        // monotone pieces. The next one comes pi later, at a speed fraction
        // exp(-pi / 0.0706) ~ 5e-20 smaller, where nothing is left to travel.
        const double heading = std::atan2(velocity_.y, velocity_.x);
        constexpr double pi = std::numbers::pi;
        for (const double axisAngle : {pi / 2.0, 0.0}) {
            double turn = curl_ > 0.0 ? std::fmod(axisAngle - heading, pi)
                                      : std::fmod(heading - axisAngle, pi);
            if (turn <= 0.0)
                turn += pi;
            pieces.addBreakpoint(*this, std::exp(-turn / std::abs(curl_)));
        }
    }
    pieces.fraction[pieces.ends] = 0.0;
    pieces.position[pieces.ends] = restPoint();
    ++pieces.ends;
    return pieces;
}

void FreePath::Pieces::addBreakpoint(const FreePath& path, double u) {
    if (u < kNegligibleFraction || u >= 1.0)
        return;
    // Keep the fractions in decreasing order (time order).
    int at = ends;
    while (at > 1 && fraction[at - 1] < u) {
        fraction[at] = fraction[at - 1];
        position[at] = position[at - 1];
        --at;
    }
    fraction[at] = u;
    position[at] = path.positionAtFraction(u);
    ++ends;
}

double FreePath::fractionAt(double t) const {
    if (t >= stopTime_)
        return 0.0;
    if (t <= startTime_)
        return 1.0;
    return 1.0 - (t - startTime_) * kA / speed_;
}

double FreePath::timeAtFraction(double u) const {
    return startTime_ + (1.0 - u) * speed_ / kA;
}

Vec2 FreePath::positionAtFraction(double u) const {
    if (u <= 0.0)
        return start_ + restOffset_;
    if (u >= 1.0)
        return start_;
    const double u2 = u * u;
    if (curl_ == 0.0)
        return start_ + restOffset_ * (1.0 - u2);
    return start_ + restOffset_ - complexMul(restOffset_, turnAtFraction(curl_, u)) * u2;
}

Vec2 FreePath::velocity(double t) const {
    const double u = fractionAt(t);
    if (u <= 0.0)
        return {};
    if (curl_ == 0.0 || u >= 1.0)
        return velocity_ * u;
    return complexMul(velocity_, turnAtFraction(curl_, u)) * u;
}

double FreePath::remainingLength(double t) const {
    const double v = speed(t);
    return v * v / (2.0 * kA);
}

double FreePath::accelerationBound(double t) const {
    if (!movingAt(t))
        return 0.0;
    // Along the path the speed falls at a; across it the heading turns at b*a/v, i.e. a
    // sideways acceleration of b*a.
    return curl_ == 0.0 ? kA : kCurlingAcceleration;
}

std::optional<double> FreePath::firstTimeWhere(const Threshold& threshold) const {
    if (threshold.holds(start_))
        return startTime_;
    // Nothing to do if even the far corner of the bounding box stays on the safe side.
    const Vec2 extreme{threshold.below ? bounds_.minX : bounds_.maxX,
                       threshold.below ? bounds_.minY : bounds_.maxY};
    if (!threshold.holds(extreme))
        return std::nullopt;
    const Pieces pieces = monotonePieces();
    for (int i = 1; i < pieces.ends; ++i) {
        if (!threshold.holds(pieces.position[i]))
            continue;
        // The coordinate is monotone on this piece: bisect in time for the crossing.
        double lo = timeAtFraction(pieces.fraction[i - 1]);
        double hi = timeAtFraction(pieces.fraction[i]);
        while (hi - lo > kContactTimeToleranceS) {
            const double mid = 0.5 * (lo + hi);
            if (threshold.holds(position(mid)))
                hi = mid;
            else
                lo = mid;
        }
        return hi;
    }
    return std::nullopt;
}

} // namespace kestrel::physics
