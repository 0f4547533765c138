/*
 * Checks how RinkRenderer draws a scene into view A and view B, using pictures of one flat colour
 * each so that a single pixel tells which picture covers it. Each test builds a scene with
 * sceneWith, draws it, and reads pixels at points derived from kPixelsPerMetreA and
 * kPixelsPerMetreB, about 49.9 px per metre in view A. LinePhysics supplies the guide simulation
 * for sampleGuidePath and the aim overlay: one number sets how long its stone moves, and it
 * records every step limit, random value and target it is given. The last test draws with
 * default-constructed images and expects null views.
 */
#include "viewer/window/RinkRenderer.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <vector>

namespace kestrel {
namespace {

// The colour is fully opaque, so wherever the picture is drawn at full strength the pixel equals
// the colour exactly.
QImage solid(int size, QColor colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The white sheet of each view; flatImages makes view A 240 by 580 pixels and view B 64 by 580.
QImage background(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Only the differences matter: each colour differs from the others and from white, so a pixel
// names its picture.
const QColor kRed(200, 0, 0);
const QColor kYellow(0, 0, 200);
const QColor kNextRed(0, 160, 0);
const QColor kNextYellow(160, 0, 160);
const QColor kCurveLeft(0, 120, 120);
const QColor kCurveRight(120, 120, 0);

// Pictures of one flat colour each, so that a pixel tells which picture covers it.
RinkImages flatImages() {
    RinkImages images;
    images.stoneRed = solid(24, kRed);
    images.stoneYellow = solid(24, kYellow);
    images.nextRed = solid(24, kNextRed);
    images.nextYellow = solid(24, kNextYellow);
    // Each pair of curl pictures shares one colour, so the two icon places are told apart by
    // colour alone.
    images.curveRR = images.curveRY = solid(50, kCurveLeft);
    images.curveLR = images.curveLY = solid(50, kCurveRight);
    images.rinkA = background(240, 580);
    images.rinkB = background(64, 580);
    return images;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// Places the listed stones at indices 0, 1, 2 and so on in order; every other stone keeps what
// zeroState(10) gave it.
RinkScene sceneWith(std::initializer_list<std::pair<float, float>> stones) {
    RinkScene scene;
    scene.state = zeroState(10);
    int i = 0;
    for (auto [x, y] : stones) {
        scene.state.stones[i][0] = x;
        scene.state.stones[i][1] = y;
        ++i;
    }
    return scene;
}

TEST(RinkRenderer, StoneAtTheTeeFillsItsSquareInBothViews) {
    const RinkImages images = flatImages();
    const RinkRenderer renderer(images, nullptr);
    // Stone 0 at the tee; stones 1 and 2 lie on the sheet's edges (x or y exactly 0) and
    // are not on it.
    const RinkFrame frame = renderer.draw(sceneWith({{2.375f, 4.88f}, {0.0f, 5.0f}, {2.0f, 0.0f}}));

    // View A: the square from (111.265, 236.252) with side 14.469475.
    for (int x = 112; x <= 124; ++x)
        for (int y = 237; y <= 249; ++y)
            ASSERT_EQ(at(frame.viewA, x, y), kRed) << x << "," << y;
    // These four points lie just outside each side of the square, which is centred near (118.5,
    // 243.5) px, that is, 2.375 m and 4.88 m at about 49.9 px per metre.
    for (auto [x, y] : {std::pair{110, 243}, {127, 243}, {118, 235}, {118, 252}})
        EXPECT_EQ(at(frame.viewA, x, y), QColor(Qt::white)) << x << "," << y;
    // View B: the square from (29.577, 62.805) with side 3.846.
    EXPECT_EQ(at(frame.viewB, 31, 64), kRed);
    for (auto [x, y] : {std::pair{28, 64}, {34, 64}, {31, 61}, {31, 67}})
        EXPECT_EQ(at(frame.viewB, x, y), QColor(Qt::white)) << x << "," << y;
    // Where the stones off the sheet would have gone.
    EXPECT_EQ(at(frame.viewA, 2, 249), QColor(Qt::white));
    // y 249 is where stone 1 at y = 5 m would be, and x 99 is where stone 2 at x = 2 m would be.
    EXPECT_EQ(at(frame.viewA, 99, 2), QColor(Qt::white));
}

TEST(RinkRenderer, StoneColoursFollowTheEndLeaderNotTheTurn) {
    const RinkImages images = flatImages();
    const RinkRenderer renderer(images, nullptr);
    struct Case {
        int endLeader;
        int sideToMove;
        QColor even, odd;
    };
    // sideToMove takes both values under each leader, so only endLeader decides which colour the
    // even-indexed stones get.
    const Case cases[] = {
        {0, 0, kRed, kYellow}, {0, 1, kRed, kYellow}, {1, 0, kYellow, kRed}, {1, 1, kYellow, kRed}};
    for (const Case& c : cases) {
        RinkScene scene = sceneWith({{1.0f, 2.0f}, {2.0f, 2.0f}, {3.0f, 2.0f}, {4.0f, 2.0f}});
        scene.endLeader = c.endLeader;
        scene.state.sideToMove = static_cast<std::uint8_t>(c.sideToMove);
        const RinkFrame frame = renderer.draw(scene);
        for (int i = 0; i < 4; ++i) {
            // Stone i is centred at x = i + 1 m and y = 2 m, truncated to whole pixels.
            const int x = static_cast<int>(static_cast<float>(i + 1) * kPixelsPerMetreA);
            const int y = static_cast<int>(2.0f * kPixelsPerMetreA);
            EXPECT_EQ(at(frame.viewA, x, y), i % 2 == 0 ? c.even : c.odd)
                << "leader " << c.endLeader << ", to move " << c.sideToMove << ", stone " << i;
        }
    }
}

TEST(RinkRenderer, RemainingStonesColumn) {
    const RinkImages images = flatImages();
    const RinkRenderer renderer(images, nullptr);
    const QColor none(Qt::white);
    // What covers the red and the yellow place of each row.
    struct Row {
        int row;
        QColor red, yellow;
    };
    struct Case {
        const char* name;
        int shot;
        int sideToMove;
        bool statusShown;
        std::vector<Row> rows;
    };
    // Row r is sampled at y = 16 + 25r, with the red place at x = 16 and the yellow one at x = 41;
    // the next stone of the side to move takes that side's highest filled row, e.g. on the second
    // stone red's row 7 is empty and yellow's shows the next picture.
    const Case cases[] = {
        {"first stone, red to throw",
         0,
         0,
         true,
         {{0, kRed, kYellow}, {6, kRed, kYellow}, {7, kNextRed, kYellow}}},
        {"first stone, yellow to throw",
         0,
         1,
         true,
         {{0, kRed, kYellow}, {6, kRed, kYellow}, {7, kRed, kNextYellow}}},
        {"second stone", 1, 1, true, {{6, kRed, kYellow}, {7, none, kNextYellow}}},
        {"fifteenth stone", 14, 0, true, {{0, kNextRed, kYellow}, {1, none, none}}},
        {"last stone, red", 15, 0, true, {{0, kNextRed, none}, {1, none, none}}},
        {"last stone, yellow", 15, 1, true, {{0, none, kNextYellow}}},
        {"end over", 16, 0, true, {{0, none, none}, {7, none, none}}},
        {"no status line", 0, 0, false, {{0, none, none}, {7, none, none}}},
    };
    for (const Case& c : cases) {
        RinkScene scene = sceneWith({});
        scene.state.shot = c.shot;
        scene.state.sideToMove = static_cast<std::uint8_t>(c.sideToMove);
        scene.statusShown = c.statusShown;
        const RinkFrame frame = renderer.draw(scene);
        for (const Row& row : c.rows) {
            EXPECT_EQ(at(frame.viewA, 16, 16 + 25 * row.row), row.red)
                << c.name << ", row " << row.row;
            EXPECT_EQ(at(frame.viewA, 41, 16 + 25 * row.row), row.yellow)
                << c.name << ", row " << row.row;
        }
    }
}

// Moves stone 0 up the sheet along x = 2 by 1 mm a step and reports it moving until step
// `stopAt`; records every step limit and target it is given.
class LinePhysics : public ShotPhysics {
public:
    explicit LinePhysics(int stopAt) : stopAt_(stopAt) {}

    // Ignores the shot and places stone 0 by the step limit alone: steps 120 with stopAt 300 gives
    // y = 9.88 m and reports moving, while any limit from 300 on leaves it at 9.7 m and reports
    // stopped.
    std::int32_t simulation(SheetState& state, const ShotVector&, float random, ShotVector*,
                            std::int32_t steps) const override {
        stepLimits.push_back(steps);
        randoms.push_back(random);
        state.stones[0][0] = 2.0f;
        state.stones[0][1] = 10.0f - static_cast<float>(std::min(steps, stopAt_)) / 1000.0f;
        return steps < stopAt_ ? 1 : 0;
    }
    // Returns 0 and leaves the state alone.
    std::int32_t simulationEx(SheetState&, const ShotVector&, float, ShotVector*, float*,
                              std::int32_t, std::int32_t) const override {
        return 0;
    }
    ShotVector createShot(const ShotTarget& target) const override {
        targets.push_back(target);
        // The curl passes through from the target, which the aim overlay test checks along with
        // the recorded target.
        return {0.5f, -2.0f, target.curl, {}};
    }

    // Mutable because the ShotPhysics methods are const; each call appends, so a test reads the
    // whole history.
    mutable std::vector<std::int32_t> stepLimits;
    mutable std::vector<float> randoms;
    mutable std::vector<ShotTarget> targets;

private:
    int stopAt_;
};

TEST(RinkRenderer, GuidePathSamplesEveryFiftyStepsWhileTheStoneMoves) {
    const LinePhysics physics(300);
    const GuidePath path = sampleGuidePath(physics, {0.5f, -2.0f, 0, {}});
    // Seven calls, from 0 to 300 in steps of 50, all with random 0; the call at 300 reports
    // stopped, so only the six moving positions, 0 to 250, become points.
    EXPECT_EQ(physics.stepLimits, (std::vector<std::int32_t>{0, 50, 100, 150, 200, 250, 300}));
    for (float random : physics.randoms)
        EXPECT_EQ(random, 0.0f);
    ASSERT_EQ(path.viewA.size(), 6u);
    ASSERT_EQ(path.viewB.size(), 6u);
    for (std::size_t j = 0; j < path.viewA.size(); ++j) {
        // Sample j lies at y = 10 − 0.05j m, converted to pixels by truncation in each view.
        const float y = 10.0f - static_cast<float>(50 * j) / 1000.0f;
        EXPECT_EQ(path.viewA[j], QPoint(static_cast<int>(2.0f * kPixelsPerMetreA),
                                        static_cast<int>(y * kPixelsPerMetreA)));
        EXPECT_EQ(path.viewB[j], QPoint(static_cast<int>(2.0f * kPixelsPerMetreB),
                                        static_cast<int>(y * kPixelsPerMetreB)));
    }

    // A stone stopped at step 0 gives no point, and one that never stops is cut off at
    // kMaxGuidePoints.
    EXPECT_TRUE(sampleGuidePath(LinePhysics(0), {}).viewA.empty());
    const GuidePath longest = sampleGuidePath(LinePhysics(1 << 30), {});
    EXPECT_EQ(longest.viewA.size(), static_cast<std::size_t>(kMaxGuidePoints));
}

TEST(RinkRenderer, AimOverlay) {
    const RinkImages images = flatImages();
    const QColor white(Qt::white);
    // Half of the icon over white.
    const auto half = [](QColor c) {
        // The expected colour of an icon drawn at half opacity over white, each channel rounded
        // down.
        return QColor((c.red() + 255) / 2, (c.green() + 255) / 2, (c.blue() + 255) / 2);
    };
    // Allows up to 2 per channel for rounding in the blend.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
               std::abs(a.blue() - b.blue()) <= 2;
    };
    struct Case {
        const char* name;
        int curlChoice;
        std::uint16_t aimX, aimY;
        int stopAt; // of the guide's simulation
        QColor left, right;
        bool guide;
    };
    // The chosen curl's icon is drawn at full strength and the other at half; kNoAim in either
    // coordinate drops both icons and the guide, while stopAt 0 keeps the icons but yields no
    // guide.
    const Case cases[] = {
        {"curl 0", 0, 100, 499, 300, kCurveLeft, half(kCurveRight), true},
        {"curl 1", 1, 100, 499, 300, half(kCurveLeft), kCurveRight, true},
        {"no path", 0, 100, 499, 0, kCurveLeft, half(kCurveRight), false},
        {"no aim in y", 0, 100, kNoAim, 300, white, white, false},
        {"no aim in x", 0, kNoAim, 100, 300, white, white, false},
    };
    for (const Case& c : cases) {
        const LinePhysics physics(c.stopAt);
        const RinkRenderer renderer(images, &physics);
        RinkScene scene = sceneWith({});
        scene.curlChoice = c.curlChoice;
        scene.aimX = c.aimX;
        scene.aimY = c.aimY;
        const RinkFrame frame = renderer.draw(scene);
        // (35, 529) lies on the left icon and (202, 529) on the right one.
        EXPECT_TRUE(near(at(frame.viewA, 35, 529), c.left)) << c.name;
        EXPECT_TRUE(near(at(frame.viewA, 202, 529), c.right)) << c.name;
        // The guide runs along x = 99.79 px from y 498.9 up to 486.5 in view A.
        const QColor onGuide = at(frame.viewA, 99, 492);
        if (c.guide) {
            ASSERT_EQ(physics.targets.size(), 1u) << c.name;
            // The target is the aim in pixels divided by kPixelsPerMetreA, giving metres.
            EXPECT_FLOAT_EQ(physics.targets[0].x, static_cast<float>(c.aimX) / kPixelsPerMetreA);
            EXPECT_FLOAT_EQ(physics.targets[0].y, static_cast<float>(c.aimY) / kPixelsPerMetreA);
            EXPECT_EQ(physics.targets[0].curl, c.curlChoice);
            EXPECT_NE(onGuide, white) << c.name;
            EXPECT_GT(onGuide.red(), onGuide.blue()) << c.name << ": the red seat's colour";
        } else {
            EXPECT_EQ(onGuide, white) << c.name;
        }
    }
}

TEST(RinkRenderer, GuideColourFollowsTheSeatToMove) {
    const RinkImages images = flatImages();
    const LinePhysics physics(300);
    const RinkRenderer renderer(images, &physics);
    RinkScene scene = sceneWith({});
    scene.aimX = 100;
    scene.aimY = 499;
    scene.state.sideToMove = 1;
    // Only sideToMove differs from the first aim overlay case, so any change on the guide comes
    // from the seat's colour.
    const QColor onGuide = renderer.draw(scene).viewA.pixelColor(99, 492);
    // Yellow (255, 181, 1) at half opacity over white leaves blue the weakest.
    EXPECT_LT(onGuide.blue(), onGuide.green());
    EXPECT_LT(onGuide.blue(), onGuide.red());
}

TEST(RinkRenderer, MissingPicturesLeaveBlankViews) {
    const RinkImages none;
    const LinePhysics physics(300);
    // Images with no pictures give null views, even with a stone, the status column and an aim to
    // draw.
    const RinkRenderer renderer(none, &physics);
    RinkScene scene = sceneWith({{2.375f, 4.88f}});
    scene.statusShown = true;
    scene.aimX = 100;
    scene.aimY = 100;
    const RinkFrame frame = renderer.draw(scene);
    EXPECT_TRUE(frame.viewA.isNull());
    EXPECT_TRUE(frame.viewB.isNull());
}

} // namespace
} // namespace kestrel
