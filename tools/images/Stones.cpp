#include "Stones.h"

#include "Geometry.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace kestrel::images {

namespace {

struct TeamColours {
    QColor handle;
    QColor handleLight;
    QColor handleDark;
};

TeamColours coloursOf(Team team) {
    if (team == Team::Red)
        return {QColor(214, 34, 34), QColor(255, 120, 110), QColor(120, 10, 14)};
    return {QColor(246, 204, 20), QColor(255, 244, 150), QColor(150, 112, 0)};
}

QImage transparentImage(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A stone of radius r centred at c: granite body with the darker running band at its rim,
// the lighter top, and the coloured handle across the middle.
void paintStone(QPainter& p, QPointF c, double r, Team team) {
    const TeamColours colours = coloursOf(team);
    p.setPen(Qt::NoPen);

    QRadialGradient granite(c, r, c - QPointF(r * 0.3, r * 0.3));
    granite.setColorAt(0.0, QColor(176, 180, 184));
    granite.setColorAt(0.7, QColor(132, 136, 142));
    granite.setColorAt(1.0, QColor(88, 92, 98));
    p.setBrush(granite);
    p.drawEllipse(c, r, r);
    // The rim stays visible on white ice and on the rings.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(52, 56, 62), r * 0.1));
    p.drawEllipse(c, r * 0.95, r * 0.95);
    p.setPen(QPen(QColor(110, 114, 120), r * 0.06));
    p.drawEllipse(c, r * 0.74, r * 0.74);

    // Handle: the grip runs along the sheet from the bolt's round cover at the centre.
    p.setPen(QPen(colours.handleDark, r * 0.07));
    QLinearGradient shine(c - QPointF(r, r), c + QPointF(r, r));
    shine.setColorAt(0.0, colours.handleLight);
    shine.setColorAt(0.55, colours.handle);
    shine.setColorAt(1.0, colours.handleDark);
    p.setBrush(shine);
    const double gripHalfWidth = r * 0.18;
    p.drawRoundedRect(QRectF(c.x() - gripHalfWidth, c.y() - r * 0.8, 2 * gripHalfWidth, r * 0.8),
                      gripHalfWidth, gripHalfWidth);
    p.drawEllipse(c, r * 0.42, r * 0.42);
}

} // namespace

QImage drawStone(Team team) {
    QImage image = transparentImage(kStonePx);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The picture is scaled into the stone's square, so the stone fills it edge to edge.
    const double r = kStonePx / 2.0;
    paintStone(p, QPointF(r, r), r, team);
    return image;
}

QImage drawNextStone(Team team) {
    QImage image = transparentImage(kStonePx);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double half = kStonePx / 2.0;
    const QPointF c(half, half);
    // Drawn into a square 2 px larger than its neighbours' and centred with them: the stone
    // keeps their size and the margin becomes a ring in the team's colour.
    const TeamColours colours = coloursOf(team);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.handleDark);
    p.drawEllipse(c, half, half);
    p.setBrush(colours.handle);
    p.drawEllipse(c, half - 0.6, half - 0.6);
    paintStone(p, c, half * 22.0 / 24.0 - 0.4, team);
    return image;
}

QImage drawCurlIcon(Curl curl, Team team) {
    QImage image = transparentImage(kCurlIconPx);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn for a clockwise stone (it curls right, +x) and mirrored for the other way.
    if (curl == Curl::CounterClockwise) {
        p.translate(kCurlIconPx, 0);
        p.scale(-1, 1);
    }
    const double s = kCurlIconPx / 50.0;
    p.scale(s, s);
    const TeamColours colours = coloursOf(team);

    // The stone, with an arc beside it showing which way it turns.
    const QPointF stone(17, 36);
    const double stoneR = 7.5;
    const double arcR = 11.5;
    // The path of a curling stone: nearly straight up the sheet, hooking at the end.
    QPainterPath path(stone - QPointF(0, stoneR));
    path.cubicTo(QPointF(17, 18), QPointF(20, 11), QPointF(32, 8.5));
    const QPointF tip(39, 7.5);
    path.lineTo(tip);
    const QColor ink(30, 30, 36);
    // Arrow head along the path's last direction.
    const QPointF dir = tip - QPointF(32, 8.5);
    const QPointF u = dir / std::hypot(dir.x(), dir.y());
    const QPointF n(-u.y(), u.x());
    QPolygonF head;
    head << tip + u * 6 << tip - u * 4 + n * 6.5 << tip - u * 4 - n * 6.5;

    // Dark outline first, then the team colour over it, so the arrow reads on any ring.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(ink);
    p.drawPolygon(head);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colours.handle, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.handle);
    p.drawPolygon(head);

    paintStone(p, stone, stoneR, team);

    // Qt's angles run counter-clockwise in sixteenths of a degree, so a negative span runs
    // clockwise: down the stone's right side, ending below it.
    const int startDeg = 30;
    const int spanDeg = -110;
    const QRectF arcBox(stone.x() - arcR, stone.y() - arcR, 2 * arcR, 2 * arcR);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawArc(arcBox, startDeg * 16, spanDeg * 16);
    const double endRad = (startDeg + spanDeg) * std::numbers::pi / 180.0;
    const QPointF arcEnd(stone.x() + arcR * std::cos(endRad), stone.y() - arcR * std::sin(endRad));
    // With y growing downwards, a clockwise turn at angle a heads along (sin a, cos a).
    const QPointF t(std::sin(endRad), std::cos(endRad));
    const QPointF tn(-t.y(), t.x());
    QPolygonF arrow;
    arrow << arcEnd + t * 4.5 << arcEnd - t * 1.5 + tn * 3.5 << arcEnd - t * 1.5 - tn * 3.5;
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(arrow);
    return image;
}

} // namespace kestrel::images
