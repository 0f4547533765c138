// The score board's background: the grid and headings under the 24 text cells.
#pragma once

#include <QImage>

namespace kestrel::images {

QImage drawScoreBoard();

} // namespace kestrel::images
