/*
 * Samples stone positions into a caller's float buffer at fixed 1/15 s steps of sheet time.
 * recordBefore is meant to be called with rising times `t`: it writes every frame due before `t`
 * from the simulator's paths. recordFinal then adds one frame with the resting stones. written_
 * counts frames and is never allowed to pass capacity_.
 */
#include "FrameRecorder.h"

namespace kestrel::physics {

// A null buffer forces the capacity to 0, so write is never reached and never touches it.
FrameRecorder::FrameRecorder(float* buffer, int capacityFrames)
    : buffer_(buffer), capacity_(buffer ? capacityFrames : 0) {}

void FrameRecorder::recordBefore(double t, const ShotSimulator& simulator) {
    // Frame times are computed, not accumulated, so they stay equally spaced.
    while (written_ < capacity_ && static_cast<double>(nextFrame_) * kFrameIntervalS < t) {
        simulator.positionsAt(static_cast<double>(nextFrame_) * kFrameIntervalS, scratch_);
        write(scratch_);
        ++nextFrame_;
    }
}

void FrameRecorder::recordFinal(const StoneSet& stones) {
    if (written_ < capacity_)
        write(stones);
}

void FrameRecorder::write(const StoneSet& stones) {
    // Each frame takes 16 x,y pairs, so 32 floats; the offset is computed in long long so the
    // multiplication cannot overflow int.
    float* frame = buffer_ + static_cast<long long>(written_) * kStonesPerEnd * 2;
    for (int i = 0; i < kStonesPerEnd; ++i) {
        const Vec2 p = stones.at(i);
        frame[2 * i] = static_cast<float>(p.x);
        frame[2 * i + 1] = static_cast<float>(p.y);
    }
    ++written_;
}

} // namespace kestrel::physics
