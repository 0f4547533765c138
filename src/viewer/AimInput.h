// Aiming with the mouse: the pointer over view A becomes a target on the sheet and a curl,
// shown as the aim overlay and written as a ready "BESTSHOT" line into the command box.
// Nothing is sent from here; the person sends the line. All handlers run on the window's
// thread, which draws only while no animation does.
#pragma once

#include "viewer/ViewerState.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace kestrel {

// An aim coordinate with this value means no aim overlay.
inline constexpr std::uint16_t kNoAim = 65535;

// Client pixels at window scale 1.
struct AimPoint {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    friend bool operator==(const AimPoint&, const AimPoint&) = default;
};

struct PixelRect {
    int left, right, top, bottom; // inclusive
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// View A's top-left pixel is the sheet's point 0, 0; its scale at window scale 1.
inline constexpr float kViewAPixelsPerMetre = 49.89474f;
inline constexpr int kViewAOriginX = 84;
inline constexpr int kViewAOriginY = 36;
inline constexpr PixelRect kAimingArea{84, 320, 36, 599};
inline constexpr PixelRect kLeftCurlIcon{95, 143, 540, 588};   // curl 0
inline constexpr PixelRect kRightCurlIcon{261, 309, 540, 588}; // curl 1

// What aiming changes in the window.
class AimSurface {
public:
    virtual ~AimSurface() = default;
    // Replaces the command box's whole text.
    virtual void setCommandText(const std::string& text) = 0;
    // Draws the position shown with the overlay aimed at (x, y) of view A, or without one
    // when both are kNoAim.
    virtual void drawAim(std::uint16_t x, std::uint16_t y) = 0;
};

class AimInput {
public:
    AimInput(const ViewerState& state, AimSurface& surface) : state_(state), surface_(surface) {}

    // The mouse, in client pixels of the window at its present scale.
    void leftButtonDown(int clientX, int clientY);
    // `leftButtonAlone`: the left button is held and no other button, Shift or Ctrl.
    void mouseMove(int clientX, int clientY, bool leftButtonAlone);
    void leftButtonUp(int clientX, int clientY);
    // A right button press or double click.
    void rightButton();

    // The line was sent: the overlay is no longer offered, and goes from the views unless
    // an animation owns them.
    void withdraw();

    int curlChoice() const { return curlChoice_.load(); }
    bool shown() const { return shown_; }
    bool dragging() const { return dragging_; }
    AimPoint point() const { return point_; }

    // A client position at `scale` in pixels at scale 1, truncated towards zero. Positions
    // left of or above the client area (the pointer dragged out of the window) count as 0.
    static AimPoint atScaleOne(int clientX, int clientY, float scale);
    // "BESTSHOT x y curl" for the target under `point`.
    static std::string shotLine(AimPoint point, int curl);

private:
    bool replayOpen() const { return !state_.replayLogPath().empty(); }
    bool animating() const { return state_.animating.load() == 1; }
    void publish();
    void follow(int clientX, int clientY);

    const ViewerState& state_;
    AimSurface& surface_;
    AimPoint point_;
    bool shown_ = false;
    bool dragging_ = false;
    // False until the first press in the aiming area: until then there is no target to
    // offer, only a curl to remember.
    bool pointChosen_ = false;
    // Read by drawing on other threads.
    std::atomic<int> curlChoice_{0};
};

} // namespace kestrel
