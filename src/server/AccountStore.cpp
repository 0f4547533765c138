/*
 * Keeps the server's accounts and recorded games in a SQLite file. open checks that password
 * hashing works, creates the file owner-only when it is new, and then opens it. It also turns on
 * foreign keys and write-ahead logging and creates or checks the schema; Key means a store can
 * only be built through open. Each method holds mutex_ while it uses the single connection, and
 * password hashing and checking run outside it. Foreign keys tie games to accounts, so a game
 * needs both players' accounts and an account with games cannot be removed.
 */
#include "server/AccountStore.h"

#include "match/UniqueFd.h"
#include "server/AccountRules.h"
#include "server/PasswordHash.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace kestrel {
namespace {

// kSchema sets it as its last step.
constexpr std::int64_t kSchemaVersion = 1;
// No ON DELETE action is given, so deleting an account that any game references fails with
// SQLITE_CONSTRAINT_FOREIGNKEY. The CHECKs refuse a game against oneself and a loser who did not
// play, while a NULL loser_id is allowed.
constexpr FixedSql kSchema = R"sql(
CREATE TABLE accounts(
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    created TEXT
);
CREATE TABLE games(
    game_id INTEGER PRIMARY KEY AUTOINCREMENT,
    first_id TEXT NOT NULL REFERENCES accounts(id),
    second_id TEXT NOT NULL REFERENCES accounts(id),
    first_score INTEGER,
    second_score INTEGER,
    outcome TEXT,
    loser_id TEXT REFERENCES accounts(id),
    log_file TEXT,
    started TEXT,
    ended TEXT,
    CHECK (first_id <> second_id),
    CHECK (loser_id IS NULL OR loser_id IN (first_id, second_id))
);
-- Removing an account looks up its games through these.
CREATE INDEX games_first ON games(first_id);
CREATE INDEX games_second ON games(second_id);
CREATE INDEX games_loser ON games(loser_id);
PRAGMA user_version = 1;
)sql";

struct StoredLogin {
    std::string name;
    std::string hash;
};

bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// SQLite would make the file readable by everyone, and its journals take the file's
// permissions; the password hashes are for the server alone. An existing file is left as it
// is: closing a descriptor of a file drops the process's SQLite locks on it.
bool createOwnerOnly(const std::filesystem::path& file, std::string& error) {
    // O_EXCL creates the file only when it is absent, with mode 0600 before the umask. EEXIST
    // means it already exists and is accepted as it stands.
    const UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.valid() || errno == EEXIST)
        return true;
    // Any other failure, such as a missing directory, gives the system's text, and open prefixes
    // the path.
    return fail(error, std::strerror(errno));
}

// The one value a PRAGMA answers with.
std::optional<std::string> pragmaValue(sqlite3* db, FixedSql sql, std::string& error) {
    auto pragma = SqliteStatement::prepare(db, sql, error);
    if (!pragma)
        return std::nullopt;
    if (pragma->step() != SqliteStatement::Step::Row) {
        error = pragma->errorText();
        return std::nullopt;
    }
    return pragma->text(0);
}

bool prepareSchema(sqlite3* db, std::string& error) {
    // Per connection, and a build of SQLite without them ignores the request.
    if (!execute(db, "PRAGMA foreign_keys = ON", error))
        return false;
    const auto foreignKeys = pragmaValue(db, "PRAGMA foreign_keys", error);
    if (!foreignKeys)
        return false;
    if (*foreignKeys != "1")
        return fail(error, "this SQLite does not check foreign keys");
    // Readers (logins) then do not wait for a writer (a game being recorded).
    const auto journal = pragmaValue(db, "PRAGMA journal_mode = WAL", error);
    if (!journal)
        return false;
    // journal_mode answers the mode in effect, so any answer other than "wal" means the request
    // was refused.
    if (*journal != "wal")
        return fail(error, "cannot keep a write-ahead log");

    // Taking the write lock first makes two servers starting on a new file create the tables
    // once.
    SqliteTransaction transaction(db);
    if (!transaction.begin(error))
        return false;
    const auto version = pragmaValue(db, "PRAGMA user_version", error);
    if (!version)
        return false;
    // A new file reads version 0 and gets the tables. Any version other than kSchemaVersion is
    // refused rather than altered.
    if (*version == "0") {
        if (!execute(db, kSchema, error))
            return false;
    } else if (*version != std::to_string(kSchemaVersion)) {
        return fail(error, "holds schema version " + *version + "; this server knows version " +
                               std::to_string(kSchemaVersion));
    }
    return transaction.commit(error);
}

