#include "Candidates.h"

#include "Sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace sample {

namespace {

struct Point {
    float x;
    float y;
};

// Draws: the button, the four-foot around it, the top of the house and its corners; the
// most useful first.
constexpr std::array kDrawTargets{
    Point{kTeeX, kTeeY},
    Point{kTeeX, kTeeY + 0.6f},
    Point{kTeeX, kTeeY - 0.5f},
    Point{kTeeX - 0.6f, kTeeY},
    Point{kTeeX + 0.6f, kTeeY},
    Point{kTeeX, kTeeY + 1.4f},
    Point{kTeeX - 1.0f, kTeeY + 0.9f},
    Point{kTeeX + 1.0f, kTeeY + 0.9f},
};
// Guards: long and short centre guards, and the corners; the most useful first.
constexpr std::array kGuardTargets{
    Point{kTeeX, 7.4f},         Point{kTeeX, 8.8f},        Point{kTeeX - 0.35f, 7.8f},
    Point{kTeeX + 0.35f, 7.8f}, Point{kTeeX - 1.1f, 7.6f}, Point{kTeeX + 1.1f, 7.6f},
};
// After the early stones a new guard rarely pays for itself.
constexpr int kLastGuardShot = 11;

// A hit's weight is its speed at the target stone: a tap moves it a metre or so, the
// others send it out of play; the hardest also clears what lies behind.
constexpr float kTapSpeed = 0.6f;
constexpr std::array kHitSpeeds{1.4f, 2.8f};
constexpr std::array kHitOffsets{-0.12f, 0.12f}; // thin hits to either side, roll off
// A guard raised this much lands in the house.
constexpr std::array kRaiseSpeeds{0.6f, 0.85f};

// Freezes stop touching the stone; come-arounds stop behind a guard or a house stone.
constexpr float kFreezeGap = 2.0f * kStoneRadius + 0.01f;
constexpr std::array kBehindGuard{1.2f, 2.0f};
constexpr float kBehindHouseStone = 0.5f;

bool inPlayArea(Point p) {
    return p.y > kBackY + kStoneRadius && p.y < kHogY - kStoneRadius && p.x > kStoneRadius &&
           p.x < kSheetWidth - kStoneRadius;
}

class Builder {
public:
    explicit Builder(std::vector<Candidate>& out) : out_(out) {}

    void draw(ShotKind kind, Point p) {
        if (!inPlayArea(p))
            return;
        for (std::uint8_t curl = 0; curl < 2; ++curl) {
            Candidate c;
            c.kind = kind;
            c.target = ShotTarget{p.x, p.y, curl, {}};
            if (CreateShot(c.target, &c.shot) == 0)
                out_.push_back(c);
        }
    }

    void hit(ShotKind kind, Point p, float speed) {
        for (std::uint8_t curl = 0; curl < 2; ++curl) {
            Candidate c;
            c.kind = kind;
            c.target = ShotTarget{p.x, p.y, curl, {}};
            c.speed = speed;
            if (CreateHitShot(c.target, speed, &c.shot) == 0)
                out_.push_back(c);
        }
    }

private:
    std::vector<Candidate>& out_;
};

Point stone(const SheetState& s, int i) {
    return Point{s.stones[i][0], s.stones[i][1]};
}

} // namespace

std::vector<Candidate> generateCandidates(const SheetState& s, const CandidateOptions& options) {
    std::vector<Candidate> out;
    Builder b(out);
    const int side = s.shot % 2;

    // Stones in the house first, nearest the tee; then guards, nearest the house.
    std::vector<int> inPlay;
    for (int i = 0; i < kStones; ++i) {
        if (inHouse(s, i) || inGuardZone(s, i))
            inPlay.push_back(i);
    }
    std::sort(inPlay.begin(), inPlay.end(), [&](int a, int c) {
        return std::pair(!inHouse(s, a), teeDistance(s, a)) <
               std::pair(!inHouse(s, c), teeDistance(s, c));
    });

    int drawnTo = 0;
    int hit = 0;
    for (const int i : inPlay) {
        const Point p = stone(s, i);
        if (drawnTo++ < options.stoneDraws) {
            b.draw(ShotKind::Freeze, Point{p.x, p.y + kFreezeGap});
            if (inHouse(s, i)) {
                b.draw(ShotKind::ComeAround, Point{p.x, p.y - kBehindHouseStone});
            } else {
                for (const float depth : kBehindGuard)
                    b.draw(ShotKind::ComeAround, Point{p.x, std::max(p.y - depth, kTeeY - 0.9f)});
            }
        }
        if (ownedBy(i, side)) {
            if (inGuardZone(s, i)) {
                for (const float speed : kRaiseSpeeds)
                    b.hit(ShotKind::Raise, p, speed);
            }
        } else if (hit++ < options.hitTargets) {
            for (const float speed : kHitSpeeds)
                b.hit(ShotKind::Hit, p, speed);
            if (options.hitVariants) {
                b.hit(ShotKind::Hit, p, kTapSpeed);
                for (const float offset : kHitOffsets)
                    b.hit(ShotKind::Hit, Point{p.x + offset, p.y}, kHitSpeeds[0]);
            }
        }
    }

    // Draws come after the hits: a reply search meets the most dangerous answers first.
    const auto upTo = [](const auto& table, int n) {
        return std::min(table.size(), static_cast<std::size_t>(std::max(n, 0)));
    };
    for (std::size_t k = 0; k < upTo(kDrawTargets, options.drawTargets); ++k)
        b.draw(ShotKind::Draw, kDrawTargets[k]);
    if (s.shot <= kLastGuardShot) {
        for (std::size_t k = 0; k < upTo(kGuardTargets, options.guardTargets); ++k)
            b.draw(ShotKind::Guard, kGuardTargets[k]);
    }
    return out;
}

bool deliveryWithSpread(const Candidate& c, float dx, float dy, ShotVector& out) {
    if (dx == 0.0f && dy == 0.0f) {
        out = c.shot;
        return true;
    }
    if (c.kind != ShotKind::Hit && c.kind != ShotKind::Raise) {
        const ShotTarget moved{c.target.x + dx, c.target.y + dy, c.target.curl, {}};
        return CreateShot(moved, &out) == 0;
    }
    // A hit would rest far beyond the house. Its path is nearly straight, so a sideways shift
    // of that rest point shifts the path at the target in proportion to the distances; a shift
    // along the sheet changes the energy left at the target.
    const float release = std::hypot(c.shot.x, c.shot.y);
    const float restDistance = release * release / (2.0f * kFriction);
    const float toTarget = std::hypot(c.target.x - kTeeX, c.target.y - kReleaseY);
    const float share = restDistance > toTarget ? toTarget / restDistance : 1.0f;
    const float speedSquared = c.speed * c.speed - 2.0f * kFriction * dy;
    const float speed = std::sqrt(std::max(speedSquared, 0.01f));
    const ShotTarget moved{c.target.x + dx * share, c.target.y, c.target.curl, {}};
    return CreateHitShot(moved, speed, &out) == 0;
}

} // namespace sample
