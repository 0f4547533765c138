/*
 * Turns match events into text for kestrel-match. Refusals to start go to standard error;
 * everything else goes through print, which flushes standard output after every line so progress
 * shows while the match runs, even when piped. Seats are numbered 0 and 1 in the events, while
 * ends and shots are shown counting from 1.
 */
#include "app/MatchPrinter.h"

#include <cstdio>

namespace kestrel {
namespace {

const char* seatText(int seat) {
    // Any seat other than 0 reads as "second".
    return seat == 0 ? "first" : "second";
}

const char* resultText(const GameOver& game) {
    // A TIMEOVER end state covers both an engine that ended and a clock that ran out, and
    // timeLoser names the seat that lost.
    if (game.endState == "TIMEOVER" && game.engineEnded)
        return game.timeLoser == 0 ? "first seat's engine ended, second seat wins"
                                   : "second seat's engine ended, first seat wins";
    if (game.endState == "TIMEOVER")
        return game.timeLoser == 0 ? "first seat's time is over, second seat wins"
                                   : "second seat's time is over, first seat wins";
    // Every other end state is decided by the scores through resultOf.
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

// Flushing after each line keeps the output prompt when standard output is a pipe or file and so
// fully buffered.
void print(const char* format, auto... args) {
    std::printf(format, args...);
    std::fflush(stdout);
}

} // namespace

void MatchPrinter::onStartRefused(const StartRefusal& refusal) {
    switch (refusal.reason) {
    case StartRefusal::Reason::StillEnding:
        std::fprintf(stderr, "kestrel-match: the previous match is still ending\n");
        break;
    case StartRefusal::Reason::EngineFailed:
        std::fprintf(stderr, "kestrel-match: the %s seat's engine could not be started: %s\n%s\n",
                     seatText(refusal.seat), refusal.path.c_str(), refusal.detail.c_str());
        break;
    case StartRefusal::Reason::LogNotWritable:
        std::fprintf(stderr, "kestrel-match: the logs cannot be written: %s\n",
                     refusal.detail.c_str());
        break;
    }
}

void MatchPrinter::onReplyReceived(const ReplyReceived& reply) {
    if (verbose_)
        print(">%.*s\n", static_cast<int>(reply.message.size()), reply.message.data());
}

void MatchPrinter::onIllegalShot(const IllegalShot& illegal) {
    std::string notice = illegal.notice;
    // The notice's trailing newline is dropped because the formats below add their own.
    if (!notice.empty() && notice.back() == '\n')
        notice.pop_back();
    // Rule decisions are printed whether or not the traffic is.
    if (illegal.played)
        print("end %2d shot %2d: %s (%s seat) %s\n", illegal.end + 1, illegal.shot + 1,
              illegal.name.c_str(), seatText(illegal.seat), notice.c_str());
    else if (verbose_)
        print("%s\n", notice.c_str());
}

void MatchPrinter::onEndScored(const EndScored& end) {
    print("end %2d  score %+d  total %d - %d\n", end.end + 1, end.score, end.totals.first,
          end.totals.second);
}

void MatchPrinter::onEngineEnded(const EngineEnded& ended) {
    print("the %s seat's engine %s has ended: %s\n", seatText(ended.seat), ended.name.c_str(),
          ended.reason.c_str());
}

void MatchPrinter::onGameOver(const GameOver& over) {
    // When the engine ended, this line is skipped, and resultText reports the ended engine
    // instead.
    if (over.timeLoser && !over.engineEnded)
        print("%s (%s seat) ran out of thinking time\n",
              (*over.timeLoser == 0 ? over.firstName : over.secondName).c_str(),
              seatText(*over.timeLoser));
    print("game %d: %s %d - %d %s, %s\n  log: %s\n", over.gameNumber, over.firstName.c_str(),
          over.totals.first, over.totals.second, over.secondName.c_str(), resultText(over),
          over.logPath.c_str());
}

void MatchPrinter::onSeriesOver(const SeriesOver& series) {
    const SeriesCounters& c = series.counters;
    // Wins and points are counted per engine (A and B, by name) rather than per seat.
    print("series of %d games: %s %d wins, %s %d wins, %d draws; points %d - %d\n  summary: %s\n",
          c.gamesPlayed(), series.nameA.c_str(), c.winsA, series.nameB.c_str(), c.winsB, c.draws,
          c.pointsA, c.pointsB, series.summaryPath.c_str());
}

} // namespace kestrel
