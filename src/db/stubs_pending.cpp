// Temporary bodies so that the headers link; replaced file by file.
#include "db/database.h"
#include "db/patients.h"
#include "db/protocols.h"
#include "db/sessions.h"
#include "db/settings.h"
#include "db/time_text.h"
#include "db/trials.h"

namespace corvanta::db {
namespace {
// Throws AppError::database in place of a result. Because it is [[noreturn]], the functions below
// can promise values or references without a return statement. Their parameters are unnamed, which
// avoids warnings about unused ones. Functions marked noexcept must not call it, since an
// exception leaving them would terminate the program.
[[noreturn]] void pending() { throw AppError::database("not implemented"); }
}  // namespace

void throw_sqlite(sqlite3*) { pending(); }
Connection::Connection(sqlite3* h) noexcept : handle_(h) {}
// Clearing the source leaves a single object holding the handle.
Connection::Connection(Connection&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
// Swapping needs no self-assignment check and passes this object's former handle to the source
// instead of dropping it.
Connection& Connection::operator=(Connection&& o) noexcept { std::swap(handle_, o.handle_); return *this; }
Connection::~Connection() = default;
void Connection::execute(const std::string&) { pending(); }
// Has no pending() call of its own, but throws all the same through the Statement constructor.
Statement Connection::prepare(std::string_view sql) { return Statement(*this, sql); }
// noexcept rules out pending(), so this and last_insert_rowid return a fixed 0, which says nothing
// about the database.
std::int64_t Connection::changes() const noexcept { return 0; }
std::int64_t Connection::last_insert_rowid() const noexcept { return 0; }
// The members are set before the throw, but the object never counts as constructed, so ~Statement
// does not run for it.
Statement::Statement(Connection&, std::string_view) : db_(nullptr), handle_(nullptr) { pending(); }
// Only the handle is cleared in the source; db_ stays set in both objects.
Statement::Statement(Statement&& o) noexcept : db_(o.db_), handle_(o.handle_) { o.handle_ = nullptr; }
Statement::~Statement() = default;
// The bind overloads differ only in value type, and each needs its own body to link. The Statement
// constructor above always throws, so callers fail there before they get to a bind.
Statement& Statement::bind(int, std::string_view) { pending(); }
Statement& Statement::bind(int, const std::optional<std::string>&) { pending(); }
Statement& Statement::bind(int, std::int64_t) { pending(); }
Statement& Statement::bind(int, double) { pending(); }
Statement& Statement::bind(int, const std::optional<double>&) { pending(); }
Statement& Statement::bind(int, bool) { pending(); }
Statement& Statement::bind_null(int) { pending(); }
bool Statement::step() { pending(); }
void Statement::run() { pending(); }
void Statement::reset() { pending(); }
int Statement::column_index(std::string_view) const { pending(); }
std::string Statement::text(std::string_view) const { pending(); }
std::optional<std::string> Statement::optional_text(std::string_view) const { pending(); }
std::int64_t Statement::integer(std::string_view) const { pending(); }
bool Statement::flag(std::string_view) const { pending(); }
std::optional<double> Statement::optional_real(std::string_view) const { pending(); }
// connection_ and open_ are initialised, then the constructor throws. ~Transaction does not run
// for such an object, so a caller's block ends before its first statement inside the transaction.
Transaction::Transaction(Connection& c, const char*) : connection_(c), open_(false) { pending(); }
Transaction::~Transaction() = default;
void Transaction::commit() { pending(); }
Connection open_database(const std::filesystem::path&) { pending(); }
// Taken by value and moved, so the Db ends up with the handle and the parameter is left with null.
Db::Db(Connection c) : connection_(std::move(c)) {}
// lock_ is built from the mutex of this same Db, which ties the lock to the Guard's lifetime.
Db::Guard::Guard(Db& db) : db_(db), lock_(db.mutex_), exceptions_at_entry_(0) {}
Db::Guard::~Guard() = default;
// Move assignment is the swap above, so the previous handle ends up in the parameter `c`, which is
// destroyed on return.
void Db::Guard::replace(Connection c) { db_.connection_ = std::move(c); }
// The Guard is constructed directly in the caller's variable, so it needs no move constructor and
// the lock is taken once.
Db::Guard Db::lock() { return Guard(*this); }
// Also noexcept, hence a constant instead of a throw.
bool Db::poisoned() const noexcept { return false; }

// Gives a real time, unlike its neighbours. The cast fixes the tick at one nanosecond whatever the
// platform's clock uses, and the converting constructor of TimePoint then splits the value into
// seconds and fraction.
TimePoint system_now() { return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now()); }
// The default offset of 0 belongs to the declaration; C++ does not allow a definition to repeat
// it.
std::string format_time_text(TimePoint, int) { pending(); }
std::optional<ParsedTime> parse_time_text(std::string_view) { pending(); }
std::string next_start_time(const std::optional<std::string>&, const std::string&) { pending(); }

PatientInput read_patient_input(const json::Value&) { pending(); }
Patient patient_from_row(const Statement&) { pending(); }
// write_json and to_json are overloaded by record type, so each type needs its own pair here; a
// body for one does not serve another.
void write_json(json::Writer&, const Patient&) { pending(); }
std::string to_json(const Patient&) { pending(); }
std::string to_json(const std::vector<Patient>&) { pending(); }
Patient fetch_patient(Connection&, std::string_view) { pending(); }
std::vector<Patient> query_patients(Connection&, bool) { pending(); }
Patient insert_patient(Connection&, const PatientInput&) { pending(); }
Patient update_patient_row(Connection&, std::string_view, const PatientInput&) { pending(); }
void set_patient_archived(Connection&, std::string_view, bool) { pending(); }
std::string trim_white_space(std::string_view) { pending(); }

ProtocolInput read_protocol_input(const json::Value&) { pending(); }
BuiltinProtocolDef read_builtin_protocol_def(const json::Value&) { pending(); }
std::vector<BuiltinProtocolDef> read_builtin_protocol_defs(const json::Value&) { pending(); }
Protocol protocol_from_row(const Statement&) { pending(); }
void write_json(json::Writer&, const Protocol&) { pending(); }
std::string to_json(const Protocol&) { pending(); }
std::string to_json(const std::vector<Protocol>&) { pending(); }
Protocol fetch_protocol(Connection&, std::string_view) { pending(); }
std::vector<Protocol> list_protocols(Connection&) { pending(); }
Protocol save_protocol(Connection&, const std::optional<std::string>&, const ProtocolInput&) { pending(); }
void archive_protocol(Connection&, std::string_view) { pending(); }
void seed_builtin_protocols(Connection&, const std::vector<BuiltinProtocolDef>&) { pending(); }

// A program may hold only one definition of each of these functions, so a stub has to go when a
// full body for the same signature is linked.
std::optional<std::string> read_setting(Connection&, std::string_view) { pending(); }
void set_setting(Connection&, std::string_view, std::string_view) { pending(); }
void reset_settings(Connection&) { pending(); }

SessionInput read_session_input(const json::Value&) { pending(); }
Session session_from_row(const Statement&) { pending(); }
void write_members(json::Writer&, const Session&) { pending(); }
void write_json(json::Writer&, const Session&) { pending(); }
std::string to_json(const Session&) { pending(); }
std::string to_json(const std::vector<Session>&) { pending(); }
// Throws for an empty optional too, rather than giving the text null.
std::string to_json(const std::optional<Session>&) { pending(); }
Session create_session(Connection&, const SessionInput&, const Clock&) { pending(); }
Session fetch_session(Connection&, std::string_view) { pending(); }
std::vector<Session> list_all_sessions(Connection&) { pending(); }
std::vector<Session> list_sessions_for_patient(Connection&, std::string_view) { pending(); }
std::optional<Session> find_comparison(Connection&, std::string_view, std::string_view, std::string_view,
                                       const std::optional<std::string>&, const std::optional<std::string>&) { pending(); }
// Throws whether or not the id matches a session.
void discard_session(Connection&, std::string_view) { pending(); }
// Reports a database error for valid and invalid text alike, so the message says nothing about the
// summary.
void check_summary_json(std::string_view) { pending(); }
void refresh_session_summary(Connection&, std::string_view, std::string_view) { pending(); }

Trial read_trial(const json::Value&) { pending(); }
std::vector<Trial> read_trials(const json::Value&) { pending(); }
Trial trial_from_row(const Statement&) { pending(); }
void write_json(json::Writer&, const Trial&) { pending(); }
std::string to_json(const Trial&) { pending(); }
void write_json(json::Writer&, const SessionWithTrials&) { pending(); }
std::string to_json(const SessionWithTrials&) { pending(); }
// Throws before touching the connection, so neither the session nor its trials change.
Session complete_session_tx(Connection&, std::string_view, const std::vector<Trial>&, std::string_view,
                            std::string_view, const Clock&) { pending(); }
SessionWithTrials get_session_with_trials(Connection&, std::string_view) { pending(); }
}  // namespace corvanta::db
