// The physics calls that the logic makes. The loaded physics library provides them; the
// logic depends on this interface only.
#pragma once

#include "model/SheetState.h"

#include <cstdint>

namespace kestrel {

class ShotPhysics {
public:
    virtual ~ShotPhysics() = default;

    // Runs `shot` on `state` in place; `runShot` (may be null) gets the delivery as thrown.
    // `steps` -1 runs until every stone rests. Non-zero while a stone still moves.
    virtual std::int32_t simulation(SheetState& state, const ShotVector& shot, float random,
                                    ShotVector* runShot, std::int32_t steps) const = 0;
    // As simulation, writing one frame of 16 positions every 1/15 s into `frames`; returns
    // the number of frames written.
    virtual std::int32_t simulationEx(SheetState& state, const ShotVector& shot, float random,
                                      ShotVector* runShot, float* frames,
                                      std::int32_t frameBufferBytes, std::int32_t steps) const = 0;
    // The delivery that comes to rest at `target` on an empty sheet with its curl.
    virtual ShotVector createShot(const ShotTarget& target) const = 0;
};

} // namespace kestrel
