#include "Collisions.h"

#include "PhysicsConstants.h"

#include <algorithm>
#include <cmath>

namespace kestrel::physics {
namespace {

double gapAt(const FreePath& a, const FreePath& b, double t) {
    return length(b.position(t) - a.position(t)) - kContactDistanceM;
}

bool approachingAt(const FreePath& a, const FreePath& b, double t) {
    return dot(b.velocity(t) - a.velocity(t), b.position(t) - a.position(t)) < 0.0;
}

bool boxesTooFarApart(const Box& p, const Box& q) {
    return p.minX - q.maxX > kContactDistanceM || q.minX - p.maxX > kContactDistanceM ||
           p.minY - q.maxY > kContactDistanceM || q.minY - p.maxY > kContactDistanceM;
}

// Last time before `overlapping` at which the stones are apart; `apart` is such a time.
double bisectContact(const FreePath& a, const FreePath& b, double apart, double overlapping) {
    while (overlapping - apart > kContactTimeToleranceS) {
        const double mid = 0.5 * (apart + overlapping);
        if (gapAt(a, b, mid) <= 0.0)
            overlapping = mid;
        else
            apart = mid;
    }
    return apart;
}

} // namespace

std::optional<double> findContact(const FreePath& a, const FreePath& b, double from, double until) {
    const double lastMotion = std::max(a.stopTime(), b.stopTime());
    if (from >= lastMotion || boxesTooFarApart(a.bounds(), b.bounds()))
        return std::nullopt;

    double t = from;
    double apartSince = -1.0; // last step time known to be apart; < 0 while none yet
    for (int iteration = 0; iteration < kMaxSearchIterations; ++iteration) {
        const Vec2 pa = a.position(t);
        const Vec2 pb = b.position(t);
        const Vec2 offset = pb - pa;
        const double distance = length(offset);
        const double gap = distance - kContactDistanceM;
        if (gap <= 0.0) {
            if (apartSince >= 0.0) {
                const double contact = bisectContact(a, b, apartSince, t);
                if (approachingAt(a, b, contact))
                    return contact;
            } else if (approachingAt(a, b, t)) {
                return t; // already touching and closing in
            }
            // Touching but moving apart: wait until they are clear of each other, which
            // takes at least the overlap over the sum of their speeds.
            apartSince = -1.0;
            if (t >= lastMotion || t > until)
                return std::nullopt;
            const double closing = a.speed(t) + b.speed(t);
            t += closing > 0.0 ? std::max(-gap / closing, kMinSearchStepS) : kMinSearchStepS;
            continue;
        }
        if (t > until || a.remainingLength(t) + b.remainingLength(t) < gap)
            return std::nullopt;
        // The gap's second derivative is at least -A (the centripetal part of the distance's
        // curvature only helps), so gap(t + s) >= gap + rate*s - A*s^2/2: no contact before
        // that parabola's first root.
        const double rate = dot(b.velocity(t) - a.velocity(t), offset) / distance;
        const double bound = a.accelerationBound(t) + b.accelerationBound(t);
        double step = 0.0;
        if (bound > 0.0)
            step = (rate + std::sqrt(rate * rate + 2.0 * bound * gap)) / bound;
        else if (rate < 0.0)
            step = gap / -rate;
        else
            return std::nullopt; // neither moves
        apartSince = t;
        t += std::max(step, kMinSearchStepS);
    }
    return std::nullopt;
}

void applyContactImpulse(Vec2 positionA, Vec2 positionB, Vec2& velocityA, Vec2& velocityB) {
    const Vec2 offset = positionB - positionA;
    const double distance = length(offset);
    if (distance == 0.0)
        return;
    const Vec2 normal = offset * (1.0 / distance);
    const double closing = dot(velocityA - velocityB, normal);
    if (closing <= 0.0)
        return;
    // Equal masses: each stone takes half of (1 + e) times the closing speed.
    const double impulse = 0.5 * (1.0 + kRestitution) * closing;
    velocityA = velocityA - normal * impulse;
    velocityB = velocityB + normal * impulse;
}

} // namespace kestrel::physics
