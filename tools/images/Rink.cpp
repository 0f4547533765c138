#include "Rink.h"

#include "Geometry.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

#include <algorithm>

namespace kestrel::images {

namespace {

const QColor kIce{242, 246, 250};
const QColor kRingWhite{255, 255, 255};
const QColor kTwelveFoot{30, 84, 170};
const QColor kFourFoot{200, 32, 40};
const QColor kLine{28, 34, 48};
const QColor kHogLine{178, 30, 38};
const QColor kHack{40, 40, 44};
const QColor kSideLine{96, 110, 130};

// Draws in metres on a painter scaled to pixels. Markings thinner than a pixel would fade
// to nothing on the small view, so each has a minimum width in pixels.
class SheetPainter {
public:
    SheetPainter(QImage& image, double pxPerMetre, double minLinePx)
        : painter_(&image), scale_(pxPerMetre), minLineM_(minLinePx / pxPerMetre) {
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setPen(Qt::NoPen);
        painter_.scale(scale_, scale_);
    }

    void fill(const QRectF& r, const QColor& c) { painter_.fillRect(r, c); }

    void disc(double cx, double cy, double radius, const QColor& c) {
        painter_.setBrush(c);
        painter_.drawEllipse(QPointF(cx, cy), radius, radius);
    }

    // A line across the sheet with one edge at y, reaching from it in direction d (+1 or -1).
    void band(double y, int d, double width, const QColor& c) {
        const double w = std::max(width, minLineM_);
        fill(QRectF(0, d > 0 ? y : y - w, phys::kSheetWidthM, w), c);
    }
    // A line across the sheet centred on y.
    void crossLine(double y, double width, const QColor& c, double x0, double x1) {
        const double w = std::max(width, minLineM_);
        fill(QRectF(x0, y - w / 2, x1 - x0, w), c);
    }
    // A line along the sheet centred on x.
    void lengthLine(double x, double width, const QColor& c, double y0, double y1) {
        const double w = std::max(width, minLineM_);
        fill(QRectF(x - w / 2, y0, w, y1 - y0), c);
    }

    double pixels(double px) const { return px / scale_; }

private:
    QPainter painter_;
    double scale_;
    double minLineM_;
};

constexpr double kCentreX = phys::kCentreLineXM;
constexpr double kWidth = phys::kSheetWidthM;

void drawHouse(SheetPainter& p, double teeY) {
    p.disc(kCentreX, teeY, kTwelveFootRadiusM, kTwelveFoot);
    p.disc(kCentreX, teeY, kEightFootRadiusM, kRingWhite);
    p.disc(kCentreX, teeY, kFourFootRadiusM, kFourFoot);
    p.disc(kCentreX, teeY, kButtonRadiusM, kRingWhite);
}

// The lines of one end. `towardsThrower` is +1 for the far end (its hog line lies at larger
// y than its tee) and -1 for the near end.
void drawEndLines(SheetPainter& p, double teeY, int towardsThrower) {
    const double d = towardsThrower;
    // The back line's outer edge touches the house; the hog line's edge towards the house
    // is the one a stone has to pass.
    p.band(teeY - d * kTeeToBackLineM, towardsThrower, kThinLineWidthM, kLine);
    p.crossLine(teeY, kThinLineWidthM, kLine, 0, kWidth);
    p.band(teeY + d * kTeeToHogLineM, towardsThrower, kHogLineWidthM, kHogLine);

    // Hack line and the two foot-holds, which reach back from it, away from the house.
    const double hackY = teeY - d * kTeeToHackLineM;
    p.crossLine(hackY, kThinLineWidthM, kLine, kCentreX - kHackLineLengthM / 2,
                kCentreX + kHackLineLengthM / 2);
    const double hackTop = towardsThrower > 0 ? hackY - kHackLengthM : hackY;
    for (const double side : {-1.0, 1.0}) {
        const double inner = kCentreX + side * kHackGapM / 2;
        const double left = side < 0 ? inner - kHackWidthM : inner;
        p.fill(QRectF(left, hackTop, kHackWidthM, kHackLengthM), kHack);
    }
}

QImage drawRink(QSize size, double pxPerMetre, double minLinePx) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kIce);
    {
        SheetPainter p(image, pxPerMetre, minLinePx);
        const double bottom = size.height() / pxPerMetre;
        drawHouse(p, kFarTeeYM);
        drawHouse(p, kNearTeeYM);
        // The centre line runs from hack line to hack line.
        p.lengthLine(kCentreX, kThinLineWidthM, kLine, kFarTeeYM - kTeeToHackLineM,
                     std::min(bottom, kNearTeeYM + kTeeToHackLineM));
        drawEndLines(p, kFarTeeYM, +1);
        drawEndLines(p, kNearTeeYM, -1);
        // The lines stop at the button, which stays clear so the tee itself can be seen.
        p.disc(kCentreX, kFarTeeYM, kButtonRadiusM, kRingWhite);
        p.disc(kCentreX, kNearTeeYM, kButtonRadiusM, kRingWhite);
        // Side lines: one pixel inside each edge, the edges being x = 0 and x = 4.75 m.
        p.fill(QRectF(0, 0, p.pixels(1), bottom), kSideLine);
        p.fill(QRectF(kWidth - p.pixels(1), 0, p.pixels(1), bottom), kSideLine);
    }
    return image;
}

} // namespace

QImage drawRinkA() {
    return drawRink(kRinkASize, kPxPerMetreA, 1.0);
}

QImage drawRinkB() {
    return drawRink(kRinkBSize, kPxPerMetreB, 0.75);
}

} // namespace kestrel::images
