#include "ShotChooser.h"

#include "ParallelFor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>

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
    bool aimed; // the shot as aimed, without spread
};

struct Scored {
    std::size_t index;
    double value;
    std::vector<Outcome> outcomes;
};

// Best first; equal values keep the candidates' order, so the choice does not depend on
// how the work was shared between threads.
bool byValue(const Scored& a, const Scored& b) {
    return a.value != b.value ? a.value > b.value : a.index < b.index;
}

void narrow(std::vector<Scored>& scored, int width) {
    scored.resize(std::min(scored.size(), static_cast<std::size_t>(width)));
}

// The lowest of the best `keep` values found so far; -inf until there are that many. It only
// rises, so a value found below it can never come back among the best `keep`: whatever
// order the threads finish in, the same candidates reach the next stage.
class Cutoff {
public:
    explicit Cutoff(std::size_t keep) : keep_(keep) {}

    double value() const { return value_.load(std::memory_order_relaxed); }

    void offer(double v) {
        const std::scoped_lock lock(mutex_);
        best_.insert(std::upper_bound(best_.begin(), best_.end(), v, std::greater<>()), v);
        if (best_.size() > keep_)
            best_.pop_back();
        if (best_.size() == keep_)
            value_.store(best_.back(), std::memory_order_relaxed);
    }

private:
    std::size_t keep_;
    std::mutex mutex_;
    std::vector<double> best_; // best first
    std::atomic<double> value_{-std::numeric_limits<double>::infinity()};
};

class Search {
public:
    Search(const SheetState& s, const Situation& situation, const SearchSettings& settings)
        : root_(s), settings_(settings) {
        me_ = Outlook{s.shot % 2, situation.lastEnd, situation.lead};
        threads_ = settings.threads > 0 ? settings.threads : defaultThreads();
    }

    Choice run() {
        const std::vector<Candidate> candidates = generateCandidates(root_, settings_.candidates);
        if (candidates.empty())
            return fallback();

        std::vector<Scored> scored(candidates.size());
        parallelFor(scored.size(), threads_,
                    [&](std::size_t i) { scored[i] = spreadOutcomes(i, candidates[i]); });
        std::sort(scored.begin(), scored.end(), byValue);

        // The end's last stone has no reply. Otherwise the best candidates face the
        // opponent's reply on their aimed outcome, and the best of those on every outcome of
        // their spread, with the opponent's spread too.
        if (root_.shot + 1 < kStones && settings_.replyWidth > 0) {
            narrow(scored, settings_.replyWidth);
            Cutoff cutoff(static_cast<std::size_t>(std::max(settings_.deepWidth, 1)));
            parallelFor(scored.size(), threads_, [&](std::size_t i) {
                scored[i].value = aimedReply(scored[i].outcomes, cutoff);
            });
            std::sort(scored.begin(), scored.end(), byValue);
            if (settings_.deepWidth > 0) {
                narrow(scored, settings_.deepWidth);
                parallelFor(scored.size(), threads_, [&](std::size_t i) {
                    scored[i].value = afterReply(scored[i].outcomes);
                });
                std::sort(scored.begin(), scored.end(), byValue);
            }
        }
        return Choice{candidates[scored.front().index], scored.front().value, simulations_.load()};
    }

private:
    Scored spreadOutcomes(std::size_t index, const Candidate& c) {
        Scored result{index, 0.0, {}};
        result.value = expectation(root_, c, root_.shot + 1, &result.outcomes);
        return result;
    }

    // The worth to us of `c` played from `from` as the thrower's spread scatters it;
    // `outcomes`, if given, receives each position with its weight.
    double expectation(const SheetState& from, const Candidate& c, int thrown,
                       std::vector<Outcome>* outcomes) {
        const bool spread = settings_.spread && settings_.random > 0.0f;
        double value = 0.0;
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
            const SheetState after = play(from, shot);
            value += weight * evaluate(after, thrown, me_, settings_.weights);
            weightSum += weight;
            if (outcomes != nullptr)
                outcomes->push_back(Outcome{after, weight, aim});
        }
        return weightSum > 0.0 ? value / weightSum : -std::numeric_limits<double>::infinity();
    }

    // Our aimed outcome after the opponent's worst reply for us, aimed too. A candidate that
    // falls below the cutoff can no longer be among the best, so its search stops there.
    double aimedReply(const std::vector<Outcome>& outcomes, Cutoff& cutoff) {
        const auto aimed = std::find_if(outcomes.begin(), outcomes.end(),
                                        [](const Outcome& o) { return o.aimed; });
        if (aimed == outcomes.end())
            return -std::numeric_limits<double>::infinity();
        const int thrown = root_.shot + 2;
        double worst = evaluate(aimed->state, thrown - 1, me_, settings_.weights);
        bool replied = false;
        for (const Candidate& r : generateCandidates(aimed->state, settings_.replies)) {
            const double v = evaluate(play(aimed->state, r.shot), thrown, me_, settings_.weights);
            worst = replied ? std::min(worst, v) : v;
            replied = true;
            if (worst < cutoff.value())
                return worst;
        }
        cutoff.offer(worst);
        return worst;
    }

    // Every outcome of our spread after the opponent's worst reply for us. Replies are ranked
    // as aimed; the most dangerous few are then judged under their spread too.
    double afterReply(const std::vector<Outcome>& outcomes) {
        const int thrown = root_.shot + 2;
        double value = 0.0;
        double weightSum = 0.0;
        for (const Outcome& o : outcomes) {
            std::vector<std::pair<double, const Candidate*>> ranked;
            const std::vector<Candidate> replies = generateCandidates(o.state, settings_.replies);
            for (const Candidate& r : replies)
                ranked.emplace_back(evaluate(play(o.state, r.shot), thrown, me_, settings_.weights),
                                    &r);
            double worst = evaluate(o.state, thrown - 1, me_, settings_.weights);
            if (!ranked.empty()) {
                std::sort(ranked.begin(), ranked.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
                worst = ranked.front().first;
                const bool spread = settings_.spread && settings_.random > 0.0f;
                const std::size_t judged =
                    spread ? std::min(ranked.size(),
                                      static_cast<std::size_t>(std::max(settings_.replySpread, 0)))
                           : 0;
                if (judged > 0) {
                    worst = std::numeric_limits<double>::infinity();
                    for (std::size_t k = 0; k < judged; ++k)
                        worst = std::min(worst,
                                         expectation(o.state, *ranked[k].second, thrown, nullptr));
                }
            }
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
    int threads_ = 1;
    std::atomic<long> simulations_{0};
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
