// What the New Game dialog (or a command line) hands to the New Game command.
#pragma once

#include <string>

namespace kestrel {

struct NewGameSettings {
    int ends = 10;      // 1..10
    int firstTime = 0;  // seconds; 0 is no limit
    int secondTime = 0; // seconds; 0 is no limit
    float random = 0.145f;
    // `random` holds for every game of a series (a command line gave it); otherwise each
    // later game takes [Random] from the settings file, as the window's series do.
    bool randomForEveryGame = false;
    int changePlayer = 1;     // 1: a series exchanges the seats after every game
    std::string firstEngine;  // empty: the human player named firstName
    std::string secondEngine; // empty: the human player named secondName
    std::string firstName;
    std::string secondName;
    int games = 0; // games of a series; 0 is a single game
};

} // namespace kestrel
