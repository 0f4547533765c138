// One QApplication for every window test.
#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform says on every resize that it ignores size hints; nothing to see.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    defaultHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    defaultHandler = qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
