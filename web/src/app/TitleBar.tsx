import { useEffect, useState } from "react";
import { appWindow, isInShell, listen } from "../lib/bridge";
import { Icon, type IconName } from "../ui";

/** Marks an element the shell lets the user drag the window by. */
const DRAG_REGION = { "data-corvanta-drag-region": "" } as const;

// Outside the shell there is no window to act on; failed calls leave things as they were.
function windowCall(call: () => Promise<unknown>): () => void {
  return () => {
    if (isInShell()) call().catch(() => {});
  };
}

interface WindowButtonProps {
  label: string;
  icon: IconName;
  iconSize: number;
  onClick: () => Promise<unknown>;
  close?: boolean;
}

function WindowButton({ label, icon, iconSize, onClick, close = false }: WindowButtonProps) {
  return (
    <button
      type="button"
      className={close ? "titlebar__btn titlebar__btn--close" : "titlebar__btn"}
      title={label}
      aria-label={label}
      onClick={windowCall(onClick)}
    >
      <Icon name={icon} size={iconSize} strokeWidth={1.6} />
    </button>
  );
}

export function TitleBar() {
  const [maximized, setMaximized] = useState(false);

  useEffect(() => {
    if (!isInShell()) return;
    let live = true;
    // Re-read on every resize, so a maximise by any means (drag region, shortcut) shows here.
    const refresh = () => {
      appWindow.isMaximized().then(
        (value) => {
          if (live && typeof value === "boolean") setMaximized(value);
        },
        () => {},
      );
    };
    refresh();
    const unlisten = listen("window:resized", refresh);
    return () => {
      live = false;
      unlisten();
    };
  }, []);

  return (
    <header className="titlebar" {...DRAG_REGION}>
      <div className="titlebar__brand" {...DRAG_REGION}>
        <Icon name="eye" size={15} className="titlebar__mark" />
        <span className="titlebar__title" {...DRAG_REGION}>
          Corvanta
        </span>
      </div>
      <div className="titlebar__controls">
        <WindowButton label="Minimise" icon="minimize" iconSize={14} onClick={appWindow.minimize} />
        <WindowButton
          label={maximized ? "Restore" : "Maximise"}
          icon={maximized ? "restore" : "maximize"}
          iconSize={13}
          onClick={appWindow.toggleMaximize}
        />
        <WindowButton label="Close" icon="close" iconSize={14} onClick={appWindow.close} close />
      </div>
    </header>
  );
}
