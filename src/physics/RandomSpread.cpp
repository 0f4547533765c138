/*
 * Provides the random spread applied to a delivery. Each thread has its own generator. It is
 * seeded from the kSeedVariable environment variable when that holds a whole decimal number,
 * otherwise from std::random_device, and seedThreadGenerator can reseed it later. spreadOf turns
 * the caller's float into a bounded standard deviation. spreadDelivery moves the delivery's
 * empty-sheet rest point by Gaussian noise of that size and solves back for the velocity, keeping
 * the curl.
 */
#include "RandomSpread.h"

#include "Aiming.h"
#include "FreeMotion.h"
#include "PhysicsConstants.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>

namespace kestrel::physics {
namespace {

// Advances x and returns a mixed word, so one seed fills all four state words with differing
// values.
std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// xoshiro256**: small, fast and the same sequence on every platform for a given seed.
class Generator {
public:
    Generator() {
        if (const char* text = std::getenv(kSeedVariable)) {
            char* end = nullptr;
            const unsigned long long value = std::strtoull(text, &end, 10);
            // Only text strtoull consumes to its very end is accepted; "12x" or an empty string
            // falls through to entropy.
            if (end != text && *end == '\0') {
                seed(value);
                return;
            }
        }
        std::random_device entropy;
        // Two random_device draws are combined into one 64-bit seed.
        seed((std::uint64_t{entropy()} << 32) ^ entropy());
    }

    void seed(std::uint64_t value) {
        for (auto& word : state_)
            word = splitMix64(value);
    }

    std::uint64_t next() {
        const std::uint64_t result = rotl(state_[1] * 5, 7) * 9;
        const std::uint64_t t = state_[1] << 17;
        state_[2] ^= state_[0];
        state_[3] ^= state_[1];
        state_[1] ^= state_[2];
        state_[0] ^= state_[3];
        state_[2] ^= t;
        state_[3] = rotl(state_[3], 45);
        return result;
    }

    // Uniform in (0, 1]: 53 random bits, never 0 so that its logarithm is finite.
    double unitOpenBelow() { return static_cast<double>((next() >> 11) + 1) * 0x1.0p-53; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t state_[4];
};

Generator& threadGenerator() {
    // thread_local gives each thread its own generator, built on first use, so draws need no lock
    // and reseeding stays per thread.
    thread_local Generator generator;
    return generator;
}

// Two independent standard normal numbers (Box-Muller).
Vec2 gaussianPair() {
    Generator& generator = threadGenerator();
    // unitOpenBelow never returns 0, so the logarithm and the radius stay finite.
    const double radius = std::sqrt(-2.0 * std::log(generator.unitOpenBelow()));
    const double angle = 2.0 * std::numbers::pi * generator.unitOpenBelow();
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

} // namespace

void seedThreadGenerator(std::uint64_t seed) {
    threadGenerator().seed(seed);
}

double spreadOf(float random) {
    // The negated test sends zero, negative and NaN to no spread; a value of 25 is clamped to 10.
    if (!(random > 0.0f))
        return 0.0;
    return std::fmin(static_cast<double>(random), kMaxRandomM);
}

ShotVector spreadDelivery(const ShotVector& delivery, double sigma) {
    // A zero sigma or the null shot returns the delivery unchanged.
    if (sigma <= 0.0 || (delivery.x == 0.0f && delivery.y == 0.0f))
        return delivery;
    const Spin spin = spinOf(delivery);
    // The noise moves the rest point, not the velocity. With sigma 0.5 the point shifts by
    // independent normal offsets of 0.5 m standard deviation in x and y. velocityForDisplacement
    // is the exact inverse, and makeDelivery may still cap the speed.
    const Vec2 rest = restDisplacement(velocityOf(delivery), spin) + gaussianPair() * sigma;
    return makeDelivery(velocityForDisplacement(rest, spin), delivery.curl != 0);
}

} // namespace kestrel::physics
