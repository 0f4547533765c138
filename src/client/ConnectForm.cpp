/*
 * Loads and stores four of the Connect dialog's fields under the Network section, checks all five
 * in a fixed order, and builds the connection request. The check returns the first failing
 * message, so each field is tested for emptiness before its form. The request takes its port from
 * portOf(), the typed digits reduced modulo 65536.
 */
#include "client/ConnectForm.h"

#include <algorithm>

namespace kestrel {
namespace {

constexpr std::string_view kSection = "Network";
// The settings file's capacities for the four keys.
constexpr std::size_t kAddressCapacity = 32;
constexpr std::size_t kPortCapacity = 16;
constexpr std::size_t kIdCapacity = 32;
constexpr std::size_t kNameCapacity = 32;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only ASCII letters, digits and three marks pass, so every byte of a multi-byte UTF-8 character
// fails.
bool isPlainChar(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_' ||
           c == '.';
}

// Both bounds are inclusive.
bool lengthWithin(std::string_view text, std::size_t least, std::size_t most) {
    return text.size() >= least && text.size() <= most;
}

} // namespace

bool ConnectForm::isPlainText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isPlainChar);
}

// Non-digits are skipped, and each step is reduced modulo 65536 so the value cannot overflow. For
// example, "65537" runs 6, 65, 655, 6553, 65537 % 65536 = 1, and "65536" gives 0.
std::uint16_t ConnectForm::portOf(std::string_view text) {
    std::uint32_t value = 0;
    for (char c : text)
        if (isDigit(c))
            value = (value * 10 + static_cast<std::uint32_t>(c - '0')) % 65536;
    return static_cast<std::uint16_t>(value);
}

ConnectFields ConnectForm::load() const {
    ConnectFields fields;
    // The empty default opens a box blank when its key is absent.
    fields.address = settings_.getString(kSection, "IP", "", kAddressCapacity);
    fields.port = settings_.getString(kSection, "PORT", "", kPortCapacity);
    fields.id = settings_.getString(kSection, "ID", "", kIdCapacity);
    fields.name = settings_.getString(kSection, "NAME", "", kNameCapacity);
    return fields;
}

std::optional<std::string> ConnectForm::check(const ConnectFields& f) {
    if (f.address.empty())
        return "IPアドレスを入力して下さい";
    if (!isPlainText(f.address))
        return "IPアドレスは、半角数字で入力して下さい";
    if (f.port.empty())
        return "PORT番号を入力して下さい";
    // A port whose value modulo 65536 is 0, such as "0" or "65536", is refused, as is any text
    // over 8 characters.
    if (f.port.size() > kPortLimit || !std::all_of(f.port.begin(), f.port.end(), isDigit) ||
        portOf(f.port) == 0)
        return "PORT番号は、半角数字で入力して下さい";
    if (f.id.empty())
        return "IDを入力して下さい";
    // The ID and password need between 4 and their limit in characters.
    if (!lengthWithin(f.id, 4, kIdLimit) || !isPlainText(f.id))
        return "IDは、半角英数字（4～16字）で入力して下さい";
    if (f.password.empty())
        return "パスワードを入力して下さい";
    if (!lengthWithin(f.password, 4, kPasswordLimit) || !isPlainText(f.password))
        return "パスワードは、半角英数字（4～8字）で入力して下さい";
    // Compared only after both passed their own checks, and as exact texts, so the same letters in
    // another case count as different.
    if (f.id == f.password)
        return "IDとパスワードに同じものは使用できません";
    if (f.name.empty())
        return "ユーザー名を入力して下さい";
    // Apart from being non-empty, the name has no minimum length.
    if (f.name.size() > kNameLimit || !isPlainText(f.name))
        return "ユーザー名は、半角英数字16字以内で入力して下さい";
    return std::nullopt;
}

void ConnectForm::store(const ConnectFields& fields) const {
    settings_.putString(kSection, "IP", fields.address);
    settings_.putString(kSection, "PORT", fields.port);
    settings_.putString(kSection, "ID", fields.id);
    settings_.putString(kSection, "NAME", fields.name);
}

// Expects fields that passed check().
ConnectRequest ConnectForm::request(const ConnectFields& fields) {
    return ConnectRequest{fields.address, portOf(fields.port), fields.id, fields.password,
                          fields.name};
}

} // namespace kestrel
