/*
 * Loads the viewer's pictures by name from a list of directories, where the first directory
 * holding a regular file of that name wins. Pictures with a valid colour space other than sRGB are
 * converted to sRGB. Backgrounds are flattened onto opaque white RGB32 images. A name found in no
 * directory gives an empty path and so a null image. load builds the search list and loadFrom
 * searches a single directory.
 */
#include "viewer/window/RinkImages.h"

#include "model/PhysicsLibrary.h"

#include <QColorSpace>
#include <QPainter>

#include <vector>

namespace kestrel {
namespace {

const std::filesystem::path kImageFolder = std::filesystem::path("System") / "Image";

// A filesystem error on a directory makes is_regular_file report false through the error code
// instead of throwing. The search then moves on to the next directory. The first directory that
// has the file wins even if that file later fails to load.
std::filesystem::path find(const std::vector<std::filesystem::path>& dirs, const char* name) {
    for (const auto& dir : dirs) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(dir / name, ignored))
            return dir / name;
    }
    return {};
}

// Pictures with a colour profile are shown in the screen's colours.
QImage loadPicture(const std::filesystem::path& file) {
    // An empty path means the name was found nowhere. The result is then a null image.
    if (file.empty())
        return {};
    QImage image(QString::fromStdString(file.string()));
    if (!image.isNull() && image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

// Backgrounds are taken as they are, laid on opaque white.
QImage loadBackground(const std::filesystem::path& file) {
    if (file.empty())
        return {};
    const QImage picture(QString::fromStdString(file.string()));
    if (picture.isNull())
        return {};
    // RGB32 has no alpha channel. Transparent parts of the picture therefore come out white after
    // the source is painted over the white fill.
    QImage background(picture.size(), QImage::Format_RGB32);
    background.fill(Qt::white);
    QPainter painter(&background);
    painter.drawImage(0, 0, picture);
    return background;
}

RinkImages loadFromDirs(const std::vector<std::filesystem::path>& dirs) {
    RinkImages images;
    images.stoneRed = loadPicture(find(dirs, "stone_r.png"));
    images.stoneYellow = loadPicture(find(dirs, "stone_y.png"));
    images.nextRed = loadPicture(find(dirs, "stone_gr.png"));
    images.nextYellow = loadPicture(find(dirs, "stone_gy.png"));
    images.curveLR = loadPicture(find(dirs, "CurveLR.png"));
    images.curveRR = loadPicture(find(dirs, "CurveRR.png"));
    images.curveLY = loadPicture(find(dirs, "CurveLY.png"));
    images.curveRY = loadPicture(find(dirs, "CurveRY.png"));
    images.rinkA = loadBackground(find(dirs, "Rink_A.bmp"));
    images.rinkB = loadBackground(find(dirs, "Rink_B.bmp"));
    images.score = loadBackground(find(dirs, "Score.bmp"));
    return images;
}

} // namespace

RinkImages RinkImages::load() {
    // The working directory's folder is searched first, so a copy there overrides the others.
    std::vector<std::filesystem::path> dirs{kImageFolder};
    const std::string beside = executableDirectory();
    // If no executable directory is known, only the working directory is searched.
    if (!beside.empty()) {
        dirs.push_back(std::filesystem::path(beside) / kImageFolder);
        // Installed: the data folder beside the programs' folder.
        dirs.push_back(std::filesystem::path(beside).parent_path() / "share" / "kestrel" /
                       "Image");
    }
    return loadFromDirs(dirs);
}

RinkImages RinkImages::loadFrom(const std::filesystem::path& dir) {
    return loadFromDirs({dir});
}

} // namespace kestrel
