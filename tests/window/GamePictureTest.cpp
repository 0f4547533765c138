// Pictures of a logged game: their size, and stones of both colours where the log puts them.
#include "viewer/window/GamePicture.h"
#include "replay/GameRecord.h"
#include "support/TempDir.h"
#include "viewer/window/RinkRenderer.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// Builds a POSITION line with the given stones as x y pairs printed with %f. It pads with zero
// pairs until there are kStoneCount stones.
std::string position(std::initializer_list<std::pair<float, float>> stones) {
    std::string line = "POSITION";
    char number[32];
    int placed = 0;
    for (const auto& [x, y] : stones) {
        std::snprintf(number, sizeof number, " %f %f", static_cast<double>(x),
                      static_cast<double>(y));
        line += number;
        ++placed;
    }
    for (; placed < kStoneCount; ++placed)
        line += " 0.000000 0.000000";
    return line;
}

// The end's leader throws stone 0: red in the first end, which the first seat leads, yellow in
// the second, which its opening SETSTATE gives to the second seat.
const std::string kLog = "[GameInfo]\nFirst=alpha\nSecond=beta\n"
                         "[0000]\nPOSITION=" +
                         position({}) +
                         "\nSETSTATE=SETSTATE 0 0 2 0\n"
                         "[0016]\nPOSITION=" +
                         position({{2.375f, 4.88f}, {1.8f, 5.5f}}) +
                         "\nSCORE=SCORE 1\n"
                         "[0100]\nPOSITION=" +
                         position({}) +
                         "\nSETSTATE=SETSTATE 0 1 2 1\n"
                         "[0116]\nPOSITION=" +
                         position({{2.8f, 4.5f}, {2.0f, 4.0f}}) + "\nSCORE=SCORE -1\n";

enum class Colour { Red, Yellow };

// True when a pixel near `centre` has the stone's colour (its handle may cover the middle).
bool stoneAt(const QImage& picture, QPoint centre, Colour colour) {
    // Scans the 9 by 9 pixels around the centre and stops at the first match. Red needs green
    // under 90 and yellow needs green over 130, so no pixel counts for both colours.
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx) {
            const QColor c = picture.pixelColor(centre + QPoint(dx, dy));
            const bool red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
            const bool yellow = c.red() > 150 && c.green() > 130 && c.blue() < 90;
            if (colour == Colour::Red ? red : yellow)
                return true;
        }
    return false;
}

TEST(GamePicture, TheWholeGameShowsEveryEndsStonesInTheirColours) {
    test::TempDir dir;
    test::writeFile(dir / "game.ksl", kLog);
    std::string error;
    // The record keeps the names, one score per SCORE line in order, and one position per end.
    const auto record = readGameRecord(dir / "game.ksl", error);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->firstName, "alpha");
    EXPECT_EQ(record->scores, (std::vector<int>{1, -1}));
    ASSERT_EQ(record->endPositions.size(), 2u);

    const RinkImages images = RinkImages::load();
    ASSERT_FALSE(images.rinkA.isNull()) << "the pictures are built beside the tests";
    const QImage picture = gamePicture(*record, images);
    const int viewWidth = images.rinkA.width();
    const int top = 8 + 3 * 24 + 8 + 22; // margin, score table, gap, caption
    // The picture is as wide as the wider of two things: the score table, or one view per end side
    // by side, each with 8-pixel margins and gaps. It is as tall as the table block plus one view
    // and a bottom margin.
    EXPECT_EQ(picture.width(), std::max(2 * 8 + 200 + 10 * 30 + 40, 2 * 8 + 2 * viewWidth + 8));
    EXPECT_EQ(picture.height(), top + images.rinkA.height() + 8);

    // Maps sheet metres in a given end to picture pixels. End 1's view starts after one view width
    // and an 8-pixel gap, so x = 2.0 lands at 8 + viewWidth + 8 + int(2.0 × kPixelsPerMetreA).
    const auto at = [&](int end, float x, float y) {
        return QPoint(8 + end * (viewWidth + 8) + static_cast<int>(x * kPixelsPerMetreA),
                      top + static_cast<int>(y * kPixelsPerMetreA));
    };
    // Stone 0 takes the colour of the end's leader. In end 0 stones 0 and 1 are red then yellow;
    // in end 1, led by the second seat, they are yellow then red.
    EXPECT_TRUE(stoneAt(picture, at(0, 2.375f, 4.88f), Colour::Red));
    EXPECT_TRUE(stoneAt(picture, at(0, 1.8f, 5.5f), Colour::Yellow));
    EXPECT_TRUE(stoneAt(picture, at(1, 2.8f, 4.5f), Colour::Yellow));
    EXPECT_TRUE(stoneAt(picture, at(1, 2.0f, 4.0f), Colour::Red));
    // And not where there is none.
    EXPECT_FALSE(stoneAt(picture, at(1, 1.0f, 8.0f), Colour::Red));
    EXPECT_FALSE(stoneAt(picture, at(1, 1.0f, 8.0f), Colour::Yellow));
}

TEST(GamePicture, APositionAtACursorAndCursorsThatDoNotExist) {
    test::TempDir dir;
    test::writeFile(dir / "game.ksl", kLog);
    std::string error;
    const auto record = readGameRecord(dir / "game.ksl", error);
    ASSERT_TRUE(record);
    // Section [0116] gives end 1 at shot 16, and its leader comes from that end's opening
    // SETSTATE.
    const auto second = readLoggedPosition(dir / "game.ksl", 1, 16, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->endLeader, 1);
    const QImage picture = positionPicture(*record, *second, RinkImages::load());
    EXPECT_FALSE(picture.isNull());

    // None of these cursors has a section in the log: a shot missing within an end, an end past
    // the last, a negative end, and a shot past 16.
    for (const auto& [end, shot] :
         {std::pair{1, 5}, std::pair{4, 0}, std::pair{-1, 0}, std::pair{0, 17}, std::pair{99, 3}}) {
        EXPECT_FALSE(readLoggedPosition(dir / "game.ksl", end, shot, error)) << end << "," << shot;
        EXPECT_NE(error.find("no position"), std::string::npos) << error;
    }
    // A file that does not open with the log's header is refused even though a position section
    // follows. A file that is not there reports that it cannot be read.
    test::writeFile(dir / "notes.txt", "just some text\n[0000]\nPOSITION=\n");
    EXPECT_FALSE(readGameRecord(dir / "notes.txt", error));
    EXPECT_NE(error.find("not a match log"), std::string::npos) << error;
    EXPECT_FALSE(readGameRecord(dir / "missing.ksl", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos) << error;
}

} // namespace
} // namespace kestrel
