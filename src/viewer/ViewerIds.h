// Names of the window elements that the logic changes: control ids and menu items.
#pragma once

namespace kestrel {

enum class ControlId : int {
    CommandBox = 1008,
    StatusLabel = 1009,
    FirstScoreCell = 1010, // 24 cells, 1010..1033
    SendButton = 1048,
    ReplayNext = 1049,
    ReplayLast = 1050,
    ReplayPlay = 1051,
    ReplayPrevious = 1052,
    ReplayFirst = 1053,
    TimeCaption = 1054,
    FirstTimeValue = 1055,
    SecondTimeValue = 1056,
    FirstTimeCaption = 1057,
    SecondTimeCaption = 1058,
    FirstTimeUnit = 1059,
    SecondTimeUnit = 1060,
};

inline constexpr ControlId kReplayButtons[] = {ControlId::ReplayFirst, ControlId::ReplayPrevious,
                                               ControlId::ReplayPlay, ControlId::ReplayNext,
                                               ControlId::ReplayLast};
inline constexpr ControlId kTimeLabels[] = {
    ControlId::TimeCaption,      ControlId::FirstTimeValue,    ControlId::SecondTimeValue,
    ControlId::FirstTimeCaption, ControlId::SecondTimeCaption, ControlId::FirstTimeUnit,
    ControlId::SecondTimeUnit};

enum class Menu : int { File = 0, Game = 1, View = 2, Help = 3 };

// Menu items are addressed by menu and position, so an item keeps its identity when its
// text changes.
struct MenuItem {
    Menu menu;
    int position;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

inline constexpr MenuItem kOpenLogItem{Menu::File, 0};
inline constexpr MenuItem kNewGameItem{Menu::Game, 0};
inline constexpr MenuItem kNetworkItem{Menu::Game, 1};
inline constexpr MenuItem kEngineItem{Menu::Game, 2};
inline constexpr MenuItem kConsoleItem{Menu::View, 0};

// Command ids of the menu, kept for the window's menu and for tests.
inline constexpr int kCommandNewGame = 32788;
inline constexpr int kCommandNetwork = 32776;
inline constexpr int kCommandSelectEngine = 32783;

} // namespace kestrel
