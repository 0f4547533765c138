// The display options of the main window without the window: playback-speed items and
// their check mark, window-scale items, the zoom input's steps and bounds, and the layout
// of every control at scale 1 with its scaling rule.
#pragma once

#include "viewer/ViewerIds.h"

#include <array>
#include <optional>

namespace kestrel {

struct SpeedItem {
    int command;
    const char* text;
    float speed;        // -1 hidden, 0 fastest, 1 standard, 2..5 that many times faster
    const char* stored; // the text written to [System] DrawSpeed
};

// In menu order.
inline constexpr std::array<SpeedItem, 7> kSpeedItems{{
    {kCommandSpeedMax, "再生速度-最大", 0.0f, "0"},
    {kCommandSpeed5, "再生速度-5倍速", 5.0f, "5"},
    {kCommandSpeed4, "再生速度-4倍速", 4.0f, "4"},
    {kCommandSpeed3, "再生速度-3倍速", 3.0f, "3"},
    {kCommandSpeed2, "再生速度-2倍速", 2.0f, "2"},
    {kCommandSpeedStandard, "再生速度-標準", 1.0f, "1"},
    {kCommandHideShots, "ショットの非表示", -1.0f, "-1"},
}};

struct SpeedMark {
    int command;
    float speed;
};

// The item marked at start for the stored speed, and the speed then in force: values
// outside the menu play at standard speed (the file keeps them until an item is chosen).
SpeedMark speedMarkAtStart(float stored);
const SpeedItem* speedItemFor(int command);

struct ScaleItem {
    int command;
    const char* text;
    float scale;
};

inline constexpr std::array<ScaleItem, 11> kScaleItems{{
    {kCommandScale50, "50%(&A)", 0.5f},
    {kCommandScale60, "60%(&B)", 0.6f},
    {kCommandScale70, "70%(&C)", 0.7f},
    {kCommandScale80, "80%(&D)", 0.8f},
    {kCommandScale90, "90%(&E)", 0.9f},
    {kCommandScale100, "100%(&F)", 1.0f},
    {kCommandScale110, "110%(&G)", 1.1f},
    {kCommandScale120, "120%(&H)", 1.2f},
    {kCommandScale130, "130%(&I)", 1.3f},
    {kCommandScale140, "140%(&J)", 1.4f},
    {kCommandScale150, "150%(&K)", 1.5f},
}};

// Zoom input. Each gives the new scale, or nothing when the input leaves the window as it
// is (no re-layout). The arithmetic is single precision on purpose: repeated steps drift
// the way users of the original saw them drift.
inline constexpr float kZoomStep = 0.02f;
inline constexpr float kZoomFloor = 0.5f;
std::optional<float> zoomedIn(float scale);
std::optional<float> zoomedOut(float scale);
// Ctrl+0 lays the window out again even at 1.0; the middle button does nothing there.
std::optional<float> zoomReset(float scale);
std::optional<float> middleButtonReset(float scale);
// A scale item chosen in the menu: nothing when the window already has that scale.
std::optional<float> scaleItemChosen(float scale, float item);

// The client area and the font at scale 1, in pixels.
inline constexpr int kClientWidth = 334;
inline constexpr int kClientHeight = 782;
inline constexpr int kFontHeight = 12;

// A length at scale s: the single-precision product, truncated towards zero.
int scaledPixels(int base, float scale);

struct ControlRect {
    int id;
    int x, y, width, height;
};

// Every control of the main window at scale 1. The three pictures have no size: they are
// the origins at which the views and the score board picture are shown.
inline constexpr int kLayoutControls = 7 + 1 + 3 + 24 + 5 + 2;
const std::array<ControlRect, kLayoutControls>& baseLayout();

} // namespace kestrel
