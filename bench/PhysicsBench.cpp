// Speed and accuracy of the physics library, each against the figure it aims at.
#include <StonePhysics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

ShotTarget target(double x, double y, int curl) {
    ShotTarget t{};
    t.x = static_cast<float>(x);
    t.y = static_cast<float>(y);
    t.curl = static_cast<std::uint8_t>(curl);
    return t;
}

ShotVector createShot(double x, double y, int curl) {
    ShotVector shot{};
    CreateShot(target(x, y, curl), &shot);
    return shot;
}

// The speed test of the viewer: 1000 draws to the tee on an empty sheet.
void ThousandDrawsToTheTee(benchmark::State& state) {
    const ShotVector shot = createShot(2.375, 4.88, 0);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            SheetState sheet{};
            benchmark::DoNotOptimize(Simulation(&sheet, shot, 0.0f, nullptr, -1));
            benchmark::DoNotOptimize(sheet);
        }
    }
    state.SetLabel("target: under 0.2 ms for all 1000");
}
BENCHMARK(ThousandDrawsToTheTee)->Unit(benchmark::kMillisecond);

// The guide line of the viewer: step limits 0, 50, 100, ... ms on a fresh state each time,
// reading stone 0, until the stone rests.
void GuideLine(benchmark::State& state) {
    const ShotVector shot = createShot(2.375, 4.88, 0);
    std::int64_t calls = 0;
    for (auto _ : state) {
        float sum = 0.0f;
        for (int steps = 0;; steps += 50) {
            SheetState sheet{};
            const int moving = Simulation(&sheet, shot, 0.0f, nullptr, steps);
            sum += sheet.stones[0][0] + sheet.stones[0][1];
            ++calls;
            if (!moving)
                break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["calls"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.SetLabel("target: under 0.5 ms");
}
BENCHMARK(GuideLine)->Unit(benchmark::kMillisecond);

// Sixteen shots of a mixed end, chosen once from a fixed seed on the positions they meet:
// guards, draws into the house, and hits on stones already there (some with spread).
std::vector<ShotVector> mixedEnd() {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<ShotVector> shots;
    SheetState sheet{};
    SetRandomSeed(20240611);
    for (int shot = 0; shot < 16; ++shot) {
        const int curl = static_cast<int>(rng() % 2);
        std::vector<int> present;
        for (int i = 0; i < 16; ++i) {
            if (sheet.stones[i][0] != 0.0f && sheet.stones[i][1] != 0.0f)
                present.push_back(i);
        }
        ShotVector delivery{};
        if (shot < 3) {
            delivery = createShot(1.8 + 1.2 * unit(rng), 7.0 + 2.5 * unit(rng), curl); // guard
        } else if (shot % 3 == 0 || present.empty()) {
            delivery = createShot(1.6 + 1.6 * unit(rng), 3.8 + 2.0 * unit(rng), curl); // draw
        } else {
            const int victim = present[rng() % present.size()];
            CreateHitShot(target(sheet.stones[victim][0], sheet.stones[victim][1], curl),
                          static_cast<float>(1.0 + 2.0 * unit(rng)), &delivery); // hit
        }
        ShotVector thrown{};
        Simulation(&sheet, delivery, 0.02f, &thrown, -1);
        shots.push_back(thrown); // replayed with random 0, it gives the same end
    }
    return shots;
}

void FullEndOfMixedShots(benchmark::State& state) {
    const std::vector<ShotVector> shots = mixedEnd();
    for (auto _ : state) {
        SheetState sheet{};
        for (const ShotVector& shot : shots)
            Simulation(&sheet, shot, 0.0f, nullptr, -1);
        benchmark::DoNotOptimize(sheet);
    }
    state.counters["per_shot"] = benchmark::Counter(
        16, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetLabel("target: <= 35 us per shot (1000x the rigid-body engine's 35-47 ms)");
}
BENCHMARK(FullEndOfMixedShots)->Unit(benchmark::kMicrosecond);

// CreateShot round trip over the house and the guard zone (every 0.05 m, both curls): the
// largest distance between target and rest point.
void CreateShotAccuracy(benchmark::State& state) {
    std::vector<ShotTarget> targets;
    for (double x = 2.375 - 1.829; x <= 2.375 + 1.829; x += 0.05) {
        for (double y = 3.05; y <= 11.1; y += 0.05) {
            const bool inHouse = std::hypot(x - 2.375, y - 4.88) <= 1.829;
            const bool inGuardZone = y > 4.88 && y + 0.145 <= 11.2;
            if (!inHouse && !inGuardZone)
                continue;
            targets.push_back(target(x, y, 0));
            targets.push_back(target(x, y, 1));
        }
    }
    double worst = 0.0;
    for (auto _ : state) {
        for (const ShotTarget& t : targets) {
            ShotVector shot{};
            CreateShot(t, &shot);
            SheetState sheet{};
            Simulation(&sheet, shot, 0.0f, nullptr, -1);
            const double dx = double{sheet.stones[0][0]} - double{t.x};
            const double dy = double{sheet.stones[0][1]} - double{t.y};
            worst = std::max(worst, std::hypot(dx, dy));
        }
    }
    state.counters["targets"] = static_cast<double>(targets.size());
    state.counters["max_error_um"] = worst * 1e6;
    state.SetLabel("target: max error under 100 um (0.1 mm)");
}
BENCHMARK(CreateShotAccuracy)->Unit(benchmark::kMillisecond);

// One CreateShot on its own.
void CreateShotAlone(benchmark::State& state) {
    const ShotTarget tee = target(2.375, 4.88, 1);
    for (auto _ : state) {
        ShotVector shot{};
        benchmark::DoNotOptimize(CreateShot(tee, &shot));
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(CreateShotAlone);

} // namespace

BENCHMARK_MAIN();
