// engine-duel: measures the sample engine's play against a simple policy (or another
// setting of itself) straight through the physics library, with the referee's spread.
//   engine-duel [--ends N | --games N] [--opponent draw|sample|quick|plain]
//               [--player sample|quick|plain|draw] [--random R]
// Ends alternate the hammer; games follow the rules (the scorer leads the next end) and
// alternate who leads the first end.
#include "Evaluation.h"
#include "Sheet.h"
#include "ShotChooser.h"

#include <StonePhysics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <time.h>

namespace {

using sample::Situation;

// `name` is printed in reports; `choose` maps the sheet and the situation to the shot to throw.
struct Policy {
    std::string name;
    std::function<ShotVector(const SheetState&, const Situation&)> choose;
};

// "draw" ignores the position and always aims at the tee. "quick" sets replyWidth to 0, "plain"
// also turns spread off, "sample" keeps the defaults, and any other name gives nullopt.
std::optional<Policy> policyNamed(std::string_view name) {
    if (name == "draw") {
        return Policy{"draw-to-tee", [](const SheetState&, const Situation&) {
                          ShotVector shot{};
                          CreateShot(ShotTarget{sample::kTeeX, sample::kTeeY, 0, {}}, &shot);
                          return shot;
                      }};
    }
    sample::SearchSettings settings;
    if (name == "quick") {
        settings.replyWidth = 0;
    } else if (name == "plain") {
        settings.replyWidth = 0;
        settings.spread = false;
    } else if (name != "sample") {
        return std::nullopt;
    }
    // `settings` is captured by value, so each policy keeps its own copy.
    return Policy{std::string(name), [settings](const SheetState& s, const Situation& situation) {
                      return sample::chooseShot(s, situation, settings).candidate.shot;
                  }};
}

// CPU time of the whole process: the wall clock says little on a busy machine.
double processCpuMs() {
    // CLOCK_PROCESS_CPUTIME_ID sums all threads of the process, so a threaded search can show more
    // CPU than wall time.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Each pair of entries is indexed by seat, except the hammer entries, which are indexed by the
// seat holding the hammer.
struct Tally {
    int points[2] = {0, 0};
    int endsScored[2] = {0, 0};
    int blanks = 0;
    // Seat 0's points minus seat 1's, by who held the hammer.
    int netWithHammer[2] = {0, 0};
    int endsWithHammer[2] = {0, 0};
    int games[3] = {0, 0, 0}; // seat 0 wins, draws, seat 1 wins
    double thinkMs[2] = {0.0, 0.0};
    double maxThinkMs[2] = {0.0, 0.0};
    double cpuMs[2] = {0.0, 0.0}; // summed over the search's threads
    long shots[2] = {0, 0};
};

class Duel {
public:
    Duel(Policy first, Policy second, float random)
        : policies_{std::move(first), std::move(second)}, random_(random) {}

    // Plays the end on `s` to its last stone; returns its score (positive: seat 0).
    int playEnd(SheetState& s) {
        // This end's index is kept because the score is looked up by it after all the shots.
        const int end = s.end;
        // The seat that does not throw first holds the hammer.
        const int hammerSeat = 1 - s.sideToMove;
        for (int shot = 0; shot < sample::kStones; ++shot) {
            const int seat = s.sideToMove;
            // The first field is true once s.end is at least lastEnd - 1; the second is the
            // mover's lead in points.
            Situation situation{s.end >= s.lastEnd - 1, lead(s, seat)};
            // Both clocks time only the policy's choice, not the simulation that follows.
            const double cpuStart = processCpuMs();
            const auto start = std::chrono::steady_clock::now();
            const ShotVector aim = policies_[seat].choose(s, situation);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            tally_.thinkMs[seat] += ms;
            tally_.cpuMs[seat] += processCpuMs() - cpuStart;
            tally_.maxThinkMs[seat] = std::max(tally_.maxThinkMs[seat], ms);
            ++tally_.shots[seat];
            // Throws with the duel's spread, updating the sheet the next shot sees.
            Simulation(&s, aim, random_, nullptr, -1);
        }
        const int score = s.score[end];
        record(score, hammerSeat);
        return score;
    }

    void playEnds(int ends) {
        for (int e = 0; e < ends; ++e) {
            SheetState s{};
            s.lastEnd = sample::kMaxEnds;
            // Each end starts from a fresh sheet, so the seats simply alternate the hammer and no
            // score carries over.
            s.sideToMove = static_cast<std::uint8_t>(e % 2); // the other seat has the hammer
            const int score = playEnd(s);
            std::printf("end %3d  hammer %-12s  score %+d\n", e + 1,
                        policies_[1 - e % 2].name.c_str(), score);
        }
    }

    void playGames(int games) {
        for (int g = 0; g < games; ++g) {
            SheetState s{};
            s.lastEnd = sample::kMaxEnds;
            s.sideToMove = static_cast<std::uint8_t>(g % 2);
            // The sheet carries over between ends, so Simulation's state decides who leads next;
            // only the stones are cleared.
            while (s.end < s.lastEnd) {
                playEnd(s);
                for (auto& stone : s.stones)
                    stone[0] = stone[1] = 0.0f;
            }
            const int firstLead = lead(s, 0);
            // Index 0 is a seat 0 win, 1 a draw and 2 a seat 1 win.
            ++tally_.games[firstLead > 0 ? 0 : firstLead == 0 ? 1 : 2];
            std::printf("game %3d  %s %d - %d %s\n", g + 1, policies_[0].name.c_str(), points(s, 0),
                        points(s, 1), policies_[1].name.c_str());
        }
    }

    void report(bool games) const {
        const Tally& t = tally_;
        std::printf("\n%-12s vs %-12s  random %.3f m\n", policies_[0].name.c_str(),
                    policies_[1].name.c_str(), static_cast<double>(random_));
        std::printf("points        %d - %d\n", t.points[0], t.points[1]);
        std::printf("ends scored   %d - %d, blank %d\n", t.endsScored[0], t.endsScored[1],
                    t.blanks);
        const char* names[2] = {"without", "with"};
        for (int h = 0; h < 2; ++h) {
            // "with" reads seat 0's hammer ends and "without" reads seat 1's; the net is always
            // seat 0's points.
            const int holder = h == 1 ? 0 : 1;
            if (t.endsWithHammer[holder] > 0) {
                std::printf("%s net per end %s hammer: %+.2f (%d ends)\n",
                            policies_[0].name.c_str(), names[h],
                            t.netWithHammer[holder] / static_cast<double>(t.endsWithHammer[holder]),
                            t.endsWithHammer[holder]);
            }
        }
        if (games) {
            std::printf("games         %d won, %d drawn, %d lost by %s\n", t.games[0], t.games[1],
                        t.games[2], policies_[0].name.c_str());
        }
        for (int seat = 0; seat < 2; ++seat) {
            if (t.shots[seat] > 0) {
                const double shots = static_cast<double>(t.shots[seat]);
                std::printf("%-12s think %.2f ms per shot (max %.2f), cpu %.2f ms per shot\n",
                            policies_[seat].name.c_str(), t.thinkMs[seat] / shots,
                            t.maxThinkMs[seat], t.cpuMs[seat] / shots);
            }
        }
    }

private:
    // Adds only this seat's side of each end's score. For ends of +2, -1 and 0, seat 0 gets 2 and
    // seat 1 gets 1.
    static int points(const SheetState& s, int seat) {
        int sum = 0;
        for (int e = 0; e < std::min(s.end, sample::kMaxEnds); ++e) {
            const int v = seat == 0 ? s.score[e] : -s.score[e];
            sum += std::max(v, 0);
        }
        return sum;
    }
    // Positive when `seat` is ahead.
    static int lead(const SheetState& s, int seat) { return points(s, seat) - points(s, 1 - seat); }

    void record(int score, int hammerSeat) {
        if (score > 0) {
            tally_.points[0] += score;
            ++tally_.endsScored[0];
        } else if (score < 0) {
            // A negative score is seat 1's, so subtracting it adds points.
            tally_.points[1] -= score;
            ++tally_.endsScored[1];
        } else {
            ++tally_.blanks;
        }
        tally_.netWithHammer[hammerSeat] += score;
        ++tally_.endsWithHammer[hammerSeat];
    }

    Policy policies_[2];
    float random_;
    Tally tally_;
};

int usage() {
    std::fprintf(stderr, "usage: engine-duel [--ends N | --games N] [--player NAME] "
                         "[--opponent NAME] [--random R]\n"
                         "       NAME: sample, quick (no reply search), plain (no spread "
                         "either), draw (always to the tee)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // With no options: 20 ends of the sample engine against draw-to-tee.
    int ends = 20;
    int games = 0;
    float random = sample::kDefaultRandom;
    std::string player = "sample";
    std::string opponent = "draw";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Every option takes a value; a last option without one gets the usage message.
        if (i + 1 >= argc)
            return usage();
        const char* value = argv[++i];
        if (arg == "--ends")
            ends = std::atoi(value);
        else if (arg == "--games")
            games = std::atoi(value);
        else if (arg == "--random")
            random = static_cast<float>(std::atof(value));
        else if (arg == "--player")
            player = value;
        else if (arg == "--opponent")
            opponent = value;
        else
            return usage();
    }
    auto first = policyNamed(player);
    auto second = policyNamed(opponent);
    if (!first || !second || ends < 0 || games < 0 || random < 0.0f)
        return usage();
    // A prime on the second name keeps the report lines apart when both seats use the same policy.
    if (first->name == second->name)
        second->name += "'";

    Duel duel(std::move(*first), std::move(*second), random);
    // --games takes precedence over --ends when both are given.
    if (games > 0)
        duel.playGames(games);
    else
        duel.playEnds(ends);
    duel.report(games > 0);
    return 0;
}
