import { Button } from "../../ui";

export interface PauseOverlayProps {
  onResume: () => void;
  onAbort: () => void;
  message?: string | null;
}

/** Shown over a paused test. Nothing is focused, so a stray key press from the patient does nothing. */
export function PauseOverlay({ onResume, onAbort, message }: PauseOverlayProps) {
  return (
    <div className="pause-backdrop">
      <div className="pause-dialog" role="dialog" aria-modal="true" aria-labelledby="pause-title">
        <h2 id="pause-title" className="pause-dialog__title">
          Test paused
        </h2>
        {message && (
          <p className="pause-dialog__message" role="alert">
            {message}
          </p>
        )}
        <p className="pause-dialog__text">
          Resume when the patient is ready: the interrupted trial starts again from the fixation mark.{" "}
          <strong>Abort</strong> ends the test and keeps the trials completed so far.
        </p>
        <div className="pause-dialog__actions">
          <Button variant="secondary" onClick={onAbort}>
            Abort test
          </Button>
          <Button variant="primary" onClick={onResume}>
            Resume
          </Button>
        </div>
      </div>
    </div>
  );
}
