/*
 * Implements the owning SQLite wrappers: a connection opened with extended result codes and a busy
 * timeout, statements prepared from fixed SQL that bind values, step and read columns, and a BEGIN
 * IMMEDIATE transaction. The unique_ptr deleters close and finalize the handles when their owners
 * go, and an uncommitted transaction rolls back in its destructor.
 */
#include "server/Sqlite.h"

#include <sqlite3.h>

#include <limits>

namespace kestrel {
namespace {

// Other processes (an administrator's tool beside the server) may hold the write lock for a
// moment; waiting this long for it is better than failing a login or losing a game.
constexpr int kBusyWaitMs = 5000;

} // namespace

void SqliteCloser::operator()(sqlite3* db) const {
    // sqlite3_close_v2 defers the close until the connection's statements are finalized, so the
    // connection may be dropped before its statements.
    sqlite3_close_v2(db);
}

void SqliteStatement::Finalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteDatabase openSqlite(const std::filesystem::path& file, std::string& error) {
    sqlite3* raw = nullptr;
    const int code =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Even a failed open may hand back a handle, which carries the message and must be closed.
    SqliteDatabase db(raw);
    if (code != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(code);
        return nullptr;
    }
    // Extended codes let errorCode report, for instance, SQLITE_CONSTRAINT_UNIQUE rather than
    // plain SQLITE_CONSTRAINT.
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyWaitMs);
    return db;
}

bool execute(sqlite3* db, FixedSql sql, std::string& error) {
    if (sqlite3_exec(db, sql.text(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    error = sqlite3_errmsg(db);
    return false;
}

std::int64_t lastInsertedRow(sqlite3* db) {
    return sqlite3_last_insert_rowid(db);
}

int changedRows(sqlite3* db) {
    return sqlite3_changes(db);
}

std::optional<SqliteStatement> SqliteStatement::prepare(sqlite3* db, FixedSql sql,
                                                        std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.text(), -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        error = sqlite3_errmsg(db);
        return std::nullopt;
    }
    return SqliteStatement(raw);
}

bool SqliteStatement::bindText(int index, std::string_view text) {
    // SQLite takes the length as an int, so a longer view is refused rather than truncated.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return false;
    // An empty view may have no data; SQLite would store that as NULL rather than ''.
    const char* data = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need only live until the call
    // returns.
    return sqlite3_bind_text(statement_.get(), index, data, static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool SqliteStatement::bindInteger(int index, std::int64_t value) {
    return sqlite3_bind_int64(statement_.get(), index, value) == SQLITE_OK;
}

bool SqliteStatement::bindNull(int index) {
    return sqlite3_bind_null(statement_.get(), index) == SQLITE_OK;
}

SqliteStatement::Step SqliteStatement::step() {
    switch (sqlite3_step(statement_.get())) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Failed;
    }
}

std::string SqliteStatement::text(int column) const {
    // The byte count is read after the text pointer, as SQLite requires, because converting the
    // value to text can change its length.
    const auto* data = sqlite3_column_text(statement_.get(), column);
    if (!data)
        return {};
    return {reinterpret_cast<const char*>(data),
            static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column))};
}

std::optional<std::string> SqliteStatement::textOrNull(int column) const {
    // The type is checked first, since text() turns NULL into empty text.
    if (sqlite3_column_type(statement_.get(), column) == SQLITE_NULL)
        return std::nullopt;
    return text(column);
}

std::int64_t SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_.get(), column);
}

int SqliteStatement::errorCode() const {
    return sqlite3_extended_errcode(sqlite3_db_handle(statement_.get()));
}

std::string SqliteStatement::errorText() const {
    return sqlite3_errmsg(sqlite3_db_handle(statement_.get()));
}

SqliteTransaction::~SqliteTransaction() {
    // The result of the rollback is ignored, as a destructor has nowhere to report it.
    if (open_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool SqliteTransaction::begin(std::string& error) {
    // IMMEDIATE takes the write lock now, so a busy database fails here after the busy timeout
    // rather than at the first write.
    open_ = execute(db_, "BEGIN IMMEDIATE", error);
    return open_;
}

bool SqliteTransaction::commit(std::string& error) {
    // On a failed COMMIT open_ stays true, so the destructor rolls back.
    if (!execute(db_, "COMMIT", error))
        return false;
    open_ = false;
    return true;
}

} // namespace kestrel
