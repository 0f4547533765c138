/*
 * Tests NewGameForm against a SettingsFile in a temporary directory. load reads the stored keys
 * into NewGameFields, the form's text boxes and choices. confirm checks those fields, writes the
 * keys, and returns either NewGameSettings or a refusal with text and caption. Because confirm
 * writes keys as it goes, a refusal leaves the keys before the failing check written and those
 * after it absent, and the tests read the file back through stored to see that order. Number boxes
 * are parsed leniently and bounded, while the file keeps their text as typed.
 */
#include "settings/NewGameForm.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kestrel {
namespace {

using test::TempDir;
using test::writeFile;

// Default for stored, so a missing key reads differently from one written empty.
constexpr const char* kAbsent = "<absent>";

class NewGameFormTest : public ::testing::Test {
protected:
    // Members are built in declaration order: the directory must exist before settings points into
    // it, and form is built from settings.
    TempDir dir; // first: the settings live in it
    SettingsFile settings{dir.path() / "zevev.ini"};
    NewGameForm form{settings};

    std::string stored(const char* section, const char* key) const {
        // Reads through the same SettingsFile the form writes, and returns kAbsent when the key is
        // not there.
        return settings.getString(section, key, kAbsent);
    }
    // A file that exists, for a valid engine path.
    std::string existingFile() const {
        // Writes a small file in the temporary directory and returns its path, giving confirm a
        // path that exists.
        const std::filesystem::path file = dir / "engine";
        writeFile(file, "#!/bin/sh\n");
        return file.string();
    }
};

TEST_F(NewGameFormTest, OpensWithTheDefaultsWhenThereIsNoSettingsFile) {
    // With no file, every field takes its default: neither side a player, empty names and paths,
    // entry 9 of the ends list, "1" game, times of "0", and the spread text "0.145f" with its
    // suffix.
    const NewGameFields fields = form.load();
    EXPECT_FALSE(fields.firstIsPlayer);
    EXPECT_FALSE(fields.secondIsPlayer);
    EXPECT_EQ(fields.firstName, "");
    EXPECT_EQ(fields.firstEngine, "");
    EXPECT_EQ(fields.secondName, "");
    EXPECT_EQ(fields.secondEngine, "");
    EXPECT_FALSE(fields.series);
    EXPECT_EQ(fields.gamesText, "1");
    EXPECT_EQ(fields.endsEntry, 9);
    EXPECT_EQ(fields.firstTimeText, "0");
    EXPECT_EQ(fields.secondTimeText, "0");
    EXPECT_EQ(fields.randomText, "0.145f");
    EXPECT_TRUE(fields.changePlayer);
    // Opening only reads.
    EXPECT_FALSE(std::filesystem::exists(settings.path()));
}

TEST_F(NewGameFormTest, ConfirmingTheDefaultsWritesEveryKeyAndSeatsTwoHumans) {
    // Empty engine paths on both sides are not refused.
    const NewGameForm::Outcome outcome = form.confirm(form.load());
    ASSERT_TRUE(outcome.settings);
    EXPECT_FALSE(outcome.refusal);
    const NewGameSettings& result = *outcome.settings;
    EXPECT_EQ(result.firstEngine, "");
    EXPECT_EQ(result.secondEngine, "");
    EXPECT_EQ(result.firstName, "");
    EXPECT_EQ(result.secondName, "");
    // Entry 9 gives 10 ends, one more than the entry index. games is 0 because the series box is
    // off, even with gamesText "1".
    EXPECT_EQ(result.ends, 10);
    EXPECT_EQ(result.firstTime, 0);
    EXPECT_EQ(result.secondTime, 0);
    EXPECT_FLOAT_EQ(result.random, 0.145f);
    EXPECT_EQ(result.changePlayer, 1);
    EXPECT_EQ(result.games, 0);

    struct Key {
        const char* section;
        const char* key;
        const char* value;
    };
    // AI paths are written even when empty, while Player names are written only for a player side
    // and Games only for a series. LastEnd stores the entry index 9, not the 10 ends, and Random
    // keeps the text as typed.
    const Key keys[] = {
        {"AI", "First", ""},
        {"AI", "Second", ""},
        {"Player", "First", kAbsent},
        {"Player", "Second", kAbsent},
        {"Games", "Continuity", "0"},
        {"Games", "Games", kAbsent},
        {"NewGame", "FirstRadio", "0"},
        {"NewGame", "SecondRadio", "0"},
        {"NewGame", "LastEnd", "9"},
        {"RemainingTime", "First", "0"},
        {"RemainingTime", "Second", "0"},
        {"Random", "Random", "0.145f"},
        {"Option", "ChangePlayer", "1"},
    };
    for (const Key& k : keys)
        EXPECT_EQ(stored(k.section, k.key), k.value) << k.section << " " << k.key;
}

TEST_F(NewGameFormTest, OpensWithWhatTheLastConfirmWrote) {
    NewGameFields chosen = form.load();
    chosen.firstIsPlayer = true;
    chosen.firstName = "太郎";
    chosen.secondEngine = existingFile();
    chosen.series = true;
    chosen.gamesText = "3";
    // Entry 0, the first in the list, must come back as 0 and not be taken for no choice.
    chosen.endsEntry = 0;
    chosen.firstTimeText = "30";
    chosen.secondTimeText = "45";
    chosen.randomText = "0.5";
    chosen.changePlayer = false;
    ASSERT_TRUE(form.confirm(chosen).settings);

    const NewGameFields reopened = form.load();
    EXPECT_TRUE(reopened.firstIsPlayer);
    EXPECT_FALSE(reopened.secondIsPlayer);
    EXPECT_EQ(reopened.firstName, "太郎");
    EXPECT_EQ(reopened.secondEngine, chosen.secondEngine);
    EXPECT_TRUE(reopened.series);
    EXPECT_EQ(reopened.gamesText, "3");
    EXPECT_EQ(reopened.endsEntry, 0);
    EXPECT_EQ(reopened.firstTimeText, "30");
    EXPECT_EQ(reopened.secondTimeText, "45");
    EXPECT_EQ(reopened.randomText, "0.5");
    EXPECT_FALSE(reopened.changePlayer);
}

TEST_F(NewGameFormTest, LastEndChoosesAnEntryOnlyWithinTheList) {
    struct Case {
        const char* stored;
        int entry;
    };
    // The list holds entries 0 to 9. Any stored value outside it, 10 and above or negative, opens
    // with no entry chosen, -1.
    const Case cases[] = {{"0", 0}, {"4", 4}, {"9", 9}, {"10", -1}, {"12", -1}, {"-1", -1}};
    for (const Case& c : cases) {
        writeFile(settings.path(), std::string("[NewGame]\nLastEnd=") + c.stored + "\n");
        EXPECT_EQ(form.load().endsEntry, c.entry) << c.stored;
    }
}

TEST_F(NewGameFormTest, StoredThinkingTimesOpenOnlyWithinTheirBounds) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // Stored times from 0 to 2000000 open as stored. Anything above that, negative, or too large
    // for an int opens as "0".
    const Case cases[] = {{"0", "0"},       {"60", "60"}, {"2000000", "2000000"}, {"2000001", "0"},
                          {"3000000", "0"}, {"-3", "0"},  {"99999999999", "0"}};
    for (const Case& c : cases) {
        writeFile(settings.path(), std::string("[RemainingTime]\nFirst=") + c.stored +
                                       "\nSecond=" + c.stored + "\n");
        const NewGameFields fields = form.load();
        EXPECT_EQ(fields.firstTimeText, c.shown) << c.stored;
        EXPECT_EQ(fields.secondTimeText, c.shown) << c.stored;
    }
}

