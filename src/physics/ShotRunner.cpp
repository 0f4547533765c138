#include "ShotRunner.h"

#include "Aiming.h"
#include "FrameRecorder.h"
#include "PhysicsConstants.h"
#include "RandomSpread.h"
#include "Rules.h"
#include "ShotSimulator.h"

#include <limits>

namespace kestrel::physics {

std::int32_t runShot(SheetState* state, ShotVector shot, float random, ShotVector* runShot,
                     std::int32_t steps, FrameRecorder* frames) {
    if (!state || state->shot < 0 || state->shot >= kStonesPerEnd) {
        // No stone can be thrown from such a state: leave it alone.
        if (runShot)
            *runShot = ShotVector{};
        return 0;
    }
    const int thrown = state->shot;
    const ShotVector delivery = spreadDelivery(normalizedDelivery(shot), spreadOf(random));
    if (runShot)
        *runShot = delivery;

    const StoneSet before = stonesOnSheet(*state, thrown);
    ShotSimulator simulator(before, thrown, velocityOf(delivery), spinOf(delivery));
    const double horizon =
        steps < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(steps) * kStepS;
    simulator.run(horizon, frames);

    if (simulator.anyMoving()) {
        // Stopped on the way: positions of that moment; rules and turn wait for the rest.
        StoneSet now;
        simulator.positions(now);
        storeStones(*state, now);
        if (frames)
            frames->recordFinal(now);
        return 1;
    }
    StoneSet after;
    simulator.positions(after);
    applyRestRules(before, after, thrown, simulator.thrownTouchedAnother());
    completeShot(*state, after);
    if (frames)
        frames->recordFinal(after);
    return 0;
}

} // namespace kestrel::physics
