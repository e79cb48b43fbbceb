#pragma once
// The one error type of every store operation and command. Its text is what the page shows.
#include <exception>
#include <string>
#include <string_view>

namespace corvanta::db {

// In this order; the first three wrap a lower layer's error text and print it with a prefix.
enum class ErrorKind { Database, Serialization, Io, NotFound, InvalidInput };

class AppError : public std::exception {
public:
    AppError(ErrorKind kind, std::string message);

    static AppError database(std::string message);
    static AppError serialization(std::string message);
    static AppError io(std::string message);
    static AppError not_found(std::string message);
    static AppError invalid_input(std::string message);

    ErrorKind kind() const noexcept { return kind_; }
    // The wrapped error's text or the explicit message, without a prefix.
    const std::string& message() const noexcept { return message_; }
    // "database error: ...", "serialization error: ...", "io error: ...", or the plain message.
    const std::string& text() const noexcept { return text_; }
    // The text as a JSON string: what a failed command answers. Never an object.
    std::string json() const;

    const char* what() const noexcept override { return text_.c_str(); }

private:
    ErrorKind kind_;
    std::string message_;
    std::string text_;
};

}  // namespace corvanta::db
