// kestrel-images <directory>: writes the viewer's eleven pictures into the directory.
#include "Rink.h"
#include "ScoreBoard.h"
#include "Stones.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <system_error>
#include <vector>

using namespace kestrel::images;

namespace {

// Pairs a file name, relative to the output directory, with the function that paints its picture;
// QImage::save picks the format from the name's extension.
struct Picture {
    const char* file;
    std::function<QImage()> draw;
};

// Built anew on each call; main walks it once in this order, so a picture that fails to save does
// not stop the later ones.
std::vector<Picture> pictures() {
    return {
        {"Rink_A.bmp", drawRinkA},
        {"Rink_B.bmp", drawRinkB},
        {"Score.bmp", drawScoreBoard},
        {"stone_r.png", [] { return drawStone(Team::Red); }},
        {"stone_y.png", [] { return drawStone(Team::Yellow); }},
        {"stone_gr.png", [] { return drawNextStone(Team::Red); }},
        {"stone_gy.png", [] { return drawNextStone(Team::Yellow); }},
        // The left icon chooses curl 0 (clockwise, curling right), the right one curl 1.
        {"CurveRR.png", [] { return drawCurlIcon(Curl::Clockwise, Team::Red); }},
        {"CurveLR.png", [] { return drawCurlIcon(Curl::CounterClockwise, Team::Red); }},
        {"CurveRY.png", [] { return drawCurlIcon(Curl::Clockwise, Team::Yellow); }},
        {"CurveLY.png", [] { return drawCurlIcon(Curl::CounterClockwise, Team::Yellow); }},
    };
}

} // namespace

int main(int argc, char** argv) {
    // Anything but exactly one argument prints the usage and exits with 2, before any Qt object
    // exists.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrel-images <output directory>\n");
        return 2;
    }
    // Text needs a GUI application for its fonts, but no screen.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    // QFontInfo reports the family actually matched, so a differing name means a substitute font;
    // this only warns and the run goes on.
    if (QFontInfo(QFont("IPAGothic")).family() != QStringLiteral("IPAGothic"))
        std::fprintf(stderr, "kestrel-images: font IPAGothic is missing; headings use %s\n",
                     qPrintable(QFontInfo(QFont("IPAGothic")).family()));

    const std::filesystem::path dir(argv[1]);
    std::error_code error;
    // A directory that already exists is not an error; the error_code form reports failure instead
    // of throwing.
    std::filesystem::create_directories(dir, error);
    if (error) {
        std::fprintf(stderr, "kestrel-images: cannot create %s: %s\n", dir.c_str(),
                     error.message().c_str());
        return 1;
    }
    int failures = 0;
    for (const Picture& picture : pictures()) {
        const std::filesystem::path file = dir / picture.file;
        // Each picture is drawn only here, just before its save, which returns false when the file
        // cannot be written.
        if (!picture.draw().save(QString::fromStdString(file.string()))) {
            std::fprintf(stderr, "kestrel-images: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    // Exits with 1 if any picture failed and 0 when all eleven were written.
    return failures == 0 ? 0 : 1;
}