template <typename T, typename Read>
std::optional<std::vector<T>> readRows(SqliteStatement& select, Read read, std::string& error) {
    std::vector<T> rows;
    // Steps until Done or Failed; a failure part way through discards the rows already read.
    for (;;) {
        switch (select.step()) {
        case SqliteStatement::Step::Row:
            rows.push_back(read(select));
            break;
        case SqliteStatement::Step::Done:
            return rows;
        case SqliteStatement::Step::Failed:
            error = select.errorText();
            return std::nullopt;
        }
    }
}

} // namespace

std::unique_ptr<AccountStore> AccountStore::open(const std::filesystem::path& file,
                                                 std::string& error) {
    // Checked before the file is touched, so this failure never creates a file.
    if (!passwordHashingReady() || !passwordDecoyReady()) {
        error = "passwords cannot be hashed (libsodium failed to start or lacks memory)";
        return nullptr;
    }
    SqliteDatabase db;
    // openSqlite runs only when the file check succeeded; otherwise db stays empty and error
    // already holds the reason, which gets the path prefix below.
    if (createOwnerOnly(file, error))
        db = openSqlite(file, error);
    if (!db || !prepareSchema(db.get(), error)) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    return std::make_unique<AccountStore>(Key{}, std::move(db));
}

AccountStore::AccountStore(Key, SqliteDatabase db) : db_(std::move(db)) {}

bool AccountStore::addAccount(std::string_view id, std::string_view name, std::string_view password,
                              std::string& error) {
    // Refused input is never hashed or stored, and the password is never quoted in the error.
    if (auto broken = accountRuleBroken(id, name, password))
        return fail(error, std::move(*broken));
    // The slow part, before taking the connection.
    const auto hash = hashPassword(password);
    if (!hash)
        return fail(error, "not enough memory to hash the password");

    const std::lock_guard lock(mutex_);
    auto insert =
        SqliteStatement::prepare(db_.get(),
                                 "INSERT INTO accounts(id, name, password_hash, created) "
                                 "VALUES(?1, ?2, ?3, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))",
                                 error);
    if (!insert)
        return false;
    if (!insert->bindText(1, id) || !insert->bindText(2, name) || !insert->bindText(3, *hash))
        return fail(error, insert->errorText());
    if (insert->step() != SqliteStatement::Step::Done) {
        // An ID already present breaks the primary key.
        if (insert->errorCode() == SQLITE_CONSTRAINT_PRIMARYKEY)
            return fail(error, "the account ID is taken");
        return fail(error, insert->errorText());
    }
    return true;
}

bool AccountStore::removeAccount(std::string_view id, std::string& error) {
    const std::lock_guard lock(mutex_);
    auto remove = SqliteStatement::prepare(db_.get(), "DELETE FROM accounts WHERE id = ?1", error);
    if (!remove)
        return false;
    if (!remove->bindText(1, id))
        return fail(error, remove->errorText());
    if (remove->step() != SqliteStatement::Step::Done) {
        if (remove->errorCode() == SQLITE_CONSTRAINT_FOREIGNKEY)
            return fail(error, "the account has recorded games");
        return fail(error, remove->errorText());
    }
    // Deleting an absent ID succeeds with no rows changed, so the count is what detects it.
    if (changedRows(db_.get()) == 0)
        return fail(error, "no such account");
    return true;
}

