// Four threads play the same seeded ends at once through the physics sources, built with
// ThreadSanitizer: any data race aborts the run, and every thread must reach the same
// result as a run alone.
#include <StonePhysics.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A fixed mix of draws, guards and hits, with spread from the thread's own generator.
std::vector<SheetState> playEnds(std::uint64_t seed) {
    SetRandomSeed(seed);
    std::vector<SheetState> results;
    std::vector<float> frames(524288 / 4);
    SheetState state{};
    state.lastEnd = 2;
    for (int shot = 0; shot < 32; ++shot) {
        ShotTarget target{};
        target.x = static_cast<float>(1.4 + 0.12 * (shot % 17));
        target.y = static_cast<float>(shot % 3 == 0 ? 8.0 : 3.6 + 0.2 * (shot % 11));
        target.curl = static_cast<std::uint8_t>(shot % 2);
        ShotVector delivery{};
        if (shot % 4 == 3)
            CreateHitShot(target, 2.5f, &delivery);
        else
            CreateShot(target, &delivery);
        ShotVector thrown{};
        if (shot % 2 == 0)
            Simulation(&state, delivery, 0.1f, &thrown, -1);
        else
            SimulationEx(&state, delivery, 0.1f, 0, &thrown, frames.data(), 524288, -1);
        results.push_back(state);
        if (state.shot == 0)
            std::memset(state.stones, 0, sizeof state.stones);
    }
    return results;
}

bool same(const std::vector<SheetState>& a, const std::vector<SheetState>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0;
}

} // namespace

int main() {
    const std::vector<SheetState> alone = playEnds(2024);
    std::vector<std::vector<SheetState>> together(4);
    std::vector<std::thread> threads;
    for (auto& result : together)
        threads.emplace_back([&result] {
            for (int round = 0; round < 3; ++round)
                result = playEnds(2024);
        });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : together) {
        if (!same(result, alone)) {
            std::puts("a thread's ends differ from the same ends played alone");
            return 1;
        }
    }
    std::puts("4 threads agree");
    return 0;
}
