// The page's one door to the native side. Nothing else touches window.__CORVANTA_IPC__.

export interface ShellBridge {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  listen(event: string, callback: (message: { event: string; payload: unknown }) => void): () => void;
}

declare global {
  interface Window {
    __CORVANTA_IPC__?: ShellBridge;
  }
}

export const NOT_IN_SHELL_TEXT =
  "This page is not running inside the Corvanta program, so it cannot reach the practice's records.";

/** A failed call. Its message is the native side's text, exactly as sent. */
export class CommandError extends Error {
  constructor(
    message: string,
    readonly command: string,
  ) {
    super(message);
    this.name = "CommandError";
  }

  // Pages show a failure by turning it into text; that must be the native text alone.
  override toString(): string {
    return this.message;
  }
}

export class NotInShellError extends CommandError {
  constructor(command: string) {
    super(NOT_IN_SHELL_TEXT, command);
    this.name = "NotInShellError";
  }
}

function shellBridge(): ShellBridge | null {
  // Looked up on every call, so a test can install its fake after this module loads.
  return (typeof window !== "undefined" && window.__CORVANTA_IPC__) || null;
}

export function isInShell(): boolean {
  return shellBridge() !== null;
}

/** The text to show for any failure a call or a hook reports. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  try {
    return JSON.stringify(error) ?? String(error);
  } catch {
    return String(error);
  }
}

export async function invoke<T>(cmd: string, args: object = {}): Promise<T> {
  const bridge = shellBridge();
  if (!bridge) throw new NotInShellError(cmd);
  try {
    return (await bridge.invoke(cmd, args)) as T;
  } catch (reason) {
    throw new CommandError(errorText(reason), cmd);
  }
}

export interface ShellEvents {
  // Inner size of the window in physical pixels.
  "window:resized": { width: number; height: number };
}

/** Subscribes to a shell event; returns the unsubscribe. Outside the shell nothing ever arrives. */
export function listen<E extends keyof ShellEvents>(
  event: E,
  callback: (payload: ShellEvents[E]) => void,
): () => void {
  const bridge = shellBridge();
  if (!bridge) return () => {};
  return bridge.listen(event, (message) => callback(message.payload as ShellEvents[E]));
}

// Shell plugin commands the screens use. Each is granted to window "main".

export const appWindow = {
  minimize: () => invoke<null>("plugin:window|minimize"),
  toggleMaximize: () => invoke<null>("plugin:window|toggle_maximize"),
  close: () => invoke<null>("plugin:window|close"),
  isMaximized: () => invoke<boolean>("plugin:window|is_maximized"),
  setFullscreen: (value: boolean) => invoke<null>("plugin:window|set_fullscreen", { value }),
};

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface FileDialogOptions {
  title?: string;
  defaultPath?: string;
  filters?: DialogFilter[];
}

// Each picker answers one absolute path, or null when the user cancels.
export const dialog = {
  openFile: (options: FileDialogOptions = {}) =>
    invoke<string | null>("plugin:dialog|open", { options: { ...options, directory: false, multiple: false } }),
  pickFolder: (options: Omit<FileDialogOptions, "filters"> = {}) =>
    invoke<string | null>("plugin:dialog|open", { options: { ...options, directory: true, multiple: false } }),
  saveFile: (options: FileDialogOptions = {}) => invoke<string | null>("plugin:dialog|save", { options }),
};

/** Shows the file, selected, in the system's file manager. */
export function revealInFolder(path: string): Promise<null> {
  return invoke<null>("plugin:opener|reveal_item_in_dir", { paths: [path] });
}

/** Starts the program afresh; the promise settles only when the restart failed. */
export function restartProgram(): Promise<never> {
  return invoke<never>("plugin:process|restart");
}
