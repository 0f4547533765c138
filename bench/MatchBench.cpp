// The referee's own cost per shot and the memory of a running match: a whole game between
// two engines that answer at once, with animation off and the real physics.
//
// The same binary is the instant engine: started through a link whose name ends in
// "instant-engine" it answers READYOK and a fixed draw, and nothing else.
#include "match/MatchController.h"
#include "match/PlayerChannel.h"
#include "model/PhysicsLibrary.h"
#include "tournament/TournamentRunner.h"
#include "viewer/HeadlessViewer.h"
#include "viewer/MatchPresenter.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace kestrel;

int runInstantEngine() {
    std::string pending;
    char buffer[4096];
    unsigned shot = 0;
    for (;;) {
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        if (got <= 0)
            return 0;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t nul;
        while ((nul = pending.find('\0')) != std::string::npos) {
            const std::string message = pending.substr(0, nul);
            pending.erase(0, nul + 1);
            std::string reply;
            if (message == "ISREADY") {
                reply = "READYOK\n";
            } else if (message.rfind("GO ", 0) == 0) {
                // Draws spread across the house, so that stones collide now and then.
                char text[64];
                std::snprintf(text, sizeof text, "BESTSHOT %.3f -2.15 %u\n",
                              -0.08 + 0.02 * (shot % 9), shot % 2);
                reply = text;
                ++shot;
            }
            if (!reply.empty() && ::write(1, reply.data(), reply.size()) < 0)
                return 0;
        }
    }
}

// CPU time of this process (all its threads, not the engines) in milliseconds.
double cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// CPU used by a match that waits for a person to move (both seats timed, so both clocks are
// live), over `seconds` of waiting.
double idleCpuMs(const ShotPhysics& physics, HeadlessViewer& viewer, int seconds) {
    MatchPresenter presenter(viewer);
    MatchController controller(physics, presenter);
    NewGameSettings game;
    game.ends = 1;
    game.firstName = "a";
    game.secondName = "b";
    game.firstTime = 600;
    game.secondTime = 600;
    if (!controller.startMatch(game))
        return -1;
    // One shot, so that the second seat's clock runs while nobody answers.
    controller.submitHumanLine("BESTSHOT 2.375 4.5 0");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const double before = cpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const double used = cpuMs() - before;
    controller.abortMatch();
    controller.waitUntilFinished(std::chrono::minutes(1));
    return used;
}

// Games per minute of a tournament of two instant engines: `concurrency` games at once, with
// `pause` before each message.
double gamesPerMinute(const ShotPhysics& physics, const std::string& engine, int concurrency,
                      std::chrono::milliseconds pause) {
    tournament::TournamentPlan plan;
    plan.engines = {{engine, "a"}, {engine, "b"}};
    plan.rounds = 4;
    plan.ends = 2;
    plan.random = 0.145f;
    const auto games = tournament::buildSchedule(plan);
    tournament::TournamentRunner runner(physics, plan, tournament::planFingerprint(plan),
                                        concurrency, pause);
    int played = 0;
    const auto start = std::chrono::steady_clock::now();
    runner.run(games, [&](const tournament::PlayedGame&) {
        ++played;
        return true;
    });
    const double minutes =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 60.0;
    return played / minutes;
}

long currentRssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

} // namespace

int main(int, char** argv) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    if (std::string(argv[0]).ends_with("instant-engine"))
        return runInstantEngine();

    std::string error;
    const auto physics = PhysicsLibrary::load(error);
    if (!physics) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const auto work =
        std::filesystem::temp_directory_path() / ("kestrel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    const auto engine = work / "instant-engine";
    std::filesystem::create_symlink(self, engine);

    const long rssBefore = currentRssKiB();
    HeadlessViewer viewer;
    viewer.onConsole([](std::string_view) {});
    int shots = 0;
    long rssDuring = 0;
    {
        MatchPresenter presenter(viewer);
        MatchController controller(*physics, presenter);
        MatchEvents events;
        events.endCompleted = [&](int, int, Totals) {
            shots += 16;
            rssDuring = std::max(rssDuring, currentRssKiB());
        };
        controller.setEvents(events);
        NewGameSettings game;
        game.ends = 10;
        game.random = 0.145f;
        game.firstEngine = engine.string();
        game.secondEngine = engine.string();
        const auto start = std::chrono::steady_clock::now();
        const double cpuBefore = cpuMs();
        if (!controller.startMatch(game))
            return 1;
        controller.waitUntilFinished(std::chrono::minutes(10));
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpuPerShot = (cpuMs() - cpuBefore) / shots;

        // Every message to an engine waits kSendDelay first; count them from the traffic log.
        std::ifstream traffic("output_log.txt");
        std::string line;
        int sends = 0;
        while (std::getline(traffic, line))
            sends += line.rfind("Server,Send,", 0) == 0;
        const double pauseMs =
            sends * std::chrono::duration<double, std::milli>(PlayerChannel::kSendDelay).count();
        const double perShotMs = seconds * 1000.0 / shots;
        std::printf("game of 10 ends, %d shots, two instant engines, animation off\n", shots);
        std::printf("  wall time per shot:                 %8.2f ms\n", perShotMs);
        std::printf("  of which fixed pauses before sends: %8.2f ms (%d sends x %lld ms)\n",
                    pauseMs / shots, sends,
                    static_cast<long long>(PlayerChannel::kSendDelay.count()));
        std::printf("  the rest of the wall time:          %8.2f ms (referee, engines, waiting "
                    "to be scheduled)\n",
                    perShotMs - pauseMs / shots);
        // CPU time is what the referee itself spends; wall time on a shared machine also
        // holds the engines' answers and every wait for a core.
        std::printf("  referee's own cost per shot:        %8.2f ms CPU (all its threads: "
                    "physics, logs, pipes)\n",
                    cpuPerShot);
    }
    constexpr int kIdleSeconds = 3;
    std::printf("  idle match (a person to move, both clocks set): %.1f ms CPU in %d s\n",
                idleCpuMs(*physics, viewer, kIdleSeconds), kIdleSeconds);
    std::printf("  memory: %ld KiB resident before the match, at most %ld KiB during it\n",
                rssBefore, rssDuring);
    std::printf("tournament of two instant engines, games of 2 ends, games per minute:\n");
    for (const int pauseMs : {10, 0})
        for (const int concurrency : {1, 2})
            std::printf("  pause %2d ms, %d at once: %8.1f\n", pauseMs, concurrency,
                        gamesPerMinute(*physics, engine.string(), concurrency,
                                       std::chrono::milliseconds(pauseMs)));
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work);
    return 0;
}
