// The console: a window of its own showing everything the program writes to standard
// output. Standard output is redirected into a pipe whose reader thread hands the text to
// the window and copies it to wherever standard output went before.
#pragma once

#include "match/UniqueFd.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <thread>

namespace kestrel {

// Redirects file descriptor 1 for its lifetime.
class StdoutCapture {
public:
    // `sink` gets each piece read, on the reader thread. nullptr when no pipe can be made
    // (standard output then stays as it was).
    static std::unique_ptr<StdoutCapture> start(std::function<void(std::string_view)> sink);

    StdoutCapture(UniqueFd readEnd, UniqueFd original, std::function<void(std::string_view)> sink);
    // Puts the original standard output back; the pipe then ends and the reader with it.
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

private:
    void readLoop();

    UniqueFd readEnd_;
    UniqueFd original_;
    std::function<void(std::string_view)> sink_;
    std::thread reader_;
};

class ConsoleWindow : public QWidget {
public:
    ConsoleWindow();

    // Any thread. Text that arrives while the console is released is dropped.
    void append(std::string_view text);
    // A fresh, empty console that shows what arrives from now on.
    void open();
    void release();
    bool isOpen() const { return open_; }

    // The close box of the console asks the owner to release it, as the menu does.
    void onCloseRequested(std::function<void()> handler) { closeRequested_ = std::move(handler); }

    QString text() const { return view_->toPlainText(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* view_;
    std::atomic<bool> open_{false};
    std::function<void()> closeRequested_;
};

} // namespace kestrel
