// The account store: accounts and games kept across runs, passwords only as hashes, bad input
// refused, and one store shared by threads.
#include "server/AccountStore.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <thread>

namespace kestrel {

// A failed comparison shows the games, not their bytes.
void PrintTo(const GameRecordRow& game, std::ostream* out) {
    *out << "{#" << game.gameId << " " << game.firstId << " " << game.firstScore << ":"
         << game.secondScore << " " << game.secondId << ", " << game.outcome << ", loser "
         << game.loserId.value_or("none") << ", log '" << game.logFile << "', " << game.started
         << " to " << game.ended << "}";
}

namespace {

// A valid game that other tests take as a template and then break one field at a time.
GameRecordRow aliceBeatsBob() {
    GameRecordRow game;
    game.firstId = "alice.1";
    game.secondId = "bob_22";
    game.firstScore = 7;
    game.secondScore = 3;
    game.outcome = "normal";
    game.loserId = "bob_22";
    // Quotes and SQL in outside text are only text.
    game.logFile = "Log/alice.1 - bob_22 ['x'); DROP TABLE games; --].ksl";
    game.started = "2026-12-16T10:10:10Z";
    game.ended = "2026-12-16T10:41:07Z";
    return game;
}

// This reads every file directly in dir, not in subdirectories, so both the database and any log
// files beside it get searched.
std::string everyFileIn(const std::filesystem::path& dir) {
    std::string bytes;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        bytes += test::readFile(entry.path());
    return bytes;
}

// Three accounts, hashed once for the suite (hashing takes a fifth of a second here); each test
// opens its own copy of the file.
class AccountStoreTest : public ::testing::Test {
protected:
    // The store is a local inside this function, so it is closed before the first test copies its
    // directory. An ASSERT failure here returns early and leaves the suite without its three
    // accounts.
    static void SetUpTestSuite() {
        original_ = std::make_unique<test::TempDir>();
        std::string error;
        const auto store = AccountStore::open(*original_ / "accounts.db", error);
        ASSERT_TRUE(store) << error;
        ASSERT_TRUE(store->addAccount("alice.1", "Alice", "pw.A1x", error)) << error;
        ASSERT_TRUE(store->addAccount("bob_22", "Bob", "s3cr3t_X", error)) << error;
        ASSERT_TRUE(store->addAccount("carol.3", "Carol", "c4r0l-Z", error)) << error;
    }
    // The shared directory is released once the last test in the suite has run.
    static void TearDownTestSuite() { original_.reset(); }

    // The copy goes into the test's own existing directory, so each test starts from the three
    // accounts and cannot see another test's writes.
    void SetUp() override {
        std::filesystem::copy(original_->path(), dir_.path(),
                              std::filesystem::copy_options::recursive);
    }

    // EXPECT rather than ASSERT here, because a helper that returns a value cannot use ASSERT;
    // callers assert on the null they get back.
    std::unique_ptr<AccountStore> open() {
        std::string error;
        auto store = AccountStore::open(dir_ / "accounts.db", error);
        EXPECT_TRUE(store) << error;
        return store;
    }

    // A failed listing counts as a failure and then yields no IDs, so a comparison against
    // expected IDs fails too.
    std::vector<std::string> listedIds(const AccountStore& store) {
        std::string error;
        const auto accounts = store.listAccounts(error);
        EXPECT_TRUE(accounts) << error;
        std::vector<std::string> ids;
        for (const AccountSummary& account : accounts.value_or(std::vector<AccountSummary>{}))
            ids.push_back(account.id);
        return ids;
    }

