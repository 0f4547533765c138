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
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayNameFromPath(c.path), c.name) << c.path;
}

} // namespace
} // namespace kestrel
