// Every number of the stone model, named once. Lengths in metres, times in seconds,
// speeds in m/s, accelerations in m/s^2.
#pragma once

#include "Vec2.h"

namespace kestrel::physics {

// Sheet geometry, in the sheet frame (x across, y along the sheet growing towards the thrower).
inline constexpr double kStoneRadiusM = 0.145;
inline constexpr double kContactDistanceM = 2.0 * kStoneRadiusM;
inline constexpr double kSheetWidthM = 4.75;   // side lines at x = 0 and x = kSheetWidthM
inline constexpr double kCentreLineXM = 2.375; // also the release point's x
inline constexpr double kTeeYM = 4.88;
inline constexpr double kBackLineYM = 3.05;
inline constexpr double kHogLineYM = 11.28;
inline constexpr double kHouseRadiusM = 1.829;
// A delivery leaves the centre of the near hog line, the far tee being 28.347 m away.
inline constexpr double kReleaseYM = 33.227;
inline constexpr Vec2 kTee{kCentreLineXM, kTeeYM};
inline constexpr Vec2 kReleasePoint{kCentreLineXM, kReleaseYM};

// Free motion: speed falls linearly; the heading turns at kCurlRate / v.
inline constexpr double kDecelerationMps2 = 0.080;
// Ratio of the curl rate (rad m / s^2) to the deceleration; sets a draw's sideways travel.
inline constexpr double kCurlRatio = 0.0706;

// A stone slower than this is at rest: it would travel less than 1e-17 m.
inline constexpr double kRestSpeedMps = 1e-9;

// Collisions between equal stones.
inline constexpr double kStoneMassKg = 19.96; // equal masses: the impulses do not depend on it
inline constexpr double kRestitution = 0.85;

// Contact search: first crossing bracketed by steps of at least kMinSearchStepS, then
// bisected until the bracket is at most kContactTimeToleranceS wide. The bracket steps are
// conservative, so a contact missed between two steps would have overlapped by less than
// A * kMinSearchStepS^2 / 8 (A the relative acceleration bound), i.e. below 1e-9 m.
inline constexpr double kContactTimeToleranceS = 1e-6;
inline constexpr double kMinSearchStepS = 1e-4;

// The clock of the C interface: one step is one millisecond; one frame every 1/15 s.
inline constexpr double kStepS = 0.001;
inline constexpr double kFrameIntervalS = 1.0 / 15.0;

// Rules.
inline constexpr int kStonesPerEnd = 16;
inline constexpr int kMaxEnds = 10;
inline constexpr int kFreeGuardZoneShots = 5; // shots 0..4 may not remove guard-zone stones

// Limits that keep absurd input finite and fast. A real takeout is 3-4 m/s.
inline constexpr double kMaxDeliverySpeedMps = 10.0;
inline constexpr double kMaxRandomM = 10.0; // spread standard deviation
// Safety net against pathological collision cascades (a slow hit on a long frozen line of
// stones needs a few thousand contacts); real shots stay far below it.
inline constexpr int kMaxCollisionsPerShot = 20000;
inline constexpr int kMaxSearchIterations = 200000;

} // namespace kestrel::physics
