// kestrel: the viewer.
//
//   kestrel [LOG.ksl]   opens the window, and with a match log replays it as 局面を開く does.
//
// Developer options (the New Game dialog is the user's way to start a match):
//   --demo ENGINE, or KESTREL_DEMO_ENGINE=ENGINE: after start-up, a local match of ENGINE
//     against itself.
//   KESTREL_SCREENSHOT=FILE: after KESTREL_SCREENSHOT_AFTER seconds (default 20) the window
//     saves a picture of itself to FILE (PNG) and closes.
#include "app/SignalWatcher.h"
#include "match/ChildProcess.h"
#include "settings/NewGameSettings.h"
#include "viewer/window/KestrelDlg.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct DeveloperOptions {
    std::string logToOpen;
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
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--demo")) {
            ++i;
            continue;
        }
        if (!arguments[i].startsWith(QStringLiteral("-")) && options.logToOpen.empty())
            options.logToOpen = arguments[i].toStdString();
    }
    if (const char* file = std::getenv("KESTREL_SCREENSHOT"))
        options.screenshot = file;
    if (const char* after = std::getenv("KESTREL_SCREENSHOT_AFTER"))
        options.screenshotAfterMs = static_cast<int>(std::atof(after) * 1000.0);
    return options;
}

// Closes the main window as its close box does. A modal dialog or message box goes first
// (answered as cancelled): its caller may be a match task that the window's shutdown waits
// for, and the shutdown must not run beneath the box's own event loop.
void closeMainWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(10, qApp, closeMainWindow);
        return;
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<kestrel::CKestrelDlg*>(widget))
            window->close();
}

} // namespace

int main(int argc, char** argv) {
    kestrel::ignoreSigpipe();
    // Ctrl-C or a termination request closes the windows as the close box does: the match
    // is aborted and its engines are killed and reaped before the program ends.
    kestrel::SignalWatcher interrupts([] {
        if (QCoreApplication* instance = QCoreApplication::instance())
            QMetaObject::invokeMethod(instance, closeMainWindow, Qt::QueuedConnection);
    });
    QApplication app(argc, argv);
    // Protocol lines and logs format numbers with %f: they keep the '.' whatever the
    // user's locale says.
    std::setlocale(LC_NUMERIC, "C");
    const DeveloperOptions developer = developerOptions(QApplication::arguments());

    if (!developer.logToOpen.empty() && !std::filesystem::is_regular_file(developer.logToOpen)) {
        std::fprintf(stderr, "kestrel: %s: not a file that can be opened\n",
                     developer.logToOpen.c_str());
        return 2;
    }

    kestrel::CKestrelDlg window;
    // Without the physics library the user has seen why; no window is shown.
    if (!window.startUp())
        return 1;
    window.show();
    if (kestrel::ConsoleWindow* console = window.console())
        console->move(window.frameGeometry().topRight() + QPoint(8, 0));
    window.raise();
    window.activateWindow();

    if (!developer.logToOpen.empty())
        window.logReplay()->open(std::filesystem::absolute(developer.logToOpen));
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
    const int status = app.exec();
    return interrupts.interrupted() ? 130 : status;
}
