/*
 * Turns mouse input over view A into a target point and a curl, and publishes each change as a
 * command line and an overlay through the AimSurface. A press in the aiming area sets the point
 * and starts a drag, and moves and the release then follow the pointer. A press on a curl icon
 * changes only the curl. Handlers do nothing while a replay log is open.
 */
#include "viewer/AimInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrel {
namespace {

std::uint16_t pixelAtScaleOne(int client, float scale) {
    const float pixel = std::trunc(static_cast<float>(client) / scale);
    // The negated test also sends NaN to 0. For example, 150 at scale 1.5 gives 100, and values
    // from 65535 up stay at 65535.
    if (!(pixel > 0.0f))
        return 0;
    return pixel >= 65535.0f ? std::uint16_t{65535} : static_cast<std::uint16_t>(pixel);
}

} // namespace

AimPoint AimInput::atScaleOne(int clientX, int clientY, float scale) {
    return {pixelAtScaleOne(clientX, scale), pixelAtScaleOne(clientY, scale)};
}

std::string AimInput::shotLine(AimPoint point, int curl) {
    // Gives metres from the sheet's origin: x 134 gives 50 / 49.89474, about 1.002.
    const float x = static_cast<float>(point.x - kViewAOriginX) / kViewAPixelsPerMetre;
    const float y = static_cast<float>(point.y - kViewAOriginY) / kViewAPixelsPerMetre;
    char line[96];
    std::snprintf(line, sizeof line, "BESTSHOT %1.3f %1.3f %d", static_cast<double>(x),
                  static_cast<double>(y), curl);
    return line;
}

void AimInput::publish() {
    surface_.setCommandText(shotLine(point_, curlChoice_));
    // The overlay takes view-relative pixels. The point is never left of or above the origin here,
    // because it only comes from a press in the aiming area or a clamp into it.
    surface_.drawAim(static_cast<std::uint16_t>(point_.x - kViewAOriginX),
                     static_cast<std::uint16_t>(point_.y - kViewAOriginY));
}

void AimInput::follow(int clientX, int clientY) {
    shown_ = true;
    const AimPoint at = atScaleOne(clientX, clientY, state_.windowScale());
    // A drag can leave the area or even the window, and the clamp holds the target on the area's
    // edge instead.
    point_.x =
        static_cast<std::uint16_t>(std::clamp<int>(at.x, kAimingArea.left, kAimingArea.right));
    point_.y =
        static_cast<std::uint16_t>(std::clamp<int>(at.y, kAimingArea.top, kAimingArea.bottom));
    publish();
}

void AimInput::leftButtonDown(int clientX, int clientY) {
    if (replayOpen() || animating())
        return;
    const AimPoint at = atScaleOne(clientX, clientY, state_.windowScale());
    const auto chooseCurl = [this](int curl) {
        curlChoice_ = curl;
        dragging_ = false;
        // Before any target has been chosen there is nothing to offer: the stored point
        // would be a shot far outside the sheet.
        if (!pointChosen_)
            return;
        shown_ = true;
        publish();
    };
    if (kLeftCurlIcon.contains(at.x, at.y)) {
        chooseCurl(0);
    } else if (kRightCurlIcon.contains(at.x, at.y)) {
        chooseCurl(1);
    } else if (kAimingArea.contains(at.x, at.y)) {
        shown_ = true;
        point_ = at;
        pointChosen_ = true;
        dragging_ = true;
        publish();
    } else {
        shown_ = true;
    }
}

void AimInput::mouseMove(int clientX, int clientY, bool leftButtonAlone) {
    if (replayOpen())
        return;
    // Another button or a modifier ends the drag for good, so the later release changes nothing.
    if (!leftButtonAlone)
        dragging_ = false;
    if (animating() || !dragging_)
        return;
    follow(clientX, clientY);
}

void AimInput::leftButtonUp(int clientX, int clientY) {
    if (replayOpen() || animating() || !dragging_)
        return;
    dragging_ = false;
    follow(clientX, clientY);
}

void AimInput::rightButton() {
    if (replayOpen() || animating())
        return;
    dragging_ = false;
    // Toggles the overlay. Hiding also empties the command box, and showing it again needs a point
    // that has been chosen.
    if (shown_) {
        shown_ = false;
        surface_.setCommandText("");
        surface_.drawAim(kNoAim, kNoAim);
    } else if (pointChosen_) {
        shown_ = true;
        publish();
    }
}

void AimInput::withdraw() {
    shown_ = false;
    // During an animation the views belong to it, so only the flag changes.
    if (!animating())
        surface_.drawAim(kNoAim, kNoAim);
}

} // namespace kestrel
