// Event-driven run of one shot: every stone follows its closed-form path until the next
// contact or the next removal at a side line or behind the back line, so the outcome does
// not depend on any time step.
#pragma once

#include "FreeMotion.h"
#include "PhysicsConstants.h"
#include "StoneSet.h"
#include "Vec2.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace kestrel::physics {

class FrameRecorder;

class ShotSimulator {
public:
    // `atRest`: the stones lying on the sheet; the stone `thrown` starts from the release
    // point with `delivery` (whatever `atRest` holds for that index is ignored).
    ShotSimulator(const StoneSet& atRest, int thrown, Vec2 delivery, Spin spin);

    // Runs until `horizon` seconds of sheet time, or until every stone rests when horizon
    // is infinite. `frames` (may be null) receives the frames due on the way.
    void run(double horizon, FrameRecorder* frames);

    // Time reached by run(): the horizon, or when the last stone came to rest if earlier.
    double endTime() const { return endTime_; }
    bool anyMoving() const;
    // Stones still in play, at endTime().
    void positions(StoneSet& stones) const { positionsAt(endTime_, stones); }
    void positionsAt(double t, StoneSet& stones) const;
    bool thrownTouchedAnother() const { return thrownTouched_; }

private:
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    void updateExit(int slot);
    void updateContacts(int slot, double now, double horizon);
    void resolveContact(int a, int b, double now);
    double& contactTime(int a, int b) { return contactTime_[std::min(a, b)][std::max(a, b)]; }

    // Only the stones on the sheet take part, in slots 0..count_-1 (in stone order), so an
    // almost empty sheet costs almost nothing. Arrays are left uninitialised beyond count_.
    int count_ = 0;
    std::array<int, kStonesPerEnd> stoneOf_;
    std::array<FreePath, kStonesPerEnd> paths_; // uninitialised beyond count_
    std::array<bool, kStonesPerEnd> inPlay_;
    std::array<double, kStonesPerEnd> exitTime_;
    // contactTime_[a][b] with a < b; kNever when none is due. Rows of unused slots are
    // left uninitialised: they are never read.
    std::array<std::array<double, kStonesPerEnd>, kStonesPerEnd> contactTime_;
    int thrownSlot_ = 0;
    bool thrownTouched_ = false;
    double endTime_ = 0.0;
};

} // namespace kestrel::physics
