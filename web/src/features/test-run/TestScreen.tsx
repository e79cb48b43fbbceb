import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { CalibrationValue } from "../geometry";
import type { ProtocolDefinition } from "../protocols";
import { Button, ErrorLine, buttonClass } from "../../ui";
import { createTestEngine, type TestEngine, type TrialResult } from "./engine";
import { devicePixelSize, elementCoversScreen, enterFullScreen, leaveFullScreen } from "./fullScreen";
import { testInstructions } from "./instructions";
import { PauseOverlay } from "./PauseOverlay";
import type { TrialPlanEntry } from "./planner";
import "./testRun.css";

export interface TestScreenProps {
  protocol: ProtocolDefinition;
  trials: readonly TrialPlanEntry[];
  calibration: CalibrationValue;
  onFinished: (results: TrialResult[], aborted: boolean) => void;
}

type FullScreenStatus = "checking" | "ready" | "failed";

export const FULL_SCREEN_FAILED_TEXT =
  "The test needs the whole screen, but the window could not fill it. Close anything covering the screen and try again.";
export const RESIZE_PAUSE_TEXT = "The window left full screen, so the test was paused. Resume to return to full screen.";
export const RETURN_FAILED_TEXT =
  "Full screen could not be restored. Check that nothing covers the screen, then resume again, or abort the test.";

function sizeCanvas(canvas: HTMLCanvasElement): void {
  const rect = canvas.getBoundingClientRect();
  const size = devicePixelSize(rect, window.devicePixelRatio);
  canvas.width = size.width;
  canvas.height = size.height;
}

export function TestScreen({ protocol, trials, calibration, onFinished }: TestScreenProps) {
  const [introShown, setIntroShown] = useState(true);
  const [status, setStatus] = useState<FullScreenStatus>("checking");
  const [paused, setPaused] = useState(false);
  const [resizePause, setResizePause] = useState(false);
  const [returnFailed, setReturnFailed] = useState(false);
  const [progress, setProgress] = useState({ done: 0, total: trials.length });

  const hostRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const startRef = useRef<HTMLButtonElement>(null);
  const engineRef = useRef<TestEngine | null>(null);
  const resizePauseRef = useRef(false);
  const resumingRef = useRef(false);
  const mountedRef = useRef(true);
  // The screen always reports to the newest callback it was given.
  const onFinishedRef = useRef(onFinished);
  useLayoutEffect(() => {
    onFinishedRef.current = onFinished;
  });
  // The run uses what it was started with.
  const runInputs = useRef({ protocol, trials, calibration });

  const checkFullScreen = useCallback(async () => {
    setStatus("checking");
    const ok = await enterFullScreen(() => hostRef.current);
    if (mountedRef.current) setStatus(ok ? "ready" : "failed");
    return ok;
  }, []);

  useEffect(() => {
    mountedRef.current = true;
    void checkFullScreen();
    return () => {
      mountedRef.current = false;
      leaveFullScreen();
    };
  }, [checkFullScreen]);

  useEffect(() => {
    if (introShown && status === "ready") startRef.current?.focus();
  }, [introShown, status]);

  useEffect(() => {
    if (introShown) return;
    const canvas = canvasRef.current;
    if (canvas === null) return;
    sizeCanvas(canvas);
    const { protocol: definition, trials: plan, calibration: cal } = runInputs.current;
    const engine = createTestEngine(canvas, definition, plan, cal, {
      onTrialComplete: () => {},
      onProgress: (done, total, state) => {
        setProgress({ done, total });
        setPaused(state === "paused");
      },
      onFinished: (results) => onFinishedRef.current(results, false),
    });
    engineRef.current = engine;

    const onKeyDown = (event: KeyboardEvent) => {
      if (engine.handleKey(event)) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    // WebKit may deliver the resize of entering full screen late, once drawing has started: a
    // resize that leaves the page covering the screen is no reason to pause.
    const onResize = () => {
      sizeCanvas(canvas);
      if (engine.isFinished() || elementCoversScreen(hostRef.current)) return;
      resizePauseRef.current = true;
      setResizePause(true);
      engine.pause();
    };
    const onBlur = () => engine.pause();

    engine.start();
    window.addEventListener("keydown", onKeyDown, { capture: true });
    window.addEventListener("resize", onResize);
    window.addEventListener("blur", onBlur);
    return () => {
      window.removeEventListener("keydown", onKeyDown, { capture: true });
      window.removeEventListener("resize", onResize);
      window.removeEventListener("blur", onBlur);
      if (!engine.isFinished()) {
        const results = engine.abort();
        if (results.length > 0) onFinishedRef.current(results, true);
      }
      engine.stop();
      engineRef.current = null;
    };
  }, [introShown]);

  const start = () => {
    if (status !== "ready") return;
    if (!elementCoversScreen(hostRef.current)) {
      setStatus("failed");
      return;
    }
    setIntroShown(false);
  };

  const resume = async () => {
    if (resumingRef.current) return;
    resumingRef.current = true;
    try {
      if (resizePauseRef.current) {
        const ok = await checkFullScreen();
        if (!mountedRef.current) return;
        if (!ok) {
          setReturnFailed(true);
          return;
        }
        resizePauseRef.current = false;
        setResizePause(false);
      }
      setReturnFailed(false);
      setPaused(false);
      engineRef.current?.resume();
    } finally {
      resumingRef.current = false;
    }
  };

  const abort = () => {
    const results = engineRef.current ? engineRef.current.abort() : [];
    onFinishedRef.current(results, true);
  };

  const message = returnFailed ? RETURN_FAILED_TEXT : resizePause ? RESIZE_PAUSE_TEXT : null;

  return (
    <div
      ref={hostRef}
      className={introShown ? "test-host" : "test-host test-host--running"}
      style={{ backgroundColor: protocol.display.backgroundColor }}
    >
      {introShown ? (
        <div className="test-instructions">
          <h1>{protocol.name}</h1>
          {testInstructions(protocol)
            .split("\n")
            .map((line, i) => (
              <p key={i}>{line}</p>
            ))}
          <div className="test-instructions__actions">
            {status === "failed" ? (
              <>
                <ErrorLine>{FULL_SCREEN_FAILED_TEXT}</ErrorLine>
                <Button variant="primary" size="lg" onClick={() => void checkFullScreen()}>
                  Try full screen again
                </Button>
              </>
            ) : (
              <button
                ref={startRef}
                type="button"
                className={buttonClass("primary", "lg")}
                disabled={status !== "ready"}
                onClick={start}
              >
                {status === "ready" ? "Start" : "Preparing full screen…"}
              </button>
            )}
          </div>
          <p className="test-instructions__note">
            When the patient is settled, press Start (or SPACE). ESC pauses the test at any time.
          </p>
          <Button variant="plain" className="test-instructions__cancel" onClick={() => onFinishedRef.current([], true)}>
            Cancel and go back
          </Button>
        </div>
      ) : (
        <>
          <canvas ref={canvasRef} className="test-canvas" />
          <div className="test-progress">
            {progress.done} / {progress.total}
          </div>
          {paused && <PauseOverlay onResume={() => void resume()} onAbort={abort} message={message} />}
        </>
      )}
    </div>
  );
}