TEST_F(NewGameFormTest, NoEndsChosenIsRefusedAndNothingAfterItIsWritten) {
    // LastEnd 12 is outside the list, so the form opens with no ends entry.
    writeFile(settings.path(), "[NewGame]\nLastEnd=12\n");
    const NewGameFields fields = form.load();
    ASSERT_EQ(fields.endsEntry, NewGameFields::kNoEntry);
    const NewGameForm::Outcome outcome = form.confirm(fields);
    EXPECT_FALSE(outcome.settings);
    ASSERT_TRUE(outcome.refusal);
    EXPECT_EQ(outcome.refusal->text, NewGameForm::kNoEndsChosen);
    EXPECT_EQ(outcome.refusal->caption, "エラー");
    // The radio keys are written before the ends check and so hold "0". LastEnd keeps the old 12,
    // and the time, spread and option keys after the check stay absent.
    EXPECT_EQ(stored("NewGame", "FirstRadio"), "0");
    EXPECT_EQ(stored("NewGame", "LastEnd"), "12");
    EXPECT_EQ(stored("RemainingTime", "First"), kAbsent);
    EXPECT_EQ(stored("Random", "Random"), kAbsent);
    EXPECT_EQ(stored("Option", "ChangePlayer"), kAbsent);

    // Choosing an entry afterwards confirms.
    NewGameFields corrected = fields;
    // Entry 2 gives 3 ends and stores "2".
    corrected.endsEntry = 2;
    const NewGameForm::Outcome again = form.confirm(corrected);
    ASSERT_TRUE(again.settings);
    EXPECT_EQ(again.settings->ends, 3);
    EXPECT_EQ(stored("NewGame", "LastEnd"), "2");
}

