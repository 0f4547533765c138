/*
 * Turns the settings file into the New Game dialog's opening contents, and the dialog's contents
 * back into stored keys and a NewGameSettings. load only reads, with a default for each key, and
 * passes the thinking times through the same range check as confirm. confirm works through the two
 * sides, then series, ends, thinking times, random value and change-sides, writing each key as
 * soon as its step passes. A refusal returns at once, so the keys of every earlier step stay
 * written.
 */
#include "settings/NewGameForm.h"

#include "model/LenientNumber.h"
#include "model/PrintableText.h"
#include "model/Utf8Cut.h"
#include "settings/SettingBounds.h"
#include "settings/SettingsWarning.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace kestrel {

namespace {

std::string formatInt(int value) {
    return std::to_string(value);
}

// The error code is swallowed, so a path that cannot be examined (for example for lack of
// permission) counts as naming nothing and is refused.
bool namesSomething(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

// A number that the game could not use as it stands gives the default instead (a thinking
// time of 3,000,000 s would overflow its milliseconds and lose the seat at once).
int thinkingSeconds(int value, const char* what) {
    if (thinkingTimeInRange(value))
        return value;
    warnAboutSetting(std::string(what) + " " + std::to_string(value) + " s is not within 0 to " +
                     std::to_string(kMaxThinkingSeconds) + "; 0 (no limit) is used");
    return 0;
}

// Binds one side's inputs (references into the fields) and outputs (pointers into the result) so
// that a single loop body serves both sides; it is only valid while confirm's arguments and result
// live.
struct Side {
    bool isPlayer;
    const std::string& nameBox;
    const std::string& engineBox;
    const char* key;
    const char* invalidText;
    std::string* name;
    std::string* engine;
};

} // namespace

std::string NewGameForm::endsEntryText(int position) {
    char text[32];
    // The width pads to 13 characters: position 0 gives twelve spaces then "1", and position 9
    // gives eleven spaces then "10". 32 bytes hold any int.
    std::snprintf(text, sizeof text, "%13d", position + 1);
    return text;
}

NewGameFields NewGameForm::load() const {
    NewGameFields fields;
    fields.firstName = settings_.getString("Player", "First", "");
    fields.firstEngine = settings_.getString("AI", "First", "");
    fields.secondName = settings_.getString("Player", "Second", "");
    fields.secondEngine = settings_.getString("AI", "Second", "");
    fields.gamesText = settings_.getString("Games", "Games", "1");
    // Only a stored 1 counts as on; 0, 2 or a missing key all leave the box unchecked.
    fields.series = settings_.getInt("Games", "Continuity", 0) == 1;
    fields.firstIsPlayer = settings_.getInt("NewGame", "FirstRadio", 0) == 1;
    fields.secondIsPlayer = settings_.getInt("NewGame", "SecondRadio", 0) == 1;
    // The default 9 selects 10 ends; a stored value outside 0..9 selects nothing, and confirm then
    // refuses until an entry is chosen.
    const int lastEnd = settings_.getInt("NewGame", "LastEnd", 9);
    fields.endsEntry =
        lastEnd >= 0 && lastEnd < NewGameFields::kEndsEntries ? lastEnd : NewGameFields::kNoEntry;
    // An out-of-range stored time is shown as "0", with a warning on standard error.
    fields.firstTimeText = formatInt(
        thinkingSeconds(settings_.getInt("RemainingTime", "First", 0), "[RemainingTime] First"));
    fields.secondTimeText = formatInt(
        thinkingSeconds(settings_.getInt("RemainingTime", "Second", 0), "[RemainingTime] Second"));
    fields.randomText = settings_.randomText();
    // The default 1 checks the box when the key is absent.
    fields.changePlayer = settings_.getInt("Option", "ChangePlayer", 1) == 1;
    return fields;
}

NewGameForm::Outcome NewGameForm::confirm(const NewGameFields& fields) const {
    NewGameSettings result;
    const Side sides[] = {
        {fields.firstIsPlayer, fields.firstName, fields.firstEngine, "First", kFirstPathInvalid,
         &result.firstName, &result.firstEngine},
        {fields.secondIsPlayer, fields.secondName, fields.secondEngine, "Second",
         kSecondPathInvalid, &result.secondName, &result.secondEngine},
    };
    for (const Side& side : sides) {
        // The kind of player is told by the engine path alone, so the other text is emptied.
        if (side.isPlayer) {
            side.engine->clear();
            // A name goes into the settings and every log of the game: no control byte may
            // make a line of its own there.
            *side.name = withoutControlBytes(cutUtf8(side.nameBox, kMaxPathOrName));
            // The text is cut before control bytes are removed, so the stored name may be shorter
            // than kMaxPathOrName.
            settings_.putString("Player", side.key, *side.name);
        } else {
            side.name->clear();
            *side.engine = cutUtf8(side.engineBox, kMaxPathOrName);
            // An empty path is not checked and is stored as it is. If the second side's path is
            // refused, the first side's key has already been written.
            if (!side.engine->empty() && !namesSomething(*side.engine))
                return {std::nullopt, Refusal{side.invalidText, kErrorCaption}};
            settings_.putString("AI", side.key, *side.engine);
        }
    }

    if (fields.series) {
        settings_.putString("Games", "Continuity", "1");
        // The cut text is stored as typed rather than as the parsed number, so the box shows the
        // same text next time.
        const std::string games = cutUtf8(fields.gamesText, kMaxNumberText);
        settings_.putString("Games", "Games", games);
        result.games = readLenientInt(games);
    } else {
        settings_.putString("Games", "Continuity", "0");
        // The Games key is left as it was, so the last count reappears when series is chosen
        // again.
        result.games = 0;
    }

    settings_.putString("NewGame", "FirstRadio", formatInt(fields.firstIsPlayer ? 1 : 0));
    settings_.putString("NewGame", "SecondRadio", formatInt(fields.secondIsPlayer ? 1 : 0));

    // A game of no ends cannot be played; the user chooses an entry and presses 開始 again.
    if (fields.endsEntry < 0 || fields.endsEntry >= NewGameFields::kEndsEntries)
        return {std::nullopt, Refusal{kNoEndsChosen, kErrorCaption}};
    // Entry 0..9 stands for 1..10 ends; entry 4, for example, gives 5.
    result.ends = fields.endsEntry + 1;
    settings_.putString("NewGame", "LastEnd", formatInt(fields.endsEntry));

    const std::string firstTime = cutUtf8(fields.firstTimeText, kMaxNumberText);
    // The text is stored as typed even when it is out of range; the game then gets 0 (no limit),
    // and the next load warns and shows 0.
    result.firstTime = thinkingSeconds(readLenientInt(firstTime), "the first side's thinking time");
    settings_.putString("RemainingTime", "First", firstTime);
    const std::string secondTime = cutUtf8(fields.secondTimeText, kMaxNumberText);
    result.secondTime =
        thinkingSeconds(readLenientInt(secondTime), "the second side's thinking time");
    settings_.putString("RemainingTime", "Second", secondTime);

    const std::string random = cutUtf8(fields.randomText, kMaxNumberText);
    // A value outside 0 to kMaxRandom gives 0.145 for this game, while the typed text is still
    // stored.
    result.random = randomValueOf(random);
    settings_.putString("Random", "Random", random);

    result.changePlayer = fields.changePlayer ? 1 : 0;
    settings_.putString("Option", "ChangePlayer", formatInt(result.changePlayer));

    return {result, std::nullopt};
}

} // namespace kestrel
