#include "tournament/Normal.h"

#include <cmath>
#include <numbers>

namespace kestrel::tournament {

// erfc rather than 1 + erf keeps the far lower tail accurate instead of rounding it to 0.
double normalCdf(double x) {
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

} // namespace kestrel::tournament
