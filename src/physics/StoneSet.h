// The stones on the sheet by number: a position for each present stone and a bit mask of
// which are present, so that walking an almost empty sheet costs almost nothing.
#pragma once

#include "PhysicsConstants.h"
#include "Vec2.h"

#include <array>
#include <bit>
#include <cstdint>

namespace kestrel::physics {

class StoneSet {
public:
    bool has(int stone) const { return (mask_ >> stone) & 1u; }
    // The position of a present stone; (0, 0) for an absent one.
    Vec2 at(int stone) const { return has(stone) ? at_[stone] : Vec2{}; }
    void place(int stone, Vec2 position) {
        at_[stone] = position;
        mask_ |= 1u << stone;
    }
    void remove(int stone) { mask_ &= ~(1u << stone); }
    void clear() { mask_ = 0; }
    std::uint32_t mask() const { return mask_; }

    // Calls f(stone) for every present stone, in increasing order.
    template <class F> void forEach(F f) const {
        for (std::uint32_t m = mask_; m != 0; m &= m - 1)
            f(std::countr_zero(m));
    }

private:
    std::array<Vec2, kStonesPerEnd> at_;
    std::uint32_t mask_ = 0;
};

} // namespace kestrel::physics
