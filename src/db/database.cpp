/*
 * Wraps SQLite's C handles in owning types that turn error codes into AppError. open_database
 * makes a file ready for use: folder, journal mode, foreign keys, lock timeout, then pending
 * migrations. A Connection makes Statements, which are bound, stepped and read by column, while a
 * Transaction rolls back unless its commit succeeded. Db shares one connection behind a mutex:
 * callers work through a Guard that holds the lock, and an exception that unwinds a Guard marks
 * the Db as poisoned.
 */
#include "db/database.h"

#include <sqlite3.h>

#include <system_error>

#include "db/migrations.h"
#include "text/utf8.h"

namespace corvanta::db {

namespace {

// NOMUTEX leaves out SQLite's own locking, so a connection must be used by one thread at a time;
// for the shared one, Db's mutex sees to that.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
static_assert(kOpenFlags == 0x8046);
constexpr int kBusyTimeoutMs = 5000;

const char* storage_class_name(int type) {
    switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
    }
}

}  // namespace

// Call it before anything else runs on the handle, since sqlite3_errmsg describes the latest call.
void throw_sqlite(sqlite3* handle) {
    throw AppError::database(handle != nullptr ? sqlite3_errmsg(handle) : "out of memory");
}

// ---- Connection ----

Connection::Connection(sqlite3* handle) noexcept : handle_(handle) {}

Connection::Connection(Connection&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        if (handle_ != nullptr) sqlite3_close_v2(handle_);
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Connection::~Connection() {
    // close_v2 also undoes a transaction left open by a failed batch.
    if (handle_ != nullptr) sqlite3_close_v2(handle_);
}

void Connection::execute(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        std::string text = message != nullptr ? message : sqlite3_errmsg(handle_);
        sqlite3_free(message);
        throw AppError::database(std::move(text));
    }
}

Statement Connection::prepare(std::string_view sql) { return Statement(*this, sql); }

std::int64_t Connection::changes() const noexcept { return sqlite3_changes64(handle_); }


// ---- Statement ----

Statement::Statement(Connection& connection, std::string_view sql) : db_(connection.handle()), handle_(nullptr) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &handle_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(handle_);
        throw_sqlite(db_);
    }
}

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), handle_(other.handle_), names_(std::move(other.names_)) {
    other.handle_ = nullptr;
}

Statement::~Statement() { sqlite3_finalize(handle_); }

namespace {
void check_bind(sqlite3* db, int rc) {
    if (rc != SQLITE_OK) throw_sqlite(db);
}
}  // namespace

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's text may go away before the
    // step. Parameters count from 1, columns from 0.
    check_bind(db_, sqlite3_bind_text64(handle_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, const std::optional<std::string>& text) {
    return text ? bind(index, std::string_view(*text)) : bind_null(index);
}

Statement& Statement::bind(int index, std::int64_t value) {
    check_bind(db_, sqlite3_bind_int64(handle_, index, value));
    return *this;
}

Statement& Statement::bind(int index, double value) {
    check_bind(db_, sqlite3_bind_double(handle_, index, value));
    return *this;
}

Statement& Statement::bind(int index, const std::optional<double>& value) {
    return value ? bind(index, *value) : bind_null(index);
}

Statement& Statement::bind(int index, bool value) { return bind(index, std::int64_t{value ? 1 : 0}); }

Statement& Statement::bind_null(int index) {
    check_bind(db_, sqlite3_bind_null(handle_, index));
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(handle_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw_sqlite(db_);
}

void Statement::run() {
    while (step()) {
    }
}

// Bindings survive a reset. The return code is dropped because it repeats an error that step has
// already thrown.
void Statement::reset() { sqlite3_reset(handle_); }

int Statement::column_index(std::string_view name) const {
    if (names_.empty()) {
        const int count = sqlite3_column_count(handle_);
        names_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) names_.emplace_back(sqlite3_column_name(handle_, i));
    }
    // Row readers ask for the columns in table order, so start after the last hit.
    const std::size_t count = names_.size();
    // Goes once round the cached names: with 3 columns and a last hit at 2, the order is 0, 1, 2.
    // A repeated name resolves to whichever comes first from that start, so queries should keep
    // names distinct.
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t i = (last_hit_ + 1 + k) % count;
        if (names_[i] == name) {
            last_hit_ = i;
            return static_cast<int>(i);
        }
    }
    throw AppError::database("Invalid column name: " + std::string(name));
}

namespace {
[[noreturn]] void throw_column_type(int index, std::string_view name, int type) {
    throw AppError::database("Invalid column type " + std::string(storage_class_name(type)) + " at index: " +
                             std::to_string(index) + ", name: " + std::string(name));
}
}  // namespace

std::string_view Statement::unchecked_text_view(int i, std::string_view column) const {
    // Read first, because sqlite3_column_text may convert the value and its type with it.
    const int type = sqlite3_column_type(handle_, i);
    if (type != SQLITE_TEXT) throw_column_type(i, column, type);
    const auto* data = sqlite3_column_text(handle_, i);
    // Asked for after the text, the length counts its UTF-8 bytes. The view lasts only until the
    // next step, reset or finalize.
    return {reinterpret_cast<const char*>(data), static_cast<std::size_t>(sqlite3_column_bytes(handle_, i))};
}

void Statement::throw_not_utf8(int i, std::string_view column) const {
    throw AppError::database("Conversion error from type Text at index: " + std::to_string(i) + ", name: " +
                             std::string(column) + ", invalid utf-8 sequence");
}

std::string_view Statement::text_view(int i, std::string_view column) const {
    const std::string_view text = unchecked_text_view(i, column);
    // Stored text must be UTF-8 before it can go out as JSON.
    if (!text::is_valid(text)) throw_not_utf8(i, column);
    return text;
}

