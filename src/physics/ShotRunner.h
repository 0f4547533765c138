// One call of the C interface: a shot from delivery to the updated state.
#pragma once

#include <StonePhysics.h>

#include <cstdint>

namespace kestrel::physics {

class FrameRecorder;

// Runs `shot` on `state` (see StonePhysics.h for the contract). `frames` may be null.
// Returns 1 while a stone still moves after `steps` steps, else 0.
std::int32_t runShot(SheetState* state, ShotVector shot, float random, ShotVector* runShot,
                     std::int32_t steps, FrameRecorder* frames);

} // namespace kestrel::physics
