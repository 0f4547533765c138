#include "ShotSimulator.h"

#include "Collisions.h"
#include "FrameRecorder.h"

#include <algorithm>
#include <cmath>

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

ShotSimulator::ShotSimulator(const StoneSet& atRest, int thrown, Vec2 delivery, Spin spin)
    : thrown_(thrown) {
    for (int i = 0; i < kStonesPerEnd; ++i) {
        exitTime_[i] = kNever;
        contactTime_[i].fill(kNever);
        if (i == thrown) {
            inPlay_[i] = true;
            paths_[i] = FreePath(kReleasePoint, delivery, spin, 0.0);
        } else if (atRest[i]) {
            inPlay_[i] = true;
            paths_[i] = FreePath(*atRest[i], {}, Spin::None, 0.0);
        }
    }
}

void ShotSimulator::run(double horizon, FrameRecorder* frames) {
    updateExit(thrown_);
    updateContacts(thrown_, 0.0, horizon);
    int contacts = 0;
    for (;;) {
        // The earliest event; ties go to removals, then to the lowest stone numbers.
        double when = kNever;
        int first = -1;
        int second = -1;
        for (int i = 0; i < kStonesPerEnd; ++i) {
            if (exitTime_[i] < when) {
                when = exitTime_[i];
                first = i;
                second = -1;
            }
        }
        for (int i = 0; i < kStonesPerEnd; ++i) {
            for (int j = i + 1; j < kStonesPerEnd; ++j) {
                if (contactTime_[i][j] < when) {
                    when = contactTime_[i][j];
                    first = i;
                    second = j;
                }
            }
        }
        if (first < 0 || when > horizon)
            break;
        if (frames)
            frames->recordBefore(when, *this);
        if (second < 0) {
            inPlay_[first] = false;
            exitTime_[first] = kNever;
            for (int k = 0; k < kStonesPerEnd; ++k) {
                contactTime_[std::min(first, k)][std::max(first, k)] = kNever;
            }
            continue;
        }
        resolveContact(first, second, when);
        if (++contacts >= kMaxCollisionsPerShot) {
            // A cascade this long is not a real shot: let the stones run free.
            contactsEnabled_ = false;
            for (auto& row : contactTime_)
                row.fill(kNever);
        }
        updateExit(first);
        updateExit(second);
        updateContacts(first, when, horizon);
        updateContacts(second, when, horizon);
    }

    double lastStop = 0.0;
    for (int i = 0; i < kStonesPerEnd; ++i) {
        if (inPlay_[i])
            lastStop = std::max(lastStop, paths_[i].stopTime());
    }
    endTime_ = std::min(horizon, lastStop);
    if (frames)
        frames->recordBefore(endTime_, *this);
}

void ShotSimulator::updateExit(int stone) {
    exitTime_[stone] = kNever;
    if (!inPlay_[stone])
        return;
    for (const Threshold& line : kExitLines) {
        if (const auto t = paths_[stone].firstTimeWhere(line))
            exitTime_[stone] = std::min(exitTime_[stone], *t);
    }
}

void ShotSimulator::updateContacts(int stone, double now, double horizon) {
    for (int other = 0; other < kStonesPerEnd; ++other) {
        if (other == stone)
            continue;
        double& slot = contactTime_[std::min(stone, other)][std::max(stone, other)];
        slot = kNever;
        if (!contactsEnabled_ || !inPlay_[stone] || !inPlay_[other])
            continue;
        if (const auto t = findContact(paths_[stone], paths_[other], now, horizon))
            slot = *t;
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
    if (a == thrown_ || b == thrown_)
        thrownTouched_ = true;
}

bool ShotSimulator::anyMoving() const {
    for (int i = 0; i < kStonesPerEnd; ++i) {
        if (inPlay_[i] && paths_[i].movingAt(endTime_))
            return true;
    }
    return false;
}

StoneSet ShotSimulator::positionsAt(double t) const {
    StoneSet stones;
    for (int i = 0; i < kStonesPerEnd; ++i) {
        if (inPlay_[i])
            stones[i] = paths_[i].position(t);
    }
    return stones;
}

} // namespace kestrel::physics
