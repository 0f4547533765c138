// Owning handles for an SQLite connection, its statements and transactions. SQL is fixed text
// known when the program is compiled; anything from outside goes in only as a bound value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace kestrel {

struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
using SqliteDatabase = std::unique_ptr<sqlite3, SqliteCloser>;

// SQL text that is a constant of the program: a string built at run time does not compile.
class FixedSql {
public:
    consteval FixedSql(const char* text) : text_(text) {}
    const char* text() const { return text_; }

private:
    const char* text_;
};

// Opens the file, creating it when missing, with a wait for other writers' locks; nullptr
// with `error` when it cannot.
SqliteDatabase openSqlite(const std::filesystem::path& file, std::string& error);

// Runs one or more statements without values.
bool execute(sqlite3* db, FixedSql sql, std::string& error);

std::int64_t lastInsertedRow(sqlite3* db);
int changedRows(sqlite3* db);

class SqliteStatement {
public:
    static std::optional<SqliteStatement> prepare(sqlite3* db, FixedSql sql, std::string& error);

    // Parameters count from 1, as in SQLite.
    bool bindText(int index, std::string_view text);
    bool bindInteger(int index, std::int64_t value);
    bool bindNull(int index);

    enum class Step { Row, Done, Failed };
    Step step();

    // Columns count from 0; a NULL reads as empty text or 0.
    std::string text(int column) const;
    std::optional<std::string> textOrNull(int column) const;
    std::int64_t integer(int column) const;

    // The extended result code and message of the last call that failed.
    int errorCode() const;
    std::string errorText() const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}

    std::unique_ptr<sqlite3_stmt, Finalizer> statement_;
};

// A transaction that takes the write lock at once and is rolled back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(sqlite3* db) : db_(db) {}
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    bool begin(std::string& error);
    bool commit(std::string& error);

private:
    sqlite3* db_;
    bool open_ = false;
};

} // namespace kestrel
