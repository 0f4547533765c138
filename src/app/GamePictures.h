// kestrel-match --pictures: a picture of each game beside its log, drawn by kestrel-render
// (which needs Qt; kestrel-match itself does not).
#pragma once

#include <filesystem>
#include <string>

namespace kestrel {

// kestrel-render beside this program; empty when it is not there.
std::filesystem::path findRenderProgram();

// Draws LOG.ksl into LOG.png. False with the reason in `error`.
bool renderGamePicture(const std::filesystem::path& renderer, const std::filesystem::path& log,
                       std::string& error);

} // namespace kestrel
