#pragma once
// The data file: RAII handles over the SQLite C API, opening with migrations, and `Db`, the one
// shared connection behind one mutex.
#include <cstdint>
#include <filesystem>
#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/error.h"

struct sqlite3;
struct sqlite3_stmt;

namespace corvanta::db {

class Statement;

// Throws AppError::database with the connection's current SQLite message.
[[noreturn]] void throw_sqlite(sqlite3* handle);

class Connection {
public:
    // Takes ownership of an open handle (closed by the destructor).
    explicit Connection(sqlite3* handle) noexcept;
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    sqlite3* handle() const noexcept { return handle_; }

    // Runs a batch of statements (sqlite3_exec); stops at the first failing one.
    void execute(const std::string& sql);
    Statement prepare(std::string_view sql);

    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const noexcept;

private:
    sqlite3* handle_;
};

// One prepared statement. Parameters are 1-based; columns are read by name.
class Statement {
public:
    Statement(Connection& connection, std::string_view sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    Statement(const Statement&) = delete;
    ~Statement();

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
    Statement& bind(int index, const std::optional<std::string>& text);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, const std::optional<double>& value);
    Statement& bind(int index, bool value);  // 1 or 0
    Statement& bind_null(int index);

    // true: a row is ready to read; false: the statement has finished. Throws on failure.
    bool step();
    // Steps to the end, for statements that return no rows.
    void run();
    // Makes the statement ready for new bindings and another run.
    void reset();

    // Index of the named result column; a Database error when there is none.
    int column_index(std::string_view name) const;

    // Typed reads of the current row. A value of another storage class is a Database error.
    std::string text(std::string_view column) const;
    std::optional<std::string> optional_text(std::string_view column) const;
    std::int64_t integer(std::string_view column) const;
    // Integer column read as a flag: any value other than 0 is true.
    bool flag(std::string_view column) const;
    // NULL, or a REAL or INTEGER value as a double.
    std::optional<double> optional_real(std::string_view column) const;

    // The same checks by index, with the text left in SQLite's buffer (valid until the next
    // step or reset); `column` only names it in the error.
    std::string_view text_view(int index, std::string_view column) const;
    std::optional<std::string_view> optional_text_view(int index, std::string_view column) const;
    std::int64_t integer_at(int index, std::string_view column) const;
    // TEXT storage class checked, UTF-8 left to the caller (who reports it with throw_not_utf8).
    std::string_view unchecked_text_view(int index, std::string_view column) const;
    [[noreturn]] void throw_not_utf8(int index, std::string_view column) const;
    bool is_null(int index) const;

    sqlite3_stmt* handle() const noexcept { return handle_; }

private:
    sqlite3* db_;
    sqlite3_stmt* handle_;
    mutable std::vector<std::string> names_;  // column names, filled on first look-up
    mutable std::size_t last_hit_ = 0;
};

// Rolls back on destruction unless commit() ran. Errors of that rollback are not reported.
class Transaction {
public:
    explicit Transaction(Connection& connection, const char* begin_sql = "BEGIN DEFERRED");
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // "COMMIT"; when it fails the transaction is rolled back and the Database error thrown.
    void commit();

private:
    Connection& connection_;
    bool open_;
};

// Opens `name` (a file path, ":memory:" or a URI) with the store's flags: read-write, create,
// URI names, no SQLite mutex. Nothing else is set. Database error on failure.
Connection open_connection(const std::string& name);

// Opens (creating when missing) the data file at `path` and brings it to schema version 4.
// Throws AppError: Io for the parent folder, Database for SQLite and migration failures.
Connection open_database(const std::filesystem::path& path);

// The one shared database state: a single connection behind one mutex.
class Db {
public:
    explicit Db(Connection connection);

    // Holds the mutex while it lives. A holder that leaves by an exception marks the state
    // poisoned; the next lock takes it and uses it all the same.
    class Guard {
    public:
        Guard(Guard&&) = delete;
        ~Guard();
        Connection& connection() noexcept { return db_.connection_; }
        Connection* operator->() noexcept { return &db_.connection_; }
        Connection& operator*() noexcept { return db_.connection_; }
        // Puts a newly opened connection in place; the old one is closed.
        void replace(Connection connection);

    private:
        friend class Db;
        explicit Guard(Db& db);
        Db& db_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_at_entry_;
    };

    Guard lock();
    // Whether a holder has ever left by an exception (the lock is used anyway).
    bool poisoned() const noexcept;

private:
    std::mutex mutex_;
    Connection connection_;
    std::atomic<bool> poisoned_{false};
};

}  // namespace corvanta::db
