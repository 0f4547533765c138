/*
 * Provides window-free helpers behind the display menu. They map a stored speed or a command to
 * its speed item and compute the next scale from zoom input. They also build the control layout at
 * scale 1, once.
 */
#include "viewer/DisplayOptions.h"

namespace kestrel {

SpeedMark speedMarkAtStart(float stored) {
    // A negative stored value hides shots and is kept as it is: -3 gives the hide item with speed
    // -3.
    if (stored < 0.0f)
        return {kCommandHideShots, stored};
    // 0 and 2..5 keep their own item; standard speed takes every other value.
    for (const SpeedItem& item : kSpeedItems)
        if (item.speed >= 0.0f && stored == item.speed)
            return {item.command, item.speed};
    // For example, 2.5 or 7 matches no item and plays at 1.
    return {kCommandSpeedStandard, 1.0f};
}

const SpeedItem* speedItemFor(int command) {
    for (const SpeedItem& item : kSpeedItems)
        if (item.command == command)
            return &item;
    return nullptr;
}

std::optional<float> zoomedIn(float scale) {
    return scale + kZoomStep;
}

std::optional<float> zoomedOut(float scale) {
    // At the floor there is nothing to lay out again. Otherwise 0.51 steps to 0.49, which is
    // raised to 0.5.
    if (scale == kZoomFloor)
        return std::nullopt;
    const float smaller = scale - kZoomStep;
    return smaller < kZoomFloor ? kZoomFloor : smaller;
}

std::optional<float> zoomReset(float) {
    return 1.0f;
}

std::optional<float> middleButtonReset(float scale) {
    if (scale == 1.0f)
        return std::nullopt;
    return 1.0f;
}

std::optional<float> scaleItemChosen(float scale, float item) {
    if (scale == item)
        return std::nullopt;
    return item;
}

int scaledPixels(int base, float scale) {
    // For example, 334 at 1.1f is 367.4, which truncates to 367.
    return static_cast<int>(static_cast<float>(base) * scale);
}

const std::array<ControlRect, kLayoutControls>& baseLayout() {
    // Built on the first call; every later call returns the same array.
    static const std::array<ControlRect, kLayoutControls> layout = [] {
        std::array<ControlRect, kLayoutControls> rects{};
        std::size_t n = 0;
        const auto add = [&](int id, int x, int y, int width, int height) {
            rects[n++] = {id, x, y, width, height};
        };
        add(1054, 14, 6, 60, 12);
        add(1057, 74, 6, 32, 12);
        add(1055, 105, 6, 32, 12);
        add(1059, 147, 6, 32, 12);
        add(1058, 74, 21, 32, 12);
        add(1056, 105, 21, 32, 12);
        add(1060, 147, 21, 32, 12);
        add(1009, 189, 14, 130, 12);
        add(1004, 11, 36, 0, 0);
        add(1002, 84, 36, 0, 0);
        add(1003, 11, 612, 0, 0);
        add(1010, 14, 654, 65, 12);
        add(1011, 14, 684, 65, 12);
        // These are the x positions of ends 1 to 9. Each row adds nine cells here plus end 10 and
        // the total, for 11 cells.
        constexpr int endX[9] = {82, 102, 122, 142, 162, 183, 203, 224, 245};
        for (int row = 0; row < 2; ++row) {
            // Row 0 uses ids 1012 to 1022 and row 1 uses 1023 to 1033.
            const int first = row == 0 ? 1012 : 1023;
            const int y = row == 0 ? 654 : 684;
            for (int k = 0; k < 9; ++k)
                add(first + k, endX[k], y, 16, 12);
            // End 10 and the total are 16 pixels high, the other cells 12.
            add(first + 9, 271, y, 16, 16);
            add(first + 10, 299, y, 16, 16);
        }
        add(1053, 11, 714, 42, 21);
        add(1052, 63, 714, 42, 21);
        add(1051, 119, 714, 95, 21);
        add(1049, 228, 714, 42, 21);
        add(1050, 280, 714, 42, 21);
        add(1008, 11, 747, 210, 21);
        add(1048, 231, 747, 88, 21);
        return rects;
    }();
    return layout;
}

} // namespace kestrel
