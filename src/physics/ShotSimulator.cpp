/*
 * Simulates one shot event by event. The constructor packs the stones on the sheet and the thrown
 * stone into consecutive slots, each with a closed-form path. run() keeps the next exit time of
 * each slot and the next contact time of each pair. On each pass it applies the earliest event and
 * recomputes only the times of the slots that event changed. Callers then read anyMoving() and
 * positions() at endTime().
 */
#include "ShotSimulator.h"

#include "Collisions.h"
#include "FrameRecorder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

namespace kestrel::physics {
namespace {

// Where a moving stone leaves play at once: touching a side line, or wholly behind the
// back line (nothing lies there for it to come back from).
constexpr std::array<Threshold, 3> kExitLines{{
    {Axis::X, kStoneRadiusM, true, false},
    {Axis::X, kSheetWidthM - kStoneRadiusM, false, false},
    {Axis::Y, kBackLineYM - kStoneRadiusM, true, true},
}};

} // namespace

ShotSimulator::ShotSimulator(const StoneSet& atRest, int thrown, Vec2 delivery, Spin spin) {
    // The thrown stone's bit is added even if atRest lacks it. countr_zero walks the bits upward,
    // so slots follow stone order.
    std::uint32_t onSheet = atRest.mask() | (1u << thrown);
    for (; onSheet != 0; onSheet &= onSheet - 1) {
        const int i = std::countr_zero(onSheet);
        const int slot = count_++;
        stoneOf_[slot] = i;
        inPlay_[slot] = true;
        exitTime_[slot] = kNever;
        if (i == thrown) {
            thrownSlot_ = slot;
            std::construct_at(&paths_[slot], kReleasePoint, delivery, spin, 0.0);
        } else {
            std::construct_at(&paths_[slot], atRest.at(i), Vec2{}, Spin::None, 0.0);
        }
    }
    // Only the count_ by count_ corner of the table is set, and run() reads no more.
    for (int a = 0; a < count_; ++a)
        std::fill_n(contactTime_[a].begin(), count_, kNever);
}

void ShotSimulator::run(double horizon, FrameRecorder* frames) {
    // At the start only the thrown stone moves. Resting stones neither exit nor meet each other,
    // so their kNever times already hold.
    updateExit(thrownSlot_);
    updateContacts(thrownSlot_, 0.0, horizon);
    int contacts = 0;
    for (;;) {
        // The earliest event; ties go to removals, then to the lowest stone numbers.
        double when = kNever;
        int first = -1;
        int second = -1;
        for (int a = 0; a < count_; ++a) {
            // Strict comparisons keep the first minimum found, so exits, scanned first, win ties,
            // then lower slots.
            if (exitTime_[a] < when) {
                when = exitTime_[a];
                first = a;
                second = -1;
            }
        }
        for (int a = 0; a < count_; ++a) {
            for (int b = a + 1; b < count_; ++b) {
                if (contactTime_[a][b] < when) {
                    when = contactTime_[a][b];
                    first = a;
                    second = b;
                }
            }
        }
        // Stops when every time is kNever or the next event lies past the horizon.
        if (first < 0 || when > horizon)
            break;
        // Called while the paths still describe the motion up to `when`.
        if (frames)
            frames->recordBefore(when, *this);
        if (second < 0) {
            // A removal: the stone leaves, and none of its contacts can happen any more.
            inPlay_[first] = false;
            exitTime_[first] = kNever;
            for (int other = 0; other < count_; ++other) {
                if (other != first)
                    contactTime(first, other) = kNever;
            }
            continue;
        }
        resolveContact(first, second, when);
        // Bounds the loop; every stone is frozen where it is at `when`.
        if (++contacts >= kMaxCollisionsPerShot) {
            // A cascade this long is no real shot: end it with every stone resting where it
            // is, which keeps them apart.
            for (int a = 0; a < count_; ++a) {
                if (inPlay_[a])
                    paths_[a] = FreePath(paths_[a].position(when), Vec2{}, Spin::None, when);
                exitTime_[a] = kNever;
                std::fill_n(contactTime_[a].begin(), count_, kNever);
            }
            break;
        }
        // Only the two struck stones changed paths, so the exit and contact times of all other
        // stones still hold.
        updateExit(first);
        updateExit(second);
        updateContacts(first, when, horizon);
        updateContacts(second, when, horizon);
    }

    double lastStop = 0.0;
    for (int a = 0; a < count_; ++a) {
        if (inPlay_[a])
            lastStop = std::max(lastStop, paths_[a].stopTime());
    }
    // lastStop stays 0 when no stone is in play. With an infinite horizon, endTime_ is the time
    // the last stone comes to rest.
    endTime_ = std::min(horizon, lastStop);
    if (frames)
        frames->recordBefore(endTime_, *this);
}

void ShotSimulator::updateExit(int slot) {
    exitTime_[slot] = kNever;
    if (!inPlay_[slot])
        return;
    const Box& box = paths_[slot].bounds();
    // Cheap bounding-box test that skips the line searches for most paths.
    if (box.minX > kStoneRadiusM && box.maxX < kSheetWidthM - kStoneRadiusM &&
        box.minY >= kBackLineYM - kStoneRadiusM)
        return; // the whole path stays in play
    for (const Threshold& line : kExitLines) {
        if (const auto t = paths_[slot].firstTimeWhere(line))
            exitTime_[slot] = std::min(exitTime_[slot], *t);
    }
}

void ShotSimulator::updateContacts(int slot, double now, double horizon) {
    for (int other = 0; other < count_; ++other) {
        if (other == slot)
            continue;
        double& when = contactTime(slot, other);
        when = kNever;
        if (!inPlay_[slot] || !inPlay_[other])
            continue;
        // The search covers only now..horizon, so a contact beyond the horizon is not scheduled.
        if (const auto t = findContact(paths_[slot], paths_[other], now, horizon))
            when = *t;
    }
}

void ShotSimulator::resolveContact(int a, int b, double now) {
    const Vec2 pa = paths_[a].position(now);
    const Vec2 pb = paths_[b].position(now);
    Vec2 va = paths_[a].velocity(now);
    Vec2 vb = paths_[b].velocity(now);
    // A stone keeps its rotation while it moves; one struck at rest slides without any.
    const Spin spinA = paths_[a].movingAt(now) ? paths_[a].spin() : Spin::None;
    const Spin spinB = paths_[b].movingAt(now) ? paths_[b].spin() : Spin::None;
    applyContactImpulse(pa, pb, va, vb);
    paths_[a] = FreePath(pa, va, spinA, now);
    paths_[b] = FreePath(pb, vb, spinB, now);
    // Read by applyRestRules, which removes a thrown stone that touched nothing and is short of
    // the hog line.
    if (a == thrownSlot_ || b == thrownSlot_)
        thrownTouched_ = true;
}

bool ShotSimulator::anyMoving() const {
    for (int a = 0; a < count_; ++a) {
        // True when the horizon cut the shot short.
        if (inPlay_[a] && paths_[a].movingAt(endTime_))
            return true;
    }
    return false;
}

void ShotSimulator::positionsAt(double t, StoneSet& stones) const {
    // stoneOf_ maps slots back to stone numbers. Stones removed during the run are left absent.
    stones.clear();
    for (int a = 0; a < count_; ++a) {
        if (inPlay_[a])
            stones.place(stoneOf_[a], paths_[a].position(t));
    }
}

} // namespace kestrel::physics
