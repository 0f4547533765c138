// The shots worth trying from a position: draws, guards, freezes, come-arounds, hits, raises.
#pragma once

#include <StonePhysics.h>

#include <vector>

namespace sample {

enum class ShotKind { Draw, Guard, Freeze, ComeAround, Hit, Raise };

struct Candidate {
    ShotKind kind = ShotKind::Draw;
    // A draw's rest point, or the point a hit's path passes through at `speed` (m/s).
    ShotTarget target{};
    float speed = 0.0f;
    ShotVector shot{}; // the delivery as aimed, without spread
};

struct CandidateOptions {
    int hitTargets = 4;      // opponent stones to hit, nearest the tee first
    int stoneDraws = 8;      // stones to freeze to or come around, nearest the tee first
    bool hitVariants = true; // also thin hits and a soft tap, not only full-weight hits
    int drawTargets = 8;     // draws into the house, of a fixed list
    int guardTargets = 6;    // guards, of a fixed list, while the end is young
};

// Candidates for the side to move (the stones of parity s.shot % 2 are its own).
std::vector<Candidate> generateCandidates(const SheetState& s, const CandidateOptions& options);

// The delivery of `c` when the referee's spread moves its rest point on an empty sheet by
// (dx, dy). Exact for draws; for hits, the shift carried back along the path to the target.
// False when no delivery reaches the moved target.
bool deliveryWithSpread(const Candidate& c, float dx, float dy, ShotVector& out);

} // namespace sample
