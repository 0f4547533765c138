// Stone on stone: the impulse, the motion of struck stones, frozen stones, and that no
// sequence of shots leaves two stones overlapping.
#include "PhysicsTestSupport.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace kestrel::physics::test {
namespace {

constexpr double kRestitution = 0.85;

TEST(Collision, HeadOnPassesMomentumWithTheRestitution) {
    // A full hit at 1 m/s on a stone at (2.375, 9.0): the stones meet 0.29 m earlier, where
    // the thrown stone is slightly faster; then the struck stone takes (1 + e) / 2 of that
    // speed and the thrown one keeps (1 - e) / 2.
    const SheetState start = stateWith(1, {{0, 2.375f, 9.0f}}, 1);
    const double atTarget = 1.0;
    const double atContact = std::sqrt(atTarget * atTarget + 2 * kDeceleration * 0.29);
    const double struckTravel =
        std::pow((1 + kRestitution) / 2 * atContact, 2) / (2 * kDeceleration);
    const double thrownTravel =
        std::pow((1 - kRestitution) / 2 * atContact, 2) / (2 * kDeceleration);

    const SheetState after = afterShot(start, hitAt(2.375, 9.0, 0, 1.0f));
    EXPECT_NEAR(distance(stoneAt(after, 0), {2.375, 9.0}), struckTravel, 0.02);
    EXPECT_NEAR(distance(stoneAt(after, 1), {2.375, 9.29}), thrownTravel, 0.02);
}

TEST(Collision, StruckStoneSlidesStraightAndTheShooterKeepsItsCurl) {
    for (const int curl : {0, 1}) {
        // Aim 0.15 m beside the stone: a half-stone hit sending both off at an angle.
        SheetState state = stateWith(1, {{0, 2.375f, 7.0f}}, 1);
        const double side = curl == 0 ? -0.15 : 0.15;
        const auto frames = framesOf(state, hitAt(2.375 + side, 7.0, curl, 0.5f));
        ASSERT_GT(frames.size(), 10u);
        auto at = [&](std::size_t k, int stone) {
            return Point{frames[k][2 * stone], frames[k][2 * stone + 1]};
        };
        std::size_t hit = 0;
        while (hit < frames.size() && at(hit, 0).y == 7.0f)
            ++hit;
        ASSERT_LT(hit + 5, frames.size());

        // Struck stone: every later frame on the line through its start and rest point.
        const Point from{2.375, 7.0};
        const Point to = at(frames.size() - 1, 0);
        const double len = distance(from, to);
        ASSERT_GT(len, 0.5);
        for (std::size_t k = hit; k < frames.size(); ++k) {
            const Point p = at(k, 0);
            const double offLine =
                std::abs((to.x - from.x) * (p.y - from.y) - (to.y - from.y) * (p.x - from.x)) / len;
            EXPECT_LT(offLine, 1e-4) << "frame " << k;
        }

        // Shooter: its heading keeps turning the way of its curl (towards +x for curl 0,
        // which is a positive turn from +x towards +y).
        int turns = 0;
        for (std::size_t k = hit + 1; k + 1 < frames.size(); ++k) {
            const Point a = at(k - 1, 1), b = at(k, 1), c = at(k + 1, 1);
            const double d1x = b.x - a.x, d1y = b.y - a.y, d2x = c.x - b.x, d2y = c.y - b.y;
            if (std::hypot(d2x, d2y) < 2e-3)
                break; // too slow to measure a turn in float positions
            const double cross = d1x * d2y - d1y * d2x;
            EXPECT_EQ(cross > 0.0, curl == 0) << "frame " << k;
            ++turns;
        }
        EXPECT_GT(turns, 5);
    }
}

TEST(Collision, FrozenStonesPassTheHitOn) {
    // Stone 3 touches stone 1 from behind: a full hit on 1 moves 3 farther than 1.
    const SheetState start = stateWith(6, {{1, 2.375f, 8.0f}, {3, 2.375f, 7.71f}});
    const SheetState after = afterShot(start, hitAt(2.375, 8.0, 0, 1.5f));
    const double moved1 = distance(stoneAt(after, 1), {2.375, 8.0});
    const double moved3 = distance(stoneAt(after, 3), {2.375, 7.71});
    EXPECT_GT(moved3, 2.0);
    EXPECT_LT(moved1, moved3 / 4);
    EXPECT_GE(distance(stoneAt(after, 1), stoneAt(after, 3)), 0.29 - 1e-4);
}

TEST(Collision, ASlowHitOnALongFrozenLineEndsWithTheStonesApart) {
    // Fifteen touching stones in a line: the hit rattles to and fro through thousands of
    // contacts before everything rests.
    SheetState state = stateWith(15, {}, 1);
    for (int i = 0; i < 15; ++i) {
        state.stones[i][0] = 2.375f;
        state.stones[i][1] = 3.2f + 0.29f * static_cast<float>(i);
    }
    EXPECT_TRUE(stonesApart(afterShot(state, hitAt(2.375, state.stones[14][1], 0, 0.8f))));
}

// Shots of an engine-like player: draws into the house, guards, and hits on stones there.
ShotVector randomShot(std::mt19937& rng, const SheetState& state) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int curl = static_cast<int>(rng() % 2);
    std::vector<int> present;
    for (int i = 0; i < 16; ++i) {
        if (onSheet(state, i))
            present.push_back(i);
    }
    const double kind = unit(rng);
    if (kind < 0.35 && !present.empty()) {
        const int victim = present[rng() % present.size()];
        return hitAt(state.stones[victim][0] + 0.2 * (unit(rng) - 0.5), state.stones[victim][1],
                     curl, static_cast<float>(0.5 + 3.0 * unit(rng)));
    }
    if (kind < 0.6)
        return drawTo(1.2 + 2.4 * unit(rng), 6.8 + 4.0 * unit(rng), curl);
    return drawTo(0.8 + 3.2 * unit(rng), 3.2 + 3.4 * unit(rng), curl);
}

TEST(Collision, NoShotLeavesStonesOverlapping) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 rng(seed);
        SheetState state = stateWith(0, {});
        SetRandomSeed(seed);
        for (int end = 0; end < 3; ++end) {
            for (int shot = 0; shot < 16; ++shot) {
                const ShotVector s = randomShot(rng, state);
                ASSERT_EQ(Simulation(&state, s, 0.05f, nullptr, -1), 0);
                ASSERT_TRUE(stonesApart(state))
                    << "seed " << seed << " end " << end << " shot " << shot;
            }
            for (auto& stone : state.stones)
                stone[0] = stone[1] = 0.0f;
        }
        EXPECT_EQ(state.end, 3);
    }
}

} // namespace
} // namespace kestrel::physics::test
