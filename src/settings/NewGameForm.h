// What the New Game dialog shows and what its 開始 button does, without any widget: the
// opening values read from the settings, the checks in their order, the keys written and
// the settings handed to the New Game command. The dialog only moves texts in and out.
#pragma once

#include "settings/NewGameSettings.h"
#include "settings/SettingsFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// The dialog's contents: which radio button of each group is selected, the texts of the
// boxes, the chosen entry of the ends list and the change-sides box.
struct NewGameFields {
    static constexpr int kEndsEntries = 10;
    static constexpr int kNoEntry = -1;

    bool firstIsPlayer = false; // プレイヤー rather than 思考エンジン
    bool secondIsPlayer = false;
    std::string firstName, firstEngine;
    std::string secondName, secondEngine;
    bool series = false; // あり rather than なし
    std::string gamesText;
    int endsEntry = kNoEntry; // position 0..9 stands for 1..10 ends
    std::string firstTimeText, secondTimeText;
    std::string randomText;
    bool changePlayer = false;
};

class NewGameForm {
public:
    // Box texts are cut to these many bytes when taken out.
    static constexpr std::size_t kMaxPathOrName = 1023;
    static constexpr std::size_t kMaxNumberText = 255;

    static constexpr const char* kErrorCaption = "エラー";
    static constexpr const char* kFirstPathInvalid = "先手の思考エンジンパスが無効です";
    static constexpr const char* kSecondPathInvalid = "後手の思考エンジンパスが無効です";
    static constexpr const char* kNoEndsChosen = "試合エンド数を選んでください";

    // The text of list entry `position`: the number of ends right-aligned to 13 characters.
    static std::string endsEntryText(int position);

    explicit NewGameForm(SettingsFile settings) : settings_(std::move(settings)) {}

    // The contents the dialog opens with, read from the settings.
    NewGameFields load() const;

    struct Refusal {
        std::string text;
        std::string caption;
    };
    struct Outcome {
        std::optional<NewGameSettings> settings; // set when the dialog may close with 開始
        std::optional<Refusal> refusal;          // otherwise what to tell the user
    };
    // 開始: checks and writes in order, stopping at the first refusal with the keys of the
    // earlier steps already written.
    Outcome confirm(const NewGameFields& fields) const;

private:
    SettingsFile settings_;
};

} // namespace kestrel
