// One client's connection as the server sees it: whole messages, the limits, and which game
// its messages go to.
#include "server/ClientLink.h"
#include "support/LoopbackClient.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

namespace kestrel::server {
namespace {

using namespace std::string_literals;

// A connected pair: the server's link and the raw client end.
struct LinkPair {
    // Builds a connected pair of Unix stream sockets: fds[0] goes into the ClientLink under the
    // peer name "local" with the given limits, and fds[1] stays as the raw client end. EXPECT_EQ
    // is used rather than ASSERT_EQ because googletest's fatal assertions need a function
    // returning void, which a constructor is not.
    LinkPair(ClientLink::Limits limits = {}) {
        int fds[2];
        EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
        link = std::make_unique<ClientLink>(UniqueFd(fds[0]), "local", limits);
        client = UniqueFd(fds[1]);
    }
    // MSG_NOSIGNAL turns a write to a closed link into an error return instead of a SIGPIPE that
    // would end the test process, and the whole buffer must go in one call.
    void clientSends(std::string_view bytes) const {
        ASSERT_EQ(::send(client.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // Any outcome other than Read::Message, such as Closed or TimedOut, becomes the text "(no
    // message)", so a comparison with an expected message fails readably; the mark is discarded.
    std::string next() {
        std::string message;
        std::uint64_t mark = 0;
        const auto read = link->next(message, mark, std::chrono::seconds(60));
        return read == ClientLink::Read::Message ? message : "(no message)";
    }
    std::unique_ptr<ClientLink> link;
    UniqueFd client;
};

TEST(ClientLink, MessagesArriveWholeWithTheirEndMarks) {
    LinkPair pair;
    pair.clientSends("READY"s);
    // The first message is split across two sends, so the link must join "READY" and "OK" before
    // its NUL. The last two NULs end "BESTSHOT 1 2 0" and then an empty message.
    pair.clientSends("OK\0BESTSHOT 1 2 0\0\0"s);
    std::string message;
    std::uint64_t mark = 0;
    ASSERT_EQ(pair.link->next(message, mark, std::chrono::seconds(60)), ClientLink::Read::Message);
    EXPECT_EQ(message, "READYOK");
    // The mark counts bytes through the message's terminator: 5 for READY, 2 for OK and 1 for the
    // NUL give 8.
    EXPECT_EQ(mark, 8u);
    ASSERT_EQ(pair.link->next(message, mark, std::chrono::seconds(60)), ClientLink::Read::Message);
    EXPECT_EQ(message, "BESTSHOT 1 2 0");
    // 8, plus 14 characters, plus the NUL gives 23.
    EXPECT_EQ(mark, 23u);
    // The final NUL yields an empty message rather than being skipped.
    EXPECT_EQ(pair.next(), "");
}

TEST(ClientLink, OverlongMessagesAreDroppedAndTooManyEndTheLink) {
    ClientLink::Limits limits;
    limits.maxMessage = 16;
    limits.maxOverlong = 2;
    LinkPair pair(limits);
    // 17 bytes exceed maxMessage 16, so that message is dropped and counts as the first overlong
    // one. The link stays open and SHORT comes through.
    pair.clientSends(std::string(17, 'x') + "\0SHORT\0"s);
    EXPECT_EQ(pair.next(), "SHORT");
    // Two more overlong messages make three, past maxOverlong 2, so the link closes and AFTER is
    // never returned.
    pair.clientSends(std::string(40, 'y') + "\0"s + std::string(40, 'z') + "\0AFTER\0"s);
    std::string message;
    std::uint64_t mark = 0;
    EXPECT_EQ(pair.link->next(message, mark, std::chrono::seconds(60)), ClientLink::Read::Closed);
    EXPECT_TRUE(pair.link->closed());
}

TEST(ClientLink, ASilentClientTimesOut) {
    LinkPair pair;
    std::string message;
    std::uint64_t mark = 0;
    EXPECT_EQ(pair.link->next(message, mark, std::chrono::milliseconds(1)),
              ClientLink::Read::TimedOut);
}

TEST(ClientLink, ALaterGameIsNotReleasedByAnEarlierOne) {
    LinkPair pair;
    MatchInbox earlier, later;
    // Seat indexes 0 and 1 let the delivered item say which player sent it.
    pair.link->attach(earlier, 0);
    pair.link->attach(later, 1);
    // The earlier game's seat goes after the later game began.
    pair.link->detach(earlier);
    EXPECT_TRUE(pair.link->deliver("READYOK", 8));
    InboxItem item;
    ASSERT_EQ(later.wait(std::chrono::milliseconds(0), item), MatchInbox::Outcome::Item);
    EXPECT_EQ(item.player, 1);
    EXPECT_EQ(item.text, "READYOK");
    EXPECT_EQ(earlier.wait(std::chrono::milliseconds(0), item), MatchInbox::Outcome::TimedOut);

    pair.link->detach(later);
    // With no game attached, deliver reports false.
    EXPECT_FALSE(pair.link->deliver("READYOK", 16));
}

TEST(ClientLink, TheEndReachesTheGameWhicheverComesFirst) {
    for (const bool endFirst : {true, false}) {
        LinkPair pair;
        MatchInbox game;
        // The link is closed before any game sees it. Whether reportEnd comes before or after
        // attach, the game must still get a SeatEnded item, so the end is held until a game
        // attaches.
        pair.link->close("gone");
        if (endFirst) {
            pair.link->reportEnd();
            pair.link->attach(game, 0);
        } else {
            pair.link->attach(game, 0);
            pair.link->reportEnd();
        }
        InboxItem item;
        ASSERT_EQ(game.wait(std::chrono::milliseconds(0), item), MatchInbox::Outcome::Item);
        EXPECT_EQ(item.kind, InboxItem::Kind::SeatEnded) << endFirst;
    }
}

TEST(ClientLink, AClientThatDoesNotReadIsDisconnected) {
    ClientLink::Limits limits;
    limits.maxQueuedBytes = 64 * 1024;
    LinkPair pair(limits);
    // The client never reads, so the socket buffer fills and the link queues the rest. Once the
    // queue passes 64 KiB, send fails and the link closes. The bound of 1000 chunks, 8 MB in all,
    // keeps the loop finite if send never fails.
    const std::string chunk(8000, 'p');
    bool sent = true;
    for (int i = 0; i < 1000 && sent; ++i)
        sent = pair.link->send(chunk);
    EXPECT_FALSE(sent);
    EXPECT_TRUE(pair.link->closed());
}

} // namespace
} // namespace kestrel::server
