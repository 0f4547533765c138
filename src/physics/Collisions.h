// Contacts between two stones on their closed-form paths, and the impulse that follows.
#pragma once

#include "FreeMotion.h"
#include "Vec2.h"

#include <optional>

namespace kestrel::physics {

// The first time >= `from` at which the two stones touch while approaching each other, or
// nothing if they never do before both rest or before `until` is passed. The returned time
// lies at most kContactTimeToleranceS before the true contact, with the stones not yet
// overlapping. The search does not depend on `until` except for where it gives up, so a
// contact found with a later limit is found at the same time with any limit beyond it.
std::optional<double> findContact(const FreePath& a, const FreePath& b, double from, double until);

// Equal discs, impulse along the line of centres with kRestitution, no tangential impulse.
// Leaves the velocities alone when the stones are not approaching.
void applyContactImpulse(Vec2 positionA, Vec2 positionB, Vec2& velocityA, Vec2& velocityB);

} // namespace kestrel::physics
