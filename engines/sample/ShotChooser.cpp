#include "ShotChooser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace sample {

namespace {

// Three-point Gauss-Hermite rule per axis laid out as a star: the aim itself and a point
// sqrt(3) standard deviations away on each axis. It keeps the spread's variance and kurtosis.
struct SpreadSample {
    float dx;
    float dy;
    double weight;
};
constexpr float kStarReach = 1.7320508f;
constexpr std::array kStar{
    SpreadSample{0.0f, 0.0f, 1.0 / 3.0},        SpreadSample{kStarReach, 0.0f, 1.0 / 6.0},
    SpreadSample{-kStarReach, 0.0f, 1.0 / 6.0}, SpreadSample{0.0f, kStarReach, 1.0 / 6.0},
    SpreadSample{0.0f, -kStarReach, 1.0 / 6.0},
};

struct Outcome {
    SheetState state;
    double weight;
};

struct Scored {
    std::size_t index;
    double value;
    std::vector<Outcome> outcomes;
};

class Search {
public:
    Search(const SheetState& s, const Situation& situation, const SearchSettings& settings)
        : root_(s), settings_(settings) {
        me_ = Outlook{s.shot % 2, situation.lastEnd, situation.lead};
    }

    Choice run() {
        const std::vector<Candidate> candidates = generateCandidates(root_, settings_.candidates);
        if (candidates.empty())
            return fallback();

        std::vector<Scored> scored;
        scored.reserve(candidates.size());
        for (std::size_t i = 0; i < candidates.size(); ++i)
            scored.push_back(spreadOutcomes(i, candidates[i]));
        std::sort(scored.begin(), scored.end(),
                  [](const Scored& a, const Scored& b) { return a.value > b.value; });

        // The end's last stone has no reply; otherwise the best few face one.
        const bool reply = settings_.replyWidth > 0 && root_.shot + 1 < kStones;
        if (reply) {
            const std::size_t width =
                std::min(scored.size(), static_cast<std::size_t>(settings_.replyWidth));
            scored.resize(width);
            for (Scored& c : scored)
                c.value = afterReply(c.outcomes);
            std::sort(scored.begin(), scored.end(),
                      [](const Scored& a, const Scored& b) { return a.value > b.value; });
        }
        return Choice{candidates[scored.front().index], scored.front().value, simulations_};
    }

private:
    Scored spreadOutcomes(std::size_t index, const Candidate& c) {
        Scored result{index, 0.0, {}};
        const bool spread = settings_.spread && settings_.random > 0.0f;
        double weightSum = 0.0;
        for (const SpreadSample& sample : kStar) {
            const bool aim = sample.dx == 0.0f && sample.dy == 0.0f;
            if (!spread && !aim)
                continue;
            ShotVector shot{};
            if (!deliveryWithSpread(c, sample.dx * settings_.random, sample.dy * settings_.random,
                                    shot))
                continue;
            const double weight = spread ? sample.weight : 1.0;
            Outcome o{play(root_, shot), weight};
            result.value += weight * evaluate(o.state, root_.shot + 1, me_, settings_.weights);
            weightSum += weight;
            result.outcomes.push_back(o);
        }
        result.value =
            weightSum > 0.0 ? result.value / weightSum : -std::numeric_limits<double>::infinity();
        return result;
    }

    // The opponent answers each outcome with its best candidate, aimed exactly.
    double afterReply(const std::vector<Outcome>& outcomes) {
        double value = 0.0;
        double weightSum = 0.0;
        for (const Outcome& o : outcomes) {
            double worst = std::numeric_limits<double>::infinity();
            for (const Candidate& r : generateCandidates(o.state, settings_.replies)) {
                const SheetState after = play(o.state, r.shot);
                worst = std::min(worst, evaluate(after, root_.shot + 2, me_, settings_.weights));
            }
            if (std::isinf(worst))
                worst = evaluate(o.state, root_.shot + 1, me_, settings_.weights);
            value += o.weight * worst;
            weightSum += o.weight;
        }
        return weightSum > 0.0 ? value / weightSum : -std::numeric_limits<double>::infinity();
    }

    SheetState play(const SheetState& from, const ShotVector& shot) {
        ++simulations_;
        return simulate(from, shot);
    }

    Choice fallback() const {
        Choice c;
        c.candidate.target = ShotTarget{kTeeX, kTeeY, 0, {}};
        CreateShot(c.candidate.target, &c.candidate.shot);
        return c;
    }

    const SheetState& root_;
    const SearchSettings& settings_;
    Outlook me_{};
    long simulations_ = 0;
};

} // namespace

SheetState simulate(const SheetState& s, const ShotVector& shot) {
    SheetState after = s;
    Simulation(&after, shot, 0.0f, nullptr, -1);
    return after;
}

Choice chooseShot(const SheetState& s, const Situation& situation, const SearchSettings& settings) {
    return Search(s, situation, settings).run();
}

} // namespace sample
