// kestrel-images run into a fresh directory; the pictures are checked against the sheet's
// geometry and the main window's layout, not against the drawing code's own numbers.
#include "support/TempDir.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using kestrel::test::TempDir;

constexpr double kPxPerMetreA = 49.89474;
constexpr double kPxPerMetreB = 13.26318;
constexpr double kTeeX = 2.375;
constexpr double kFarTeeY = 4.88;
constexpr double kNearTeeY = 4.88 + 34.747;

bool isRed(QColor c) {
    return c.red() > 150 && c.green() < 90 && c.blue() < 90;
}
bool isYellow(QColor c) {
    return c.red() > 180 && c.green() > 150 && c.blue() < 100;
}
bool isBlue(QColor c) {
    return c.blue() > 120 && c.red() < 90;
}
bool isWhite(QColor c) {
    return c.red() > 240 && c.green() > 240 && c.blue() > 240;
}
bool isDark(QColor c) {
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}

class Images : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<TempDir>();
        const std::string command = std::string("'") + KESTREL_IMAGES_PATH + "' '" +
                                    (dir_->path() / "Image").string() + "' 2>/dev/null";
        status_ = std::system(command.c_str());
    }
    static void TearDownTestSuite() { dir_.reset(); }

    static QImage load(const char* name) {
        return QImage(QString::fromStdString((dir_->path() / "Image" / name).string()));
    }
    static QColor at(const QImage& image, double x, double y) {
        return image.pixelColor(static_cast<int>(x), static_cast<int>(y));
    }
    // Pixel of view A or B at sheet point (x, y) in metres.
    static QColor sheetA(const QImage& image, double x, double y) {
        return at(image, x * kPxPerMetreA, y * kPxPerMetreA);
    }
    static QColor sheetB(const QImage& image, double x, double y) {
        return at(image, x * kPxPerMetreB, y * kPxPerMetreB);
    }

    static inline std::unique_ptr<TempDir> dir_;
    static inline int status_ = -1;
};

TEST_F(Images, AllElevenAreWrittenAndLoad) {
    ASSERT_EQ(status_, 0);
    for (const char* name :
         {"Rink_A.bmp", "Rink_B.bmp", "Score.bmp", "stone_r.png", "stone_y.png", "stone_gr.png",
          "stone_gy.png", "CurveRR.png", "CurveLR.png", "CurveRY.png", "CurveLY.png"}) {
        EXPECT_FALSE(load(name).isNull()) << name;
    }
}

TEST_F(Images, SizesFitTheWindowLayout) {
    // Both views run from client y 36 down to the score board at 612; view A covers at
    // least the aiming area of 237 x 564, view B the sheet's width of 4.75 m.
    EXPECT_EQ(load("Rink_A.bmp").size(), QSize(237, 576));
    EXPECT_EQ(load("Rink_B.bmp").size(), QSize(63, 576));
    // The score board's cells reach client x 315 and y 700 from its origin at (11, 612), and
    // the replay buttons start at y 714.
    const QImage score = load("Score.bmp");
    EXPECT_GE(score.width(), 315 - 11);
    EXPECT_GE(score.height(), 700 - 612);
    EXPECT_LE(612 + score.height(), 714);
    for (const char* stone : {"stone_r.png", "stone_y.png", "stone_gr.png", "stone_gy.png"})
        EXPECT_EQ(load(stone).size(), QSize(24, 24)) << stone;
    for (const char* icon : {"CurveRR.png", "CurveLR.png", "CurveRY.png", "CurveLY.png"})
        EXPECT_EQ(load(icon).size(), QSize(50, 50)) << icon;
}

