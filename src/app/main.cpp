// kestrel: the viewer.
//
// Developer options (the New Game dialog is the user's way to start a match):
//   --demo ENGINE, or KESTREL_DEMO_ENGINE=ENGINE: after start-up, a local match of ENGINE
//     against itself.
//   KESTREL_SCREENSHOT=FILE: after KESTREL_SCREENSHOT_AFTER seconds (default 20) the window
//     saves a picture of itself to FILE (PNG) and closes.
#include "match/ChildProcess.h"
#include "settings/NewGameSettings.h"
#include "viewer/window/KestrelDlg.h"

#include <QApplication>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct DeveloperOptions {
    std::string demoEngine;
    std::string screenshot;
    int screenshotAfterMs = 20000;
};

DeveloperOptions developerOptions(const QStringList& arguments) {
    DeveloperOptions options;
    if (const char* engine = std::getenv("KESTREL_DEMO_ENGINE"))
        options.demoEngine = engine;
    const qsizetype demo = arguments.indexOf(QStringLiteral("--demo"));
    if (demo >= 0 && demo + 1 < arguments.size())
        options.demoEngine = arguments[demo + 1].toStdString();
    if (const char* file = std::getenv("KESTREL_SCREENSHOT"))
        options.screenshot = file;
    if (const char* after = std::getenv("KESTREL_SCREENSHOT_AFTER"))
        options.screenshotAfterMs = static_cast<int>(std::atof(after) * 1000.0);
    return options;
}

} // namespace

int main(int argc, char** argv) {
    kestrel::ignoreSigpipe();
    QApplication app(argc, argv);
    // Protocol lines and logs format numbers with %f: they keep the '.' whatever the
    // user's locale says.
    std::setlocale(LC_NUMERIC, "C");
    const DeveloperOptions developer = developerOptions(QApplication::arguments());

    kestrel::CKestrelDlg window;
    // Without the physics library the user has seen why; no window is shown.
    if (!window.startUp())
        return 1;
    window.show();
    if (kestrel::ConsoleWindow* console = window.console())
        console->move(window.frameGeometry().topRight() + QPoint(8, 0));
    window.raise();
    window.activateWindow();

    if (!developer.demoEngine.empty())
        QTimer::singleShot(0, &window, [&window, &developer] {
            kestrel::NewGameSettings game;
            game.firstEngine = developer.demoEngine;
            game.secondEngine = developer.demoEngine;
            game.random = window.state().randomValue();
            if (kestrel::MatchController* match = window.matchController())
                match->startMatch(game);
        });
    if (!developer.screenshot.empty())
        QTimer::singleShot(developer.screenshotAfterMs, &window, [&window, &developer] {
            const bool saved = window.grab().save(QString::fromStdString(developer.screenshot));
            std::fprintf(stderr, "kestrel: %s %s\n", saved ? "saved" : "could not save",
                         developer.screenshot.c_str());
            window.close();
        });
    return app.exec();
}
