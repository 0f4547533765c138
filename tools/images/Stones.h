// Stones seen from above and the curl icons of the aim overlay, on transparent ground.
#pragma once

#include <QImage>

namespace kestrel::images {

enum class Team { Red, Yellow };
// Clockwise turns the stone to the thrower's right (+x), counter-clockwise to the left.
enum class Curl { Clockwise, CounterClockwise };

QImage drawStone(Team team);
// The stone to be thrown next: the same stone, marked so it stands out in its column.
QImage drawNextStone(Team team);
QImage drawCurlIcon(Curl curl, Team team);

} // namespace kestrel::images
