import { useId, useState } from "react";
import { eraseAllData, resetSettings, restoreDatabase } from "../../api";
import { errorText, restartProgram } from "../../lib/bridge";
import { Button, ErrorLine, Modal } from "../../ui";
import { ERASE_PHRASE, isEraseConfirmed } from "./rules";

export type PendingAction = { kind: "restore"; source: string } | { kind: "reset" } | { kind: "erase" };

const titles = {
  restore: "Restore this backup?",
  reset: "Reset all settings?",
  erase: "Erase all data?",
} as const;

const confirmLabels = {
  restore: ["Restore and restart", "Restoring…"],
  reset: ["Reset and restart", "Resetting…"],
  erase: ["Erase everything", "Erasing…"],
} as const;

async function carryOut(action: PendingAction, typed: string): Promise<void> {
  if (action.kind === "restore") await restoreDatabase(action.source);
  else if (action.kind === "reset") await resetSettings();
  else await eraseAllData(typed);
  // Every screen starts again from the new data; the call returns only when the restart failed.
  await restartProgram();
}

export interface ConfirmDialogProps {
  action: PendingAction;
  onClose: () => void;
}

/** Rendered fresh for each opening, so the typed phrase and the error start empty. */
export function ConfirmDialog({ action, onClose }: ConfirmDialogProps) {
  const [typed, setTyped] = useState("");
  const [running, setRunning] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const phraseId = useId();
  const canConfirm = !running && (action.kind !== "erase" || isEraseConfirmed(typed));

  const confirm = async () => {
    setRunning(true);
    setError(null);
    try {
      await carryOut(action, typed);
    } catch (failure) {
      setError(errorText(failure));
    } finally {
      setRunning(false);
    }
  };

  const [idleLabel, busyLabel] = confirmLabels[action.kind];
  return (
    <Modal
      open
      title={titles[action.kind]}
      onClose={onClose}
      dismissible={!running}
      width={500}
      actions={
        <>
          <Button onClick={onClose} disabled={running}>
            Cancel
          </Button>
          <Button
            variant={action.kind === "erase" ? "danger" : "primary"}
            onClick={() => void confirm()}
            disabled={!canConfirm}
          >
            {running ? busyLabel : idleLabel}
          </Button>
        </>
      }
    >
      {action.kind === "restore" && (
        <>
          <p>The data in use now will be replaced by this backup:</p>
          <p className="settings-mono settings-mono--block">{action.source}</p>
          <p className="muted settings-note">
            A safety copy of the current data is kept in the data folder. Corvanta restarts when the restore is done.
          </p>
        </>
      )}
      {action.kind === "reset" && (
        <p>
          The clinic details, the display calibration, the theme and the length unit go back to their defaults.{" "}
          <strong>Patients, protocols and results are kept.</strong> Corvanta then restarts and asks for the
          calibration again.
        </p>
      )}
      {action.kind === "erase" && (
        <>
          <p>
            Every patient, protocol, test result and setting will be deleted from this computer. A safety copy of the
            data file is kept in the data folder.
          </p>
          <label className="field__label" htmlFor={phraseId}>
            Type {ERASE_PHRASE} to confirm
          </label>
          <input
            id={phraseId}
            className="settings-phrase"
            type="text"
            value={typed}
            autoFocus
            autoComplete="off"
            spellCheck={false}
            disabled={running}
            onChange={(e) => setTyped(e.target.value)}
          />
        </>
      )}
      <ErrorLine>{error}</ErrorLine>
    </Modal>
  );
}
