import { useState } from "react";
import { backupDatabase, dataFilePath, setDataLocation, useDataFilePath } from "../../api";
import { dialog, errorText, revealInFolder } from "../../lib/bridge";
import { Button, Card } from "../../ui";
import { CARD_WIDTH } from "./layout";
import { backupFileName } from "./rules";

const backupFilters = [{ name: "Corvanta backup", extensions: ["db"] }];

type DataMessage = { text: string; failed: boolean } | null;

export interface DataSectionProps {
  /** A backup file was chosen: ask before it replaces the data. */
  onRestoreChosen: (path: string) => void;
}

export function DataSection({ onRestoreChosen }: DataSectionProps) {
  const path = useDataFilePath();
  const [backingUp, setBackingUp] = useState(false);
  const [message, setMessage] = useState<DataMessage>(null);
  const [moved, setMoved] = useState(false);
  const fail = (error: unknown) => setMessage({ text: errorText(error), failed: true });

  const backUp = async () => {
    let dest: string | null;
    try {
      dest = await dialog.saveFile({ title: "Save a backup", defaultPath: backupFileName(new Date()), filters: backupFilters });
    } catch (error) {
      fail(error);
      return;
    }
    if (!dest) return;
    setBackingUp(true);
    setMessage(null);
    try {
      await backupDatabase(dest);
      setMessage({ text: "The backup was saved.", failed: false });
    } catch (error) {
      setMessage({ text: `The backup failed: ${errorText(error)}`, failed: true });
    } finally {
      setBackingUp(false);
    }
  };

  const showFile = async () => {
    try {
      await revealInFolder(await dataFilePath());
    } catch (error) {
      fail(error);
    }
  };

  const changeLocation = async () => {
    try {
      const destDir = await dialog.pickFolder({ title: "Choose the new folder for the data file" });
      if (!destDir) return;
      setMessage(null);
      await setDataLocation(destDir);
      setMoved(true);
      await path.refetch();
    } catch (error) {
      fail(error);
    }
  };

  const chooseBackup = async () => {
    try {
      const src = await dialog.openFile({ title: "Choose the backup to restore", filters: backupFilters });
      if (src) onRestoreChosen(src);
    } catch (error) {
      fail(error);
    }
  };

  return (
    <Card
      title="Your data"
      description="Patients, protocols, results and settings are kept in one data file on this computer. Back it up regularly."
      maxWidth={CARD_WIDTH}
    >
      <div className="btn-row">
        <Button variant="primary" onClick={() => void backUp()} disabled={backingUp}>
          {backingUp ? "Backing up…" : "Back up now"}
        </Button>
        <Button onClick={() => void showFile()}>Show data file</Button>
        <Button onClick={() => void changeLocation()}>Change location</Button>
        <Button onClick={() => void chooseBackup()}>Restore…</Button>
      </div>
      {message && (
        <p className={message.failed ? "error-line" : "settings-success"} role={message.failed ? "alert" : "status"}>
          {message.text}
        </p>
      )}
      {path.isSuccess && (
        <p className="settings-path">
          Data file: <span className="settings-mono">{path.data}</span>
        </p>
      )}
      {moved && (
        <p className="settings-notice" role="status">
          The data file was moved. Corvanta now works from the new folder; the old file was left where it was.
        </p>
      )}
    </Card>
  );
}

export interface ResetSectionProps {
  onReset: () => void;
  onErase: () => void;
}

export function ResetSection({ onReset, onErase }: ResetSectionProps) {
  return (
    <Card
      title="Reset or erase"
      description="Resetting clears the settings only. Erasing deletes every record on this computer."
      maxWidth={CARD_WIDTH}
    >
      <div className="btn-row">
        <Button onClick={onReset}>Reset settings…</Button>
        <Button variant="danger" onClick={onErase}>
          Erase all data…
        </Button>
      </div>
      <p className="muted settings-note">
        Before a restore or an erase, a safety copy of the data file is saved in the data folder.
      </p>
    </Card>
  );
}
