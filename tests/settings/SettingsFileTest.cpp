/*
 * Checks how SettingsFile reads and writes its ini file. The tests cover integer parsing, the
 * Random spread with its range and fallback, refusal of files over 1 MiB, writes through a
 * symbolic link, the working-directory default and concurrent writers. Each test makes its own
 * TempDir and writes the file text directly with writeFile. Reads then go through the settings
 * object, so each read sees what is on disk at that moment. Warnings are checked by capturing
 * stderr and requiring a single line.
 */
#include "settings/SettingsFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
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
    // A=12abc keeps its leading digits, giving 12, and D skips its leading spaces and the plus
    // sign, giving 7.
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
    // Each case gives the file text, what randomText must return and what randomValue must return.
    // With no key the text is the default "0.145f", a trailing "x" after digits is ignored, and
    // the bounds 0 and 10 themselves are accepted.
    const Case cases[] = {
        {"", "0.145f", 0.145f},
        {"[Random]\nRandom=0.2x\n", "0.2x", 0.2f},
        {"[Random]\nRandom=x\n", "x", 0.0f},
        {"[Random]\nOther=1\n", "0.145f", 0.145f},
        // Outside 0 to 10 m the default spread is used, never none or an infinite one.
        {"[Random]\nRandom=-3\n", "-3", 0.145f},
        {"[Random]\nRandom=1e39\n", "1e39", 0.145f},
        {"[Random]\nRandom=10.01\n", "10.01", 0.145f},
        {"[Random]\nRandom=10\n", "10", 10.0f},
        {"[Random]\nRandom=0\n", "0", 0.0f},
    };
    // A fresh directory per case keeps one case's file from being read by the next; an empty
    // fileText still creates an empty file.
    for (const Case& c : cases) {
        TempDir dir;
        const SettingsFile settings(dir / "zevev.ini");
        writeFile(settings.path(), c.fileText);
        EXPECT_EQ(settings.randomText(), c.text);
        EXPECT_FLOAT_EQ(settings.randomValue(), c.value);
    }
}

TEST(SettingsFile, AValueOutOfRangeIsToldOnce) {
    TempDir dir;
    const SettingsFile settings(dir / "zevev.ini");
    writeFile(settings.path(), "[Random]\nRandom=-7.25\n");
    testing::internal::CaptureStderr();
    // All three reads fall back to 0.145, yet the captured output must hold just one line, which
    // quotes the bad text.
    for (int read = 0; read < 3; ++read)
        EXPECT_FLOAT_EQ(settings.randomValue(), 0.145f);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("\"-7.25\""), std::string::npos) << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told; // one line
}

TEST(SettingsFile, AnOversizedFileIsNeitherReadNorChanged) {
    TempDir dir;
    const SettingsFile settings(dir / "zevev.ini");
    std::string text = "[Random]\nRandom=0.3\n[AI]\nFirst=/bin/true\n";
    // Appends comment lines of 1003 bytes each until the text passes 1048576 bytes. The real keys
    // stay at the top, where a read would find them.
    while (text.size() <= 1024 * 1024)
        text += "; " + std::string(1000, 'x') + "\n";
    writeFile(settings.path(), text);
    testing::internal::CaptureStderr();
    EXPECT_EQ(settings.randomText(), "0.145f");
    EXPECT_EQ(settings.getString("AI", "First", "none"), "none");
    EXPECT_EQ(settings.getInt("AI", "First", 5), 5);
    settings.putString("AI", "First", "/bin/false");
    settings.putString("New", "Key", "1");
    const std::string told = testing::internal::GetCapturedStderr();
    // The file is byte-for-byte unchanged: neither putString, on an existing key or a new section,
    // touched it.
    EXPECT_EQ(readFile(settings.path()), text);
    EXPECT_NE(told.find("zevev.ini"), std::string::npos) << told;
    EXPECT_EQ(told.find('\n'), told.size() - 1) << told; // said once
}

// A settings file kept elsewhere and linked in stays linked: every kind of write goes to the
// file the link leads to, and that file is replaced whole.
TEST(SettingsFile, WritesGoThroughASymbolicLink) {
    TempDir dir;
    std::filesystem::create_directory(dir / "real");
    struct Case {
        std::string linkTarget; // as the link holds it
        std::string before;     // the target's text, or none
    };
    // The three targets are an absolute path, a path relative to the link's folder, and a file
    // that does not exist yet, which the writes must create.
    const Case cases[] = {
        {(dir / "real" / "settings.ini").string(), "[AI]\nFirst=/a\n[Other]\nk=1\n"},
        {"real/settings.ini", "[AI]\nFirst=/a\n"},
        {"real/not-yet.ini", ""},
    };
    for (const Case& c : cases) {
        const std::filesystem::path link = dir / "zevev.ini";
        // Clears the previous case's link and target so each case starts with only its own link
        // and, when before is non-empty, its target.
        std::filesystem::remove(link);
        std::filesystem::remove(dir / "real" / "settings.ini");
        std::filesystem::create_symlink(c.linkTarget, link);
        if (!c.before.empty())
            writeFile(dir / "real" / "settings.ini", c.before);
        const SettingsFile settings(link);
        settings.putString("AI", "First", "/b");       // replaced in place
        settings.putString("AI", "Second", "/c");      // added inside a section
        settings.putString("Random", "Random", "0.2"); // added at the end
        EXPECT_TRUE(std::filesystem::is_symlink(link)) << c.linkTarget;
        // The link still holds the same text, so a relative target stays relative.
        EXPECT_EQ(std::filesystem::read_symlink(link), c.linkTarget);
        EXPECT_EQ(settings.getString("AI", "First", ""), "/b") << c.linkTarget;
        EXPECT_EQ(settings.getString("AI", "Second", ""), "/c") << c.linkTarget;
        EXPECT_EQ(settings.randomText(), "0.2") << c.linkTarget;
        // No temporary file was left in either folder.
        for (const auto& folder : {dir.path(), dir / "real"})
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                EXPECT_EQ(entry.path().string().find(".tmp."), std::string::npos) << entry.path();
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
        // b has no file of its own, so the value written in a must not be seen here.
        EXPECT_EQ(SettingsFile().getString("AI", "First", "none"), "none");
        SettingsFile().putString("AI", "First", "/b");
    }
    // A new file holds just the section header and the key line, each ending in a newline.
    EXPECT_EQ(readFile(a / "zevev.ini"), "[AI]\nFirst=/a\n");
    EXPECT_EQ(readFile(b / "zevev.ini"), "[AI]\nFirst=/b\n");
}

TEST(SettingsFile, ConcurrentWritersLoseNoKey) {
    TempDir dir;
    const SettingsFile settings(dir / "zevev.ini");
    std::vector<std::thread> threads;
    // Four threads write 25 keys each through one shared object. All 100 values must be readable
    // afterwards, so no write may overwrite another thread's keys.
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