TEST_F(Images, ViewAHasTheHouseOnTheTee) {
    const QImage a = load("Rink_A.bmp");
    ASSERT_FALSE(a.isNull());
    // The rings outwards along a diagonal from the tee, clear of the tee and centre lines.
    const auto ring = [&](double r) {
        return sheetA(a, kTeeX + r / std::sqrt(2.0), kFarTeeY + r / std::sqrt(2.0));
    };
    const QColor button = sheetA(a, kTeeX, kFarTeeY);
    EXPECT_TRUE(isWhite(button)) << button.name().toStdString();
    EXPECT_EQ(ring(0.08), button);
    EXPECT_TRUE(isRed(ring(0.4)));   // four-foot
    EXPECT_TRUE(isWhite(ring(0.9))); // eight-foot
    EXPECT_TRUE(isBlue(ring(1.5)));  // twelve-foot
    const QColor ice = ring(2.1);
    EXPECT_FALSE(isBlue(ice));
    EXPECT_NE(ice, button);
}

TEST_F(Images, ViewAHasItsLinesWhereTheRulesNeedThem) {
    const QImage a = load("Rink_A.bmp");
    ASSERT_FALSE(a.isNull());
    const QColor ice = sheetA(a, 1.0, 9.0);
    // Tee line and centre line, away from the house's rings.
    EXPECT_TRUE(isDark(sheetA(a, 0.3, kFarTeeY)));
    EXPECT_TRUE(isDark(sheetA(a, kTeeX, 9.0)));
    // The back line lies just inside the house's back edge (y 3.05), the hog line just
    // beyond 11.28, where a stone must have got past.
    EXPECT_TRUE(isDark(sheetA(a, 0.3, 3.055)));
    EXPECT_EQ(sheetA(a, 0.3, 3.0), ice);
    EXPECT_TRUE(isRed(sheetA(a, 1.0, 11.33)));
    EXPECT_EQ(sheetA(a, 1.0, 11.2), ice);
    EXPECT_EQ(sheetA(a, 1.0, 11.5), ice);
}

TEST_F(Images, ViewBHoldsBothHousesAndHogLines) {
    const QImage b = load("Rink_B.bmp");
    ASSERT_FALSE(b.isNull());
    const double d = 1.5 / std::sqrt(2.0);
    for (const double tee : {kFarTeeY, kNearTeeY}) {
        EXPECT_TRUE(isBlue(sheetB(b, kTeeX + d, tee + d))) << tee;
        EXPECT_TRUE(isRed(sheetB(b, kTeeX - 0.35, tee - 0.35))) << tee;
    }
    // The hog lines are barely over a pixel wide here, so one of the pixels next to the
    // line's middle carries it. The release point lies on the near one.
    const auto redNear = [&](double y) {
        const int row = static_cast<int>(y * kPxPerMetreB);
        for (int dy = -1; dy <= 1; ++dy) {
            if (isRed(b.pixelColor(static_cast<int>(1.0 * kPxPerMetreB), row + dy)))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(redNear(11.33));
    EXPECT_TRUE(redNear(33.227 - 0.05));
    EXPECT_FALSE(redNear(22.0));
}

// The window's score cells in client pixels (x, y, width, height); the picture lies at
// (11, 612).
std::vector<QRect> scoreCells() {
    std::vector<QRect> cells;
    const int xs[] = {82, 102, 122, 142, 162, 183, 203, 224, 245};
    for (const int y : {654, 684}) {
        cells.emplace_back(14, y, 65, 12);
        for (const int x : xs)
            cells.emplace_back(x, y, 16, 12);
        cells.emplace_back(271, y, 16, 16);
        cells.emplace_back(299, y, 16, 16);
    }
    for (QRect& cell : cells)
        cell.translate(-11, -612);
    return cells;
}

TEST_F(Images, ScoreBoardGridRunsBetweenTheCells) {
    const QImage score = load("Score.bmp");
    ASSERT_FALSE(score.isNull());
    // A grid line or text under a cell would show around its edges: every cell must lie on
    // one plain colour, with a margin of a pixel.
    for (const QRect& cell : scoreCells()) {
        const QRect around = cell.adjusted(-1, -1, 1, 1);
        ASSERT_TRUE(score.rect().contains(around)) << cell.x() << "," << cell.y();
        const QColor ground = score.pixelColor(around.topLeft());
        int other = 0;
        for (int y = around.top(); y <= around.bottom(); ++y) {
            for (int x = around.left(); x <= around.right(); ++x)
                other += score.pixelColor(x, y) != ground ? 1 : 0;
        }
        EXPECT_EQ(other, 0) << "cell at " << cell.x() << "," << cell.y();
    }
}

TEST_F(Images, ScoreBoardHeadsEachColumn) {
    const QImage score = load("Score.bmp");
    ASSERT_FALSE(score.isNull());
    // Above each end and total cell of the first row, the heading band holds text: pixels of
    // more than one colour within the cell's columns.
    const std::vector<QRect> cells = scoreCells();
    for (int c = 1; c < 12; ++c) {
        const QRect& cell = cells[c];
        std::vector<QRgb> seen;
        for (int y = 2; y < cell.top() - 10; ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QRgb p = score.pixel(x, y);
                if (std::find(seen.begin(), seen.end(), p) == seen.end())
                    seen.push_back(p);
            }
        }
        EXPECT_GT(seen.size(), 2u) << "column " << c;
    }
}

TEST_F(Images, StonesAreRoundOnTransparentGround) {
    for (const char* name : {"stone_r.png", "stone_y.png", "stone_gr.png", "stone_gy.png"}) {
        const QImage stone = load(name);
        ASSERT_FALSE(stone.isNull()) << name;
        const int last = stone.width() - 1;
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last), QPoint(2, 2)})
            EXPECT_EQ(stone.pixelColor(corner).alpha(), 0) << name;
        EXPECT_EQ(stone.pixelColor(stone.width() / 2, stone.height() / 2).alpha(), 255) << name;
        // The stone fills its square: opaque at the middle of each edge.
        EXPECT_GT(stone.pixelColor(last / 2, 0).alpha(), 100) << name;
        EXPECT_GT(stone.pixelColor(0, last / 2).alpha(), 100) << name;
    }
    EXPECT_TRUE(isRed(load("stone_r.png").pixelColor(12, 12)));
    EXPECT_TRUE(isYellow(load("stone_y.png").pixelColor(12, 12)));
    EXPECT_TRUE(isRed(load("stone_gr.png").pixelColor(12, 12)));
    EXPECT_TRUE(isYellow(load("stone_gy.png").pixelColor(12, 12)));
}

