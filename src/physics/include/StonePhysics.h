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
    int32_t shot;                          /* stones already thrown in this end, 0..15 */
    int32_t end;                           /* current end, from 0 */
    int32_t lastEnd;                       /* number of ends in the game, 1..10 */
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

/* Runs `shot` on `state` in place. The thrown stone is stone `state->shot`, released from
 * (2.375, 33.227); curl 0 spins clockwise seen from above and curls towards +x.
 *
 * `random` is the standard deviation in metres of where the shot would come to rest on an
 * empty sheet: the rest point is moved by independent Gaussian offsets in x and y and the
 * delivery recomputed from it. `runShot` (may be null) receives the delivery as actually
 * thrown; running it again with random 0 on the same state gives the same outcome.
 *
 * `steps` >= 0 stops after that many 1 ms steps of sheet time (the stones are then left
 * where they are at that moment, and `shot`, `end`, `score` and `sideToMove` are unchanged
 * until a call lets every stone rest); any negative value runs until every stone rests.
 * Returns non-zero while a stone still moves, 0 once all rest.
 *
 * When all rest: stones touching a side line or wholly behind the back line are out of
 * play (removed at once when they get there during the shot), and so is a stone resting
 * behind the release point (y > 33.227); the thrown stone is removed
 * if it touched no stone and has not wholly crossed the far hog line; during shots 0..4 a
 * shot that removes an opponent's stone from the free guard zone is undone and the thrown
 * stone alone is removed. Then the turn passes; after stone 15 the end is scored into
 * score[end], `end` advances, `shot` returns to 0 and the scorer (after a blank end, the
 * same leader) throws first next. Removed stones are (0, 0).
 *
 * Input that no real game produces still has a defined result:
 * - state null, or `shot` outside 0..15: nothing is simulated, the state is unchanged,
 *   runShot (if given) receives the null shot, and 0 is returned;
 * - a delivery with a NaN or infinite component is the null shot (0, 0): the stone stays at
 *   the release point and is removed; a speed above 10 m/s is scaled down to 10 m/s; any
 *   non-zero curl flag counts as 1;
 * - `random` NaN or <= 0 is 0, above 10 (or infinite) is 10; the null shot is never spread;
 * - stones in the state with a NaN or infinite coordinate, touching a side line, wholly
 *   behind the back line or behind the release point, or overlapping an earlier stone or
 *   the release point by more than 1 mm are removed before the shot;
 * - `end` outside 0..9: the end is played but its score is not recorded and `end` stays;
 *   `end` at or beyond `lastEnd` is otherwise not checked (a zeroed state is a valid
 *   scratch position); any non-zero sideToMove counts as 1;
 * - a cascade of more than 20000 contacts (no real shot comes near) is ended with every
 *   stone at rest where it is. */
STONE_PHYSICS_API int32_t Simulation(SheetState* state, ShotVector shot, float random,
                                     ShotVector* runShot, int32_t steps);

/* As Simulation, and records the trajectory: frame k holds the 16 positions ((0, 0) for
 * stones not on the sheet) at k/15 s of sheet time, for every k/15 s before the run ends,
 * and one last frame holds the returned state. When the run ends with every stone at rest
 * that last frame falls on the 1/15 s grid too; when `steps` stops it earlier the last
 * interval may be shorter. Frames are never written beyond `frameBufferBytes`; if the
 * buffer fills first, the later frames (the last one included) are dropped. A null buffer
 * or one smaller than one frame gets none, but the shot is still run. `reserved` is
 * ignored. Returns the number of frames written. */
STONE_PHYSICS_API int32_t SimulationEx(SheetState* state, ShotVector shot, float random,
                                       int32_t reserved, ShotVector* runShot, float* frames,
                                       int32_t frameBufferBytes, int32_t steps);

/* The delivery that brings a stone to rest at `target` on an empty sheet with the target's
 * curl (exact up to float rounding). Returns 0 on success; -1 when `out` is null, the
 * target is not a finite point or it would need more than 10 m/s (out is then the null
 * shot). */
STONE_PHYSICS_API int32_t CreateShot(ShotTarget target, ShotVector* out);

/* The delivery whose path on an empty sheet passes through `target` with speed `speed`
 * (m/s) there, with the target's curl: to hit a stone lying at P, aim at P; the stones
 * touch 0.29 m earlier, at a slightly higher speed. Speed 0 is CreateShot. Returns 0 on
 * success; -1 when `out` is null, the target or speed is not finite, the speed is negative
 * or the delivery would need more than 10 m/s (out is then the null shot). */
STONE_PHYSICS_API int32_t CreateHitShot(ShotTarget target, float speed, ShotVector* out);

/* Restarts the calling thread's random generator from `seed`, so that the randomised shots
 * that follow on this thread repeat. Every thread has its own generator, started from the
 * system's entropy, or from the environment variable STONE_PHYSICS_SEED (a decimal number)
 * when it is set as the thread first needs one. */
STONE_PHYSICS_API void SetRandomSeed(uint64_t seed);

#ifdef __cplusplus
}
#endif

#endif
