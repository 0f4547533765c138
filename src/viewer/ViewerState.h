// The values that the logic shares with the window. The window shows them on a repaint;
// the logic writes them from any thread. Flags are atomics; everything else is guarded by
// one lock and handed out as copies.
#pragma once

#include "model/SheetState.h"
#include "viewer/ViewerIds.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kestrel {

inline constexpr int kScoreCellCount = 24;
using ScoreCells = std::array<std::string, kScoreCellCount>;

// Indices into ScoreCells.
inline constexpr int kFirstNameCell = 0;
inline constexpr int kSecondNameCell = 1;
inline constexpr int kFirstEndCells = 2; // 2..11
inline constexpr int kFirstTotalCell = 12;
inline constexpr int kSecondEndCells = 13; // 13..22
inline constexpr int kSecondTotalCell = 23;

class ViewerState {
public:
    ViewerState();

    // Flags read and written without the lock; they serve as stop signals and hand-over marks.
    std::atomic<int> gameRunning{0};
    std::atomic<int> animating{0};
    std::atomic<int> endLeader{0};
    std::atomic<int> consoleShown{1};

    SheetState displayState() const;
    void setDisplayState(const SheetState& state);

    std::string statusText() const;
    void setStatusText(std::string text);

    ScoreCells scoreCells() const;
    std::string scoreCell(int index) const;
    void setScoreCell(int index, std::string text);
    void setScoreCells(ScoreCells cells);

    std::string replayLogPath() const;
    void setReplayLogPath(std::string path);

    float randomValue() const;
    void setRandomValue(float value);
    float drawSpeed() const;
    void setDrawSpeed(float speed);
    float windowScale() const;
    void setWindowScale(float scale);
    std::string appTitle() const;
    void setAppTitle(std::string title);

    std::string caption() const;
    void setCaption(std::string caption);
    std::string controlText(ControlId id) const;
    void setControlText(ControlId id, std::string text);
    // Controls and menu items are enabled unless disabled.
    bool controlEnabled(ControlId id) const;
    void setControlEnabled(ControlId id, bool enabled);
    std::optional<std::string> menuItemText(MenuItem item) const;
    void setMenuItemText(MenuItem item, std::string text);
    bool menuItemEnabled(MenuItem item) const;
    void setMenuItemEnabled(MenuItem item, bool enabled);

private:
    static int key(MenuItem item) { return static_cast<int>(item.menu) * 1000 + item.position; }

    mutable std::mutex lock_;
    SheetState displayState_{};
    std::string statusText_;
    ScoreCells scoreCells_;
    std::string replayLogPath_;
    float randomValue_ = 0.0f;
    float drawSpeed_ = 0.0f;
    float windowScale_ = 1.0f;
    std::string appTitle_ = "Kestrel";
    std::string caption_;
    std::map<int, std::string> controlTexts_;
    std::map<int, bool> controlEnabled_;
    std::map<int, std::string> menuTexts_;
    std::map<int, bool> menuEnabled_;
};

} // namespace kestrel