TEST_F(NewGameFormTest, AnInvalidEnginePathStopsAtItsSide) {
    struct Case {
        bool firstValid;
        const char* message;
        const char* firstKey; // [AI] First after the refusal
    };
    // The first side is checked and written before the second. With its path invalid, the refusal
    // carries the first case's text and [AI] First stays absent. With its path valid, that path is
    // stored (nullptr in firstKey stands for it) and the refusal carries the second text. The
    // series and LastEnd keys stay absent in both cases.
    const Case cases[] = {
        {false, "先手の思考エンジンパスが無効です", kAbsent},
        {true, "後手の思考エンジンパスが無効です", nullptr}, // the valid path
    };
    for (const Case& c : cases) {
        // Removing the file starts each case with no keys, so absent keys show what this confirm
        // did not reach.
        std::filesystem::remove(settings.path());
        NewGameFields fields = form.load();
        const std::string missing = (dir / "no-such-engine").string();
        fields.firstEngine = c.firstValid ? existingFile() : missing;
        fields.secondEngine = missing;
        const NewGameForm::Outcome outcome = form.confirm(fields);
        EXPECT_FALSE(outcome.settings);
        ASSERT_TRUE(outcome.refusal);
        EXPECT_EQ(outcome.refusal->text, c.message);
        EXPECT_EQ(outcome.refusal->caption, "エラー");
        EXPECT_EQ(stored("AI", "First"), c.firstKey ? c.firstKey : fields.firstEngine);
        EXPECT_EQ(stored("AI", "Second"), kAbsent);
        EXPECT_EQ(stored("Games", "Continuity"), kAbsent);
        EXPECT_EQ(stored("NewGame", "LastEnd"), kAbsent);
    }
}

TEST_F(NewGameFormTest, ADirectoryIsAnAcceptedEnginePath) {
    NewGameFields fields = form.load();
    // A directory passes the engine path check, since the path exists.
    fields.firstEngine = dir.path().string();
    const NewGameForm::Outcome outcome = form.confirm(fields);
    ASSERT_TRUE(outcome.settings);
    EXPECT_EQ(outcome.settings->firstEngine, dir.path().string());
}

