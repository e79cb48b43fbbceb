// A stand-in for the shell's script bridge in page tests. Arguments and answers go through JSON
// as they do in the real window, so a test sees exactly what would cross.
import type { CommandArgs, CommandName, CommandResult } from "../lib/commands";
import type { ShellBridge } from "../lib/bridge";

type Answer<T> = T | Promise<T>;

export type FakeHandlers = {
  [K in CommandName]?: (args: CommandArgs<K>) => Answer<CommandResult<K>>;
} & {
  [plugin: `plugin:${string}`]: ((args: Record<string, unknown>) => unknown) | undefined;
};

export interface RecordedCall {
  cmd: string;
  args: Record<string, unknown>;
}

/** Thrown by a handler: the call rejects with exactly this text, as a native error would. */
export class Refusal {
  constructor(readonly text: string) {}
}

export function refuse(text: string): never {
  throw new Refusal(text);
}

export interface FakeBridge {
  calls: RecordedCall[];
  handlers: FakeHandlers;
  callsOf(cmd: string): Record<string, unknown>[];
  emit(event: string, payload: unknown): void;
  uninstall(): void;
}

export function installFakeBridge(handlers: FakeHandlers = {}): FakeBridge {
  const calls: RecordedCall[] = [];
  const listeners = new Map<string, Set<(message: { event: string; payload: unknown }) => void>>();

  const bridge: ShellBridge = {
    async invoke(cmd, args) {
      const sent = JSON.parse(JSON.stringify(args ?? {})) as Record<string, unknown>;
      calls.push({ cmd, args: sent });
      const handler = (handlers as Record<string, ((a: unknown) => unknown) | undefined>)[cmd];
      if (!handler) throw `the fake bridge has no answer for ${cmd}`;
      try {
        const value = await handler(sent);
        return JSON.parse(JSON.stringify(value ?? null)) as unknown;
      } catch (error) {
        if (error instanceof Refusal) throw error.text;
        throw error;
      }
    },
    listen(event, callback) {
      const set = listeners.get(event) ?? new Set();
      listeners.set(event, set);
      set.add(callback);
      return () => set.delete(callback);
    },
  };

  Object.defineProperty(window, "__CORVANTA_IPC__", { value: bridge, configurable: true, writable: true });

  return {
    calls,
    handlers,
    callsOf: (cmd) => calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    emit(event, payload) {
      for (const callback of Array.from(listeners.get(event) ?? [])) callback({ event, payload });
    },
    uninstall() {
      delete window.__CORVANTA_IPC__;
    },
  };
}
