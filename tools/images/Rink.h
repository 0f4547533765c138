// The two rink views' backgrounds: the sheet with its markings, without stones.
#pragma once

#include <QImage>

namespace kestrel::images {

QImage drawRinkA();
QImage drawRinkB();

} // namespace kestrel::images
