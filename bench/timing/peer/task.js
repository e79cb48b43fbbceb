// The same central reaction-time trials as the program's timing check, run by the peer library.
// The benchmark calls window.timingPeer.run(protocol, waits, done) and reads the stored data.
"use strict";

window.timingPeer = (() => {
  const onsets = [];
  const waiting = [];

  function noteOnset(trial, ts) {
    const onset = { trial, onsetTs: ts, timeOrigin: performance.timeOrigin };
    onsets.push(onset);
    const next = waiting.shift();
    if (next) next(onset);
  }

  // The n-th onset, as soon as the frame that first showed it has run.
  function onset(n, done) {
    if (onsets[n]) done(onsets[n]);
    else waiting.push(done);
  }

  // waits: per trial, the inter-trial interval plus the foreperiod, both showing the fixation mark.
  function run(protocol, waits, done) {
    const { display, stimulus, timing } = protocol;
    const width = window.innerWidth;
    const height = window.innerHeight;
    // One degree as the program draws it at its default calibration (530 mm at 60 cm).
    const pxPerDeg = (width / 530) * 600 * Math.tan(Math.PI / 180);

    function paint(canvas, withStimulus) {
      const ctx = canvas.getContext("2d");
      ctx.fillStyle = display.backgroundColor;
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      const s = display.fixation.sizeDeg * pxPerDeg;
      const cx = canvas.width / 2;
      const cy = canvas.height / 2;
      ctx.strokeStyle = display.fixation.color;
      ctx.lineWidth = Math.max(2, s / 10);
      ctx.beginPath();
      ctx.moveTo(cx - s / 2, cy);
      ctx.lineTo(cx + s / 2, cy);
      ctx.moveTo(cx, cy - s / 2);
      ctx.lineTo(cx, cy + s / 2);
      ctx.stroke();
      if (withStimulus) {
        ctx.fillStyle = stimulus.color;
        ctx.beginPath();
        ctx.arc(cx, cy, (stimulus.sizeDeg * pxPerDeg) / 2, 0, 2 * Math.PI);
        ctx.fill();
      }
    }

    const jsPsych = initJsPsych({ on_finish: () => done(jsPsych.data.get().filter({ part: "stimulus" }).values()) });
    const timeline = [];
    waits.forEach((wait, i) => {
      timeline.push({
        type: jsPsychCanvasKeyboardResponse,
        canvas_size: [height, width],
        stimulus: (canvas) => paint(canvas, false),
        choices: "NO_KEYS",
        trial_duration: wait,
        data: { part: "fixation" },
      });
      timeline.push({
        type: jsPsychCanvasKeyboardResponse,
        canvas_size: [height, width],
        stimulus: (canvas) => {
          paint(canvas, true);
          requestAnimationFrame((ts) => noteOnset(i, ts));
        },
        choices: [" "],
        stimulus_duration: stimulus.durationMs,
        trial_duration: timing.responseWindowMs,
        data: { part: "stimulus", trial: i },
      });
    });
    jsPsych.run(timeline);
  }

  return { run, onset };
})();
