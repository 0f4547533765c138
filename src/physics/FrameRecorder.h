// Writes animation frames (the 16 stone positions, x then y as floats) every
// kFrameIntervalS of sheet time into a caller's buffer, never past its end.
#pragma once

#include "ShotSimulator.h"

namespace kestrel::physics {

class FrameRecorder {
public:
    // `buffer` may be null when `capacityFrames` is 0.
    FrameRecorder(float* buffer, int capacityFrames);

    // Writes every frame due strictly before time `t`, taken from the simulator's paths.
    void recordBefore(double t, const ShotSimulator& simulator);
    // Writes one more frame holding `stones`.
    void recordFinal(const StoneSet& stones);
    int written() const { return written_; }

private:
    void write(const StoneSet& stones);

    float* buffer_;
    int capacity_;
    int written_ = 0;
    long long nextFrame_ = 0;
    StoneSet scratch_;
};

} // namespace kestrel::physics
