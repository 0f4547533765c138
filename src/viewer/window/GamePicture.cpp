/*
 * Draws still images of a game record: a score table like the window's board on top, rink views
 * below. gamePicture sets one house view per recorded end position side by side, each captioned
 * with that end's score. positionPicture shows one moment as a house view next to a whole-sheet
 * view, with a board cut back to the ends scored before it. Both fill a white canvas, use the same
 * font and draw the table at the margin. The images then start below three table rows and a gap.
 */
#include "viewer/window/GamePicture.h"

#include "viewer/ScoreBoard.h"
#include "viewer/window/RinkRenderer.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace kestrel {
namespace {

// Layout sizes in pixels, shared by both pictures.
constexpr int kMargin = 8;
constexpr int kGap = 8;
constexpr int kRowHeight = 24;
constexpr int kNameWidth = 200;
constexpr int kEndWidth = 30;
constexpr int kTotalWidth = 40;
constexpr int kCaptionHeight = 22;

QString text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont pictureFont() {
    QFont font;
    font.setPixelSize(14);
    return font;
}

// Name column, one column per end and the total; with ten ends that is 200 + 300 + 40 = 540.
int tableWidth() {
    return kNameWidth + kMaxEnds * kEndWidth + kTotalWidth;
}

// Names with their stone colour, the ten ends and the totals, as the window's score board.
void drawScoreTable(QPainter& painter, QPoint origin, const GameRecord& record,
                    const RinkImages& images) {
    // The names are set here because refreshScoreCells rewrites only cells 2..23.
    ScoreCells cells;
    cells[kFirstNameCell] = record.firstName;
    cells[kSecondNameCell] = record.secondName;
    refreshScoreCells(cells, record.scoredState());

    painter.setPen(QColor(160, 160, 160));
    // Four lines bound three rows: the end numbers, the first player and the second player.
    for (int row = 0; row <= 3; ++row)
        painter.drawLine(origin + QPoint(0, row * kRowHeight),
                         origin + QPoint(tableWidth(), row * kRowHeight));
    painter.setPen(Qt::black);
    const auto cell = [&](int row, int x, int width, const QString& value, int flags) {
        painter.drawText(QRect(origin + QPoint(x, row * kRowHeight), QSize(width, kRowHeight)),
                         flags | Qt::AlignVCenter, value);
    };
    // Ends are shown counting from 1, while the cells count from 0.
    for (int end = 0; end < kMaxEnds; ++end)
        cell(0, kNameWidth + end * kEndWidth, kEndWidth, QString::number(end + 1),
             Qt::AlignHCenter);
    cell(0, kNameWidth + kMaxEnds * kEndWidth, kTotalWidth, QStringLiteral("計"), Qt::AlignHCenter);
    const int nameCells[2] = {kFirstNameCell, kSecondNameCell};
    const int endCells[2] = {kFirstEndCells, kSecondEndCells};
    const int totalCells[2] = {kFirstTotalCell, kSecondTotalCell};
    for (int seat = 0; seat < 2; ++seat) {
        const int row = seat + 1;
        // Seat 0 gets the red stone and seat 1 the yellow one. A missing image leaves only the
        // blank space before the name.
        const QImage& stone = seat == 0 ? images.stoneRed : images.stoneYellow;
        if (!stone.isNull())
            painter.drawImage(QRect(origin + QPoint(2, row * kRowHeight + 4), QSize(16, 16)),
                              stone);
        // The name starts at x 22, past the 16-pixel stone drawn at x 2.
        cell(row, 22, kNameWidth - 24, text(cells[static_cast<std::size_t>(nameCells[seat])]),
             Qt::AlignLeft);
        for (int end = 0; end < kMaxEnds; ++end)
            cell(row, kNameWidth + end * kEndWidth, kEndWidth,
                 text(cells[static_cast<std::size_t>(endCells[seat] + end)]), Qt::AlignHCenter);
        cell(row, kNameWidth + kMaxEnds * kEndWidth, kTotalWidth,
             text(cells[static_cast<std::size_t>(totalCells[seat])]), Qt::AlignHCenter);
    }
}

// The renderer draws both views at once; wholeSheet keeps viewB, otherwise viewA.
QImage rinkView(const RinkImages& images, const LoggedPosition& at, bool wholeSheet) {
    RinkRenderer renderer(images, nullptr);
    RinkScene scene;
    scene.state = at.state;
    scene.endLeader = at.endLeader;
    scene.statusShown = true;
    const RinkFrame frame = renderer.draw(scene);
    return wholeSheet ? frame.viewB : frame.viewA;
}

QImage blankCanvas(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

} // namespace

QImage gamePicture(const GameRecord& record, const RinkImages& images) {
    // When the rink image is missing, this fixed size still gives the layout a view size.
    const QSize view = images.rinkA.isNull() ? QSize(237, 576) : images.rinkA.size();
    const int ends = static_cast<int>(record.endPositions.size());
    // For example, with 3 ends and views 237 wide: 3 × 237 + 2 × 8 = 727, plus 16 for the margins
    // gives 743, which is wider than the table. With no ends, the gap term is max(0, −1) = 0.
    const int width =
        2 * kMargin + std::max(tableWidth(), ends * view.width() + std::max(0, ends - 1) * kGap);
    const int height = 2 * kMargin + 3 * kRowHeight + kGap + kCaptionHeight + view.height();
    QImage picture = blankCanvas(width, height);
    QPainter painter(&picture);
    painter.setFont(pictureFont());
    drawScoreTable(painter, QPoint(kMargin, kMargin), record, images);
    const int top = kMargin + 3 * kRowHeight + kGap;
    for (int end = 0; end < ends; ++end) {
        const LoggedPosition& at = record.endPositions[static_cast<std::size_t>(end)];
        const int left = kMargin + end * (view.width() + kGap);
        QString caption = QStringLiteral("第%1エンド").arg(end + 1);
        // scores may be shorter than endPositions; such ends get a caption without a score.
        if (static_cast<std::size_t>(end) < record.scores.size())
            caption += QStringLiteral("  %1").arg(record.scores[static_cast<std::size_t>(end)]);
        painter.drawText(QRect(left, top, view.width(), kCaptionHeight), Qt::AlignCenter, caption);
        // Views are drawn at their own size, and the spacing assumes they match the view size.
        painter.drawImage(QPoint(left, top + kCaptionHeight), rinkView(images, at, false));
    }
    return picture;
}

QImage positionPicture(const GameRecord& record, const LoggedPosition& at,
                       const RinkImages& images) {
    // Both views are rendered first, so the canvas is sized from the actual images.
    const QImage house = rinkView(images, at, false);
    const QImage sheet = rinkView(images, at, true);
    const int width =
        std::max(2 * kMargin + tableWidth(), 2 * kMargin + house.width() + kGap + sheet.width());
    const int height = 2 * kMargin + 3 * kRowHeight + kGap + kCaptionHeight +
                       std::max(house.height(), sheet.height());
    // The board as it stood at that moment: the ends scored before it.
    GameRecord board = record;
    board.scores.resize(std::min(board.scores.size(),
                                 static_cast<std::size_t>(std::clamp(at.state.end, 0, kMaxEnds))));
    QImage picture = blankCanvas(width, height);
    QPainter painter(&picture);
    painter.setFont(pictureFont());
    drawScoreTable(painter, QPoint(kMargin, kMargin), board, images);
    const int top = kMargin + 3 * kRowHeight + kGap;
    // Shows the end counting from 1, and the shot as a count out of 16.
    painter.drawText(QRect(kMargin, top, width - 2 * kMargin, kCaptionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("第%1エンド  %2/16").arg(at.state.end + 1).arg(at.state.shot));
    painter.drawImage(QPoint(kMargin, top + kCaptionHeight), house);
    painter.drawImage(QPoint(kMargin + house.width() + kGap, top + kCaptionHeight), sheet);
    return picture;
}

} // namespace kestrel