std::optional<std::vector<AccountSummary>> AccountStore::listAccounts(std::string& error) const {
    const std::lock_guard lock(mutex_);
    auto select = SqliteStatement::prepare(
        db_.get(), "SELECT id, name, created FROM accounts ORDER BY id", error);
    if (!select)
        return std::nullopt;
    return readRows<AccountSummary>(
        *select,
        [](const SqliteStatement& row) {
            return AccountSummary{row.text(0), row.text(1), row.text(2)};
        },
        error);
}

std::optional<Account> AccountStore::verify(std::string_view id, std::string_view password) const {
    // Nothing the rules refuse was ever stored, and the rules are no secret.
    if (!validAccountId(id) || !validPassword(password, id))
        return std::nullopt;
    std::optional<StoredLogin> stored;
    {
        const std::lock_guard lock(mutex_);
        std::string ignored;
        // Any failure to prepare, bind or find the row is treated as an unknown ID.
        auto select = SqliteStatement::prepare(
            db_.get(), "SELECT name, password_hash FROM accounts WHERE id = ?1", ignored);
        if (select && select->bindText(1, id) && select->step() == SqliteStatement::Step::Row)
            stored = StoredLogin{select->text(0), select->text(1)};
    }
    if (!stored) {
        // An unknown ID still spends a password check, as a wrong password does.
        spendPasswordCheck(password);
        return std::nullopt;
    }
    // Runs after the lock is released, so a slow check does not block other callers.
    if (!passwordMatches(stored->hash, password))
        return std::nullopt;
    return Account{std::string(id), std::move(stored->name)};
}

std::optional<std::int64_t> AccountStore::recordGame(const GameRecordRow& game,
                                                     std::string& error) {
    const std::lock_guard lock(mutex_);
    auto insert =
        SqliteStatement::prepare(db_.get(),
                                 "INSERT INTO games(first_id, second_id, first_score, "
                                 "second_score, outcome, loser_id, log_file, started, ended) "
                                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                                 error);
    if (!insert)
        return std::nullopt;
    const bool bound = insert->bindText(1, game.firstId) && insert->bindText(2, game.secondId) &&
                       insert->bindInteger(3, game.firstScore) &&
                       insert->bindInteger(4, game.secondScore) &&
                       insert->bindText(5, game.outcome) &&
                       (game.loserId ? insert->bindText(6, *game.loserId) : insert->bindNull(6)) &&
                       insert->bindText(7, game.logFile) && insert->bindText(8, game.started) &&
                       insert->bindText(9, game.ended);
    if (!bound) {
        error = insert->errorText();
        return std::nullopt;
    }
    if (insert->step() != SqliteStatement::Step::Done) {
        // Constraint failures are turned into plain reasons, and anything else keeps SQLite's own
        // text.
        switch (insert->errorCode()) {
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            error = "a player of the game has no account";
            break;
        case SQLITE_CONSTRAINT_CHECK:
            error = "a game needs two players, and its loser must be one of them";
            break;
        default:
            error = insert->errorText();
        }
        return std::nullopt;
    }
    // game_id is an INTEGER PRIMARY KEY and so the rowid, and it is read under the same lock as
    // the insert.
    return lastInsertedRow(db_.get());
}

std::optional<std::vector<GameRecordRow>> AccountStore::games(std::string& error) const {
    const std::lock_guard lock(mutex_);
    auto select =
        SqliteStatement::prepare(db_.get(),
                                 "SELECT game_id, first_id, second_id, first_score, second_score, "
                                 "outcome, loser_id, log_file, started, ended "
                                 "FROM games ORDER BY game_id",
                                 error);
    if (!select)
        return std::nullopt;
    return readRows<GameRecordRow>(
        *select,
        [](const SqliteStatement& row) {
            GameRecordRow game;
            game.gameId = row.integer(0);
            game.firstId = row.text(1);
            game.secondId = row.text(2);
            game.firstScore = static_cast<int>(row.integer(3));
            game.secondScore = static_cast<int>(row.integer(4));
            game.outcome = row.text(5);
            // A NULL loser_id comes back as nullopt, as it was recorded.
            game.loserId = row.textOrNull(6);
            game.logFile = row.text(7);
            game.started = row.text(8);
            game.ended = row.text(9);
            return game;
        },
        error);
}

} // namespace kestrel
