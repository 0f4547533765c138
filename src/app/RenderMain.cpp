// kestrel-render: pictures of a logged game without a window.
#include "replay/GameRecord.h"
#include "viewer/window/GamePicture.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Shown for --help, and after any argument error, which exits with 2.
constexpr const char* kUsage =
    "usage: kestrel-render LOG.ksl -o PICTURE.png [--end E --shot S]\n"
    "\n"
    "Draws a match log written by kestrel or kestrel-match. Without --end, the whole game: the\n"
    "score board and the position after every end, side by side. With --end E (1 to 10) and\n"
    "--shot S (0 to 16: the stones thrown in that end), the position at that moment in the\n"
    "house and on the whole sheet. Needs no display.\n"
    "\n"
    "exit status: 0 the picture was written; 1 it could not be written; 2 bad arguments, a file\n"
    "that is not a match log, or no position at the cursor asked for.\n";

// end and shot are given both or neither, and parse checks their ranges. end counts from 1.
struct RenderOptions {
    std::string log;
    std::string output;
    std::optional<int> end;
    std::optional<int> shot;
};

// strtol allows leading spaces and a sign, but the whole text must be consumed: "3x" fails. The
// ±1000 limit keeps the value within int, while parse checks the real ranges, so "-5" passes here
// and is rejected there.
std::optional<int> numberOf(const char* text) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < -1000 || value > 1000)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<RenderOptions> parse(int argc, char** argv, std::string& error) {
    RenderOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // An option with no following word falls through to the last branch and is reported as
        // unexpected, e.g. a trailing "-o".
        const bool hasValue = i + 1 < argc;
        if ((word == "-o" || word == "--output") && hasValue) {
            options.output = argv[++i];
        } else if ((word == "--end" || word == "--shot") && hasValue) {
            const auto value = numberOf(argv[++i]);
            if (!value) {
                error = word + " needs a whole number, not \"" + argv[i] + "\"";
                return std::nullopt;
            }
            (word == "--end" ? options.end : options.shot) = value;
        } else if (!word.empty() && word[0] != '-' && options.log.empty()) {
            options.log = word;
        } else {
            error = "unexpected argument \"" + word + "\"";
            return std::nullopt;
        }
    }
    // The checks run in this order and only the first failure is reported.
    if (options.log.empty() || options.output.empty())
        error = "a log and -o PICTURE are needed";
    else if (options.end.has_value() != options.shot.has_value())
        error = "--end and --shot go together";
    else if (options.end && (*options.end < 1 || *options.end > 10))
        error = "--end is from 1 to 10";
    else if (options.shot && (*options.shot < 0 || *options.shot > 16))
        error = "--shot is from 0 to 16";
    if (!error.empty())
        return std::nullopt;
    return options;
}

} // namespace

int main(int argc, char** argv) {
    // Help is looked for before parsing, so it wins even when other arguments are bad.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    std::string error;
    const auto options = parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "kestrel-render: %s\n\n%s", error.c_str(), kUsage);
        return 2;
    }
    // Drawing needs no screen, nor a desktop session: Qt's note that it has none (no
    // XDG_RUNTIME_DIR, as under cron or ssh) says nothing about the picture.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Only the XDG_RUNTIME_DIR notice is silenced; every other Qt message still reaches standard
    // error.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (!message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
            std::fprintf(stderr, "kestrel-render: %s\n", qPrintable(message));
    });
    // The application object is made after the platform variable is set, and before any image is
    // loaded or painted.
    QGuiApplication app(argc, argv);

    const auto record = kestrel::readGameRecord(options->log, error);
    if (!record) {
        std::fprintf(stderr, "kestrel-render: %s\n", error.c_str());
        return 2;
    }
    const kestrel::RinkImages images = kestrel::RinkImages::load();
    if (images.rinkA.isNull() || images.rinkB.isNull()) {
        std::fprintf(stderr, "kestrel-render: the sheet's pictures were found neither in "
                             "System/Image here nor beside the program\n");
        return 1;
    }
    QImage picture;
    if (options->end) {
        // The command-line end counts from 1, but the log is read with it counting from 0. The
        // shot is passed as given, so --end 3 --shot 5 asks for end index 2, shot 5.
        const auto at =
            kestrel::readLoggedPosition(options->log, *options->end - 1, *options->shot, error);
        if (!at) {
            std::fprintf(stderr, "kestrel-render: %s\n", error.c_str());
            return 2;
        }
        picture = kestrel::positionPicture(*record, *at, images);
    } else {
        picture = kestrel::gamePicture(*record, images);
    }
    // The output is always written as PNG, whatever its extension, and a failed write exits with 1
    // as the usage text says.
    if (!picture.save(QString::fromStdString(options->output), "PNG")) {
        std::fprintf(stderr, "kestrel-render: %s: the picture could not be written\n",
                     options->output.c_str());
        return 1;
    }
    return 0;
}