bool Statement::is_null(int i) const { return sqlite3_column_type(handle_, i) == SQLITE_NULL; }

std::optional<std::string_view> Statement::optional_text_view(int i, std::string_view column) const {
    if (sqlite3_column_type(handle_, i) == SQLITE_NULL) return std::nullopt;
    return text_view(i, column);
}

std::int64_t Statement::integer_at(int i, std::string_view column) const {
    const int type = sqlite3_column_type(handle_, i);
    // Nothing is converted: a REAL 1.0 or a TEXT '1' is an error, not 1.
    if (type != SQLITE_INTEGER) throw_column_type(i, column, type);
    return sqlite3_column_int64(handle_, i);
}

std::string Statement::text(std::string_view column) const { return std::string(text_view(column_index(column), column)); }

std::optional<std::string> Statement::optional_text(std::string_view column) const {
    auto view = optional_text_view(column_index(column), column);
    if (!view) return std::nullopt;
    return std::string(*view);
}

std::int64_t Statement::integer(std::string_view column) const { return integer_at(column_index(column), column); }

bool Statement::flag(std::string_view column) const { return integer(column) != 0; }

std::optional<double> Statement::optional_real(std::string_view column) const {
    const int i = column_index(column);
    switch (sqlite3_column_type(handle_, i)) {
    case SQLITE_NULL: return std::nullopt;
    // Whole numbers may be stored as INTEGER, so both kinds are accepted as a real.
    case SQLITE_FLOAT:
    case SQLITE_INTEGER: return sqlite3_column_double(handle_, i);
    default: throw_column_type(i, column, sqlite3_column_type(handle_, i));
    }
}

// ---- Transaction ----

Transaction::Transaction(Connection& connection, const char* begin_sql) : connection_(connection), open_(false) {
    connection_.execute(begin_sql);
    open_ = true;
}

Transaction::~Transaction() {
    // SQLite rolls back by itself on some errors, such as a full disk; autocommit is then on again
    // and there is nothing left to undo. sqlite3_exec is called directly because a destructor must
    // not throw.
    if (open_ && sqlite3_get_autocommit(connection_.handle()) == 0)
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    try {
        connection_.execute("COMMIT");
    } catch (...) {
        // A COMMIT refused as busy leaves the transaction open, and later work on this connection
        // would fall into it, so it is ended before the original error goes on.
        if (sqlite3_get_autocommit(connection_.handle()) == 0)
            sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        open_ = false;
        throw;
    }
    open_ = false;
}

// ---- Opening ----

Connection open_connection(const std::string& name) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, kOpenFlags, nullptr);
    // Wrapped before the check, so that a handle from a failed open is closed when the throw
    // unwinds.
    Connection connection(raw);
    if (rc != SQLITE_OK) {
        if (raw == nullptr) throw AppError::database(sqlite3_errstr(rc));
        throw_sqlite(raw);
    }
    return connection;
}

Connection open_database(const std::filesystem::path& path) {
    const std::filesystem::path parent = path.parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) throw AppError::io(ec.message());
    }

    const std::string& native = path.native();
    // SQLite takes a C string, so a NUL would cut the name short and open a different file.
    if (const auto nul = native.find('\0'); nul != std::string::npos)
        throw AppError::database("nul byte found in provided data at position: " + std::to_string(nul));

    Connection connection = open_connection(native);
    sqlite3* raw = connection.handle();

    connection.execute("PRAGMA journal_mode = WAL");
    // SQLite keeps this setting per connection, not in the file, so it has to be set on every
    // open.
    connection.execute("PRAGMA foreign_keys = ON");
    if (sqlite3_busy_timeout(raw, kBusyTimeoutMs) != SQLITE_OK) throw_sqlite(raw);

    std::int64_t version = 0;
    {
        // The block finalizes the query before the migrations run, so no open read is in their
        // way.
        Statement read_version(connection, "PRAGMA user_version");
        if (read_version.step()) version = sqlite3_column_int64(read_version.handle(), 0);
    }

    // 4 and later, and negative versions (huge when unsigned), are left alone.
    if (static_cast<std::uint64_t>(version) <= 3) {
        // From version 1 the loop starts at n = 2 with kMigrations[1]; at the newest version it
        // does not run.
        for (std::int64_t n = version + 1; n <= static_cast<std::int64_t>(kMigrations.size()); ++n) {
            // The version is raised in the same transaction as the schema change, so both take
            // effect or neither does. When a statement fails, COMMIT is not reached, and closing
            // the connection undoes the rest.
            connection.execute("BEGIN;\n" + std::string(kMigrations[static_cast<std::size_t>(n - 1)]) +
                               "\nPRAGMA user_version = " + std::to_string(n) + ";\nCOMMIT;");
        }
    }
    return connection;
}

// ---- Db ----

Db::Db(Connection connection) : connection_(std::move(connection)) {}

Db::Guard::Guard(Db& db) : db_(db), lock_(db.mutex_), exceptions_at_entry_(std::uncaught_exceptions()) {}

Db::Guard::~Guard() {
    // Compared with the count at entry, so an exception already unwinding when the guard was made
    // is left out: 0 then 1 poisons, 1 then 1 does not. The mutex is still held here.
    if (std::uncaught_exceptions() > exceptions_at_entry_) db_.poisoned_ = true;
}

// The new connection is already open at this point, so a failed open leaves the old one in place.
// Finalize the old one's statements first: sqlite3_close_v2 keeps its file open until they are
// gone.
void Db::Guard::replace(Connection connection) { db_.connection_ = std::move(connection); }

Db::Guard Db::lock() { return Guard(*this); }

bool Db::poisoned() const noexcept { return poisoned_; }

}  // namespace corvanta::db
