// The command box's Send: the text typed there, or the line the mouse aim put there, goes
// to the local match as the person's reply while a match runs, and is a protocol line for
// the client handler at any other time.
#pragma once

#include "client/ClientHandler.h"
#include "match/MatchController.h"
#include "viewer/AimInput.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrel {

class CommandEntry {
public:
    // What is read of the box, in bytes.
    static constexpr std::size_t kMaxCommandBytes = 1023;

    CommandEntry(const ViewerState& state, AimInput& aim, MatchController& match,
                 ClientHandler& client)
        : state_(state), aim_(aim), match_(match), client_(client) {}

    // Sends what the command box held; the caller has emptied the box. Runs on the window's
    // thread and returns once the match has its own copy, not when it has acted on it.
    void submit(std::string_view boxText);

    // The text cut to kMaxCommandBytes without splitting a character.
    static std::string commandText(std::string_view boxText);

private:
    const ViewerState& state_;
    AimInput& aim_;
    MatchController& match_;
    ClientHandler& client_;
};

} // namespace kestrel
