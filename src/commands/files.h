#pragma once
// File steps of the data-file maintenance commands. Failures throw db::AppError (Io).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::commands {

// `path` with the part of its file name after the last dot replaced by `extension`
// (a name without a dot gets one): clinic.sqlite -> clinic.db.partial, export -> export.partial.
std::filesystem::path with_extension(const std::filesystem::path& path, std::string_view extension);

// `text` as a path; Io when it holds a NUL byte.
std::filesystem::path path_from_text(std::string_view text);

// The whole content of a regular file, or nullopt when it cannot be read for any reason.
std::optional<std::string> read_text_file(const std::filesystem::path& path);

// Writes `bytes` to `temp` (created or truncated) and flushes it to the disk, then renames it
// over `target`, so `target` holds either its old or its complete new content. A failed rename
// leaves `temp` behind.
void replace_file(const std::filesystem::path& temp, const std::filesystem::path& target,
                  std::string_view bytes);

// Flushes an existing file's content to the disk.
void sync_file(const std::filesystem::path& path);

// Renames `from` over `to`, replacing an existing file, and flushes the folder entry.
void rename_over(const std::filesystem::path& from, const std::filesystem::path& to);

// Flushes a folder's entries (after a rename or a deletion in it); failures are ignored.
void sync_folder(const std::filesystem::path& folder) noexcept;

// What a path names, links followed, found without opening it (so a named pipe cannot block).
enum class EntryKind { Missing, RegularFile, Other, Unreachable };
EntryKind entry_kind(const std::filesystem::path& path);

// Creates an empty file where there is no entry yet; 0, or the errno of the failure.
int create_empty_file(const std::filesystem::path& path) noexcept;

// Deletes the entry at `path` when there is one; Io for any other failure.
void remove_if_present(const std::filesystem::path& path);

// Copies `from` byte for byte to `to` (created or truncated) and flushes the copy. Io when `from`
// is not a regular file; a named pipe is refused without waiting on it.
void copy_file_synced(const std::filesystem::path& from, const std::filesystem::path& to);

// The current UTC time as used in safety-copy names: 2026-03-14_09-05-07.
std::string utc_file_time();

// The two calls whose order makes a replacement durable: the new content is flushed before the
// rename, and the folder after it. Tests put recorders in their place.
struct DurabilityCalls {
    int (*sync)(int fd);
    int (*rename)(const char* from, const char* to);
};
DurabilityCalls& durability_calls();

}  // namespace corvanta::commands
