/*
 * Checks that StdoutCapture passes both stdio output and raw write calls on standard output to its
 * sink until it is destroyed. Also checks that ConsoleWindow joins UTF-8 characters whose bytes
 * arrive in separate pieces.
 */
#include "viewer/window/ConsoleWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdio>
#include <mutex>
#include <string>
#include <unistd.h>

namespace kestrel {
namespace {

TEST(StdoutCapture, EverythingWrittenToStandardOutputReachesTheSinkUntilItEnds) {
    // The sink may run on another thread, so the captured text is guarded by a mutex.
    std::mutex lock;
    std::string captured;
    {
        auto capture = StdoutCapture::start([&](std::string_view piece) {
            std::lock_guard guard(lock);
            captured.append(piece);
        });
        ASSERT_NE(capture, nullptr);
        std::printf(">BESTSHOT %f %f %d\n", 0.5, -2.25, 1);
        const char raw[] = "東京\n";
        ASSERT_EQ(::write(STDOUT_FILENO, raw, sizeof raw - 1),
                  static_cast<ssize_t>(sizeof raw - 1));
    }
    // Written after the capture has ended, so this line must not appear in the sink.
    std::printf("after the console\n");
    std::fflush(stdout);
    std::lock_guard guard(lock);
    EXPECT_EQ(captured, ">BESTSHOT 0.500000 -2.250000 1\n東京\n");
}

TEST(ConsoleWindow, ShowsUtf8SplitAcrossPieces) {
    ConsoleWindow console;
    console.open();
    const std::string text = "第1エンド\n";
    // Cut inside the three bytes of "第".
    console.append(std::string_view(text).substr(0, 1));
    console.append(std::string_view(text).substr(1));
    QCoreApplication::processEvents();
    EXPECT_EQ(console.text(), QString::fromUtf8("第1エンド\n"));
}

} // namespace
} // namespace kestrel
