/*
 * Checks the sample engine's text protocol. handle returns a reply for ISREADY and GO and nothing
 * for the messages that only set up the game. MiniMatch acts as referee for two engines: it sends
 * each message in game order, runs every BESTSHOT reply through Simulation, and sends back the
 * resulting position, state and scores. Afterwards both engines' trackers must agree with the
 * scores. Other tests check that GO stays well formed whatever the time arguments, and that a
 * mover with little time left answers with a plain draw to the tee.
 */
#include "Engine.h"
#include "Protocol.h"
#include "Sheet.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace sample {
namespace {

// The last check, with lower-case "isready", shows that the message name is matched regardless of
// case.
TEST(Engine, RepliesOnlyWhereTheGameAsks) {
    struct Case {
        const char* message;
        bool replies;
    };
    const Case cases[] = {
        {"ISREADY", true},           {"NEWGAME", false},
        {"POSITION 0 0 0 0", false}, {"SETSTATE 0 0 10 0", false},
        {"SCORE 1", false},          {"TOTALSCORE 1 0", false},
        {"GAMEOVER WIN", false},     {"HELLO", false},
        {"READYOK", false},
    };
    Engine engine;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(engine.handle(c.message).has_value(), c.replies);
    }
    EXPECT_EQ(engine.handle("isready").value_or(""), "READYOK\n");
}

// The delivery in a BESTSHOT reply; fails the test when the reply is malformed.
ShotVector parseBestShot(const std::string& reply) {
    // The only newline must be the last byte. An empty reply passes this check, because size() - 1
    // wraps round to npos, but then fails the argument count below.
    EXPECT_EQ(reply.find('\n'), reply.size() - 1) << reply; // one line
    const Message m = parseMessage(reply.substr(0, reply.size() - 1));
    EXPECT_EQ(m.args.size(), 3u) << reply;
    const double x = realArg(m, 0);
    const double y = realArg(m, 1);
    const int curl = intArg(m, 2);
    EXPECT_TRUE(curl == 0 || curl == 1) << reply;
    EXPECT_LT(y, 0.0) << reply;                // up the sheet
    EXPECT_LT(std::hypot(x, y), 6.0) << reply; // no wild throws
    return ShotVector{
        static_cast<float>(x), static_cast<float>(y), static_cast<std::uint8_t>(curl), {}};
}

std::string positionMessage(const SheetState& s) {
    std::string text = "POSITION";
    for (const auto& stone : s.stones) {
        std::array<char, 64> pair{};
        std::snprintf(pair.data(), pair.size(), " %f %f", static_cast<double>(stone[0]),
                      static_cast<double>(stone[1]));
        text += pair.data();
    }
    return text;
}

// Fields in the order shot, end, lastEnd, sideToMove. For example, the first throw of a two-end
// game gives "SETSTATE 0 0 2 0".
std::string stateMessage(const SheetState& s) {
    return "SETSTATE " + std::to_string(s.shot) + " " + std::to_string(s.end) + " " +
           std::to_string(s.lastEnd) + " " + std::to_string(s.sideToMove);
}

// A referee in miniature: the messages of a game in their order, the shots through the
// library with the usual spread, from a fixed seed.
class MiniMatch {
public:
    MiniMatch(Engine& first, Engine& second) : seats_{&first, &second} {}

