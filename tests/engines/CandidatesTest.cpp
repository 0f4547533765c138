#include "Candidates.h"
#include "Sheet.h"
#include "ShotChooser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sample {
namespace {

SheetState emptyAt(int shot) {
    SheetState s{};
    s.lastEnd = kMaxEnds;
    s.shot = shot;
    return s;
}

bool isDrawn(ShotKind k) {
    return k != ShotKind::Hit && k != ShotKind::Raise;
}

// Where the thrown stone's centre is as it crosses the line y = `y` on an empty sheet.
float xAtLine(const ShotVector& shot, float y) {
    int before = 0;
    int after = 60000; // a minute of sheet time: every delivery has passed by then
    while (after - before > 1) {
        const int mid = (before + after) / 2;
        SheetState s = emptyAt(0);
        Simulation(&s, shot, 0.0f, nullptr, mid);
        if (onSheet(s, 0) && s.stones[0][1] > y)
            before = mid;
        else
            after = mid;
    }
    SheetState s = emptyAt(0);
    Simulation(&s, shot, 0.0f, nullptr, before);
    return s.stones[0][0];
}

TEST(Candidates, DrawsRestOnTheirTargets) {
    const std::vector<Candidate> candidates = generateCandidates(emptyAt(0), {});
    int curls[2] = {0, 0};
    int guards = 0;
    for (const Candidate& c : candidates) {
        ASSERT_TRUE(isDrawn(c.kind)); // nothing to hit on an empty sheet
        ++curls[c.target.curl];
        guards += c.kind == ShotKind::Guard ? 1 : 0;
        const SheetState after = simulate(emptyAt(0), c.shot);
        ASSERT_TRUE(onSheet(after, 0));
        EXPECT_NEAR(after.stones[0][0], c.target.x, 0.01f);
        EXPECT_NEAR(after.stones[0][1], c.target.y, 0.01f);
    }
    EXPECT_EQ(curls[0], curls[1]);
    EXPECT_GT(guards, 0);
}

TEST(Candidates, LateInTheEndNoNewGuards) {
    for (const Candidate& c : generateCandidates(emptyAt(13), {}))
        EXPECT_NE(c.kind, ShotKind::Guard);
}

TEST(Candidates, HitsTakeOutTheOpponentsStoneOnly) {
    // Stone 0 on the tee. At shot 1 it is the opponent's; at shot 2 it is our own.
    SheetState theirs = emptyAt(1);
    theirs.stones[0][0] = kTeeX;
    theirs.stones[0][1] = kTeeY;
    int fullHits = 0;
    for (const Candidate& c : generateCandidates(theirs, {})) {
        if (c.kind != ShotKind::Hit || c.target.x != kTeeX || c.speed < 1.0f)
            continue;
        ++fullHits;
        const SheetState after = simulate(theirs, c.shot);
        EXPECT_FALSE(inHouse(after, 0)) << "speed " << c.speed << " curl " << int(c.target.curl);
    }
    EXPECT_GE(fullHits, 4); // two weights, both curls

    SheetState ours = theirs;
    ours.shot = 2;
    for (const Candidate& c : generateCandidates(ours, {}))
        EXPECT_NE(c.kind, ShotKind::Hit);
}

TEST(Candidates, GuardsInPlayCanBeRaisedAndComeAround) {
    SheetState s = emptyAt(2);
    s.stones[0][0] = kTeeX;
    s.stones[0][1] = 8.0f; // our centre guard
    const auto candidates = generateCandidates(s, {});
    const auto count = [&](ShotKind k) {
        return std::count_if(candidates.begin(), candidates.end(),
                             [&](const Candidate& c) { return c.kind == k; });
    };
    EXPECT_GT(count(ShotKind::Raise), 0);
    EXPECT_GT(count(ShotKind::ComeAround), 0);
    EXPECT_GT(count(ShotKind::Freeze), 0);
    EXPECT_EQ(count(ShotKind::Hit), 0);
}

TEST(Candidates, SpreadMovesADrawsRestPointExactly) {
    Candidate draw;
    draw.kind = ShotKind::Draw;
    draw.target = ShotTarget{kTeeX + 0.3f, kTeeY + 0.5f, 1, {}};
    ASSERT_EQ(CreateShot(draw.target, &draw.shot), 0);
    struct Offset {
        float dx, dy;
    };
    for (const Offset o :
         {Offset{0.0f, 0.0f}, Offset{0.25f, 0.0f}, Offset{0.0f, -0.25f}, Offset{-0.2f, 0.2f}}) {
        ShotVector shot{};
        ASSERT_TRUE(deliveryWithSpread(draw, o.dx, o.dy, shot));
        const SheetState after = simulate(emptyAt(0), shot);
        EXPECT_NEAR(after.stones[0][0], draw.target.x + o.dx, 0.01f);
        EXPECT_NEAR(after.stones[0][1], draw.target.y + o.dy, 0.01f);
    }
}

TEST(Candidates, SpreadShiftsAHitLessTheFasterItIs) {
    // A rest point far beyond the house moves the path at the target by a fraction of the
    // shift: larger for a slow hit, whose rest point is nearer.
    float shifts[2] = {0.0f, 0.0f};
    const float speeds[2] = {1.4f, 2.8f};
    for (int k = 0; k < 2; ++k) {
        Candidate hit;
        hit.kind = ShotKind::Hit;
        hit.target = ShotTarget{kTeeX, kTeeY, 0, {}};
        hit.speed = speeds[k];
        ASSERT_EQ(CreateHitShot(hit.target, hit.speed, &hit.shot), 0);
        ShotVector aimed{};
        ShotVector moved{};
        ASSERT_TRUE(deliveryWithSpread(hit, 0.0f, 0.0f, aimed));
        ASSERT_TRUE(deliveryWithSpread(hit, 0.2f, 0.0f, moved));
        EXPECT_NEAR(xAtLine(aimed, kTeeY), kTeeX, 0.01f);
        shifts[k] = xAtLine(moved, kTeeY) - kTeeX;
    }
    EXPECT_GT(shifts[0], shifts[1]);
    EXPECT_GT(shifts[1], 0.02f);
    EXPECT_LT(shifts[0], 0.2f);
}

} // namespace
} // namespace sample
