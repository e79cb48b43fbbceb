/*
 * Gives each FakeApp its own temporary folder tree, removed with the object, and answers the
 * application handle's calls in ways a test can steer or inspect.
 */
#include "fake_app.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace corvanta::testing {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "corvanta-test-XXXXXX").string();
    // mkdtemp creates the folder and writes its unique name over the X's in pattern.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // Taking an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// root_ is declared before both paths, so its folder exists when they are built from it.
FakeApp::FakeApp()
    : app_dir_(root_.path() / "appdata" / "com.corvanta.app"), scratch_(root_.path() / "scratch") {
    fs::create_directories(scratch_);
}

shell::PathResult FakeApp::app_data_dir() const {
    if (!resolve_error_.empty()) return {std::nullopt, resolve_error_};
    return {app_dir_, {}};
}

void FakeApp::message_box(shell::MessageLevel level, const std::string& title, const std::string& text) {
    messages.push_back({level, title, text});
}

void FakeApp::exit_process(int code) { throw ProcessExit{code}; }

}  // namespace corvanta::testing
