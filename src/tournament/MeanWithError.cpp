/*
 * Keeps a running count, mean and sum of squared deviations, from which variance, standard error
 * and the 95 % half-width follow.
 */
#include "tournament/MeanWithError.h"

#include "tournament/Normal.h"

#include <cmath>
#include <limits>

namespace kestrel::tournament {

void MeanWithError::add(double value) {
    ++count_;
    const double delta = value - mean_;
    mean_ += delta / static_cast<double>(count_);
    // The product uses the deviation before and after updating the mean. For values 1 then 3:
    // after the second value delta is 2, the mean is 2, and the sum grows by 2·1, giving a
    // variance of 2.
    squaredDeviations_ += delta * (value - mean_);
}

double MeanWithError::variance() const {
    if (count_ < 2)
        return std::numeric_limits<double>::infinity();
    return squaredDeviations_ / static_cast<double>(count_ - 1);
}

double MeanWithError::standardError() const {
    if (count_ < 2)
        return std::numeric_limits<double>::infinity();
    return std::sqrt(variance() / static_cast<double>(count_));
}

double MeanWithError::error95() const {
    return kZ95 * standardError();
}

} // namespace kestrel::tournament
