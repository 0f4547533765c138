#include "settings/SettingsFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace kestrel {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

TEST(SettingsFile, IntegerRule) {
    TempDir dir;
    const SettingsFile settings(dir / "zevev.ini");
    EXPECT_EQ(settings.getInt("System", "DrawSpeed", 0), 0); // no file: the default
    writeFile(settings.path(), "[System]\nDrawSpeed=-1\nA=12abc\nB=abc\nC=\nD=  +7\n");
    EXPECT_EQ(settings.getInt("System", "DrawSpeed", 0), -1);
    EXPECT_EQ(settings.getInt("System", "A", 5), 12);
    EXPECT_EQ(settings.getInt("System", "B", 5), 0); // no digits reads as 0, not the default
    EXPECT_EQ(settings.getInt("System", "C", 5), 5); // empty takes the default
    EXPECT_EQ(settings.getInt("System", "D", 5), 7);
    EXPECT_EQ(settings.getInt("Other", "A", 9), 9);
}

TEST(SettingsFile, RandomValueRule) {
    struct Case {
        const char* fileText;
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"", "0.145f", 0.145f},
        {"[Random]\nRandom=0.2x\n", "0.2x", 0.2f},
        {"[Random]\nRandom=x\n", "x", 0.0f},
        {"[Random]\nOther=1\n", "0.145f", 0.145f},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const SettingsFile settings(dir / "zevev.ini");
        writeFile(settings.path(), c.fileText);
        EXPECT_EQ(settings.randomText(), c.text);
        EXPECT_FLOAT_EQ(settings.randomValue(), c.value);
    }
}

TEST(SettingsFile, UsesTheWorkingDirectory) {
    TempDir a, b;
    {
        test::WorkingDirectory cwd(a.path());
        SettingsFile().putString("AI", "First", "/a");
    }
    {
        test::WorkingDirectory cwd(b.path());
        EXPECT_EQ(SettingsFile().getString("AI", "First", "none"), "none");
        SettingsFile().putString("AI", "First", "/b");
    }
    EXPECT_EQ(readFile(a / "zevev.ini"), "[AI]\nFirst=/a\n");
    EXPECT_EQ(readFile(b / "zevev.ini"), "[AI]\nFirst=/b\n");
}

TEST(SettingsFile, ConcurrentWritersLoseNoKey) {
    TempDir dir;
    const SettingsFile settings(dir / "zevev.ini");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&settings, t] {
            for (int i = 0; i < 25; ++i)
                settings.putString("S" + std::to_string(t), "K" + std::to_string(i),
                                   std::to_string(i));
        });
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(settings.getInt("S" + std::to_string(t), "K" + std::to_string(i), -1), i);
}

} // namespace
} // namespace kestrel
