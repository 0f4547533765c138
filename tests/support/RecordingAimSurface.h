// The window as aiming sees it: the command box's text and every drawing asked for.
#pragma once

#include "viewer/AimInput.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::test {

class RecordingAimSurface final : public AimSurface {
public:
    void setCommandText(const std::string& text) override { commandText = text; }
    void drawAim(std::uint16_t x, std::uint16_t y) override { draws.emplace_back(x, y); }

    std::string commandText;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> draws;
};

} // namespace kestrel::test
