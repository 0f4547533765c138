#include "Rink.h"

#include "Geometry.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <cmath>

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

// Takes metres, draws pixels. Rings are antialiased; straight markings are snapped to
// whole pixels and at least one pixel wide, so a line never smears into a pale double row
// (the small view's lines would otherwise be barely there).
class SheetPainter {
public:
    SheetPainter(QImage& image, double pxPerMetre) : painter_(&image), scale_(pxPerMetre) {
        painter_.setRenderHint(QPainter::Antialiasing);
        painter_.setPen(Qt::NoPen);
    }

    void disc(double cx, double cy, double radius, const QColor& c) {
        painter_.setBrush(c);
        painter_.drawEllipse(QPointF(cx * scale_, cy * scale_), radius * scale_, radius * scale_);
    }

    // A rectangle given by its edges.
    void fill(double x0, double y0, double x1, double y1, const QColor& c) {
        const int left = px(x0);
        const int top = px(y0);
        painter_.fillRect(QRect(left, top, std::max(px(x1) - left, 1), std::max(px(y1) - top, 1)),
                          c);
    }
    // A line across the sheet with one edge at y, reaching from it in direction d (+1 or -1).
    void band(double y, int d, double width, const QColor& c) {
        const int edge = px(y);
        const int w = widthPx(width);
        painter_.fillRect(QRect(0, d > 0 ? edge : edge - w, px(phys::kSheetWidthM), w), c);
    }
    // A line across the sheet centred on y, from x0 to x1.
    void crossLine(double y, double width, double x0, double x1, const QColor& c) {
        const int w = widthPx(width);
        const int top = static_cast<int>(std::lround(y * scale_ - w / 2.0));
        painter_.fillRect(QRect(px(x0), top, px(x1) - px(x0), w), c);
    }
    // A line along the sheet centred on x, from y0 to y1.
    void lengthLine(double x, double width, double y0, double y1, const QColor& c) {
        const int w = widthPx(width);
        const int left = static_cast<int>(std::lround(x * scale_ - w / 2.0));
        painter_.fillRect(QRect(left, px(y0), w, px(y1) - px(y0)), c);
    }

    // Whole columns of pixels at the left and right edges of the picture.
    void edgeColumns(int height, const QColor& c) {
        const int right = px(phys::kSheetWidthM) - 1;
        painter_.fillRect(QRect(0, 0, 1, height), c);
        painter_.fillRect(QRect(right, 0, 1, height), c);
    }

private:
    int px(double metres) const { return static_cast<int>(std::lround(metres * scale_)); }
    int widthPx(double metres) const {
        return std::max(1, static_cast<int>(std::lround(metres * scale_)));
    }

    QPainter painter_;
    double scale_;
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
    p.crossLine(teeY, kThinLineWidthM, 0, kWidth, kLine);
    p.band(teeY + d * kTeeToHogLineM, towardsThrower, kHogLineWidthM, kHogLine);

    // Hack line and the two foot-holds, which reach back from it, away from the house.
    const double hackY = teeY - d * kTeeToHackLineM;
    p.crossLine(hackY, kThinLineWidthM, kCentreX - kHackLineLengthM / 2,
                kCentreX + kHackLineLengthM / 2, kLine);
    const double hackTop = towardsThrower > 0 ? hackY - kHackLengthM : hackY;
    for (const double side : {-1.0, 1.0}) {
        const double inner = kCentreX + side * kHackGapM / 2;
        const double left = side < 0 ? inner - kHackWidthM : inner;
        p.fill(left, hackTop, left + kHackWidthM, hackTop + kHackLengthM, kHack);
    }
}

QImage drawRink(QSize size, double pxPerMetre) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(kIce);
    {
        SheetPainter p(image, pxPerMetre);
        const double bottom = size.height() / pxPerMetre;
        drawHouse(p, kFarTeeYM);
        drawHouse(p, kNearTeeYM);
        // The centre line runs from hack line to hack line.
        p.lengthLine(kCentreX, kThinLineWidthM, kFarTeeYM - kTeeToHackLineM,
                     std::min(bottom, kNearTeeYM + kTeeToHackLineM), kLine);
        drawEndLines(p, kFarTeeYM, +1);
        drawEndLines(p, kNearTeeYM, -1);
        // The lines stop at the button, which stays clear so the tee itself can be seen.
        p.disc(kCentreX, kFarTeeYM, kButtonRadiusM, kRingWhite);
        p.disc(kCentreX, kNearTeeYM, kButtonRadiusM, kRingWhite);
        // Side lines: one pixel inside each edge, the edges being x = 0 and x = 4.75 m.
        p.edgeColumns(size.height(), kSideLine);
    }
    return image;
}

} // namespace

QImage drawRinkA() {
    return drawRink(kRinkASize, kPxPerMetreA);
}

QImage drawRinkB() {
    return drawRink(kRinkBSize, kPxPerMetreB);
}

} // namespace kestrel::images
