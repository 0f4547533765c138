// A viewer without a window, for tests and command-line tools: it records what the logic
// asked for, answers message boxes with a configured choice and runs animations without
// drawing.
#pragma once

#include "viewer/Viewer.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kestrel {

class HeadlessViewer : public Viewer {
public:
    struct MessageRecord {
        std::string text;
        std::string caption;
        MessageButtons buttons;
    };

    HeadlessViewer();
    ~HeadlessViewer() override;

    void requestRepaint() override;
    MessageAnswer messageBox(const std::string& text, const std::string& caption,
                             MessageButtons buttons, MessageIcon icon) override;
    void consoleWrite(std::string_view text) override;

    // The answer to Yes/No boxes (OK boxes always answer OK).
    void setYesNoAnswer(MessageAnswer answer) { yesNoAnswer_ = answer; }
    // Called for every message box, on the caller's thread; may block to simulate a person.
    void onMessageBox(std::function<void(const MessageRecord&)> hook);
    // Called for every console write, on the writer's thread.
    void onConsole(std::function<void(std::string_view)> sink);
    // Called at the start of every animation, on the animation's thread.
    void onAnimation(std::function<void(const ShotVector&, const SheetState&)> hook);

    int repaintCount() const { return repaints_.load(); }
    int animationCount() const { return animations_.load(); }
    std::vector<MessageRecord> messages() const;
    std::string console() const;

protected:
    void playShotAnimation(const ShotVector& shot, const SheetState& from) override;

private:
    std::atomic<int> repaints_{0};
    std::atomic<int> animations_{0};
    std::atomic<MessageAnswer> yesNoAnswer_{MessageAnswer::Yes};
    mutable std::mutex lock_;
    std::vector<MessageRecord> messages_;
    std::string console_;
    bool keepConsole_ = true;
    std::function<void(const MessageRecord&)> messageHook_;
    std::function<void(std::string_view)> consoleSink_;
    std::function<void(const ShotVector&, const SheetState&)> animationHook_;
};

} // namespace kestrel
