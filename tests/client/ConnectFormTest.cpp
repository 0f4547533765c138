/*
 * Tests the connect form: its field checks, the request it builds and what it stores.
 * ConnectForm::check takes a ConnectFields and returns an optional refusal message, which is empty
 * when every field passes. ConnectForm::request turns the fields into a request with a numeric
 * port. load and store read and write the fields through a SettingsFile. Each check case starts
 * from one valid set and edits only the fields it is about.
 */
#include "client/ConnectForm.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kestrel {
namespace {

// A set that passes every check; each case and test changes it from here.
ConnectFields valid() {
    return ConnectFields{"127.0.0.1", "10000", "team-a", "pass1", "Alpha"};
}

// One check case: a label for failure output, the edit applied to a valid set, and the message
// expected back.
struct CheckCase {
    const char* what;
    void (*change)(ConnectFields&);
    const char* refusal; // nullptr: accepted
};

// The port cases fit one rule: 65536 and 0 are refused while 65537 passes, and 65536 % 65536 and 0
// % 65536 are both 0 while 65537 % 65536 is 1. Nine digits and a leading sign are refused. The ID
// must be 4 to 16 characters without spaces, and the password at most 8. A password equal to the
// ID is refused only when the case matches too.
const CheckCase kChecks[] = {
    {"valid", [](ConnectFields&) {}, nullptr},
    {"no address", [](ConnectFields& f) { f.address = ""; }, "IPアドレスを入力して下さい"},
    {"address with a colon", [](ConnectFields& f) { f.address = "::1"; },
     "IPアドレスは、半角数字で入力して下さい"},
    {"host name passes", [](ConnectFields& f) { f.address = "localhost"; }, nullptr},
    {"no port", [](ConnectFields& f) { f.port = ""; }, "PORT番号を入力して下さい"},
    {"port 65536", [](ConnectFields& f) { f.port = "65536"; },
     "PORT番号は、半角数字で入力して下さい"},
    {"port 0", [](ConnectFields& f) { f.port = "0"; }, "PORT番号は、半角数字で入力して下さい"},
    {"port 65537", [](ConnectFields& f) { f.port = "65537"; }, nullptr},
    {"port of nine digits", [](ConnectFields& f) { f.port = "100000000"; },
     "PORT番号は、半角数字で入力して下さい"},
    {"port with a sign", [](ConnectFields& f) { f.port = "+80"; },
     "PORT番号は、半角数字で入力して下さい"},
    {"no ID", [](ConnectFields& f) { f.id = ""; }, "IDを入力して下さい"},
    {"ID of three", [](ConnectFields& f) { f.id = "abc"; },
     "IDは、半角英数字（4～16字）で入力して下さい"},
    {"ID of seventeen", [](ConnectFields& f) { f.id = std::string(17, 'a'); },
     "IDは、半角英数字（4～16字）で入力して下さい"},
    {"ID with a space", [](ConnectFields& f) { f.id = "ab cd"; },
     "IDは、半角英数字（4～16字）で入力して下さい"},
    {"no password", [](ConnectFields& f) { f.password = ""; }, "パスワードを入力して下さい"},
    {"password of nine", [](ConnectFields& f) { f.password = "123456789"; },
     "パスワードは、半角英数字（4～8字）で入力して下さい"},
    {"password equal to the ID", [](ConnectFields& f) { f.password = f.id = "same"; },
     "IDとパスワードに同じものは使用できません"},
    {"password equal to the ID in another case",
     [](ConnectFields& f) {
         f.id = "same";
         f.password = "SAME";
     },
     nullptr},
    {"no name", [](ConnectFields& f) { f.name = ""; }, "ユーザー名を入力して下さい"},
    {"name of seventeen", [](ConnectFields& f) { f.name = std::string(17, 'n'); },
     "ユーザー名は、半角英数字16字以内で入力して下さい"},
    {"name in Japanese", [](ConnectFields& f) { f.name = "名前"; },
     "ユーザー名は、半角英数字16字以内で入力して下さい"},
    // The first failing check is the one told.
    {"everything wrong",
     [](ConnectFields& f) {
         f = ConnectFields{"", "x", "", "", ""};
     },
     "IPアドレスを入力して下さい"},
};

TEST(ConnectForm, ChecksInTheirOrder) {
    for (const CheckCase& c : kChecks) {
        ConnectFields fields = valid();
        c.change(fields);
        const auto refusal = ConnectForm::check(fields);
        if (c.refusal)
            EXPECT_EQ(refusal.value_or("accepted"), c.refusal) << c.what;
        else
            EXPECT_FALSE(refusal) << c.what << ": " << *refusal;
    }
}

// request reduces the typed port modulo 65536 and reads leading zeros as part of the number: 65537
// gives 1, "00080" gives 80, and 99999999 gives 99999999 - 1525 * 65536 = 57599.
TEST(ConnectForm, PortIsTakenModulo65536) {
    ConnectFields fields = valid();
    fields.port = "65537";
    EXPECT_EQ(ConnectForm::request(fields).port, 1);
    fields.port = "00080";
    EXPECT_EQ(ConnectForm::request(fields).port, 80);
    fields.port = "99999999";
    EXPECT_EQ(ConnectForm::request(fields).port, 99999999 % 65536);
}

TEST(ConnectForm, StoresWhatWasTypedButNeverThePassword) {
    test::TempDir dir;
    const SettingsFile settings(dir / "zevev.ini");
    ConnectForm form(settings);
    // With no settings file written yet, load gives empty fields.
    EXPECT_EQ(form.load().address, "");

    ConnectFields typed = valid();
    typed.port = "0010000";
    typed.password = "Secr3t";
    form.store(typed);

    const ConnectFields reopened = ConnectForm(settings).load();
    EXPECT_EQ(reopened.address, typed.address);
    // The port comes back as the text typed, leading zeros included, not as the number it parses
    // to.
    EXPECT_EQ(reopened.port, "0010000");
    EXPECT_EQ(reopened.id, typed.id);
    EXPECT_EQ(reopened.name, typed.name);
    // The password is never reloaded, and the following byte search shows it is not written to the
    // file either.
    EXPECT_EQ(reopened.password, "");
    std::ifstream file(settings.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes.find("Secr3t"), std::string::npos) << bytes;
}

} // namespace
} // namespace kestrel
