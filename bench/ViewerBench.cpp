// Figures of the viewer's drawing, in milliseconds: one DrawRink with an aim point (the
// guide line re-runs the shot for each of its points), one animation frame (a drawing
// without aim, stretched into the window as the screen shows it), and what kestrel-render
// does for a 10-end log (read it, draw the game, encode the PNG).
#include "match/MatchLog.h"
#include "model/PhysicsLibrary.h"
#include "replay/GameRecord.h"
#include "viewer/DisplayOptions.h"
#include "viewer/window/GamePicture.h"
#include "viewer/window/RinkRenderer.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace kestrel;

const ShotPhysics& physics() {
    static const std::unique_ptr<PhysicsLibrary> library = [] {
        std::string error;
        auto loaded = PhysicsLibrary::load(error);
        if (!loaded) {
            std::fprintf(stderr, "bench_viewer: %s\n", error.c_str());
            std::exit(1);
        }
        return loaded;
    }();
    return *library;
}

// The pictures the build draws into bin/System/Image.
const RinkImages& images() {
    static const RinkImages loaded = RinkImages::load();
    return loaded;
}

// Eight stones in and around the house, the ninth to be thrown.
RinkScene midEnd() {
    RinkScene scene;
    scene.state = zeroState(10);
    scene.state.shot = 8;
    const float stones[8][2] = {{2.375f, 4.88f}, {2.1f, 5.3f}, {2.6f, 4.5f}, {2.4f, 6.9f},
                                {1.9f, 4.2f},    {2.9f, 5.6f}, {2.3f, 8.1f}, {2.5f, 3.9f}};
    for (int i = 0; i < 8; ++i) {
        scene.state.stones[i][0] = stones[i][0];
        scene.state.stones[i][1] = stones[i][1];
    }
    scene.statusShown = true;
    return scene;
}

void BM_DrawRinkWithAim(benchmark::State& state) {
    const RinkRenderer renderer(images(), &physics());
    RinkScene scene = midEnd();
    // A draw to the tee.
    scene.aimX = 118;
    scene.aimY = 243;
    for (auto _ : state) {
        RinkFrame frame = renderer.draw(scene);
        benchmark::DoNotOptimize(frame.viewA.constBits());
    }
    const ShotVector shot = physics().createShot({2.375f, 4.88f, 0, {}});
    state.counters["guide_points"] =
        static_cast<double>(sampleGuidePath(physics(), shot).viewA.size());
}
BENCHMARK(BM_DrawRinkWithAim)->Unit(benchmark::kMillisecond);

void BM_AnimationFrame(benchmark::State& state) {
    const RinkRenderer renderer(images(), &physics());
    const RinkScene scene = midEnd();
    QImage screen(kClientWidth, kClientHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        const RinkFrame frame = renderer.draw(scene);
        QPainter painter(&screen);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(84, 36, frame.viewA.width(), frame.viewA.height()), frame.viewA);
        painter.drawImage(QRect(11, 36, frame.viewB.width(), frame.viewB.height()), frame.viewB);
        painter.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMillisecond);

// A log of ten full ends in the layout the referee writes, eight stones at rest after each.
std::filesystem::path tenEndLog() {
    static const std::filesystem::path file = [] {
        const auto path = std::filesystem::temp_directory_path() /
                          ("kestrel-bench-" + std::to_string(::getpid()) + ".ksl");
        std::ofstream out(path);
        out << "[GameInfo]\nFirst=alpha\nFirstRemTime=-1\nSecond=beta\nSecondRemTime=-1\n"
               "Random=0.145000\n";
        const RinkScene scene = midEnd();
        const auto position = [&](int stones) {
            std::string line = "POSITION";
            char number[32];
            for (int i = 0; i < kStoneCount; ++i)
                for (int c = 0; c < 2; ++c) {
                    std::snprintf(number, sizeof number, " %f",
                                  i < stones ? static_cast<double>(scene.state.stones[i][c]) : 0.0);
                    line += number;
                }
            return line;
        };
        for (int end = 0; end < 10; ++end) {
            for (int shot = 0; shot < 16; ++shot)
                out << "[" << MatchLog::section(end, shot) << "]\nPOSITION=" << position(shot / 2)
                    << "\nSETSTATE=SETSTATE " << shot << " " << end << " 10 " << (shot % 2)
                    << "\nBESTSHOT=BESTSHOT 0.050000 -2.200000 0\n"
                       "RUNSHOT=RUNSHOT 0.050000 -2.200000 0\n";
            out << "[" << MatchLog::section(end, 16) << "]\nPOSITION=" << position(8)
                << "\nSCORE=SCORE " << (end % 3 - 1) << "\n";
        }
        return path;
    }();
    return file;
}

void BM_RenderTenEndGame(benchmark::State& state) {
    for (auto _ : state) {
        std::string error;
        const auto record = readGameRecord(tenEndLog(), error);
        if (!record) {
            state.SkipWithError(error.c_str());
            break;
        }
        const QImage picture = gamePicture(*record, images());
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        benchmark::DoNotOptimize(png.data().data());
    }
}
BENCHMARK(BM_RenderTenEndGame)->Unit(benchmark::kMillisecond);

} // namespace

// The game picture draws text, which needs an application object; no screen is used.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove(tenEndLog(), ignored);
    return 0;
}