// Mean x of the opaque pixels in the icon's top fifth, where the arrow ends.
double arrowHeadX(const QImage& icon) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < icon.height() / 5; ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (icon.pixelColor(x, y).alpha() > 128) {
                sum += x;
                ++count;
            }
        }
    }
    return count > 0 ? sum / count : -1;
}

int countPixels(const QImage& icon, bool (*is)(QColor)) {
    int n = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x)
            n += icon.pixelColor(x, y).alpha() == 255 && is(icon.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
}

TEST_F(Images, CurlIconsPointTheWayTheStoneCurls) {
    // The left-hand icon chooses curl 0, which turns the stone towards +x (right); the
    // right-hand icon curl 1, towards the left.
    struct Icon {
        const char* name;
        bool right;
        bool red;
    };
    for (const Icon icon : {Icon{"CurveRR.png", true, true}, Icon{"CurveLR.png", false, true},
                            Icon{"CurveRY.png", true, false}, Icon{"CurveLY.png", false, false}}) {
        const QImage image = load(icon.name);
        ASSERT_FALSE(image.isNull()) << icon.name;
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << icon.name;
        EXPECT_EQ(image.pixelColor(49, 49).alpha(), 0) << icon.name;
        const double x = arrowHeadX(image);
        ASSERT_GE(x, 0) << icon.name;
        if (icon.right)
            EXPECT_GT(x, 27.0) << icon.name;
        else
            EXPECT_LT(x, 23.0) << icon.name;
        const int red = countPixels(image, isRed);
        const int yellow = countPixels(image, isYellow);
        if (icon.red)
            EXPECT_GT(red, 10 * (yellow + 1)) << icon.name;
        else
            EXPECT_GT(yellow, 10 * (red + 1)) << icon.name;
    }
}

} // namespace
