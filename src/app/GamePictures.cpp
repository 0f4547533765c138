/*
 * Finds the kestrel-render program next to the running executable and runs it as a child process
 * to draw one game log into a PNG file beside it. findRenderProgram comes first: its result is the
 * program that renderGamePicture spawns for each log. Each call then waits for its child before
 * returning, so pictures are drawn one at a time.
 */
#include "app/GamePictures.h"

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kestrel {

std::filesystem::path findRenderProgram() {
    std::error_code error;
    // Reading the executable's own path through /proc works only where /proc exists; if it fails,
    // the result is the same empty path as when no renderer is found.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const auto renderer = self.parent_path() / "kestrel-render";
    // The file must be executable by this process. A file that exists without execute permission
    // also gives an empty path.
    return ::access(renderer.c_str(), X_OK) == 0 ? renderer : std::filesystem::path();
}

bool renderGamePicture(const std::filesystem::path& renderer, const std::filesystem::path& log,
                       std::string& error) {
    std::filesystem::path picture = log;
    // The picture goes beside the log with the extension replaced, e.g. Log/game1.ksl becomes
    // Log/game1.png.
    picture.replace_extension(".png");
    // The strings live in this array until the function returns, so the char pointers handed to
    // posix_spawn stay valid.
    std::string args[] = {renderer.string(), log.string(), "-o", picture.string()};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns its error number directly rather than through errno, which is why
    // `failed` is passed to strerror.
    if (const int failed =
            ::posix_spawn(&pid, renderer.c_str(), nullptr, nullptr, argv.data(), environ)) {
        error = renderer.string() + ": " + std::strerror(failed);
        return false;
    }
    int status = 0;
    // The wait is retried only when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal and any nonzero exit both count as failure. The message names the log but
    // not the renderer's own reason.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "kestrel-render could not draw " + log.string();
        return false;
    }
    return true;
}

} // namespace kestrel