    static inline std::unique_ptr<test::TempDir> original_;
    test::TempDir dir_;
};

TEST_F(AccountStoreTest, AccountsOutliveTheStoreAndTheirIdsStayTaken) {
    const auto store = open();
    ASSERT_TRUE(store);
    std::string error;
    auto accounts = store->listAccounts(error);
    ASSERT_TRUE(accounts) << error;
    ASSERT_EQ(accounts->size(), 3u);
    // Accounts come back in the order they were added, which here is also alphabetical by ID.
    EXPECT_EQ((*accounts)[0].id, "alice.1");
    EXPECT_EQ((*accounts)[0].name, "Alice");
    EXPECT_EQ((*accounts)[1].id, "bob_22");
    EXPECT_EQ((*accounts)[1].name, "Bob");
    EXPECT_EQ((*accounts)[2].id, "carol.3");
    for (const AccountSummary& account : *accounts) {
        // created is a UTC timestamp to the second. None of the listed fields may contain a
        // password hash.
        EXPECT_TRUE(
            std::regex_match(account.created, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
            << account.created;
        for (const std::string* field : {&account.id, &account.name, &account.created})
            EXPECT_EQ(field->find("argon2"), std::string::npos) << *field;
    }

    // A taken ID is refused with "taken" in the error and leaves the existing account's name as it
    // was.
    EXPECT_FALSE(store->addAccount("alice.1", "Impostor", "n3w.pw", error));
    EXPECT_NE(error.find("taken"), std::string::npos) << error;
    accounts = store->listAccounts(error);
    ASSERT_TRUE(accounts) << error;
    ASSERT_EQ(accounts->size(), 3u);
    EXPECT_EQ((*accounts)[0].name, "Alice");
}

TEST_F(AccountStoreTest, OnlyHashesOfPasswordsReachTheDiskAndOnlyItsOwnerReadsThem) {
    const auto store = open();
    ASSERT_TRUE(store);
    std::string error;
    ASSERT_TRUE(store->addAccount("dave.4", "Dave", "d4v3-Q", error)) << error;

    // While the store is open the newest account may be in the write-ahead log only.
    const std::string bytes = everyFileIn(dir_.path());
    EXPECT_NE(bytes.find("dave.4"), std::string::npos) << "the files read hold the accounts";
    // "$argon2id$" is how an Argon2id hash string starts, so the stored passwords are hashes; none
    // of the four plain passwords may appear anywhere on disk.
    EXPECT_NE(bytes.find("$argon2id$"), std::string::npos);
    for (const char* password : {"pw.A1x", "s3cr3t_X", "c4r0l-Z", "d4v3-Q"})
        EXPECT_EQ(bytes.find(password), std::string::npos) << password;

    using std::filesystem::perms;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
        const perms others = perms::group_all | perms::others_all;
        // No file in the store's directory may carry any group or other permission bits.
        EXPECT_EQ(entry.status().permissions() & others, perms::none) << entry.path();
    }
}

TEST_F(AccountStoreTest, VerifyAcceptsOnlyTheAccountsOwnPassword) {
    const auto store = open();
    ASSERT_TRUE(store);
    const auto alice = store->verify("alice.1", "pw.A1x");
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->id, "alice.1");
    EXPECT_EQ(alice->name, "Alice");

    struct Refused {
        const char* id;
        const char* password;
    };
    // Every refusal here differs from the stored pair in one way only, including case, a trailing
    // space and an empty field.
    const Refused refused[] = {
        {"alice.1", "PW.a1X"},   // another case
        {"alice.1", "s3cr3t_X"}, // another account's password
        {"nobody.9", "pw.A1x"},  // no such account
        {"alice.1", "pw.A1x "},  // not a password a client sends
        {"alice.1", ""},         {"", "pw.A1x"},
    };
    for (const Refused& r : refused)
        EXPECT_FALSE(store->verify(r.id, r.password)) << r.id << " / " << r.password;
}

TEST_F(AccountStoreTest, RefusesAccountsAClientCouldNotLogInWith) {
    const auto store = open();
    ASSERT_TRUE(store);
    struct Refused {
        const char* id;
        const char* name;
        const char* password;
    };
    // Each row breaks one rule: the ID is too short, the name is empty, the password is too short,
    // the password equals the ID, the password is too long at 11 characters, or the ID has a
    // space.
    const Refused refused[] = {
        {"ab", "Dave", "d4v3"},
        {"dave.4", "", "d4v3"},
        {"dave.4", "Dave", "d4v"},
        {"dave.4", "Dave", "dave.4"},
        {"dave.4", "Dave", "d4v3d4v3d4v"},
        {"dave 4", "Dave", "d4v3"},
    };
    for (const Refused& r : refused) {
        std::string error;
        EXPECT_FALSE(store->addAccount(r.id, r.name, r.password, error)) << r.id << " / " << r.name;
        EXPECT_FALSE(error.empty());
        // The error text must not echo the refused password.
        EXPECT_EQ(error.find(r.password), std::string::npos) << error;
    }
    EXPECT_EQ(listedIds(*store), (std::vector<std::string>{"alice.1", "bob_22", "carol.3"}));
}

TEST_F(AccountStoreTest, GamesRoundTripAndKeepTheirPlayersAccounts) {
    GameRecordRow won = aliceBeatsBob();
    GameRecordRow aborted;
    aborted.firstId = "bob_22";
    aborted.secondId = "alice.1";
    aborted.outcome = "aborted";
    aborted.started = "2026-12-16T11:00:00Z";
    {
        const auto store = open();
        ASSERT_TRUE(store);
        std::string error;
        const auto wonId = store->recordGame(won, error);
        ASSERT_TRUE(wonId) << error;
        const auto abortedId = store->recordGame(aborted, error);
        ASSERT_TRUE(abortedId) << error;
        // Game IDs rise in recording order.
        EXPECT_GT(*abortedId, *wonId);
        won.gameId = *wonId;
        aborted.gameId = *abortedId;

        // An account that played a recorded game cannot be removed, and the error mentions its
        // games.
        EXPECT_FALSE(store->removeAccount("alice.1", error));
        EXPECT_NE(error.find("games"), std::string::npos) << error;
    }
    const auto store = open();
    ASSERT_TRUE(store);
    std::string error;
    const auto games = store->games(error);
    ASSERT_TRUE(games) << error;
    ASSERT_EQ(games->size(), 2u);
    // Games come back in ID order. The aborted game, with no scores, loser, log or end time, has
    // to round-trip its defaults too.
    EXPECT_EQ((*games)[0], won);
    EXPECT_EQ((*games)[1], aborted);
    EXPECT_EQ(listedIds(*store), (std::vector<std::string>{"alice.1", "bob_22", "carol.3"}));
}

TEST_F(AccountStoreTest, AGameNeedsTwoPlayersWithAccountsAndALoserAmongThem) {
    const auto store = open();
    ASSERT_TRUE(store);
    struct Refused {
        const char* first;
        const char* second;
        std::optional<std::string> loser;
    };
    // Each row is refused: a player without an account, a player against themselves, or a loser
    // who has an account but did not play.
    const Refused refused[] = {
        {"alice.1", "nobody.9", std::nullopt},
        {"nobody.9", "bob_22", std::nullopt},
        {"alice.1", "alice.1", std::nullopt},
        {"alice.1", "bob_22", "carol.3"}, // has an account, did not play
        {"alice.1", "bob_22", "nobody.9"},
    };
    for (const Refused& r : refused) {
        GameRecordRow game = aliceBeatsBob();
        game.firstId = r.first;
        game.secondId = r.second;
        game.loserId = r.loser;
        std::string error;
        EXPECT_FALSE(store->recordGame(game, error)) << r.first << " - " << r.second;
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    const auto games = store->games(error);
    ASSERT_TRUE(games) << error;
    // Refused games leave nothing stored.
    EXPECT_TRUE(games->empty());
}

TEST_F(AccountStoreTest, RemovedAccountsAreGone) {
    const auto store = open();
    ASSERT_TRUE(store);
    std::string error;
    EXPECT_FALSE(store->removeAccount("nobody.9", error));
    EXPECT_NE(error.find("no such account"), std::string::npos) << error;
    ASSERT_TRUE(store->removeAccount("bob_22", error)) << error;
    EXPECT_EQ(listedIds(*store), (std::vector<std::string>{"alice.1", "carol.3"}));
    // Removing the same account twice fails. After that, a game naming bob_22 is refused because
    // bob_22 no longer has an account.
    EXPECT_FALSE(store->removeAccount("bob_22", error));
    GameRecordRow game = aliceBeatsBob();
    EXPECT_FALSE(store->recordGame(game, error));
}

TEST_F(AccountStoreTest, ThreadsShareTheStoreAndEachGetsItsOwnGameId) {
    const auto store = open();
    ASSERT_TRUE(store);
    constexpr int kRecorders = 3;
    constexpr int kGames = 20;
    std::vector<std::vector<std::int64_t>> ids(kRecorders);
    std::vector<std::thread> threads;
    for (int t = 0; t < kRecorders; ++t) {
        // Each thread pushes only into its own ids[t], and the outer vector is sized before any
        // thread starts, so the threads share no vector they grow.
        threads.emplace_back([&store, &ids, t] {
            for (int g = 0; g < kGames; ++g) {
                GameRecordRow game = aliceBeatsBob();
                // The log file t/g makes each recorded game identifiable by the thread and round
                // that recorded it.
                game.logFile = std::to_string(t) + "/" + std::to_string(g);
                std::string error;
                const auto id = store->recordGame(game, error);
                ids[t].push_back(id.value_or(-1));
                // Reads are mixed in with the writes of the other threads; only recordGame's
                // results are checked.
                static_cast<void>(store->games(error));
            }
        });
    }
    bool loggedIn = false;
    // loggedIn is written by this thread only and read after join, so no lock is needed for it.
    threads.emplace_back(
        [&store, &loggedIn] { loggedIn = store->verify("bob_22", "s3cr3t_X").has_value(); });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_TRUE(loggedIn);
    std::string error;
    const auto games = store->games(error);
    ASSERT_TRUE(games) << error;
    // 3 recorders times 20 games gives 60 rows; none may be lost.
    ASSERT_EQ(games->size(), std::size_t{kRecorders * kGames});
    std::map<std::int64_t, std::string> logById;
    for (const GameRecordRow& game : *games)
        logById[game.gameId] = game.logFile;
    for (int t = 0; t < kRecorders; ++t) {
        for (int g = 0; g < kGames; ++g)
            EXPECT_EQ(logById[ids[t][g]], std::to_string(t) + "/" + std::to_string(g));
    }
}

TEST(AccountStoreOpen, RefusesWhatIsNotAStoreItKnows) {
    test::TempDir dir;
    // 4096 bytes of 'x' make a file that exists but is not a database.
    test::writeFile(dir / "text.db", std::string(4096, 'x'));
    {
        // A store by a later server, with a schema this one does not know.
        std::string error;
        // The store returned here is a temporary and is closed at the end of this statement,
        // before the raw connection changes the schema version.
        ASSERT_TRUE(AccountStore::open(dir / "newer.db", error)) << error;
        const SqliteDatabase db = openSqlite(dir / "newer.db", error);
        ASSERT_TRUE(db) << error;
        // user_version 2 marks a schema this store does not know, so the next open has to refuse
        // it.
        ASSERT_TRUE(execute(db.get(), "PRAGMA user_version = 2", error)) << error;
    }
    for (const char* name : {"text.db", "newer.db", "missing/accounts.db"}) {
        std::string error;
        // Each refusal — not a database, an unknown schema, a missing directory — names the file
        // in its error.
        EXPECT_FALSE(AccountStore::open(dir / name, error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

} // namespace
} // namespace kestrel
