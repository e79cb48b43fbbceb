/*
 * Builds the store's errors, keeping the bare message beside a prefixed text that is composed once
 * and then served by what() and json().
 */
#include "db/error.h"

#include "json/writer.h"

namespace corvanta::db {

namespace {

// Io with "disk full" gives "io error: disk full"; NotFound and InvalidInput fall out of the
// switch with the message unchanged.
std::string text_of(ErrorKind kind, const std::string& message) {
    switch (kind) {
    case ErrorKind::Database: return "database error: " + message;
    case ErrorKind::Serialization: return "serialization error: " + message;
    case ErrorKind::Io: return "io error: " + message;
    case ErrorKind::NotFound:
    case ErrorKind::InvalidInput: break;
    }
    return message;
}

}  // namespace

// text_ must stay declared after kind_ and message_: it is built from those members, as the
// parameter has been moved from by then.
AppError::AppError(ErrorKind kind, std::string message)
    : kind_(kind), message_(std::move(message)), text_(text_of(kind_, message_)) {}

AppError AppError::database(std::string message) { return {ErrorKind::Database, std::move(message)}; }
AppError AppError::serialization(std::string message) { return {ErrorKind::Serialization, std::move(message)}; }
AppError AppError::io(std::string message) { return {ErrorKind::Io, std::move(message)}; }
AppError AppError::not_found(std::string message) { return {ErrorKind::NotFound, std::move(message)}; }
AppError AppError::invalid_input(std::string message) { return {ErrorKind::InvalidInput, std::move(message)}; }

std::string AppError::json() const { return json::quote(text_); }

}  // namespace corvanta::db
