// The score board's background: the grid and headings under the 24 text cells.
#pragma once

#include <QImage>
#include <QRect>

#include <array>

namespace kestrel::images {

// The cells of one row in picture pixels: the name, ends 1 to 10, the total. The window
// places its text cells at these rectangles (offset by the picture's own position).
std::array<QRect, 12> scoreCellsOfRow(int row);

QImage drawScoreBoard();

} // namespace kestrel::images
