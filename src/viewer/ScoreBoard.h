// The score board's end and total cells, computed from the position shown.
#pragma once

#include "model/SheetState.h"
#include "viewer/ViewerState.h"

namespace kestrel {

// The mark in the cells of ends that a shorter game does not play.
inline constexpr const char* kUnplayedEndMark = "―";

// Rewrites cells 2..23 (ends and totals of both rows) from `shown`; the names stay.
void refreshScoreCells(ScoreCells& cells, const SheetState& shown);

} // namespace kestrel
