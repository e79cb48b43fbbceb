/*
 * Decides which folder holds the data file and moves that file elsewhere. Lookups run from the
 * pointer file through read_data_location to find_data_dir, which falls back to the app data
 * folder when the pointer is not usable; nothing is cached, so a rewritten pointer counts from the
 * next call. A move checks its target first, then copies, syncs, rewrites the pointer and swaps
 * the connection under one database lock, undoing the earlier steps when a later one throws
 * db::AppError.
 */
#include "commands/data_location.h"

#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "commands/files.h"
#include "db/backup.h"
#include "db/error.h"
#include "db/paths.h"
#include "text/utf8.h"

namespace corvanta::commands {

namespace fs = std::filesystem;

namespace {

constexpr const char* kDataLocationTempName = "data_location.tmp";


std::optional<fs::path> folder_of_running_program() {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || program.parent_path().empty()) return std::nullopt;
    return program.parent_path();
}

// Canonical where the path exists, and for a missing tail as far as it does.
std::optional<fs::path> resolved(const fs::path& path) {
    std::error_code ec;
    // Made absolute first, since weakly_canonical can leave a path relative when none of it
    // exists.
    fs::path result = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) return std::nullopt;
    // A trailing slash leaves an empty last element that would spoil the comparison by parts, so
    // "/opt/app/" becomes "/opt/app".
    return result.has_filename() ? result : result.parent_path();
}

// The checks of a move target that need no database.
void check_move_target(const shell::AppHandle& app, const std::string& dest_dir) {
    std::error_code ec;
    const fs::path destination(dest_dir);
    if (!db::is_whole_path(dest_dir) || !fs::is_directory(destination, ec)) {
        throw db::AppError::invalid_input("the chosen location is not a folder");
    }
    // An update replaces that folder whole, and the data with it.
    if (const std::optional<fs::path> program = move_seams().program_folder();
        program && data_folder_inside(destination, *program)) {
        throw db::AppError::invalid_input("the data folder cannot be inside the program's folder; choose another folder");
    }
    // The pointer is read back trimmed at the next start, which would then name another folder.
    if (text::trim_white_space(dest_dir) != dest_dir) {
        throw db::AppError::invalid_input("that folder's name begins or ends with a space; choose another folder");
    }

    std::error_code ec_destination;
    std::error_code ec_current;
    // Canonical forms are compared, so a link to the current folder is recognised as that folder.
    const fs::path canonical_destination = fs::canonical(destination, ec_destination);
    const fs::path canonical_current = fs::canonical(data_dir(app), ec_current);
    if (!ec_destination && !ec_current && canonical_destination == canonical_current) {
        throw db::AppError::invalid_input("the data file is already in that folder");
    }

    // A dangling link counts as an entry: the copy must never write through it.
    const fs::file_status entry = fs::symlink_status(destination / kDataFileName, ec);
    // Tested before ec, because a missing entry can set ec too, and a missing entry is the one
    // good outcome here.
    if (entry.type() == fs::file_type::not_found) return;
    if (ec) throw db::AppError::io(ec.message());
    throw db::AppError::invalid_input(
        "that folder already contains a Corvanta data file. Choose a different folder, or move that file away first.");
}

}  // namespace

MoveSeams& move_seams() {
    // One set for the whole process, handed out by reference, so a function put in its place is
    // used by later moves.
    static MoveSeams seams{folder_of_running_program, [](const fs::path&) {}};
    return seams;
}

bool data_folder_inside(const fs::path& data_dir, const fs::path& folder) {
    const std::optional<fs::path> data = resolved(data_dir);
    const std::optional<fs::path> outer = resolved(folder);
    if (!data || !outer) return false;
    auto data_part = data->begin();
    // Compares whole path elements: "/opt/app/data" matches "/opt/app" in all three of its parts,
    // while "/opt/app2" differs at the third, where a plain text prefix would have matched.
    for (const fs::path& outer_part : *outer) {
        if (data_part == data->end() || *data_part != outer_part) return false;
        ++data_part;
    }
    return true;
}

