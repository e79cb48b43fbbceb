import { useQuery } from "@tanstack/react-query";
import { call } from "../lib/commands";
import { queryKeys } from "./queryKeys";

// Files the page writes and the data file's own maintenance. None of these calls touches the
// cache: a restore, reset or erase restarts the program, so every read starts again anyway.

/** Writes through a temporary file, so a failed save leaves the chosen file as it was. */
export function saveBinaryFile(path: string, bytes: Uint8Array) {
  // The command takes the bytes as numbers 0..255.
  return call("save_binary_file", { path, contents: Array.from(bytes) });
}

export function useDataFilePath() {
  return useQuery({ queryKey: queryKeys.dataFilePath(), queryFn: () => call("get_data_file_path") });
}

export function dataFilePath() {
  return call("get_data_file_path");
}

export function backupDatabase(dest: string) {
  return call("backup_database", { dest });
}

export function setDataLocation(destDir: string) {
  return call("set_data_location", { destDir });
}

export function restoreDatabase(src: string) {
  return call("restore_database", { src });
}

export function resetSettings() {
  return call("reset_settings");
}

export function eraseAllData(confirmation: string) {
  return call("erase_all_data", { confirmation });
}
