// The standard normal distribution, as far as the error bars need it.
#pragma once

namespace kestrel::tournament {

// Two-sided 95 % quantile: an estimate ± this many standard errors.
inline constexpr double kZ95 = 1.96;

// Probability that a standard normal variable is at most `x`.
double normalCdf(double x);

} // namespace kestrel::tournament
