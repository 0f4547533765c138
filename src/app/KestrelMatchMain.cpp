// kestrel-match: one local match (or a series) between two engines, without a window.
#include "app/GamePictures.h"
#include "app/MatchOptions.h"
#include "app/MatchPrinter.h"
#include "app/SignalWatcher.h"
#include "app/Tournament.h"
#include "match/ChildProcess.h"
#include "match/MatchController.h"
#include "model/PhysicsLibrary.h"
#include "settings/SettingsFile.h"

#include <cstdio>
#include <mutex>

using namespace kestrel;

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "report")
        return reportResults(std::vector<std::string>(argv + 2, argv + argc));
    std::string error;
    const auto options = parseMatchOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "kestrel-match: %s\n\n%s", error.c_str(), kMatchUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(kMatchUsage, stdout);
        return 0;
    }

    ignoreSigpipe();
    const auto physics = PhysicsLibrary::load(error);
    if (!physics) {
        std::fprintf(stderr, "kestrel-match: %s\n%s\n",
                     PhysicsLibrary::failureMessage(PhysicsLibrary::kFileName).c_str(),
                     error.c_str());
        return 1;
    }

    if (options->isTournament()) {
        MatchOptions tournament = *options;
        if (!options->randomGiven)
            tournament.plan.random = SettingsFile().randomValue();
        std::mutex stopLock;
        std::function<void()> stopRun;
        SignalWatcher signals([&] {
            std::lock_guard guard(stopLock);
            if (stopRun)
                stopRun();
        });
        return runTournament(
            tournament, *physics,
            [&](std::function<void()> stop) {
                std::lock_guard guard(stopLock);
                stopRun = std::move(stop);
            },
            [&] { return signals.interrupted(); });
    }

    NewGameSettings game = options->game;
    // A spread given on the command line holds for every game of a series.
    game.randomForEveryGame = options->randomGiven;
    if (!options->randomGiven)
        game.random = SettingsFile().randomValue();

    std::filesystem::path renderer;
    if (options->pictures) {
        renderer = findRenderProgram();
        if (renderer.empty()) {
            std::fprintf(stderr, "kestrel-match: --pictures needs kestrel-render beside "
                                 "kestrel-match\n");
            return 2;
        }
    }

    MatchPrinter printer(options->verbose);
    MatchController controller(*physics, printer);
    std::vector<std::string> logs;
    MatchEvents events;
    events.gameOver = [&logs](const GameOver& over) { logs.push_back(over.logPath); };
    controller.setEvents(events);

    SignalWatcher signals([&controller] { controller.abortMatch(); });
    // The printer has said why.
    if (!controller.startMatch(game))
        return 2;
    // An interrupt taken before the match was active found nothing to abort. The watcher sets
    // its flag before it aborts, and the match is active before this looks at the flag, so
    // one of the two always ends the match.
    if (signals.interrupted())
        controller.abortMatch();
    while (!controller.waitUntilFinished(std::chrono::seconds(1))) {
    }
    if (signals.interrupted()) {
        std::fprintf(stderr, "kestrel-match: interrupted; the match was aborted\n");
        return 130;
    }
    // Drawn once the match is over, so that no engine waits for a picture.
    int status = 0;
    for (const std::string& log : logs) {
        std::string failure;
        if (renderer.empty() || log.empty())
            continue;
        if (renderGamePicture(renderer, log, failure)) {
            std::printf("  picture: %s\n",
                        std::filesystem::path(log).replace_extension(".png").c_str());
        } else {
            std::fprintf(stderr, "kestrel-match: %s\n", failure.c_str());
            status = 1;
        }
    }
    return status;
}
