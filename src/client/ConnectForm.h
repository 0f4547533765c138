// What the Connect dialog shows and what its 接続 button checks, without any widget: the
// opening values read from the settings, the checks in their order, the keys written and
// the request handed to the connection. The dialog only moves texts in and out.
#pragma once

#include "client/ConnectRequest.h"
#include "settings/SettingsFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

struct ConnectFields {
    std::string address;
    std::string port;
    std::string id;
    std::string password;
    std::string name;
};

class ConnectForm {
public:
    // The boxes' limits, in characters.
    static constexpr std::size_t kAddressLimit = 15;
    static constexpr std::size_t kPortLimit = 8;
    static constexpr std::size_t kIdLimit = 16;
    static constexpr std::size_t kPasswordLimit = 8;
    static constexpr std::size_t kNameLimit = 16;

    static constexpr const char* kCaption = "接続";
    static constexpr const char* kErrorCaption = "入力エラー";
    static constexpr const char* kNoEngineQuestion =
        "思考エンジンが選択されていません\nこのまま接続してもよろしいですか？";
    static constexpr const char* kNoEngineCaption = "接続確認";

    explicit ConnectForm(SettingsFile settings) : settings_(std::move(settings)) {}

    // [Network] IP, PORT, ID and NAME; the password box always starts empty.
    ConnectFields load() const;
    // The text of the first check that fails, or nothing when the fields may be used.
    static std::optional<std::string> check(const ConnectFields& fields);
    // Stores what was typed, the password excepted.
    void store(const ConnectFields& fields) const;
    // The request of fields that passed check(): the port is the typed number modulo 65536.
    static ConnectRequest request(const ConnectFields& fields);

    // The port of a text that passed check().
    static std::uint16_t portOf(std::string_view text);
    // Letters, digits, "-", "_" and ".": what every box but the port accepts.
    static bool isPlainText(std::string_view text);

private:
    SettingsFile settings_;
};

} // namespace kestrel
