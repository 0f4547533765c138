// Pictures of a logged game, drawn without a window: the whole game (score board and the
// position after every end, side by side) or the position at one cursor. Needs a
// QGuiApplication for its text (any platform, offscreen included).
#pragma once

#include "replay/GameRecord.h"
#include "viewer/window/RinkImages.h"

#include <QImage>

namespace kestrel {

QImage gamePicture(const GameRecord& record, const RinkImages& images);
QImage positionPicture(const GameRecord& record, const LoggedPosition& at,
                       const RinkImages& images);

} // namespace kestrel
