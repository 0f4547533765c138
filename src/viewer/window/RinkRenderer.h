// DrawRink without the window: a position becomes the pictures of view A (large) and view
// B (whole sheet), with the remaining-stones column and the aim overlay. Works on QImage
// buffers only, so any thread may draw; each call starts from fresh copies of the
// backgrounds and returns finished images for the window to show.
#pragma once

#include "model/ShotPhysics.h"
#include "viewer/AimInput.h"
#include "viewer/window/RinkImages.h"

#include <QColor>
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

namespace kestrel {

// Both views map the sheet directly: origin at the top-left pixel, no offset.
inline constexpr float kPixelsPerMetreA = kViewAPixelsPerMetre;
inline constexpr float kPixelsPerMetreB = 13.26318f;
inline constexpr float kStoneSideA = 14.469475f;
inline constexpr float kStoneSideB = 3.846322f;
inline constexpr float kStoneRadius = 0.145f;

inline constexpr int kMaxGuidePoints = 4096;

// Guide line colours by the seat to move.
inline const QColor kGuideRed = QColor(255, 127, 127, 127);
inline const QColor kGuideYellow = QColor(255, 181, 1, 127);

struct RinkScene {
    SheetState state{};
    int endLeader = 0;
    bool statusShown = false; // the status line is not empty
    int curlChoice = 0;
    // Pixels inside view A at window scale 1.
    std::uint16_t aimX = kNoAim;
    std::uint16_t aimY = kNoAim;
};

struct RinkFrame {
    QImage viewA;
    QImage viewB;
};

// The path of a thrown stone alone on an empty sheet, one point every 50 simulation steps,
// in the pixels of each view.
struct GuidePath {
    std::vector<QPoint> viewA;
    std::vector<QPoint> viewB;
};
GuidePath sampleGuidePath(const ShotPhysics& physics, const ShotVector& shot);

class RinkRenderer {
public:
    // `physics` may be null: the aim overlay then has its icons but no guide line.
    RinkRenderer(const RinkImages& images, const ShotPhysics* physics)
        : images_(images), physics_(physics) {}

    RinkFrame draw(const RinkScene& scene) const;

private:
    void drawStones(QPainter* a, QPainter* b, const RinkScene& scene) const;
    void drawRemainingStones(QPainter& a, const RinkScene& scene) const;
    void drawAim(QPainter* a, QPainter* b, const RinkScene& scene) const;

    const RinkImages& images_;
    const ShotPhysics* physics_;
};

} // namespace kestrel
