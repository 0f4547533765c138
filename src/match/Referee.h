// One match, run as one sequence on a thread of its own that owns all of its state: send GO,
// wait on the inbox until the next deadline of a clock, take the reply or charge the time,
// decide. Seats' readers and the window only feed the inbox, so no handler ever sees a change
// half made, and an abort is taken between two steps.
#pragma once

#include "match/MatchEvents.h"
#include "match/MatchInbox.h"
#include "match/MatchRecord.h"
#include "model/ShotPhysics.h"
#include "settings/SettingsFile.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestrel {

class Referee {
public:
    // Starts the match at once; `finished` is called on its thread when it is over.
    Referee(std::unique_ptr<MatchRecord> record, const ShotPhysics& physics,
            const SettingsFile& settings, MatchListener& events, std::function<void()> finished);
    // Aborts the match if it still runs and waits for its thread.
    ~Referee();
    Referee(const Referee&) = delete;
    Referee& operator=(const Referee&) = delete;

    MatchInbox& inbox() { return inbox_; }

private:
    void run();
    void beginFirstGame();
    void beginNextGame();
    void beginGame(bool pauseBetweenReadies);
    void handle(InboxItem& item);
    void handleReply(std::string_view bytes, int player, std::uint64_t endMark);
    void handleReadyOk(int seat);
    void handleBestShot(const std::vector<std::string_view>& words, int seat);
    void runShot(int seat, const ShotVector& delivery);
    void startPlay();
    void gameOverAfterLastEnd();
    void seriesGameEnded();
    void gameOverStep(bool abort);

    enum class Loss { ThinkingTime, HandshakeTime, EngineEnded };
    void engineEnded(int player, const std::string& reason);
    void declareEndedEngineOut();
    void declareLoss(int loser, Loss loss);
    // The seat whose time runs out first and what it has left; -1 when no time is counted.
    int nextDeadline(std::int32_t& left) const;

    int seatOf(int player) const;
    bool isNetwork(int seat) const;
    void send(int seat, const std::string& message);
    void sendToBoth(const std::string& message);
    void sendGo();
    void stopClock(int seat);
    GameStarted gameStarted() const;

    MatchInbox inbox_; // before the record: the seats' readers feed it until they are gone
    std::unique_ptr<MatchRecord> record_;
    MatchRecord& match_;
    const ShotPhysics& physics_;
    const SettingsFile& settings_;
    MatchListener& events_;
    std::function<void()> finished_;
    bool over_ = false;
    bool checkEndedEngines_ = false;
    std::thread thread_;
};

} // namespace kestrel
