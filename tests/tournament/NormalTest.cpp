#include "tournament/Normal.h"

#include <gtest/gtest.h>

namespace kestrel::tournament {
namespace {

TEST(TournamentNormal, CdfAtTabulatedPoints) {
    struct Case {
        double x;
        double probability;
    };
    // Values from a standard normal table.
    const Case cases[] = {
        {0.0, 0.5},        {1.0, 0.8413447},   {-1.0, 0.1586553},
        {1.96, 0.9750021}, {-1.96, 0.0249979}, {3.0, 0.9986501},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(normalCdf(c.x), c.probability, 1e-7) << c.x;
}

TEST(TournamentNormal, FarLowerTailKeepsItsPrecision) {
    // Phi(-8) = 6.2210e-16 from the table; (1 + erf) / 2 loses about 2 % of it to rounding.
    EXPECT_NEAR(normalCdf(-8.0) / 6.2210e-16, 1.0, 1e-4);
}

} // namespace
} // namespace kestrel::tournament
