// Where things are on the viewer's pictures. The sheet frame is the physics library's:
// metres, x across, y along the sheet growing towards the thrower, origin at the top-left
// pixel of both rink views.
#pragma once

#include "physics/PhysicsConstants.h"

#include <QSize>

namespace kestrel::images {

namespace phys = kestrel::physics;

// Scales the viewer draws stones and guide lines with; the pictures must use the same.
inline constexpr double kPxPerMetreA = 49.89474;
inline constexpr double kPxPerMetreB = 13.26318;

// Picture sizes follow the main window's layout at scale 1: both views start at client
// y 36 and end where the score board starts (y 612), so they are 576 px high; view B fills
// the sheet's width (4.75 m = 63 px), view A likewise (237 px) and covers a little beyond
// the far hog line (11.54 m). View B reaches 43.43 m: the near house and the near hack.
inline constexpr QSize kRinkASize{237, 576};
inline constexpr QSize kRinkBSize{63, 576};

// The score board picture sits at client (11, 612) and must lie under the 24 cells; see
// ScoreBoard.cpp for the cells' positions on it.
inline constexpr QSize kScoreSize{312, 94};

// Stones are drawn into squares of 14.5 px on the sheet and 22 px (24 px for the next
// stone) in the remaining-stones column; 24 px pictures serve all three without blur from
// enlarging.
inline constexpr int kStonePx = 24;
// The curl icons are drawn into 50 px squares.
inline constexpr int kCurlIconPx = 50;

// Markings of a sheet (WCF dimensions), in metres.
inline constexpr double kTwelveFootRadiusM = phys::kHouseRadiusM;
inline constexpr double kEightFootRadiusM = 1.219;
inline constexpr double kFourFootRadiusM = 0.610;
inline constexpr double kButtonRadiusM = 0.152;
inline constexpr double kTeeToTeeM = 34.747;
inline constexpr double kFarTeeYM = phys::kTeeYM;
inline constexpr double kNearTeeYM = kFarTeeYM + kTeeToTeeM;
inline constexpr double kTeeToBackLineM = phys::kTeeYM - phys::kBackLineYM;
inline constexpr double kTeeToHogLineM = phys::kHogLineYM - phys::kTeeYM;
inline constexpr double kTeeToHackLineM = 3.658;
inline constexpr double kThinLineWidthM = 0.0127; // tee, back, centre and hack lines
inline constexpr double kHogLineWidthM = 0.1016;
inline constexpr double kHackLineLengthM = 0.457;
inline constexpr double kHackWidthM = 0.152; // each of the two foot-holds
inline constexpr double kHackLengthM = 0.203;
inline constexpr double kHackGapM = 0.1524; // between the two foot-holds

} // namespace kestrel::images
