// One shot animation: the trajectory of the shot from the position shown, drawn frame by
// frame at the playback speed while the controls that could change the position are
// locked. It only draws; whoever started it applies the position after the shot.
#pragma once

#include "model/ShotPhysics.h"
#include "viewer/Viewer.h"

#include <array>
#include <cstdint>
#include <functional>

namespace kestrel {

// What an animation locks, and afterwards gives back the state it found.
inline constexpr std::array<ControlId, 7> kAnimationLockedControls{
    ControlId::CommandBox, ControlId::SendButton, ControlId::ReplayFirst, ControlId::ReplayPrevious,
    ControlId::ReplayPlay, ControlId::ReplayNext, ControlId::ReplayLast};
// By position: during a local match the first Game item reads "ゲームの中断(&S)" and is
// locked all the same.
inline constexpr std::array<MenuItem, 4> kAnimationLockedMenuItems{kOpenLogItem, kNewGameItem,
                                                                   kNetworkItem, kEngineItem};

struct ShotAnimationHooks {
    // Draws one frame (the position with the frame's stones), without aim overlay.
    std::function<void(const SheetState&)> drawFrame;
    // The log replay's next step; run after the animation outside a local match while ">"
    // is enabled. Empty until a replay provides it.
    std::function<void()> replayNext;
    // True once the window is closing: the animation stops at its next frame.
    std::function<bool()> stopRequested;
    // The millisecond tick counter.
    std::function<std::uint32_t()> clock;
};

// Plays the animation on the calling thread (the viewer's animation thread). `from` is the
// position shown when the animation was started. Returns at once, drawing nothing, when
// another animation is drawing.
void runShotAnimation(Viewer& viewer, const ShotPhysics& physics, const ShotVector& shot,
                      const SheetState& from, const ShotAnimationHooks& hooks);

} // namespace kestrel
