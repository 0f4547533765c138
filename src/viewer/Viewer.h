// What the logic asks of the window. The Qt main window and the headless viewer both
// implement it; the logic never includes a window header.
#pragma once

#include "viewer/ViewerState.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kestrel {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageAnswer { Ok, Yes, No };

// Signalled once an animation thread has done all its work.
class AnimationCompletion {
public:
    void finish();
    void wait();
    bool finished() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    bool finished_ = false;
};

class Viewer {
public:
    Viewer() = default;
    virtual ~Viewer();
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    ViewerState& state() { return state_; }
    const ViewerState& state() const { return state_; }

    // Posts a repaint; the window later shows the current values. Any thread, any time.
    virtual void requestRepaint() = 0;
    // StatusText := the status line of DisplayState.
    void refreshStatus();
    // Empties all 24 score cells, the two names included.
    void clearScoreBoard();

    // Starts one animation of `shot` from DisplayState on a thread of its own. From this
    // call on, waitForAnimation() waits for it.
    void startShotAnimation(const ShotVector& shot);
    // Returns once no animation is drawing and the last one started has ended.
    void waitForAnimation();
    ShotVector shotToAnimate() const;

    // A modal box; the calling thread waits for the answer.
    virtual MessageAnswer messageBox(const std::string& text, const std::string& caption,
                                     MessageButtons buttons, MessageIcon icon) = 0;

    // Diagnostic output (protocol echoes and the like).
    virtual void consoleWrite(std::string_view text) = 0;

    void setCaption(std::string caption);
    void setControlText(ControlId id, std::string text);
    void setControlEnabled(ControlId id, bool enabled);
    void setMenuItemText(MenuItem item, std::string text);
    void setMenuItemEnabled(MenuItem item, bool enabled);

protected:
    // Plays one animation; runs on the animation's own thread. Implementations set
    // `animating` for as long as they draw.
    virtual void playShotAnimation(const ShotVector& shot, const SheetState& from) = 0;
    // A caption, control or menu item changed in the state; the window shows it.
    virtual void elementsChanged() {}
    // Joins every animation thread; a derived destructor calls it before its members go.
    void joinAnimations();

private:
    ViewerState state_;
    mutable std::mutex animationLock_;
    ShotVector shotToAnimate_{};
    std::shared_ptr<AnimationCompletion> lastAnimation_;
    std::vector<std::thread> animationThreads_;
};

} // namespace kestrel
