// What kestrel-match prints of a match: results and rule decisions on standard output, why a
// match could not start on standard error, and with --verbose every reply taken up.
#pragma once

#include "match/MatchEvents.h"

namespace kestrel {

class MatchPrinter : public MatchListener {
public:
    explicit MatchPrinter(bool verbose) : verbose_(verbose) {}

    void onStartRefused(const StartRefusal& refusal) override;
    void onReplyReceived(const ReplyReceived& reply) override;
    void onIllegalShot(const IllegalShot& illegal) override;
    void onEndScored(const EndScored& end) override;
    void onEngineEnded(const EngineEnded& ended) override;
    void onGameOver(const GameOver& over) override;
    void onSeriesOver(const SeriesOver& series) override;

private:
    bool verbose_;
};

} // namespace kestrel