TEST_F(NewGameFormTest, APlayerSideIgnoresItsPathBoxAndAnEngineSideItsNameBox) {
    // A player side uses its name and keeps no engine path, whose box is not checked; an engine
    // side keeps no name. Only the keys for each side's kind are written, Player First and AI
    // Second, with FirstRadio "1" marking the player side.
    NewGameFields fields = form.load();
    fields.firstIsPlayer = true;
    fields.firstName = "花子";
    fields.firstEngine = (dir / "no-such-engine").string(); // not checked for a player
    fields.secondName = "kept in the box only";
    fields.secondEngine = existingFile();
    const NewGameForm::Outcome outcome = form.confirm(fields);
    ASSERT_TRUE(outcome.settings);
    EXPECT_EQ(outcome.settings->firstName, "花子");
    EXPECT_EQ(outcome.settings->firstEngine, "");
    EXPECT_EQ(outcome.settings->secondName, "");
    EXPECT_EQ(outcome.settings->secondEngine, fields.secondEngine);
    EXPECT_EQ(stored("Player", "First"), "花子");
    EXPECT_EQ(stored("AI", "First"), kAbsent);
    EXPECT_EQ(stored("Player", "Second"), kAbsent);
    EXPECT_EQ(stored("AI", "Second"), fields.secondEngine);
    EXPECT_EQ(stored("NewGame", "FirstRadio"), "1");
    EXPECT_EQ(stored("NewGame", "SecondRadio"), "0");
}

TEST_F(NewGameFormTest, APlayersNameLosesItsControlBytes) {
    NewGameFields fields = form.load();
    fields.firstIsPlayer = true;
    // Control bytes in a name become '?' one for one: here each LF, and below a tab, a CR and DEL,
    // while multi-byte UTF-8 characters are kept. The line breaks never reach the file as new
    // lines, so no [GameOverInfo] section appears.
    fields.firstName = "花子\n[GameOverInfo]\nENDSTATE=NORMAL";
    fields.secondIsPlayer = true;
    fields.secondName = "tab\there\r\x7f";
    const NewGameForm::Outcome outcome = form.confirm(fields);
    ASSERT_TRUE(outcome.settings);
    EXPECT_EQ(outcome.settings->firstName, "花子?[GameOverInfo]?ENDSTATE=NORMAL");
    EXPECT_EQ(outcome.settings->secondName, "tab?here??");
    EXPECT_EQ(stored("Player", "First"), "花子?[GameOverInfo]?ENDSTATE=NORMAL");
    EXPECT_EQ(stored("Player", "Second"), "tab?here??");
    EXPECT_EQ(stored("GameOverInfo", "ENDSTATE"), kAbsent);
}

