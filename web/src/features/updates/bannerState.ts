import type { Update, UpdateProgress } from "../../lib/bridge";

export type BannerState =
  | { kind: "idle" }
  | { kind: "offered"; update: Update }
  | { kind: "installing"; progress: UpdateProgress | null }
  | { kind: "installed" }
  | { kind: "failed"; error: string };

export type BannerAction =
  | { type: "checked"; update: Update | null }
  | { type: "install" }
  | { type: "progress"; progress: UpdateProgress }
  | { type: "installed" }
  | { type: "failed"; error: string }
  | { type: "dismiss" };

export const idleBanner: BannerState = { kind: "idle" };

/** Each step is taken only from the state it belongs to, so a late answer cannot undo a later step. */
export function bannerReducer(state: BannerState, action: BannerAction): BannerState {
  switch (action.type) {
    case "checked":
      return state.kind === "idle" && action.update ? { kind: "offered", update: action.update } : state;
    case "install":
      return state.kind === "offered" ? { kind: "installing", progress: null } : state;
    case "progress":
      return state.kind === "installing" ? { kind: "installing", progress: action.progress } : state;
    case "installed":
      return state.kind === "installing" ? { kind: "installed" } : state;
    case "failed":
      return state.kind === "installing" ? { kind: "failed", error: action.error } : state;
    case "dismiss":
      return state.kind === "offered" || state.kind === "installed" || state.kind === "failed" ? idleBanner : state;
  }
}

function downloadedAmount(bytes: number): string {
  return bytes < 1_000_000 ? `${Math.round(bytes / 1000)} KB` : `${Math.round(bytes / 1_000_000)} MB`;
}

/** What the banner says while it installs. */
export function installingText(progress: UpdateProgress | null): string {
  if (!progress) return "Preparing the update…";
  const { received, total } = progress;
  if (total && received >= total) return "Installing the update…";
  if (total) return `Downloading the update… ${Math.floor((received / total) * 100)}%`;
  return `Downloading the update… ${downloadedAmount(received)}`;
}
