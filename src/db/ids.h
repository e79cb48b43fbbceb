#pragma once
#include <string>

namespace corvanta::db {

// A random UUID version 4 from getrandom(2): 36 characters, lower case, hyphenated.
// Throws AppError (Io) when the system's random source fails.
std::string new_uuid_v4();

}  // namespace corvanta::db
