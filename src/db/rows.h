/*
 * Turns query rows into records and records into JSON text, both driven by one array of column
 * descriptions per table. record_from_row visits the member pointer of a column and lets overloads
 * of read_column pick the typed getter; write_record_members walks the same array and write_value
 * picks the writer call. collect_rows steps a statement to its end, while list_to_json and
 * record_to_json rely on a write_json overload for the record type.
 */
#pragma once
// Shared by the table stores: reading every row of a query and writing record lists as JSON.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "db/database.h"
#include "json/writer.h"

namespace corvanta::db {

// One column of a table: its name and the record member it fills, in the order of the JSON
// record, so a table's column list is written once for reading rows and writing records.
template <typename Record>
struct Column {
    using Member = std::variant<std::string Record::*, std::optional<std::string> Record::*, std::int64_t Record::*,
                                bool Record::*>;
    // Serves as both SQL column name and JSON key. It is a bare pointer, so the text must outlive
    // the array, as a string literal does.
    const char* name;
    Member member;
};

// The member's type selects the overload. A new alternative in Column::Member needs one here and
// one of write_value, or the std::visit calls stop compiling.
inline void read_column(const Statement& row, const char* name, std::string& out) { out = row.text(name); }
inline void read_column(const Statement& row, const char* name, std::optional<std::string>& out) {
    out = row.optional_text(name);
}
inline void read_column(const Statement& row, const char* name, std::int64_t& out) { out = row.integer(name); }
inline void read_column(const Statement& row, const char* name, bool& out) { out = row.flag(name); }

inline void write_value(json::Writer& out, const std::string& value) { out.string(value); }
inline void write_value(json::Writer& out, const std::optional<std::string>& value) { out.string(value); }
inline void write_value(json::Writer& out, std::int64_t value) { out.integer(value); }
inline void write_value(json::Writer& out, bool value) { out.boolean(value); }

template <typename Record, std::size_t N>
Record record_from_row(const Statement& row, const Column<Record> (&columns)[N]) {
    // A member that no column names keeps its default value.
    Record record;
    for (const Column<Record>& column : columns) {
        std::visit([&](auto member) { read_column(row, column.name, record.*member); }, column.member);
    }
    return record;
}

// Writes no braces, so a caller can put further members into the same object.
template <typename Record, std::size_t N>
void write_record_members(json::Writer& out, const Record& record, const Column<Record> (&columns)[N]) {
    for (const Column<Record>& column : columns) {
        out.key(column.name);
        std::visit([&](auto member) { write_value(out, record.*member); }, column.member);
    }
}

template <typename Record, std::size_t N>
void write_record(json::Writer& out, const Record& record, const Column<Record> (&columns)[N]) {
    out.begin_object();
    write_record_members(out, record, columns);
    out.end_object();
}

// Bind the statement first but do not step it: the first step here fetches the first row. No rows
// give an empty vector.
template <typename Record>
std::vector<Record> collect_rows(Statement& statement, Record (*from_row)(const Statement&)) {
    std::vector<Record> records;
    while (statement.step()) records.push_back(from_row(statement));
    return records;
}

template <typename Record>
std::string list_to_json(const std::vector<Record>& records, std::size_t bytes_per_record) {
    json::Writer out;
    // Only a size estimate, with 2 for the brackets: 10 records at 2048 bytes reserve 20482.
    out.reserve(2 + records.size() * bytes_per_record);
    out.begin_array();
    for (const Record& record : records) write_json(out, record);
    out.end_array();
    return out.take();
}

template <typename Record>
std::string record_to_json(const Record& record) {
    json::Writer out;
    write_json(out, record);
    return out.take();
}

}  // namespace corvanta::db
