// One read of an engine's output, taken apart as the match controller takes it: its messages,
// their words, the command and a BESTSHOT's arguments. The same bytes also as a game server's,
// cut into messages at their NULs.
#include "FuzzCheck.h"

#include "client/ServerFraming.h"
#include "match/Protocol.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using kestrel::fuzz::require;

// Whether `part` is a piece of `whole`.
bool liesWithin(std::string_view part, std::string_view whole) {
    if (part.empty())
        return true;
    const auto offset = part.data() - whole.data();
    return offset >= 0 && static_cast<std::size_t>(offset) + part.size() <= whole.size();
}

void checkMessage(std::string_view bytes, std::string_view message) {
    require(liesWithin(message, bytes), "the message lies within the read");
    require(message.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos,
            "the message holds no CR, LF or NUL");
    require(message.empty() || message.front() != ' ', "leading spaces are skipped");
    require(kestrel::protocol::messageOf(message) == message, "a message is its own message");
}

void checkWords(std::string_view message, const std::vector<std::string_view>& words) {
    std::size_t next = 0;
    std::size_t letters = 0;
    for (const std::string_view word : words) {
        require(!word.empty() && word.find(' ') == std::string_view::npos,
                "a word is a run of non-spaces");
        require(liesWithin(word, message), "a word lies within the message");
        const auto start = static_cast<std::size_t>(word.data() - message.data());
        require(start >= next, "words come in order and do not overlap");
        next = start + word.size();
        letters += word.size();
        require(kestrel::protocol::isCommand(word, word), "a word is its own command");
    }
    std::size_t nonSpaces = 0;
    for (const char c : message)
        nonSpaces += c != ' ' ? 1 : 0;
    require(letters == nonSpaces, "only spaces separate words");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace protocol = kestrel::protocol;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string_view message = protocol::messageOf(bytes);
    checkMessage(bytes, message);

    // In one receive or cut anywhere in two: the same messages, none over the limit.
    {
        constexpr std::size_t kLimit = 64;
        kestrel::ServerFraming once(kLimit);
        const std::vector<std::string> whole = once.feed(bytes);
        const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
        kestrel::ServerFraming twice(kLimit);
        std::vector<std::string> split = twice.feed(bytes.substr(0, cut));
        for (std::string& m : twice.feed(bytes.substr(cut)))
            split.push_back(std::move(m));
        require(whole == split, "where a receive ends does not change the messages");
        for (const std::string& m : whole)
            require(m.size() <= kLimit && m.find('\0') == std::string::npos,
                    "a server message is at most the limit and holds no NUL");
        require(once.pending() <= kLimit, "what waits for its NUL is at most the limit");
    }

    // Every piece of the read is a message of its own, in order, the first as messageOf has it.
    const std::vector<protocol::MessagePiece> pieces = protocol::messagesOf(bytes);
    std::size_t previousEnd = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const protocol::MessagePiece& piece = pieces[i];
        checkMessage(bytes, piece.text);
        require(!piece.text.empty(), "no piece is empty");
        require(i == 0 || piece.end > previousEnd, "pieces come in order");
        require(piece.end <= bytes.size() &&
                    piece.text.data() + piece.text.size() == bytes.data() + piece.end,
                "a piece ends where its end says");
        previousEnd = piece.end;
        checkWords(piece.text, protocol::wordsOf(piece.text));
    }
    require(message.empty() || (!pieces.empty() && pieces.front().text == message),
            "the first piece is the message");

    const std::vector<std::string_view> words = protocol::wordsOf(message);
    checkWords(message, words);
    if (words.empty())
        return 0;
    if (protocol::isCommand(words[0], protocol::kReadyOk))
        return 0;

    // The controller parses the arguments only after BESTSHOT; the parser itself takes any
    // words, so it gets them all the same.
    const std::optional<protocol::BestShot> shot = protocol::parseBestShot(words);
    require(shot.has_value() == (words.size() >= 4), "a shot is read from three arguments");
    if (shot) {
        require(shot->curl <= 1, "curl is 0 or 1");
        const std::string line =
            protocol::bestShotLine(ShotVector{shot->x, shot->y, shot->curl, {}});
        require(line.rfind("BESTSHOT ", 0) == 0, "the log line of a shot is a BESTSHOT");
    }
    return 0;
}
