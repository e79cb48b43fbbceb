import { useEffect, useReducer } from "react";
import { checkForUpdate, errorText, restartProgram, type Update } from "../../lib/bridge";
import { Button } from "../../ui";
import { bannerReducer, idleBanner, installingText } from "./bannerState";
import "./updates.css";

/** Looks once per start for a newer version and offers to install it; shows nothing otherwise. */
export function UpdateBanner() {
  const [state, dispatch] = useReducer(bannerReducer, idleBanner);

  useEffect(() => {
    let cancelled = false;
    // A failed check is not the practitioner's concern: the next start tries again.
    checkForUpdate().then(
      (update) => {
        if (!cancelled) dispatch({ type: "checked", update });
      },
      () => {},
    );
    return () => {
      cancelled = true;
    };
  }, []);

  const install = async (update: Update) => {
    dispatch({ type: "install" });
    try {
      await update.downloadAndInstall((progress) => dispatch({ type: "progress", progress }));
      dispatch({ type: "installed" });
    } catch (error) {
      dispatch({ type: "failed", error: errorText(error) });
    }
  };
  const dismiss = () => dispatch({ type: "dismiss" });

  switch (state.kind) {
    case "idle":
      return null;
    case "offered":
      return (
        <div className="update-toast" role="status">
          <p className="update-toast__text">
            Version <strong>{state.update.version}</strong> of Corvanta is available.
          </p>
          <Button variant="primary" size="sm" onClick={() => void install(state.update)}>
            Install update
          </Button>
          <Button variant="plain" size="sm" onClick={dismiss}>
            Later
          </Button>
        </div>
      );
    case "installing":
      return (
        <div className="update-toast" role="status">
          <p className="update-toast__text">{installingText(state.progress)}</p>
        </div>
      );
    case "installed":
      return (
        <div className="update-toast" role="status">
          <p className="update-toast__text">The update is installed. Restart Corvanta to start using it.</p>
          <Button variant="primary" size="sm" onClick={() => void restartProgram().catch(() => {})}>
            Restart now
          </Button>
          <Button variant="plain" size="sm" onClick={dismiss}>
            Later
          </Button>
        </div>
      );
    case "failed":
      return (
        <div className="update-toast" role="alert">
          <p className="update-toast__text error-line">The update could not be installed: {state.error}</p>
          <Button variant="plain" size="sm" onClick={dismiss}>
            Dismiss
          </Button>
        </div>
      );
  }
}
