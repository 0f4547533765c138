// The C interface of libStonePhysics.so.
#include "Aiming.h"
#include "FrameRecorder.h"
#include "PhysicsConstants.h"
#include "RandomSpread.h"
#include "ShotRunner.h"

#include <StonePhysics.h>

using namespace kestrel::physics;

// These checks fix the struct sizes and counts the C callers share with this library, so a layout
// change fails the build instead of misreading memory.
static_assert(sizeof(SheetState) == 184);
static_assert(sizeof(ShotVector) == 12 && sizeof(ShotTarget) == 12);
static_assert(STONE_PHYSICS_STONES == kStonesPerEnd && STONE_PHYSICS_MAX_ENDS == kMaxEnds);

extern "C" {

// Returns runShot's own result; no frames are recorded.
STONE_PHYSICS_API int32_t Simulation(SheetState* state, ShotVector shot, float random,
                                     ShotVector* runShot, int32_t steps) {
    return kestrel::physics::runShot(state, shot, random, runShot, steps, nullptr);
}

STONE_PHYSICS_API int32_t SimulationEx(SheetState* state, ShotVector shot, float random,
                                       int32_t /*reserved*/, ShotVector* runShot, float* frames,
                                       int32_t frameBufferBytes, int32_t steps) {
    // Only whole frames count. A buffer holding 2.5 frames' bytes takes 2, and a null buffer or a
    // non-positive size gives 0, so nothing is written.
    const int capacity =
        frames && frameBufferBytes > 0 ? frameBufferBytes / STONE_PHYSICS_FRAME_BYTES : 0;
    FrameRecorder recorder(frames, capacity);
    kestrel::physics::runShot(state, shot, random, runShot, steps, &recorder);
    // Unlike Simulation, this returns the number of frames written, not runShot's result.
    return recorder.written();
}

STONE_PHYSICS_API int32_t CreateShot(ShotTarget target, ShotVector* out) {
    if (!out)
        return -1;
    // On failure *out still receives the zeroed delivery and -1 is returned; success gives 0.
    const auto delivery = deliveryToRestAt(target);
    *out = delivery.value_or(ShotVector{});
    return delivery ? 0 : -1;
}

// The float speed is widened to double; a speed of 0 falls back to the resting delivery inside
// deliveryThrough.
STONE_PHYSICS_API int32_t CreateHitShot(ShotTarget target, float speed, ShotVector* out) {
    if (!out)
        return -1;
    const auto delivery = deliveryThrough(target, speed);
    *out = delivery.value_or(ShotVector{});
    return delivery ? 0 : -1;
}

// Reseeds only the calling thread's generator; generators of other threads keep their sequences.
STONE_PHYSICS_API void SetRandomSeed(uint64_t seed) {
    seedThreadGenerator(seed);
}

} // extern "C"
