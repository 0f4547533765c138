// The eleven pictures of the viewer, loaded once at start-up. A missing or unreadable file
// leaves its image null: whatever would be drawn from it is left out.
#pragma once

#include <QImage>

#include <filesystem>

namespace kestrel {

struct RinkImages {
    QImage stoneRed, stoneYellow; // stone_r.png, stone_y.png
    QImage nextRed, nextYellow;   // stone_gr.png, stone_gy.png: the stone to be thrown
    QImage curveLR, curveRR;      // curl icons of the right and left place, red
    QImage curveLY, curveRY;      // the same, yellow
    QImage rinkA, rinkB, score;   // backgrounds, opaque on white

    // From "System/Image" of the working directory; a file missing there is taken from the
    // copy next to the executable (the build folder), then from share/kestrel/Image beside
    // the executable's folder (an installed program).
    static RinkImages load();
    // From one directory only.
    static RinkImages loadFrom(const std::filesystem::path& dir);
};

} // namespace kestrel
