#include "ScoreBoard.h"

#include "Geometry.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>

#include <array>

namespace kestrel::images {

namespace {

// The window's cells, relative to the picture's top-left corner (client 11, 612). Their
// spacing is uneven, so the grid is built around them rather than the other way round.
constexpr std::array<int, 12> kCellX{3, 71, 91, 111, 131, 151, 172, 192, 213, 234, 260, 288};
constexpr int kNameWidth = 65;
constexpr int kCellWidth = 16;

// Grid rows: heading, first player, second player. The cells lie at y 42 and 72, 12 px high
// (16 for end 10 and the total); each row is centred on its 12 px cells.
constexpr int kHeadingTop = 0;
constexpr int kFirstRowTop = 33;
constexpr int kSecondRowTop = 63;
constexpr int kGridBottom = 93;

const QColor kFrame{30, 58, 95};
const QColor kHeading{30, 58, 95};
const QColor kHeadingText{255, 255, 255};
const QColor kGridLine{150, 166, 186};
const QColor kBackground{255, 255, 255};
const QColor kTotalColumn{226, 232, 240};
const QColor kFirstTeam{246, 208, 208};
const QColor kSecondTeam{250, 236, 170};

int cellRight(int column) {
    return kCellX[column] + (column == 0 ? kNameWidth : kCellWidth);
}

// Grid line between column c - 1 and column c, halfway between their cells.
int boundary(int column) {
    if (column == 0)
        return 0;
    if (column == 12)
        return kScoreSize.width() - 1;
    return (cellRight(column - 1) + kCellX[column]) / 2;
}

void verticalLine(QPainter& p, int x, int top, int bottom, const QColor& c) {
    p.fillRect(QRect(x, top, 1, bottom - top + 1), c);
}

void horizontalLine(QPainter& p, int y, int left, int right, const QColor& c) {
    p.fillRect(QRect(left, y, right - left + 1, 1), c);
}

} // namespace

QImage drawScoreBoard() {
    QImage image(kScoreSize, QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    const int right = kScoreSize.width() - 1;

    p.fillRect(QRect(0, kHeadingTop, kScoreSize.width(), kFirstRowTop - kHeadingTop), kHeading);
    p.fillRect(QRect(boundary(11), kFirstRowTop, right - boundary(11), kGridBottom - kFirstRowTop),
               kTotalColumn);
    // Each row's name is framed in its side's stone colour.
    p.fillRect(QRect(1, kFirstRowTop + 1, boundary(1) - 1, kSecondRowTop - kFirstRowTop - 1),
               kFirstTeam);
    p.fillRect(QRect(1, kSecondRowTop + 1, boundary(1) - 1, kGridBottom - kSecondRowTop - 1),
               kSecondTeam);

    for (int c = 1; c < 12; ++c)
        verticalLine(p, boundary(c), kFirstRowTop, kGridBottom, kGridLine);
    horizontalLine(p, kSecondRowTop, 0, right, kGridLine);
    // The total is set apart from the ends.
    verticalLine(p, boundary(11) - 1, kFirstRowTop, kGridBottom, kGridLine);

    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font("IPAGothic");
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kHeadingText);
    const QRect headingBand(0, kHeadingTop, 0, kFirstRowTop - kHeadingTop);
    const auto heading = [&](int column, const QString& text) {
        const QRect box(boundary(column), headingBand.top(),
                        boundary(column + 1) - boundary(column), headingBand.height());
        p.drawText(box, Qt::AlignCenter, text);
    };
    heading(0, QStringLiteral("エンド"));
    for (int end = 1; end <= 10; ++end)
        heading(end, QString::number(end));
    heading(11, QStringLiteral("計"));

    p.setPen(QPen(kFrame, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, kHeadingTop, right, kGridBottom - kHeadingTop));
    return image;
}

} // namespace kestrel::images
