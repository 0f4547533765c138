/*
 * Implements the lock-guarded half of ViewerState. Each getter takes the one mutex and returns a
 * copy, and each setter takes it and replaces the value, so the window's repaint and the logic's
 * threads never see a half-written string, array or map. Entries never set read as defaults: empty
 * text, enabled, or no menu text. The atomic flags declared in the header are outside this lock.
 */
#include "viewer/ViewerState.h"

namespace kestrel {

// The shown position starts as zeroState for the full kMaxEnds rather than as the
// value-initialised member.
ViewerState::ViewerState() : displayState_(zeroState(kMaxEnds)) {}

// A copy, so the caller can keep using it after another thread stores a new position.
SheetState ViewerState::displayState() const {
    std::lock_guard guard(lock_);
    return displayState_;
}

void ViewerState::setDisplayState(const SheetState& state) {
    std::lock_guard guard(lock_);
    displayState_ = state;
}

std::string ViewerState::statusText() const {
    std::lock_guard guard(lock_);
    return statusText_;
}

void ViewerState::setStatusText(std::string text) {
    std::lock_guard guard(lock_);
    statusText_ = std::move(text);
}

ScoreCells ViewerState::scoreCells() const {
    std::lock_guard guard(lock_);
    return scoreCells_;
}

// An index outside 0..23 reads as an empty string instead of failing; for example, scoreCell(24)
// gives "".
std::string ViewerState::scoreCell(int index) const {
    std::lock_guard guard(lock_);
    if (index < 0 || index >= kScoreCellCount)
        return {};
    return scoreCells_[static_cast<std::size_t>(index)];
}

// A write outside 0..23 is dropped without any sign to the caller.
void ViewerState::setScoreCell(int index, std::string text) {
    std::lock_guard guard(lock_);
    if (index >= 0 && index < kScoreCellCount)
        scoreCells_[static_cast<std::size_t>(index)] = std::move(text);
}

// All 24 cells change under one lock, so scoreCells() returns either the old board or the new one,
// never a mix of the two.
void ViewerState::setScoreCells(ScoreCells cells) {
    std::lock_guard guard(lock_);
    scoreCells_ = std::move(cells);
}

std::string ViewerState::replayLogPath() const {
    std::lock_guard guard(lock_);
    return replayLogPath_;
}

void ViewerState::setReplayLogPath(std::string path) {
    std::lock_guard guard(lock_);
    replayLogPath_ = std::move(path);
}

float ViewerState::randomValue() const {
    std::lock_guard guard(lock_);
    return randomValue_;
}

void ViewerState::setRandomValue(float value) {
    std::lock_guard guard(lock_);
    randomValue_ = value;
}

float ViewerState::drawSpeed() const {
    std::lock_guard guard(lock_);
    return drawSpeed_;
}

void ViewerState::setDrawSpeed(float speed) {
    std::lock_guard guard(lock_);
    drawSpeed_ = speed;
}

float ViewerState::windowScale() const {
    std::lock_guard guard(lock_);
    return windowScale_;
}

void ViewerState::setWindowScale(float scale) {
    std::lock_guard guard(lock_);
    windowScale_ = scale;
}

std::string ViewerState::appTitle() const {
    std::lock_guard guard(lock_);
    return appTitle_;
}

void ViewerState::setAppTitle(std::string title) {
    std::lock_guard guard(lock_);
    appTitle_ = std::move(title);
}

std::string ViewerState::caption() const {
    std::lock_guard guard(lock_);
    return caption_;
}

void ViewerState::setCaption(std::string caption) {
    std::lock_guard guard(lock_);
    caption_ = std::move(caption);
}

// An id never given text reads as an empty string.
std::string ViewerState::controlText(ControlId id) const {
    std::lock_guard guard(lock_);
    const auto it = controlTexts_.find(static_cast<int>(id));
    return it == controlTexts_.end() ? std::string() : it->second;
}

void ViewerState::setControlText(ControlId id, std::string text) {
    std::lock_guard guard(lock_);
    controlTexts_[static_cast<int>(id)] = std::move(text);
}

// An id never set reads as enabled; only an explicit setControlEnabled(id, false) disables it.
bool ViewerState::controlEnabled(ControlId id) const {
    std::lock_guard guard(lock_);
    const auto it = controlEnabled_.find(static_cast<int>(id));
    return it == controlEnabled_.end() || it->second;
}

void ViewerState::setControlEnabled(ControlId id, bool enabled) {
    std::lock_guard guard(lock_);
    controlEnabled_[static_cast<int>(id)] = enabled;
}

// nullopt tells an item that never got text apart from one that was set to an empty string.
std::optional<std::string> ViewerState::menuItemText(MenuItem item) const {
    std::lock_guard guard(lock_);
    const auto it = menuTexts_.find(key(item));
    if (it == menuTexts_.end())
        return std::nullopt;
    return it->second;
}

// Stored under menu * 1000 + position, so {Game, 2} lands at 1002.
void ViewerState::setMenuItemText(MenuItem item, std::string text) {
    std::lock_guard guard(lock_);
    menuTexts_[key(item)] = std::move(text);
}

// Like controls, an item never set reads as enabled.
bool ViewerState::menuItemEnabled(MenuItem item) const {
    std::lock_guard guard(lock_);
    const auto it = menuEnabled_.find(key(item));
    return it == menuEnabled_.end() || it->second;
}

void ViewerState::setMenuItemEnabled(MenuItem item, bool enabled) {
    std::lock_guard guard(lock_);
    menuEnabled_[key(item)] = enabled;
}

} // namespace kestrel
