/*
 * Implements the Viewer without a window. Repaints and animations are only counted, while message
 * boxes and console writes are kept under one lock and offered to optional hooks. Each animation
 * raises the shared animating flag while its hook runs.
 */
#include "viewer/HeadlessViewer.h"

namespace kestrel {

HeadlessViewer::HeadlessViewer() = default;

HeadlessViewer::~HeadlessViewer() {
    // Joins animations before this object's members are destroyed.
    joinAnimations();
}

void HeadlessViewer::requestRepaint() {
    ++repaints_;
}

MessageAnswer HeadlessViewer::messageBox(const std::string& text, const std::string& caption,
                                         MessageButtons buttons, MessageIcon) {
    MessageRecord record{text, caption, buttons};
    std::function<void(const MessageRecord&)> hook;
    {
        std::lock_guard guard(lock_);
        messages_.push_back(record);
        // The hook is copied under the lock and called outside it, so a hook that blocks to act as
        // a person does not stall other threads that are recording.
        hook = messageHook_;
    }
    if (hook)
        hook(record);
    return buttons == MessageButtons::Ok ? MessageAnswer::Ok : yesNoAnswer_.load();
}

void HeadlessViewer::consoleWrite(std::string_view text) {
    std::function<void(std::string_view)> sink;
    {
        std::lock_guard guard(lock_);
        // While a sink is set, text goes only to the sink.
        if (keepConsole_)
            console_.append(text);
        sink = consoleSink_;
    }
    if (sink)
        sink(text);
}

void HeadlessViewer::onMessageBox(std::function<void(const MessageRecord&)> hook) {
    std::lock_guard guard(lock_);
    messageHook_ = std::move(hook);
}

void HeadlessViewer::onConsole(std::function<void(std::string_view)> sink) {
    std::lock_guard guard(lock_);
    consoleSink_ = std::move(sink);
    // A tool that routes the console elsewhere does not want it kept in memory too.
    keepConsole_ = !consoleSink_;
}

void HeadlessViewer::onAnimation(std::function<void(const ShotVector&, const SheetState&)> hook) {
    std::lock_guard guard(lock_);
    animationHook_ = std::move(hook);
}

std::vector<HeadlessViewer::MessageRecord> HeadlessViewer::messages() const {
    std::lock_guard guard(lock_);
    return messages_;
}

std::string HeadlessViewer::console() const {
    std::lock_guard guard(lock_);
    return console_;
}

void HeadlessViewer::playShotAnimation(const ShotVector& shot, const SheetState& from) {
    std::function<void(const ShotVector&, const SheetState&)> hook;
    {
        std::lock_guard guard(lock_);
        hook = animationHook_;
    }
    // The flag stays up for the whole hook, so input that checks it is ignored meanwhile. The
    // count rises even when no hook is set.
    state().animating = 1;
    ++animations_;
    if (hook)
        hook(shot, from);
    state().animating = 0;
}

} // namespace kestrel
