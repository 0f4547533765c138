// A running mean with its 95 % error, for measures finer than win, draw or loss, such as the
// end differential per game.
#pragma once

namespace kestrel::tournament {

// Welford's update: no sum of squares is kept, so values far from zero (or close to each other)
// do not lose the spread to rounding.
class MeanWithError {
public:
    void add(double value);

    long count() const { return count_; }
    // 0 with no values.
    double mean() const { return mean_; }
    // Sample variance (n - 1). It and the errors are infinite with fewer than two values: one
    // value says nothing about the spread.
    double variance() const;
    double standardError() const;
    // Half-width of the 95 % interval, on the normal quantile: a few dozen values or more.
    double error95() const;

private:
    long count_ = 0;
    double mean_ = 0.0;
    double squaredDeviations_ = 0.0;
};

} // namespace kestrel::tournament