    // Each turn asks the mover for GO, applies the reply with the default randomness and sends
    // POSITION. When shot is back to 0, an end has finished and end has moved on, so that end's
    // score is score[end - 1]. It is sent as SCORE, then the game stops if that was the last end;
    // otherwise the referee clears the stones and sends the empty POSITION before SETSTATE.
    SheetState play(int ends) {
        for (Engine* e : seats_)
            EXPECT_EQ(e->handle("ISREADY").value_or(""), "READYOK\n");
        SheetState s{};
        s.lastEnd = ends;
        toBoth("NEWGAME");
        toBoth(positionMessage(s));
        toBoth(stateMessage(s));
        while (s.end < s.lastEnd) {
            const int mover = s.sideToMove;
            const auto reply = seats_[mover]->handle("GO -1 -1");
            if (!reply) {
                ADD_FAILURE() << "no answer to GO";
                break;
            }
            Simulation(&s, parseBestShot(*reply), kDefaultRandom, nullptr, -1);
            ++shots_;
            toBoth(positionMessage(s));
            if (s.shot == 0) {
                toBoth("SCORE " + std::to_string(s.score[s.end - 1]));
                if (s.end >= s.lastEnd)
                    break;
                for (auto& stone : s.stones)
                    stone[0] = stone[1] = 0.0f;
                toBoth(positionMessage(s));
            }
            toBoth(stateMessage(s));
        }
        // A positive end score counts for the first seat and a negative one for the second. For
        // example, scores {2, -1} give "TOTALSCORE 2 1", and the first seat gets GAMEOVER WIN.
        int first = 0;
        int second = 0;
        for (int e = 0; e < s.lastEnd; ++e)
            (s.score[e] > 0 ? first : second) += std::abs(s.score[e]);
        toBoth("TOTALSCORE " + std::to_string(first) + " " + std::to_string(second));
        seats_[0]->handle(first > second   ? "GAMEOVER WIN"
                          : first < second ? "GAMEOVER LOSE"
                                           : "GAMEOVER DRAW");
        seats_[1]->handle(first < second   ? "GAMEOVER WIN"
                          : first > second ? "GAMEOVER LOSE"
                                           : "GAMEOVER DRAW");
        return s;
    }

    int shots() const { return shots_; }

private:
    // Every broadcast message must go unanswered, so no engine may reply to anything but ISREADY
    // and GO.
    void toBoth(const std::string& message) {
        for (Engine* e : seats_)
            EXPECT_FALSE(e->handle(message).has_value()) << message;
    }

    std::array<Engine*, 2> seats_;
    int shots_ = 0;
};

// The fixed seed makes every throw's spread repeatable. The series plays 2 ends and then 1, so 3 *
// kStones throws in all. Each game's tracker check uses only that game's scores, so NEWGAME must
// restart each engine's lead.
TEST(Engine, PlaysGamesAgainstItselfAndKeepsTheScore) {
    SetRandomSeed(20240611);
    Engine first;
    Engine second;
    MiniMatch match(first, second);
    for (const int ends : {2, 1}) { // a series: the same engines play on
        SCOPED_TRACE(ends);
        const SheetState final = match.play(ends);
        EXPECT_EQ(final.end, ends);
        int firstLead = 0;
        for (int e = 0; e < ends; ++e)
            firstLead += final.score[e];
        EXPECT_EQ(first.tracker().leadOf(0), firstLead);
        EXPECT_EQ(second.tracker().leadOf(1), -firstLead);
    }
    EXPECT_EQ(match.shots(), 3 * kStones);
}

// POSITION lists a single stone, and GO comes with no time limit, small or zero time, or no
// arguments. Each reply must still parse as a valid BESTSHOT.
TEST(Engine, AnswersGoWhenShortOfTime) {
    Engine engine;
    engine.handle("NEWGAME");
    engine.handle("POSITION 2.375 4.88");
    engine.handle("SETSTATE 1 0 10 1");
    for (const char* go : {"GO -1 -1", "GO 100 5", "GO 100 0", "GO"})
        parseBestShot(engine.handle(go).value_or(""));
}

// A reply counts as instant when it is character for character the formatted tee draw. Only the
// mover's time counts: with side 1 to move it is GO's second number, with side 0 the first. A
// small time or 0 gives the instant draw, while -1 or a large time does not.
TEST(Engine, WithNoTimeToThinkDrawsToTheTeeAtOnce) {
    ShotVector draw{};
    ASSERT_EQ(CreateShot(ShotTarget{kTeeX, kTeeY, 0, {}}, &draw), 0);
    const std::string instant = formatBestShot(draw);
    struct Case {
        const char* state;
        const char* go;
        bool instant;
    };
    const Case cases[] = {
        {"SETSTATE 1 0 10 1", "GO -1 2", true},  // the second seat's time counts
        {"SETSTATE 1 0 10 1", "GO 2 -1", false}, // not the first's
        {"SETSTATE 2 0 10 0", "GO 0 -1", true},
        {"SETSTATE 2 0 10 0", "GO 9000000 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.go);
        Engine engine;
        engine.handle("NEWGAME");
        engine.handle("POSITION 2.375 4.88 2.0 7.0");
        engine.handle(c.state);
        const std::string reply = engine.handle(c.go).value_or("");
        parseBestShot(reply);
        EXPECT_EQ(reply == instant, c.instant);
    }
}

} // namespace
} // namespace sample
