/*
 * Captures standard output through a pipe and shows it in a Qt window. StdoutCapture::start makes
 * the pipe, keeps a duplicate of the old descriptor 1 and points 1 at the pipe; the constructor
 * then starts a reader thread. That thread copies each chunk to the old output and passes it to
 * the sink. ConsoleWindow::append, called from that thread, decodes UTF-8 and queues the insertion
 * onto the view's thread. open and release decide whether text that arrives is kept.
 */
#include "viewer/window/ConsoleWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QPointer>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kestrel {

std::unique_ptr<StdoutCapture> StdoutCapture::start(std::function<void(std::string_view)> sink) {
    int ends[2];
    // With O_CLOEXEC, a child process does not inherit the pipe ends. A child holding the write
    // end would keep the reader from ever seeing end of file.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return nullptr;
    UniqueFd readEnd(ends[0]);
    UniqueFd writeEnd(ends[1]);
    // Text already buffered for the old output is flushed there before descriptor 1 changes, so it
    // does not end up in the pipe.
    std::fflush(stdout);
    // F_DUPFD_CLOEXEC with 3 takes the lowest free descriptor from 3 up, so the kept copy cannot
    // sit on 0..2.
    UniqueFd original(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3));
    // When dup2 fails, descriptor 1 is unchanged and null is returned.
    if (::dup2(writeEnd.get(), STDOUT_FILENO) < 0)
        return nullptr;
    // Into a pipe stdio would buffer whole blocks; the console should show each line as
    // it is written.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    return std::make_unique<StdoutCapture>(std::move(readEnd), std::move(original),
                                           std::move(sink));
}

// reader_ is declared last, so readEnd_, original_ and sink_ are set before the thread starts
// using them.
StdoutCapture::StdoutCapture(UniqueFd readEnd, UniqueFd original,
                             std::function<void(std::string_view)> sink)
    : readEnd_(std::move(readEnd)), original_(std::move(original)), sink_(std::move(sink)),
      reader_([this] { readLoop(); }) {}

// The flush sends pending stdio text into the pipe while it is still attached. The join comes
// after the restore, because the reader returns only at end of file or on an error.
StdoutCapture::~StdoutCapture() {
    std::fflush(stdout);
    if (original_.valid())
        ::dup2(original_.get(), STDOUT_FILENO);
    else
        ::close(STDOUT_FILENO);
    reader_.join();
}

void StdoutCapture::readLoop() {
    char buffer[4096];
    for (;;) {
        // A read cut short by a signal is retried. End of file (0) or any other error ends the
        // thread.
        const ssize_t n = ::read(readEnd_.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        const std::string_view piece(buffer, static_cast<std::size_t>(n));
        // Echoes the piece to the old output, resuming after short writes. A failed write drops
        // the rest of the echo, but the sink still gets the whole piece.
        if (original_.valid()) {
            std::size_t written = 0;
            while (written < piece.size()) {
                const ssize_t w =
                    ::write(original_.get(), piece.data() + written, piece.size() - written);
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0)
                    break;
                written += static_cast<std::size_t>(w);
            }
        }
        sink_(piece);
    }
}

ConsoleWindow::ConsoleWindow() : view_(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Kestrel コンソール"));
    // Closing the main window ends the program even while the console is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    view_->setReadOnly(true);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A long series writes without end; the console keeps the latest part.
    view_->setMaximumBlockCount(20000);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    resize(640, 400);
}

void ConsoleWindow::append(std::string_view text) {
    // Checked here and again in the queued call, because release may come between queuing and
    // running.
    if (!open_)
        return;
    // Pieces may split a UTF-8 sequence; the decoder keeps the unfinished part.
    static thread_local QStringDecoder decoder(QStringDecoder::Utf8);
    QString decoded =
        decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    // QPointer turns null if the view is deleted before the queued call runs.
    QPointer<QPlainTextEdit> view = view_;
    QMetaObject::invokeMethod(
        view_,
        [this, view, decoded = std::move(decoded)] {
            if (!view || !open_)
                return;
            // The cursor is moved to the end first, so a click in the view never makes new text
            // land mid-document.
            view->moveCursor(QTextCursor::End);
            view->insertPlainText(decoded);
            view->moveCursor(QTextCursor::End);
        },
        Qt::QueuedConnection);
}

void ConsoleWindow::open() {
    view_->clear();
    open_ = true;
    show();
}

void ConsoleWindow::release() {
    open_ = false;
    hide();
}

// The close is ignored and the window stays; the owner's handler decides, for example by calling
// release(). Without a handler, the close box does nothing.
void ConsoleWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (closeRequested_)
        closeRequested_();
}

} // namespace kestrel
