// kestrel-match: one local match (or a series) between two engines, without a window.
#include "app/MatchOptions.h"
#include "app/SignalWatcher.h"
#include "match/ChildProcess.h"
#include "match/MatchController.h"
#include "model/PhysicsLibrary.h"
#include "settings/SettingsFile.h"
#include "viewer/HeadlessViewer.h"

#include <cstdio>

namespace {

using namespace kestrel;

const char* resultText(const MatchEvents::GameOver& game) {
    if (game.endState == "TIMEOVER" && game.engineEnded)
        return game.timeLoser == 0 ? "first seat's engine ended, second seat wins"
                                   : "second seat's engine ended, first seat wins";
    if (game.endState == "TIMEOVER")
        return game.timeLoser == 0 ? "first seat's time is over, second seat wins"
                                   : "second seat's time is over, first seat wins";
    switch (resultOf(game.totals)) {
    case GameResult::FirstWins:
        return "first seat wins";
    case GameResult::SecondWins:
        return "second seat wins";
    case GameResult::Draw:
        break;
    }
    return "draw";
}

const char* seatText(int seat) {
    return seat == 0 ? "first" : "second";
}

} // namespace

int main(int argc, char** argv) {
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

    NewGameSettings game = options->game;
    // A spread given on the command line holds for every game of a series.
    game.randomForEveryGame = options->randomGiven;
    if (!options->randomGiven)
        game.random = SettingsFile().randomValue();

    HeadlessViewer viewer;
    if (options->verbose)
        viewer.onConsole([](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            std::fflush(stdout);
        });
    else
        viewer.onConsole([](std::string_view) {});

    MatchController controller(viewer, *physics);
    controller.setEvents({
        .endCompleted =
            [](int end, int score, Totals totals) {
                std::printf("end %2d  score %+d  total %d - %d\n", end + 1, score, totals.first,
                            totals.second);
                std::fflush(stdout);
            },
        .gameOver =
            [](const MatchEvents::GameOver& over) {
                // Rule decisions are printed whether or not the traffic is.
                if (over.timeLoser && !over.engineEnded)
                    std::printf("%s (%s seat) ran out of thinking time\n",
                                (*over.timeLoser == 0 ? over.firstName : over.secondName).c_str(),
                                seatText(*over.timeLoser));
                std::printf("game %d: %s %d - %d %s, %s\n  log: %s\n", over.gameNumber,
                            over.firstName.c_str(), over.totals.first, over.totals.second,
                            over.secondName.c_str(), resultText(over), over.logPath.c_str());
                std::fflush(stdout);
            },
        .illegalShot =
            [](const MatchEvents::IllegalShot& illegal) {
                std::string notice = illegal.notice;
                if (!notice.empty() && notice.back() == '\n')
                    notice.pop_back();
                std::printf("end %2d shot %2d: %s (%s seat) %s\n", illegal.end + 1,
                            illegal.shot + 1, illegal.name.c_str(), seatText(illegal.seat),
                            notice.c_str());
                std::fflush(stdout);
            },
        .engineEnded =
            [](int seat, const std::string& name, const std::string& reason) {
                std::printf("the %s seat's engine %s has ended: %s\n", seatText(seat), name.c_str(),
                            reason.c_str());
                std::fflush(stdout);
            },
        .seriesOver =
            [](const MatchEvents::SeriesOver& series) {
                const SeriesCounters& c = series.counters;
                std::printf("series of %d games: %s %d wins, %s %d wins, %d draws; points "
                            "%d - %d\n  summary: %s\n",
                            c.gamesPlayed(), series.nameA.c_str(), c.winsA, series.nameB.c_str(),
                            c.winsB, c.draws, c.pointsA, c.pointsB, series.summaryPath.c_str());
                std::fflush(stdout);
            },
    });

    SignalWatcher signals([&controller] { controller.abortMatch(); });
    if (!controller.startMatch(game)) {
        for (const auto& message : viewer.messages())
            std::fprintf(stderr, "kestrel-match: %s\n", message.text.c_str());
        return 2;
    }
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
    return 0;
}