StoredLocation read_data_location(const shell::AppHandle& app) {
    const shell::PathResult app_dir = app.app_data_dir();
    if (!app_dir.path) return LocationNotSet{};
    const std::optional<std::string> content = read_text_file(*app_dir.path / kDataLocationFileName);
    // A missing, unreadable, badly encoded or blank pointer counts as no pointer at all.
    if (!content || !text::is_valid(*content)) return LocationNotSet{};
    const std::string trimmed = text::trim_white_space(*content);
    if (trimmed.empty()) return LocationNotSet{};

    const fs::path folder(trimmed);
    std::error_code ec;
    if (!db::is_whole_path(trimmed) || !fs::is_directory(folder, ec)) return UnavailableLocation{trimmed};
    // A folder without the data file is unavailable too, for example the empty mount point of a
    // drive that is not attached.
    if (!fs::exists(folder / kDataFileName, ec)) return UnavailableLocation{trimmed};
    return UsableLocation{folder};
}

std::optional<fs::path> find_data_dir(const shell::AppHandle& app) {
    const StoredLocation location = read_data_location(app);
    if (const auto* usable = std::get_if<UsableLocation>(&location)) return usable->folder;
    return app.app_data_dir().path;
}

fs::path data_dir(const shell::AppHandle& app) {
    std::optional<fs::path> folder = find_data_dir(app);
    if (!folder) {
        // Without a home for the data there is nothing safe to fall back to.
        std::fputs("no app data dir\n", stderr);
        std::abort();
    }
    return std::move(*folder);
}

void refuse_live_data_file(const shell::AppHandle& app, const fs::path& target) {
    std::error_code ec;
    // Only the parent is resolved, because the target itself need not exist yet; a bare file name
    // belongs to the current folder.
    const fs::path folder = fs::canonical(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    if (ec || target.filename().empty()) return;
    const std::optional<fs::path> data_folder = find_data_dir(app);
    if (!data_folder) return;
    const fs::path live = fs::canonical(*data_folder, ec) / kDataFileName;
    if (ec) return;
    // The last name stays unresolved on purpose of the comparison: a rename replaces the entry of
    // that name, not what a link there points to.
    const fs::path named = folder / target.filename();
    for (const fs::path& in_use : db::data_file_set(live)) {
        if (named == in_use) throw db::AppError::invalid_input("the data file in use cannot be replaced; choose another file");
    }
}

void set_data_location(const shell::AppHandle& app, db::Db& db, const std::string& dest_dir) {
    check_move_target(app, dest_dir);
    const fs::path new_file = fs::path(dest_dir) / kDataFileName;

    const shell::PathResult app_dir = app.app_data_dir();
    if (!app_dir.path) throw db::AppError::invalid_input(app_dir.error);
    std::error_code ec;
    fs::create_directories(*app_dir.path, ec);
    if (ec) throw db::AppError::io(ec.message());
    const fs::path pointer = *app_dir.path / kDataLocationFileName;
    const fs::path pointer_temp = *app_dir.path / kDataLocationTempName;

    // Held until the function returns: a write landing between the copy and the switch would be
    // missing from the new file.
    auto guard = db.lock();
    db::vacuum_into(*guard, new_file);
    // Read before the pointer is overwritten, so that a failed switch can put the old text back;
    // nullopt leads to removing the pointer instead.
    const std::optional<std::string> old_pointer = read_text_file(pointer);
    try {
        // The pointer must never name a file that is not complete on the disk.
        sync_file(new_file);
        replace_file(pointer_temp, pointer, dest_dir);
    } catch (const db::AppError&) {
        // A leftover copy would make check_move_target refuse the same folder on the next try.
        db::remove_db_files(new_file);
        throw;
    }
    try {
        move_seams().after_pointer_written(new_file);
        // The new file is opened before replace is entered, so a failed open leaves the guard with
        // the old connection.
        guard.replace(db::open_database(new_file));
    } catch (const db::AppError&) {
        // An AppError while restoring the pointer is swallowed, so the caller receives the error
        // that stopped the move.
        try {
            if (old_pointer) {
                replace_file(pointer_temp, pointer, *old_pointer);
            } else {
                remove_if_present(pointer);
            }
        } catch (const db::AppError&) {
        }
        db::remove_db_files(new_file);
        throw;
    }
}

std::string get_data_file_path(const shell::AppHandle& app) { return text::display_path(data_dir(app) / kDataFileName); }

}  // namespace corvanta::commands
