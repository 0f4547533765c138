#include "tournament/MeanWithError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kestrel::tournament {
namespace {

TEST(TournamentMeanWithError, WorkedSample) {
    // 2 4 4 4 5 5 7 9: mean 40 / 8 = 5. Squared deviations 9 + 1 + 1 + 1 + 0 + 0 + 4 + 16 = 32,
    // variance 32 / 7 = 4.5714286; se = sqrt(4.5714286 / 8) = 0.7559289, 1.96 se = 1.4816207.
    // Far from zero the same spread must survive: a sum of squares near 8e18 would round it
    // away (its last digit is worth 1024 there). At 1e9 a mean's last digit is worth 1.2e-7,
    // hence the tolerances.
    for (const double offset : {0.0, -3.5, 1e9}) {
        MeanWithError m;
        for (const double value : {2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0})
            m.add(offset + value);
        EXPECT_EQ(m.count(), 8) << offset;
        EXPECT_NEAR(m.mean(), offset + 5.0, 1e-6) << offset;
        EXPECT_NEAR(m.variance(), 32.0 / 7.0, 1e-5) << offset;
        EXPECT_NEAR(m.standardError(), 0.7559289, 1e-6) << offset;
        EXPECT_NEAR(m.error95(), 1.4816207, 2e-6) << offset;
    }
}

TEST(TournamentMeanWithError, FewerThanTwoValuesHaveNoError) {
    MeanWithError m;
    EXPECT_EQ(m.count(), 0);
    EXPECT_EQ(m.mean(), 0.0);
    EXPECT_TRUE(std::isinf(m.error95()));
    m.add(3.5);
    EXPECT_EQ(m.mean(), 3.5);
    EXPECT_TRUE(std::isinf(m.variance()));
    EXPECT_TRUE(std::isinf(m.error95()));
    // 3.5 and 5.5: mean 4.5, variance (1 + 1) / 1 = 2, se = sqrt(2 / 2) = 1.
    m.add(5.5);
    EXPECT_EQ(m.mean(), 4.5);
    EXPECT_DOUBLE_EQ(m.variance(), 2.0);
    EXPECT_DOUBLE_EQ(m.error95(), 1.96);
}

} // namespace
} // namespace kestrel::tournament