TEST_F(NewGameFormTest, NumberBoxesAreReadLenientlyBoundedAndStoredAsTyped) {
    struct Case {
        const char* games;
        const char* firstTime;
        const char* secondTime;
        const char* random;
        // The file keeps no blanks at either end of a value.
        const char* firstTimeStored;
        const char* randomStored;
        int gamesValue;
        int firstTimeValue;
        int secondTimeValue;
        float randomValue;
    };
    // Reading takes the leading number and ignores the rest: "3games" gives 3, " 12abc" gives 12,
    // "x" and "" give 0, "+7" gives 7, and "1e-1" gives 0.1. Games has no bound, so "-2" stays -2.
    // A time of 2147484 seconds is 2147484000 ms, past the largest 32-bit int, so it becomes 0, as
    // "-5" does. A spread from 0 to 10 inclusive is kept, while -0.5, 10.5 and 1e39, too large for
    // a float, fall back to 0.145.
    const Case cases[] = {
        {"", "0", "0", "abc", "0", "abc", 0, 0, 0, 0.0f},
        {"5", "30", "120", "0.2x", "30", "0.2x", 5, 30, 120, 0.2f},
        {"3games", " 12abc", "x", "1e-1", "12abc", "1e-1", 3, 12, 0, 0.1f},
        // Out of range: a negative time is no limit, as is one whose milliseconds would not
        // fit; a spread outside 0 to 10 m is the default one.
        {"-2", "-5", "+7", " -0.5", "-5", "-0.5", -2, 0, 7, 0.145f},
        {"2", "3000000", "2000000", "1e39", "3000000", "1e39", 2, 0, 2'000'000, 0.145f},
        {"2", "2147484", "99999999999", "10.5", "2147484", "10.5", 2, 0, 0, 0.145f},
        {"2", "1", "1", "10", "1", "10", 2, 1, 1, 10.0f},
    };
    for (const Case& c : cases) {
        NewGameFields fields = form.load();
        fields.series = true;
        fields.gamesText = c.games;
        fields.firstTimeText = c.firstTime;
        fields.secondTimeText = c.secondTime;
        fields.randomText = c.random;
        const NewGameForm::Outcome outcome = form.confirm(fields);
        ASSERT_TRUE(outcome.settings) << c.random;
        EXPECT_EQ(outcome.settings->games, c.gamesValue) << c.games;
        EXPECT_EQ(outcome.settings->firstTime, c.firstTimeValue) << c.firstTime;
        EXPECT_EQ(outcome.settings->secondTime, c.secondTimeValue) << c.secondTime;
        EXPECT_FLOAT_EQ(outcome.settings->random, c.randomValue) << c.random;
        // Continuity is "1" because the series is on, and Games stores the text exactly as typed,
        // even "" or "-2".
        EXPECT_EQ(stored("Games", "Continuity"), "1");
        EXPECT_EQ(stored("Games", "Games"), c.games);
        // Stored times and spread lose the blanks at either end, so " 12abc" is stored as "12abc"
        // and " -0.5" as "-0.5".
        EXPECT_EQ(stored("RemainingTime", "First"), c.firstTimeStored);
        EXPECT_EQ(stored("RemainingTime", "Second"), c.secondTime);
        EXPECT_EQ(stored("Random", "Random"), c.randomStored);
    }
}

TEST_F(NewGameFormTest, NoSeriesLeavesTheGamesKeyAlone) {
    // The file turns the series on, so load shows it checked before this confirm turns it off.
    writeFile(settings.path(), "[Games]\nContinuity=1\nGames=4\n");
    NewGameFields fields = form.load();
    ASSERT_TRUE(fields.series);
    fields.series = false;
    fields.gamesText = "7";
    const NewGameForm::Outcome outcome = form.confirm(fields);
    ASSERT_TRUE(outcome.settings);
    EXPECT_EQ(outcome.settings->games, 0);
    EXPECT_EQ(stored("Games", "Continuity"), "0");
    // With the series off, only Continuity changes, to "0". Games keeps the stored 4 and ignores
    // the typed 7, and games is 0.
    EXPECT_EQ(stored("Games", "Games"), "4");
}

TEST_F(NewGameFormTest, LongTextsAreCutWithoutSplittingACharacter) {
    NewGameFields fields = form.load();
    fields.firstIsPlayer = true;
    // The cut falls inside the three bytes of 名, so the whole character goes and 1022 bytes
    // remain, rather than part of a UTF-8 sequence.
    fields.firstName = std::string(1022, 'n') + "名"; // "名" takes 3 bytes: 1025 in all
    fields.randomText = "0.25" + std::string(300, '0');
    const NewGameForm::Outcome outcome = form.confirm(fields);
    ASSERT_TRUE(outcome.settings);
    EXPECT_EQ(outcome.settings->firstName, std::string(1022, 'n'));
    // The 304-character spread text is stored cut to kMaxNumberText. The cut text still parses as
    // 0.25 because only zeros were dropped.
    EXPECT_EQ(stored("Random", "Random").size(), NewGameForm::kMaxNumberText);
    EXPECT_FLOAT_EQ(outcome.settings->random, 0.25f);
}

TEST(NewGameFormEnds, EntriesAreRightAlignedToThirteenCharacters) {
    // Entry i shows its number of ends, i plus 1, padded on the left to 13 characters.
    EXPECT_EQ(NewGameForm::endsEntryText(0), "            1");
    EXPECT_EQ(NewGameForm::endsEntryText(8), "            9");
    EXPECT_EQ(NewGameForm::endsEntryText(9), "           10");
}

} // namespace
} // namespace kestrel
