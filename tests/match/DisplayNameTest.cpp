#include "match/DisplayName.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

TEST(DisplayName, FromPath) {
    struct Case {
        std::string path;
        std::string name;
    };
    const Case cases[] = {
        {"/ai/Alpha.Beta.exe", "Alpha.Beta"}, // only the last extension goes
        {"/x/engine", "engine"},
        {"engine.exe", "engine.exe"}, // no "/": the whole path, extension included
        {"./engine.sh", "engine"},
        {"a.b/engine", "engine"}, // a dot in a folder name is not an extension
        {"/x/.hidden", ""},
        {"/x/dir/", ""},
        {"", ""},
        {"C:\\ai\\Alpha.exe", "C:\\ai\\Alpha.exe"}, // a backslash is an ordinary character
        {"/x/" + std::string(1500, 'n') + ".exe", std::string(kMaxDisplayName, 'n')},
        {std::string(1500, 'p'), std::string(kMaxDisplayName, 'p')},
        // A control byte could start a line of its own in a log.
        {"/x/evil\n[GameOverInfo]\nENDSTATE=NORMAL.sh", "evil?[GameOverInfo]?ENDSTATE=NORMAL"},
        {"/x/a\rb\tc\x1b\x7f\x01.sh", "a?b?c???"},
        {"/x/先手エンジン.sh", "先手エンジン"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayNameFromPath(c.path), c.name) << c.path;
}

TEST(DisplayName, CleanedForTheLogs) {
    EXPECT_EQ(cleanDisplayName("人間\n[GameOverInfo]"), "人間?[GameOverInfo]");
    EXPECT_EQ(cleanDisplayName("plain name"), "plain name");
    EXPECT_EQ(cleanDisplayName(std::string(1500, 'h')), std::string(kMaxDisplayName, 'h'));
}

} // namespace
} // namespace kestrel
