/*
 * Plays scheduled games on several threads at once. run starts concurrency − 1 threads and also
 * works on the calling thread; each worker owns a MatchController with its own traffic log. Under
 * lock_, workers take games from a shared index, register their controllers and hand results to
 * `finished`, so those calls never overlap. play listens to one game's events through a GameWatch
 * and turns its outcome into a PlayedGame. stop(), or `finished` returning false, sets stopped_
 * and aborts every registered controller; workers then take no more games.
 */
#include "tournament/TournamentRunner.h"

#include "match/TrafficLog.h"

#include <ctime>
#include <thread>

namespace kestrel::tournament {
namespace {

// localtime_r is used because workers call this at the same time. The text has no zone offset and
// fits the 32-byte buffer.
std::string localTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Hears the one game a controller plays at a time.
struct GameWatch : MatchEvents {
    // Only `ends` and `over` are used: end scores in order, and the game's outcome once it
    // arrives.
    std::vector<int> ends;
    std::optional<kestrel::GameOver> over;
};

} // namespace

TournamentRunner::TournamentRunner(const ShotPhysics& physics, TournamentPlan plan,
                                   std::string fingerprint, int concurrency,
                                   std::chrono::milliseconds pauseBeforeSend)
    : physics_(physics), plan_(std::move(plan)), fingerprint_(std::move(fingerprint)),
      concurrency_(concurrency < 1 ? 1 : concurrency), pause_(pauseBeforeSend) {}

std::filesystem::path TournamentRunner::trafficLogOf(int slot) {
    if (slot == 0)
        return TrafficLog::kDefaultFile;
    // Slot 1 writes output_log-2.txt, so no name clashes with slot 0's default file.
    return "output_log-" + std::to_string(slot + 1) + ".txt";
}

void TournamentRunner::stop() {
    // Set before taking the lock, so a worker still setting up a game sees it at the check after
    // startMatch. The lock keeps controllers_ from changing during the aborts.
    stopped_ = true;
    std::lock_guard guard(lock_);
    for (MatchController* controller : controllers_)
        controller->abortMatch();
}

std::optional<PlayedGame> TournamentRunner::play(MatchController& controller,
                                                 const ScheduledGame& game) {
    GameWatch watch;
    GameWatch* heard = &watch;
    MatchEvents events;
    events.endCompleted = [heard](int, int score, Totals) { heard->ends.push_back(score); };
    events.gameOver = [heard](const kestrel::GameOver& over) { heard->over = over; };
    // The events are replaced for each game, so one game's end scores are never mixed with
    // another's.
    controller.setEvents(events);

    const EngineEntry& first = plan_.engines[static_cast<std::size_t>(game.first)];
    const EngineEntry& second = plan_.engines[static_cast<std::size_t>(game.second)];
    NewGameSettings settings;
    settings.ends = plan_.ends;
    settings.firstTime = plan_.thinkingSeconds;
    settings.secondTime = plan_.thinkingSeconds;
    settings.random = plan_.random;
    settings.randomForEveryGame = true;
    settings.firstEngine = first.path;
    settings.secondEngine = second.path;

    PlayedGame result;
    result.plan = fingerprint_;
    result.game = game.index;
    result.pair = game.pair;
    result.round = game.round;
    result.first = first.name;
    result.second = second.name;
    result.started = localTimeText();
    const StartResult start = controller.startMatch(settings);
    if (!start) {
        // Refusals other than an engine failure give no result, and the game is not recorded. A
        // failed engine loses: seat 0 failing gives "second".
        if (start.refusal->reason != StartRefusal::Reason::EngineFailed)
            return std::nullopt;
        // An engine that cannot start loses the game, as an engine that ends does.
        result.winner = start.refusal->seat == 0 ? "second" : "first";
        result.loss = "could not start";
        result.finished = localTimeText();
        return result;
    }
    // A stop that came while this game was being set up found nothing to abort.
    if (stopped_)
        controller.abortMatch();
    // Waits in one-hour slices until the game is over, with no limit on the total time.
    while (!controller.waitUntilFinished(std::chrono::hours(1))) {
    }
    if (!watch.over)
        return std::nullopt; // aborted: not a result
    const kestrel::GameOver& over = *watch.over;
    result.ends = watch.ends;
    result.firstTotal = over.totals.first;
    result.secondTotal = over.totals.second;
    result.log = over.logPath;
    // A time loss decides the game whatever the totals; timeLoser 1 gives "first". engineEnded
    // marks an engine that ended rather than one that ran out of time.
    if (over.timeLoser) {
        result.winner = *over.timeLoser == 0 ? "second" : "first";
        result.loss = over.engineEnded ? "engine ended" : "time";
    } else {
        // Without a time loss the totals decide: 7 to 4 gives "first", 5 to 5 a draw.
        result.winner = over.totals.first > over.totals.second   ? "first"
                        : over.totals.first < over.totals.second ? "second"
                                                                 : "draw";
    }
    result.finished = localTimeText();
    return result;
}

void TournamentRunner::run(const std::vector<ScheduledGame>& games,
                           const std::function<bool(const PlayedGame&)>& finished) {
    std::size_t next = 0;
    const auto worker = [&](int slot) {
        MatchListener quiet;
        MatchController controller(physics_, quiet, SettingsFile(), trafficLogOf(slot));
        controller.setSendPause(pause_);
        {
            std::lock_guard guard(lock_);
            // Registered so that stop() and a false return from `finished` can abort this worker's
            // game.
            controllers_.push_back(&controller);
        }
        for (;;) {
            ScheduledGame game;
            {
                std::lock_guard guard(lock_);
                // The stop flag and the queue are read under the same lock, so no game is taken
                // after a stop has been seen.
                if (stopped_ || next >= games.size())
                    break;
                game = games[next++];
            }
            // Played outside the lock so that games run at the same time; results can therefore
            // arrive out of schedule order.
            const std::optional<PlayedGame> result = play(controller, game);
            std::lock_guard guard(lock_);
            // A game that finishes after a stop is dropped even if it was played out.
            if (!result || stopped_)
                continue;
            // The lock is still held, so the other workers cannot hand on results while their
            // games are aborted. This worker's next pass finds stopped_ and leaves.
            if (!finished(*result)) {
                stopped_ = true;
                for (MatchController* other : controllers_)
                    other->abortMatch();
            }
        }
        std::lock_guard guard(lock_);
        // Removed before the controller goes out of scope, so an abort never reaches a destroyed
        // controller.
        std::erase(controllers_, &controller);
    };
    std::vector<std::thread> workers;
    // With concurrency 4 and 2 games, only slots 0 and 1 run. With no games, slot 0 alone runs and
    // finds the queue empty.
    const int places = std::min<int>(concurrency_, static_cast<int>(games.size()));
    for (int slot = 1; slot < places; ++slot)
        workers.emplace_back(worker, slot);
    // The calling thread works as slot 0, on the default traffic log.
    worker(0);
    for (std::thread& t : workers)
        t.join();
}

} // namespace kestrel::tournament
