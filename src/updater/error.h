#pragma once
#include <stdexcept>
#include <string>

namespace corvanta::updater {

// A failure of the updater, worded to follow a lead-in such as "The update could not be
// installed: ". Never leaves the public functions, which return it as text.
class UpdateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The caller asked the work to stop.
class Cancelled : public std::exception {
public:
    const char* what() const noexcept override { return "the update was cancelled"; }
};

}  // namespace corvanta::updater
