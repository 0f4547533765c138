// Deliveries: cleaning up what a caller passes, and finding the delivery for a wanted rest
// point or for a wanted speed at a point.
#pragma once

#include "FreeMotion.h"
#include "Vec2.h"

#include <StonePhysics.h>

#include <optional>

namespace kestrel::physics {

Spin spinOf(const ShotVector& delivery);
inline Vec2 velocityOf(const ShotVector& delivery) {
    return {delivery.x, delivery.y};
}

// The delivery as it will be thrown: curl flag 0 or 1 (any non-zero value is 1), reserved
// bytes zero, a non-finite component makes it the null shot, and a speed above
// kMaxDeliverySpeedMps is scaled down to just below it. Applying it twice changes nothing.
ShotVector normalizedDelivery(ShotVector delivery);

// Packs a velocity as a normalised delivery with the given curl flag.
ShotVector makeDelivery(Vec2 velocity, bool counterClockwise);

// The delivery that comes to rest at `target` on an empty sheet; nothing if the target is
// not finite or needs more than kMaxDeliverySpeedMps.
std::optional<ShotVector> deliveryToRestAt(const ShotTarget& target);

// The delivery whose path passes through `target` with `speed` there; nothing if speed or
// target is not finite, speed is negative, or it needs more than kMaxDeliverySpeedMps.
std::optional<ShotVector> deliveryThrough(const ShotTarget& target, double speed);

} // namespace kestrel::physics
