// The client's input rules for IDs, names and passwords, which every stored account meets.
#include "server/AccountRules.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

struct RuleCase {
    std::string id, name, password;
    // Empty for an account that can be logged in with; else the word its refusal names.
    std::string brokenBy;
};

const RuleCase kCases[] = {
    {"abcd", "A", "pass", ""},
    {"a123456789012345", "N123456789012345", "12345678", ""},
    {"a-b_c.D9", "x-_.", "-_.Z9", ""},
    {"Abcd", "Abcd", "abcd", ""}, // the password differs from the ID in case only
    {"abc", "Al", "pass", "ID"},
    {"a1234567890123456", "Al", "pass", "ID"},
    {"", "Al", "pass", "ID"},
    {"ab cd", "Al", "pass", "ID"},
    {"ab!cd", "Al", "pass", "ID"},
    {"ab\xC3\xA9"
     "d",
     "Al", "pass", "ID"},
    {std::string("ab\0cd", 5), "Al", "pass", "ID"},
    {"abcd", "", "pass", "name"},
    {"abcd", "N1234567890123456", "pass", "name"},
    {"abcd", "Al ice", "pass", "name"},
    {"abcd", std::string("Al\0", 3), "pass", "name"},
    {"abcd", "Al", "pa5", "password"},
    {"abcd", "Al", "123456789", "password"},
    {"abcd", "Al", "abcd", "password"},
    {"abcd", "Al", "pa ss", "password"},
    {"abcd", "Al", "pa$$", "password"},
    {"abcd", "Al", std::string("pa\0ss", 5), "password"},
};

TEST(AccountRules, RefuseWhatAClientCouldNotTypeAndSayWhich) {
    for (const RuleCase& c : kCases) {
        SCOPED_TRACE("id '" + c.id + "', name '" + c.name + "'");
        const auto broken = accountRuleBroken(c.id, c.name, c.password);
        if (c.brokenBy.empty()) {
            EXPECT_FALSE(broken) << *broken;
            continue;
        }
        ASSERT_TRUE(broken);
        EXPECT_NE(broken->find(c.brokenBy), std::string::npos) << *broken;
        EXPECT_EQ(broken->find(c.password), std::string::npos) << *broken;
    }
}

} // namespace
} // namespace kestrel
