/* StonePhysics: the stone simulator used by the Kestrel referee and by thinking engines.
 *
 * Units: metres, seconds, metres per second. Sheet frame: x across the sheet (0 .. 4.75,
 * centre line 2.375), y along the sheet growing towards the thrower; the tee is at
 * (2.375, 4.88). A delivery is released from the centre of the near hog line (2.375, 33.227)
 * and its velocity points up the sheet, so vy < 0 for every real shot.
 *
 * All functions are thread-safe: they touch no global mutable state except a per-thread
 * random generator. See docs/physics.md for the model and the rules.
 */
#ifndef STONE_PHYSICS_H
#define STONE_PHYSICS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define STONE_PHYSICS_API __attribute__((visibility("default")))
#else
#define STONE_PHYSICS_API
#endif

enum {
    STONE_PHYSICS_STONES = 16,
    STONE_PHYSICS_MAX_ENDS = 10,
    /* One animation frame: the 16 stone positions, x then y, as floats. */
    STONE_PHYSICS_FRAME_BYTES = STONE_PHYSICS_STONES * 2 * 4
};

/* One position with the progress of the game; exactly 184 bytes, little-endian. */
typedef struct SheetState {
    int32_t shot;    /* stones already thrown in this end, 0..15 */
    int32_t end;     /* current end, from 0 */
    int32_t lastEnd; /* number of ends in the game, 1..10 */
    int32_t score[STONE_PHYSICS_MAX_ENDS]; /* >0 first seat's points, <0 second seat's */
    uint8_t sideToMove;                    /* 0 first seat, 1 second seat */
    uint8_t reserved[3];                   /* always zero */
    float stones[STONE_PHYSICS_STONES][2]; /* (x, y); (0, 0) = not on the sheet */
} SheetState;

/* A delivery: velocity at release in m/s, curl 0 (clockwise, curls to +x) or 1. */
typedef struct ShotVector {
    float x;
    float y;
    uint8_t curl;
    uint8_t reserved[3];
} ShotVector;

/* A point on the sheet in metres with the curl wanted to reach it. */
typedef struct ShotTarget {
    float x;
    float y;
    uint8_t curl;
    uint8_t reserved[3];
} ShotTarget;

/* Runs `shot` on `state` in place. `random` is the standard deviation in metres of where the
 * shot would come to rest on an empty sheet. `runShot` (may be null) receives the delivery
 * as actually thrown after the random spread. `steps` >= 0 stops after that many 1 ms steps;
 * -1 runs until every stone rests. Returns non-zero while a stone still moves, 0 at rest. */
STONE_PHYSICS_API int32_t Simulation(SheetState* state, ShotVector shot, float random,
                                     ShotVector* runShot, int32_t steps);

/* As Simulation, and records the trajectory: one frame (16 positions, 128 bytes) every 1/15 s
 * of sheet time into `frames`, never more than `frameBufferBytes` holds. `reserved` must be 0.
 * Returns the number of frames written. */
STONE_PHYSICS_API int32_t SimulationEx(SheetState* state, ShotVector shot, float random,
                                       int32_t reserved, ShotVector* runShot, float* frames,
                                       int32_t frameBufferBytes, int32_t steps);

/* The delivery that brings a stone to rest at `target` on an empty sheet with the target's
 * curl. Returns 0 on success, -1 when the target is not a finite point (out is then the null
 * shot). */
STONE_PHYSICS_API int32_t CreateShot(ShotTarget target, ShotVector* out);

/* The delivery whose path passes through `target` with speed `speed` (m/s) there, with the
 * target's curl: a hit or a takeout aimed at a stone. Returns 0 on success, -1 when no such
 * delivery exists (out is then the null shot). */
STONE_PHYSICS_API int32_t CreateHitShot(ShotTarget target, float speed, ShotVector* out);

#ifdef __cplusplus
}
#endif

#endif
