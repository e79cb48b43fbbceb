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
  // Download progress of an update being installed, a few times a second.
  "updater:progress": UpdateProgressEvent;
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

// The shell's updater, as the update banner uses it.

export interface UpdateProgress {
  /** Bytes downloaded so far, and the whole size when the server names it. */
  received: number;
  total: number | null;
}

interface UpdateProgressEvent extends UpdateProgress {
  rid: number;
}

interface UpdateAnswer {
  rid: number;
  available: boolean;
  currentVersion: string;
  version: string;
  date: string | null;
  body: string | null;
  rawJson: unknown;
}

/** A newer version that the update check found. */
export class Update {
  readonly available: boolean;
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string | null;
  readonly rawJson: unknown;
  private readonly rid: number;

  constructor(answer: UpdateAnswer) {
    this.rid = answer.rid;
    this.available = answer.available;
    this.currentVersion = answer.currentVersion;
    this.version = answer.version;
    this.date = answer.date;
    this.body = answer.body;
    this.rawJson = answer.rawJson;
  }

  /** Downloads the package, verifies its signature and installs it; resolves once it is installed. */
  async downloadAndInstall(onProgress?: (progress: UpdateProgress) => void): Promise<void> {
    const stop = onProgress
      ? listen("updater:progress", (event) => {
          if (event.rid === this.rid) onProgress({ received: event.received, total: event.total });
        })
      : () => {};
    try {
      await invoke<null>("plugin:updater|download_and_install", { rid: this.rid });
    } finally {
      stop();
    }
  }
}

/** Asks the configured endpoint for a newer version; null when there is none. */
export async function checkForUpdate(): Promise<Update | null> {
  const answer = await invoke<UpdateAnswer | null>("plugin:updater|check");
  return answer ? new Update(answer) : null;
}
