// Randomness of a shot: the per-thread generator and the spread of a delivery's rest point.
#pragma once

#include <StonePhysics.h>

#include <cstdint>

namespace kestrel::physics {

// Environment variable read when a thread first draws a random number: if it holds an
// unsigned decimal number, that thread's generator starts from it instead of from the
// system's entropy.
inline constexpr const char* kSeedVariable = "STONE_PHYSICS_SEED";

// Restarts the calling thread's generator from `seed`.
void seedThreadGenerator(std::uint64_t seed);

// The spread in metres that a caller's `random` argument asks for: NaN and values <= 0
// mean none, anything above kMaxRandomM (infinity too) is kMaxRandomM.
double spreadOf(float random);

// `delivery` (already normalised) with its empty-sheet rest point moved by independent
// N(0, sigma^2) offsets in x and y. The null shot and sigma 0 are returned unchanged and
// draw nothing from the generator.
ShotVector spreadDelivery(const ShotVector& delivery, double sigma);

} // namespace kestrel::physics
