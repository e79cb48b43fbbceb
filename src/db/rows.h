#pragma once
// Shared by the table stores: reading every row of a query and writing record lists as JSON.
#include <string>
#include <vector>

#include "db/database.h"
#include "json/writer.h"

namespace corvanta::db {

template <typename Record>
std::vector<Record> collect_rows(Statement& statement, Record (*from_row)(const Statement&)) {
    std::vector<Record> records;
    while (statement.step()) records.push_back(from_row(statement));
    return records;
}

template <typename Record>
std::string list_to_json(const std::vector<Record>& records, std::size_t bytes_per_record) {
    json::Writer out;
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
