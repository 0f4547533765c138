// Names of the window elements that the logic changes: control ids and menu items.
#pragma once

namespace kestrel {

// ViewerState keys its control texts and enabled flags by the integer value of these ids, so each
// enumerator needs a value of its own. Two equal values would share one text and one flag.
enum class ControlId : int {
    ViewA = 1002,
    ScorePicture = 1003,
    ViewB = 1004,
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

// A loop over this array reaches the five replay controls in the order first, previous, play,
// next, last.
inline constexpr ControlId kReplayButtons[] = {ControlId::ReplayFirst, ControlId::ReplayPrevious,
                                               ControlId::ReplayPlay, ControlId::ReplayNext,
                                               ControlId::ReplayLast};
// The seven time controls: the shared caption, then a value, a caption and a unit for each of the
// two sides.
inline constexpr ControlId kTimeLabels[] = {
    ControlId::TimeCaption,      ControlId::FirstTimeValue,    ControlId::SecondTimeValue,
    ControlId::FirstTimeCaption, ControlId::SecondTimeCaption, ControlId::FirstTimeUnit,
    ControlId::SecondTimeUnit};

// ViewerState::key turns an item into menu * 1000 + position, so File items take keys 0..999 and
// Game items 1000..1999.
enum class Menu : int { File = 0, Game = 1, View = 2, Help = 3 };

// Menu items are addressed by menu and position, so an item keeps its identity when its
// text changes.
struct MenuItem {
    Menu menu;
    // Counted from 0, as in the constants below. It must stay within 0..999, or two items share a
    // key; for example, {File, 1000} would collide with {Game, 0}.
    int position;
    // Equal only when both the menu and the position match.
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// An item is named by its slot, so moving an item in the window's menu means changing its constant
// here.
inline constexpr MenuItem kOpenLogItem{Menu::File, 0};
inline constexpr MenuItem kNewGameItem{Menu::Game, 0};
inline constexpr MenuItem kNetworkItem{Menu::Game, 1};
inline constexpr MenuItem kEngineItem{Menu::Game, 2};
inline constexpr MenuItem kConsoleItem{Menu::View, 0};

// Command ids of the menu, kept for the window's menu and for tests.
inline constexpr int kCommandOpenLog = 32804;
// The values are neither contiguous nor in menu order; for example, Scale120 is 32800, Scale130
// 32807 and Scale140 32802. Each id must therefore be named, not computed from a neighbour.
inline constexpr int kCommandSaveLog = 32778;
inline constexpr int kCommandClose = 32774;
inline constexpr int kCommandNewGame = 32788;
inline constexpr int kCommandNetwork = 32776;
inline constexpr int kCommandSelectEngine = 32783;
inline constexpr int kCommandConsole = 32790;
inline constexpr int kCommandSpeedMax = 32822;
inline constexpr int kCommandSpeed5 = 32820;
inline constexpr int kCommandSpeed4 = 32819;
inline constexpr int kCommandSpeed3 = 32818;
inline constexpr int kCommandSpeed2 = 32817;
inline constexpr int kCommandSpeedStandard = 32816;
inline constexpr int kCommandHideShots = 32821;
inline constexpr int kCommandScale50 = 32793;
inline constexpr int kCommandScale60 = 32794;
inline constexpr int kCommandScale70 = 32795;
inline constexpr int kCommandScale80 = 32796;
inline constexpr int kCommandScale90 = 32797;
inline constexpr int kCommandScale100 = 32798;
inline constexpr int kCommandScale110 = 32799;
inline constexpr int kCommandScale120 = 32800;
inline constexpr int kCommandScale130 = 32807;
inline constexpr int kCommandScale140 = 32802;
inline constexpr int kCommandScale150 = 32803;
inline constexpr int kCommandHelp = 32806;
inline constexpr int kCommandAbout = 32775;

} // namespace kestrel
