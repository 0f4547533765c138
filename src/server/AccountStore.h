// The game server's accounts and its record of played games, in one SQLite file. Safe to use
// from several threads: the connection is shared under a lock, and the password hashing, the
// slow part of a login, runs outside it.
#pragma once

#include "server/Sqlite.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

struct Account {
    std::string id;
    std::string name;
};

// An account as listed: never its password hash.
struct AccountSummary {
    std::string id;
    std::string name;
    std::string created; // UTC, ISO 8601
};

struct GameRecordRow {
    std::int64_t gameId = 0; // given by the store
    std::string firstId, secondId;
    int firstScore = 0;
    int secondScore = 0;
    std::string outcome;                // "normal", "time", "disconnect", "aborted"
    std::optional<std::string> loserId; // one of the two players; none for a draw
    std::string logFile;
    std::string started, ended; // ISO 8601

    friend bool operator==(const GameRecordRow&, const GameRecordRow&) = default;
};

class AccountStore {
    struct Key {
        explicit Key() = default;
    };

public:
    // Opens the file, creating it (readable by its owner only) and its tables when missing.
    // nullptr with `error` when it cannot be opened or was made by a newer server.
    static std::unique_ptr<AccountStore> open(const std::filesystem::path& file,
                                              std::string& error);

    AccountStore(Key, SqliteDatabase db);
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // Fails for an ID that is taken, or an ID, name or password a client could not log in
    // with (see AccountRules.h). The password is hashed, never stored or quoted.
    bool addAccount(std::string_view id, std::string_view name, std::string_view password,
                    std::string& error);
    // Fails for an unknown ID, and for a player with recorded games: they keep their players.
    bool removeAccount(std::string_view id, std::string& error);
    std::optional<std::vector<AccountSummary>> listAccounts(std::string& error) const;

    // The account when the password is its own; nullopt too when the store cannot be read. An
    // unknown ID costs as much time as a wrong password, so that the answer's delay does not
    // tell which IDs exist.
    std::optional<Account> verify(std::string_view id, std::string_view password) const;

    // The new game's ID. Both players must have accounts, and the loser be one of them.
    std::optional<std::int64_t> recordGame(const GameRecordRow& game, std::string& error);
    // Every recorded game, oldest first.
    std::optional<std::vector<GameRecordRow>> games(std::string& error) const;

private:
    mutable std::mutex mutex_;
    SqliteDatabase db_;
};

} // namespace kestrel
