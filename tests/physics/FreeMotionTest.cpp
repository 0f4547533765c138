// The free path of a lone stone: the model's shape, checked against a plain numerical
// integration of its equations of motion, and the figures a draw should show.
#include "PhysicsTestSupport.h"

#include <cmath>

namespace kestrel::physics::test {
namespace {

struct Integrated {
    double x, y, speed, heading;
};

// Speed falls at a; the heading turns at b*a/v, towards +x for curl 0 (heading measured from
// +x towards +y, so the turn is positive); classic RK4 with a 0.1 ms step.
Integrated integrate(ShotVector shot, double duration) {
    const double turnSign = shot.curl == 0 ? 1.0 : -1.0;
    Integrated s{kReleaseX, kReleaseY, std::hypot(shot.x, shot.y), std::atan2(shot.y, shot.x)};
    auto derivative = [&](const Integrated& q) {
        return Integrated{q.speed * std::cos(q.heading), q.speed * std::sin(q.heading),
                          -kDeceleration,
                          turnSign * kCurlRatio * kDeceleration / std::max(q.speed, 1e-9)};
    };
    auto plus = [](const Integrated& q, const Integrated& d, double h) {
        return Integrated{q.x + d.x * h, q.y + d.y * h, q.speed + d.speed * h,
                          q.heading + d.heading * h};
    };
    const double h = 1e-4;
    for (double t = 0.0; t + h / 2 < duration; t += h) {
        const Integrated k1 = derivative(s);
        const Integrated k2 = derivative(plus(s, k1, h / 2));
        const Integrated k3 = derivative(plus(s, k2, h / 2));
        const Integrated k4 = derivative(plus(s, k3, h));
        s.x += h / 6 * (k1.x + 2 * k2.x + 2 * k3.x + k4.x);
        s.y += h / 6 * (k1.y + 2 * k2.y + 2 * k3.y + k4.y);
        s.speed += h / 6 * (k1.speed + 2 * k2.speed + 2 * k3.speed + k4.speed);
        s.heading += h / 6 * (k1.heading + 2 * k2.heading + 2 * k3.heading + k4.heading);
    }
    return s;
}

struct PathCase {
    const char* name;
    double targetX;
    double targetY;
    int curl;
};

class FreePathMatchesIntegration : public ::testing::TestWithParam<PathCase> {};

TEST_P(FreePathMatchesIntegration, AtSampledTimes) {
    const PathCase& c = GetParam();
    const ShotVector shot = drawTo(c.targetX, c.targetY, c.curl);
    const double stop = std::hypot(shot.x, shot.y) / kDeceleration;
    // Up to 95% of the way in time: the integrator's 1/v turn rate is stiff at the very end.
    for (const double fraction : {0.05, 0.2, 0.4, 0.6, 0.8, 0.95}) {
        const int steps = static_cast<int>(fraction * stop * 1000.0);
        SheetState state{};
        EXPECT_NE(Simulation(&state, shot, 0.0f, nullptr, steps), 0);
        const Integrated expected = integrate(shot, steps / 1000.0);
        EXPECT_NEAR(state.stones[0][0], expected.x, 1e-3) << c.name << " at " << steps << " ms";
        EXPECT_NEAR(state.stones[0][1], expected.y, 1e-3) << c.name << " at " << steps << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(Deliveries, FreePathMatchesIntegration,
                         ::testing::Values(PathCase{"TeeClockwise", 2.375, 4.88, 0},
                                           PathCase{"TeeCounterClockwise", 2.375, 4.88, 1},
                                           PathCase{"LeftGuard", 1.2, 8.5, 0},
                                           PathCase{"RightBackOfHouse", 3.4, 3.4, 1},
                                           PathCase{"JustOverHog", 2.0, 10.9, 0}),
                         CaseName());

TEST(DrawToTheTee, HasTheSpeedTimeAndCurlOfMatchIce) {
    for (const int curl : {0, 1}) {
        const ShotVector shot = drawTo(kTeeX, kTeeY, curl);
        const double speed = std::hypot(shot.x, shot.y);
        EXPECT_NEAR(speed, 2.13, 0.01);
        EXPECT_LT(shot.y, 0.0f);

        // Sideways travel: distance of the rest point from the line of release, on the side
        // the curl flag names (curl 0 to +x).
        const double alongX = shot.x / speed;
        const double alongY = shot.y / speed;
        const double side =
            alongX * (kTeeY - kReleaseY) - alongY * (kTeeX - kReleaseX); // cross product
        // For a line heading towards -y, points on its +x side give a positive cross product.
        EXPECT_NEAR(std::abs(side), 1.0, 0.05);
        EXPECT_EQ(side > 0.0, curl == 0) << "curl " << curl;
        EXPECT_EQ(shot.x < 0.0f, curl == 0) << "a clockwise stone is aimed left of the tee";
    }
}

TEST(DrawToTheTee, StopsAfterSpeedOverDeceleration) {
    const ShotVector shot = drawTo(kTeeX, kTeeY, 0);
    const double stopMs = std::hypot(shot.x, shot.y) / kDeceleration * 1000.0;
    EXPECT_NEAR(stopMs, 26600.0, 200.0);
    SheetState beforeStop{};
    EXPECT_NE(Simulation(&beforeStop, shot, 0.0f, nullptr, static_cast<int>(std::ceil(stopMs)) - 1),
              0);
    SheetState atStop{};
    EXPECT_EQ(Simulation(&atStop, shot, 0.0f, nullptr, static_cast<int>(std::ceil(stopMs))), 0);
    EXPECT_NEAR(atStop.stones[0][0], kTeeX, 1e-4);
    EXPECT_NEAR(atStop.stones[0][1], kTeeY, 1e-4);
}

TEST(DrawToTheTee, CrossesHogToHogInAboutFourteenSeconds) {
    const ShotVector shot = drawTo(kTeeX, kTeeY, 0);
    // First step at which the stone has wholly crossed the far hog line.
    int lo = 0;
    int hi = 27000;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        SheetState state{};
        Simulation(&state, shot, 0.0f, nullptr, mid);
        (state.stones[0][1] + kRadius <= 11.28 ? hi : lo) = mid;
    }
    EXPECT_NEAR(hi / 1000.0, 14.0, 1.0);
}

} // namespace
} // namespace kestrel::physics::test
