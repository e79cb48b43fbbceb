/*
 * Runs start-up as a chain in which a failed step ends the process: the data_location pointer is
 * checked, old restore copies are cleared, then the data file is opened and handed to the app
 * state. Both failures go through fatal_startup_error, which does not return, so the code after
 * each call can count on a usable folder and an open connection.
 */
#include "commands/startup.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "commands/data_location.h"
#include "commands/maintenance.h"
#include "db/database.h"
#include "db/error.h"
#include "text/utf8.h"

namespace corvanta::commands {

namespace fs = std::filesystem;

std::string unavailable_folder_message(const std::string& stored_text, const shell::AppHandle& app) {
    const shell::PathResult app_dir = app.app_data_dir();
    // The dialog is still shown when the app data folder cannot be resolved; a general phrase then
    // takes the place of its path.
    const std::string app_dir_text = app_dir.path ? text::display_path(*app_dir.path) : "the app config folder";
    return "Your Corvanta data folder is not available:\n"
           "\n" +
           stored_text +
           "\n"
           "\n"
           "Reconnect the drive or restore the folder, then open Corvanta again.\n"
           "\n"
           "To start over with an empty database instead, delete the file named 'data_location' in:\n" +
           app_dir_text;
}

std::string open_failure_message(const fs::path& data_file, const std::string& error_text) {
    return "The data file could not be opened:\n"
           "\n" +
           text::display_path(data_file) +
           "\n"
           "\n"
           "Error: " +
           error_text +
           "\n"
           "\n"
           "If another copy of Corvanta is running, close it. If the file is corrupted, restore it from a backup.";
}

void fatal_startup_error(shell::AppHandle& app, const std::string& title, const std::string& text) {
    app.message_box(shell::MessageLevel::Error, title, text);
    app.exit_process(1);
    std::abort();  // an exit_process that returns breaks its contract
}

void setup_app(shell::AppHandle& app) {
    const StoredLocation location = read_data_location(app);
    if (const auto* unavailable = std::get_if<UnavailableLocation>(&location)) {
        fatal_startup_error(app, "Corvanta data unavailable", unavailable_folder_message(unavailable->text, app));
    }
    const fs::path folder = data_dir(app);
    // Must run before the state is registered: a restore under way keeps its private copy under
    // the same name prefix, and this would delete it.
    remove_restore_leftovers(folder);
    const fs::path data_file = folder / kDataFileName;
    // An optional lets the connection be built inside the try and still live after it.
    std::optional<db::Connection> connection;
    try {
        connection.emplace(db::open_database(data_file));
    } catch (const db::AppError& error) {
        fatal_startup_error(app, "Corvanta could not open its data file", open_failure_message(data_file, error.text()));
    }
    app.state().manage(std::make_shared<db::Db>(std::move(*connection)));
}

}  // namespace corvanta::commands
