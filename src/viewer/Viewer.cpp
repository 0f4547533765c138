#include "viewer/Viewer.h"

namespace kestrel {

void AnimationCompletion::finish() {
    {
        std::lock_guard guard(lock_);
        finished_ = true;
    }
    changed_.notify_all();
}

void AnimationCompletion::wait() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return finished_; });
}

bool AnimationCompletion::finished() const {
    std::lock_guard guard(lock_);
    return finished_;
}

Viewer::~Viewer() {
    joinAnimations();
}

void Viewer::refreshStatus() {
    state_.setStatusText(statusLine(state_.displayState()));
}

void Viewer::clearScoreBoard() {
    state_.setScoreCells({});
}

void Viewer::startShotAnimation(const ShotVector& shot) {
    auto completion = std::make_shared<AnimationCompletion>();
    const SheetState from = state_.displayState();
    std::vector<std::thread> earlier;
    {
        std::lock_guard guard(animationLock_);
        // Earlier animations have normally ended; reaping them here keeps a long game from
        // collecting threads. An animation that starts the next one from its own thread stays
        // listed: it cannot reap itself, and a join of all animations must still find it.
        const std::thread::id self = std::this_thread::get_id();
        for (std::thread& t : animationThreads_)
            if (t.get_id() != self)
                earlier.push_back(std::move(t));
        std::erase_if(animationThreads_, [](const std::thread& t) { return !t.joinable(); });
        shotToAnimate_ = shot;
        // Stored before the thread exists, so a waiter never sees a gap between "starting"
        // and "running".
        lastAnimation_ = completion;
        animationThreads_.emplace_back([this, shot, from, completion] {
            playShotAnimation(shot, from);
            completion->finish();
        });
    }
    for (std::thread& t : earlier)
        t.join();
}

void Viewer::waitForAnimation() {
    std::shared_ptr<AnimationCompletion> last;
    {
        std::lock_guard guard(animationLock_);
        last = lastAnimation_;
    }
    if (last)
        last->wait();
}

ShotVector Viewer::shotToAnimate() const {
    std::lock_guard guard(animationLock_);
    return shotToAnimate_;
}

// Until none is left: an animation being joined may start the next one meanwhile.
void Viewer::joinAnimations() {
    for (;;) {
        std::vector<std::thread> threads;
        {
            std::lock_guard guard(animationLock_);
            threads.swap(animationThreads_);
        }
        if (threads.empty())
            return;
        for (std::thread& t : threads)
            t.join();
    }
}

void Viewer::setCaption(std::string caption) {
    state_.setCaption(std::move(caption));
    elementsChanged();
}

void Viewer::setControlText(ControlId id, std::string text) {
    state_.setControlText(id, std::move(text));
    elementsChanged();
}

void Viewer::setControlEnabled(ControlId id, bool enabled) {
    state_.setControlEnabled(id, enabled);
    elementsChanged();
}

void Viewer::setMenuItemText(MenuItem item, std::string text) {
    state_.setMenuItemText(item, std::move(text));
    elementsChanged();
}

void Viewer::setMenuItemEnabled(MenuItem item, bool enabled) {
    state_.setMenuItemEnabled(item, enabled);
    elementsChanged();
}

} // namespace kestrel
