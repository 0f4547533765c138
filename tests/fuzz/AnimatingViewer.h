// The headless viewer, but with the window's animation: the trajectory is computed by the
// physics library and played frame by frame. At the fastest playback speed no frame waits
// for the clock, so a shot takes only the time of its simulation.
#pragma once

#include "replay/ShotAnimation.h"
#include "viewer/HeadlessViewer.h"

namespace kestrel::fuzz {

class AnimatingViewer final : public HeadlessViewer {
public:
    explicit AnimatingViewer(const ShotPhysics& physics) : physics_(physics) {
        state().setDrawSpeed(0.0f);
    }
    ~AnimatingViewer() override { joinAnimations(); }

protected:
    void playShotAnimation(const ShotVector& shot, const SheetState& from) override {
        runShotAnimation(*this, physics_, shot, from, {});
    }

private:
    const ShotPhysics& physics_;
};

} // namespace kestrel::fuzz
