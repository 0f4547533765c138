#include "Aiming.h"

#include "PhysicsConstants.h"

#include <cmath>

namespace kestrel::physics {

Spin spinOf(const ShotVector& delivery) {
    // Curl flag 0 is a clockwise stone, which curls towards +x.
    return delivery.curl == 0 ? Spin::Clockwise : Spin::CounterClockwise;
}

ShotVector normalizedDelivery(ShotVector delivery) {
    ShotVector out{};
    out.curl = delivery.curl != 0 ? 1 : 0;
    if (!std::isfinite(delivery.x) || !std::isfinite(delivery.y))
        return out;
    out.x = delivery.x;
    out.y = delivery.y;
    const double speed = length(velocityOf(out));
    if (speed > kMaxDeliverySpeedMps) {
        // Just below the limit, so that the float result is itself within it.
        const double scale = kMaxDeliverySpeedMps / speed * (1.0 - 1e-6);
        out.x = static_cast<float>(out.x * scale);
        out.y = static_cast<float>(out.y * scale);
    }
    return out;
}

ShotVector makeDelivery(Vec2 velocity, bool counterClockwise) {
    ShotVector out{};
    out.x = static_cast<float>(velocity.x);
    out.y = static_cast<float>(velocity.y);
    out.curl = counterClockwise ? 1 : 0;
    return normalizedDelivery(out);
}

std::optional<ShotVector> deliveryToRestAt(const ShotTarget& target) {
    const Vec2 point{target.x, target.y};
    if (!isFinite(point))
        return std::nullopt;
    const bool ccw = target.curl != 0;
    const Vec2 velocity = velocityForDisplacement(point - kReleasePoint,
                                                  ccw ? Spin::CounterClockwise : Spin::Clockwise);
    if (length(velocity) > kMaxDeliverySpeedMps * (1.0 - 1e-6))
        return std::nullopt;
    return makeDelivery(velocity, ccw);
}

std::optional<ShotVector> deliveryThrough(const ShotTarget& target, double speed) {
    const Vec2 point{target.x, target.y};
    if (!isFinite(point) || !std::isfinite(speed) || speed < 0.0)
        return std::nullopt;
    if (speed == 0.0)
        return deliveryToRestAt(target);
    const double limit = kMaxDeliverySpeedMps * (1.0 - 1e-6);
    if (speed > limit)
        return std::nullopt;
    const bool ccw = target.curl != 0;
    const Spin spin = ccw ? Spin::CounterClockwise : Spin::Clockwise;
    const Vec2 wanted = point - kReleasePoint;
    const double distance = length(wanted);
    if (distance == 0.0)
        return makeDelivery({0.0, -speed}, ccw); // through the release point at once

    // For a start speed v0 the stone reaches `speed` after travelling a chord that grows
    // with v0; find the v0 whose chord has the wanted length, then turn it onto the target.
    auto chordAt = [&](double v0) {
        return displacementAtSpeedFraction({v0, 0.0}, spin, speed / v0);
    };
    if (length(chordAt(limit)) < distance)
        return std::nullopt;
    double lo = speed;
    double hi = limit;
    for (int i = 0; i < 200 && hi - lo > 1e-13 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        if (length(chordAt(mid)) < distance)
            lo = mid;
        else
            hi = mid;
    }
    const double v0 = 0.5 * (lo + hi);
    const Vec2 heading = complexDiv(wanted, chordAt(v0));
    return makeDelivery(heading * (v0 / length(heading)), ccw);
}

} // namespace kestrel::physics
