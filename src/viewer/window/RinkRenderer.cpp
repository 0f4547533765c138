#include "viewer/window/RinkRenderer.h"

#include <QPainter>
#include <QPen>

#include <optional>

namespace kestrel {
namespace {

constexpr int kEndStones = 16;

// A painter on a copy of a background; none when the background is missing (the view
// then stays blank).
void beginOn(std::optional<QPainter>& painter, QImage& image) {
    if (image.isNull())
        return;
    painter.emplace(&image);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
}

void drawPicture(QPainter& painter, const QRectF& target, const QImage& picture) {
    if (!picture.isNull())
        painter.drawImage(target, picture);
}

} // namespace

GuidePath sampleGuidePath(const ShotPhysics& physics, const ShotVector& shot) {
    GuidePath path;
    SheetState scratch{};
    if (physics.simulation(scratch, shot, 0.0f, nullptr, 0) == 0)
        return path;
    for (int j = 0;; ++j) {
        const float x = scratch.stones[0][0];
        const float y = scratch.stones[0][1];
        path.viewA.emplace_back(static_cast<int>(x * kPixelsPerMetreA),
                                static_cast<int>(y * kPixelsPerMetreA));
        path.viewB.emplace_back(static_cast<int>(x * kPixelsPerMetreB),
                                static_cast<int>(y * kPixelsPerMetreB));
        // Every point re-runs the shot from its start: the library keeps no state between
        // calls, and a step limit is the only way to ask where the stone is at a time.
        scratch = SheetState{};
        const std::int32_t moving = physics.simulation(scratch, shot, 0.0f, nullptr, 50 * (j + 1));
        if (moving == 0 || path.viewA.size() >= kMaxGuidePoints)
            break;
    }
    return path;
}

RinkFrame RinkRenderer::draw(const RinkScene& scene) const {
    RinkFrame frame{images_.rinkA, images_.rinkB};
    // Painting detaches the copies from the shared backgrounds.
    std::optional<QPainter> a;
    std::optional<QPainter> b;
    beginOn(a, frame.viewA);
    beginOn(b, frame.viewB);
    QPainter* pa = a ? &*a : nullptr;
    QPainter* pb = b ? &*b : nullptr;
    drawStones(pa, pb, scene);
    if (pa)
        drawRemainingStones(*pa, scene);
    if (scene.aimX != kNoAim && scene.aimY != kNoAim)
        drawAim(pa, pb, scene);
    a.reset();
    b.reset();
    return frame;
}

void RinkRenderer::drawStones(QPainter* a, QPainter* b, const RinkScene& scene) const {
    for (int i = 0; i < kStoneCount; ++i) {
        const float x = scene.state.stones[i][0];
        const float y = scene.state.stones[i][1];
        if (x == 0.0f || y == 0.0f)
            continue;
        // The end's leader throws the even stones; colours follow the seat, not the turn.
        const int seat = i % 2 == 0 ? scene.endLeader : 1 - scene.endLeader;
        const QImage& stone = seat == 0 ? images_.stoneRed : images_.stoneYellow;
        if (a)
            drawPicture(*a,
                        QRectF((x - kStoneRadius) * kPixelsPerMetreA,
                               (y - kStoneRadius) * kPixelsPerMetreA, kStoneSideA, kStoneSideA),
                        stone);
        if (b)
            drawPicture(*b,
                        QRectF((x - kStoneRadius) * kPixelsPerMetreB,
                               (y - kStoneRadius) * kPixelsPerMetreB, kStoneSideB, kStoneSideB),
                        stone);
    }
}

void RinkRenderer::drawRemainingStones(QPainter& a, const RinkScene& scene) const {
    const int s = scene.state.shot;
    if (!scene.statusShown || s < 0 || s >= kEndStones)
        return;
    const int mover = scene.state.sideToMove != 0 ? 1 : 0;
    // One red and one yellow stone per full row; the stone to be thrown, slightly larger,
    // in the lowest occupied row.
    for (int k = 0; k <= 14 - s; ++k) {
        const int row = k / 2;
        if (k % 2 == mover)
            drawPicture(a, QRect(30, 5 + 25 * row, 22, 22), images_.stoneYellow);
        else
            drawPicture(a, QRect(5, 5 + 25 * row, 22, 22), images_.stoneRed);
    }
    const int row = (15 - s) / 2;
    if (mover == 1)
        drawPicture(a, QRect(29, 4 + 25 * row, 24, 24), images_.nextYellow);
    else
        drawPicture(a, QRect(4, 4 + 25 * row, 24, 24), images_.nextRed);
}

void RinkRenderer::drawAim(QPainter* a, QPainter* b, const RinkScene& scene) const {
    const bool yellow = scene.state.sideToMove != 0;
    const QImage& left = yellow ? images_.curveRY : images_.curveRR;
    const QImage& right = yellow ? images_.curveLY : images_.curveLR;
    const QRect leftPlace(10, 504, 50, 50);
    const QRect rightPlace(177, 504, 50, 50);
    if (a) {
        // The opaque icon marks the chosen curl; the other is drawn half-transparent.
        const bool rightChosen = scene.curlChoice != 0;
        a->setOpacity(0.5);
        drawPicture(*a, rightChosen ? leftPlace : rightPlace, rightChosen ? left : right);
        a->setOpacity(1.0);
        drawPicture(*a, rightChosen ? rightPlace : leftPlace, rightChosen ? right : left);
    }
    if (!physics_)
        return;

    const ShotTarget target{static_cast<float>(scene.aimX) / kPixelsPerMetreA,
                            static_cast<float>(scene.aimY) / kPixelsPerMetreA,
                            static_cast<std::uint8_t>(scene.curlChoice != 0 ? 1 : 0),
                            {}};
    const GuidePath path = sampleGuidePath(*physics_, physics_->createShot(target));
    QPen pen(yellow ? kGuideYellow : kGuideRed, 2.0);
    if (a) {
        a->setRenderHint(QPainter::Antialiasing);
        a->setPen(pen);
        a->drawPolyline(path.viewA.data(), static_cast<int>(path.viewA.size()));
    }
    if (b) {
        b->setRenderHint(QPainter::Antialiasing);
        pen.setWidthF(0.5);
        b->setPen(pen);
        b->drawPolyline(path.viewB.data(), static_cast<int>(path.viewB.size()));
    }
}

} // namespace kestrel
