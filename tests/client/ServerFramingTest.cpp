// Server messages cut at their NULs, whatever the receives that bring them.
#include "client/ServerFraming.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

using Messages = std::vector<std::string>;

std::string_view bytes(const char* text, std::size_t size) {
    return {text, size};
}

TEST(ServerFraming, ReceivesOfAnyCutGiveTheSameMessages) {
    const std::string stream =
        std::string("ISREADY") + '\0' + "NEWGAME alpha beta" + '\0' + '\0' + "POSITION 1 2" + '\0';
    const Messages expected = {"ISREADY", "NEWGAME alpha beta", "", "POSITION 1 2"};
    // Every way of cutting the stream in two, and byte by byte.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        ServerFraming framing;
        Messages got = framing.feed(std::string_view(stream).substr(0, cut));
        for (std::string& m : framing.feed(std::string_view(stream).substr(cut)))
            got.push_back(std::move(m));
        EXPECT_EQ(got, expected) << "cut at " << cut;
        EXPECT_EQ(framing.pending(), 0u);
    }
    ServerFraming framing;
    Messages got;
    for (char c : stream)
        for (std::string& m : framing.feed(std::string_view(&c, 1)))
            got.push_back(std::move(m));
    EXPECT_EQ(got, expected);
}

TEST(ServerFraming, AMessageBegunIsKeptUntilItsNul) {
    ServerFraming framing;
    EXPECT_EQ(framing.feed("SETSTATE 0 0"), Messages{});
    EXPECT_EQ(framing.pending(), 12u);
    EXPECT_EQ(framing.feed(bytes(" 10 0\0GO", 8)), Messages{"SETSTATE 0 0 10 0"});
    EXPECT_EQ(framing.pending(), 2u);
}

TEST(ServerFraming, AnOverLongMessageIsDroppedWholeAndTheNextSurvives) {
    ServerFraming framing(16);
    // 40 bytes without a NUL over three receives: never more than the limit kept.
    EXPECT_EQ(framing.feed(std::string(15, 'x')), Messages{});
    EXPECT_EQ(framing.feed(std::string(15, 'x')), Messages{});
    EXPECT_LE(framing.pending(), 16u);
    const std::string rest = std::string(10, 'x') + '\0' + "SCORE 2" + '\0';
    EXPECT_EQ(framing.feed(rest), Messages{"SCORE 2"});
    EXPECT_EQ(framing.dropped(), 1u);
    // Exactly the limit is still a message.
    EXPECT_EQ(framing.feed(std::string(16, 'y') + '\0'), Messages{std::string(16, 'y')});
}

} // namespace
} // namespace kestrel
