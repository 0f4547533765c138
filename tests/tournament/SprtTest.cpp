#include "tournament/Sprt.h"

#include <gtest/gtest.h>

#include <array>

namespace kestrel::tournament {
namespace {

TEST(TournamentSprt, BoundsFromErrorRates) {
    struct Case {
        double alpha, beta, lower, upper;
    };
    const Case cases[] = {
        // ln(0.05 / 0.95) = -ln(19) = -2.944439, ln(0.95 / 0.05) = ln(19).
        {0.05, 0.05, -2.944439, 2.944439},
        // ln(0.1 / 0.95) = -2.251292, ln(0.9 / 0.05) = ln(18) = 2.890372.
        {0.05, 0.1, -2.251292, 2.890372},
    };
    for (const Case& c : cases) {
        const SprtBounds bounds = sprtBounds(c.alpha, c.beta);
        EXPECT_NEAR(bounds.lower, c.lower, 1e-6) << c.alpha << ' ' << c.beta;
        EXPECT_NEAR(bounds.upper, c.upper, 1e-6) << c.alpha << ' ' << c.beta;
    }
}

TEST(TournamentSprt, DecisionsOnWorkedSamples) {
    struct Case {
        const char* what;
        std::array<long, 5> pairs;
        SprtParameters parameters;
        double llr;
        SprtDecision decision;
    };
    // s0 = 0.5 for 0 Elo; s1 = 1 / (1 + 10^-0.025) = 1 / 1.9440609 = 0.5143872 for 10 Elo.
    //
    // Lopsided, per 100 pairs: mean 0.6625, variance 0.0767188 a game (see the pentanomial
    // tests). 2 * 0.6625 - s0 - s1 = 0.3106128; LLR = 100 * 0.0143872 * 0.3106128 /
    // (2 * 0.0767188) = 2.9125, just short of ln(19) = 2.9444; twice the pairs, 5.8250.
    //
    // Even, per 100 pairs: mean 0.5, variance 0.075. 2 * 0.5 - s0 - s1 = -0.0143872; LLR =
    // -100 * 0.0143872^2 / 0.15 = -0.137994 per 100 pairs: -1.3799 at 1000, -4.1398 at 3000.
    const SprtParameters zeroOrTen{0.0, 10.0, 0.05, 0.05};
    const Case cases[] = {
        {"lopsided 100", {5, 10, 25, 35, 25}, zeroOrTen, 2.9125, SprtDecision::Continue},
        {"lopsided 200", {10, 20, 50, 70, 50}, zeroOrTen, 5.8250, SprtDecision::AcceptH1},
        {"even 1000", {100, 200, 400, 200, 100}, zeroOrTen, -1.3799, SprtDecision::Continue},
        {"even 3000", {300, 600, 1200, 600, 300}, zeroOrTen, -4.1398, SprtDecision::AcceptH0},
        // A looser beta moves the upper bound to ln(18) = 2.8904, under 2.9125.
        {"lopsided 100, beta 0.1",
         {5, 10, 25, 35, 25},
         {0.0, 10.0, 0.05, 0.1},
         2.9125,
         SprtDecision::AcceptH1},
        // Hypotheses exchanged: s1 - s0 changes sign and so does the LLR.
        {"lopsided 200, exchanged",
         {10, 20, 50, 70, 50},
         {10.0, 0.0, 0.05, 0.05},
         -5.8250,
         SprtDecision::AcceptH0},
    };
    for (const Case& c : cases) {
        const SprtResult result = evaluateSprt(PentanomialCounts{c.pairs}, c.parameters);
        EXPECT_NEAR(result.llr, c.llr, 1e-4) << c.what;
        EXPECT_EQ(result.decision, c.decision) << c.what;
        const SprtBounds bounds = sprtBounds(c.parameters.alpha, c.parameters.beta);
        EXPECT_EQ(result.bounds.lower, bounds.lower) << c.what;
        EXPECT_EQ(result.bounds.upper, bounds.upper) << c.what;
    }
}

TEST(TournamentSprt, NoPairsContinueASweepIsWeighedWithAPrior) {
    const SprtParameters parameters{0.0, 10.0, 0.05, 0.05};
    const SprtResult none = evaluateSprt(PentanomialCounts{}, parameters);
    EXPECT_EQ(none.llr, 0.0);
    EXPECT_EQ(none.decision, SprtDecision::Continue);
    EXPECT_NEAR(none.bounds.upper, 2.944439, 1e-6);

    // 300 pairs won twice have no spread; one pair spread 0.2 over each outcome lends some.
    // Weights {0.2, 0.2, 0.2, 0.2, 300.2} over per-game scores {0, .25, .5, .75, 1}, 301 in all:
    // mean = (300 + 0.2·2.5)/301 = 0.99833887; E[x²] = (300 + 0.2·1.875)/301 = 0.99792359;
    // variance = 0.99792359 − 0.99833887² = 0.00124309. s1 = 1/(1 + 10^(−10/400)) = 0.51438718.
    // LLR = 300 · 0.01438718 · (1.99667774 − 1.01438718) / (2 · 0.00124309) = 1705.32.
    const SprtResult swept =
        evaluateSprt(PentanomialCounts{std::array<long, 5>{0, 0, 0, 0, 300}}, parameters);
    EXPECT_NEAR(swept.llr, 1705.32, 0.01);
    EXPECT_EQ(swept.decision, SprtDecision::AcceptH1);

    // Six pairs swept with elo1 = 50 (s1 = 0.57146013): LLR 3.475, past the bound already.
    const SprtResult six = evaluateSprt(PentanomialCounts{std::array<long, 5>{0, 0, 0, 0, 6}},
                                        SprtParameters{0.0, 50.0, 0.05, 0.05});
    EXPECT_NEAR(six.llr, 3.4752, 1e-3);
    EXPECT_EQ(six.decision, SprtDecision::AcceptH1);
    // And a sweep the other way accepts H0.
    EXPECT_EQ(
        evaluateSprt(PentanomialCounts{std::array<long, 5>{300, 0, 0, 0, 0}}, parameters).decision,
        SprtDecision::AcceptH0);
}

} // namespace
} // namespace kestrel::tournament
