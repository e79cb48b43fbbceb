import { describe, expect, it } from "vitest";
import type { SessionWithTrials, Trial } from "../../lib/records";
import { indexed, patient, session, trial } from "../../testing/fixtures";
import { ageAtDate, buildCompactCsv, buildExtendedCsv, csvQuote, exportFileName } from "./csv";

const right10 = { xDeg: 10, yDeg: 0, eccentricityDeg: 10, side: "right" };
const grid90 = { xDeg: 6.123233995736766e-16, yDeg: -10, eccentricityDeg: 10, angleDeg: 90, side: "centre" };
const catchTrial = trial({ is_catch: true, outcome: "correct", response_key: null, rt_ms: null });

function withTrials(trials: Trial[], fields: Parameters<typeof session>[0] = {}): SessionWithTrials {
  return { ...session({ started_at: "2026-06-14T00:00:00+00:00", ...fields }), trials: indexed(trials) };
}

const lines = (csv: string) => csv.split("\n");

describe("buildCompactCsv", () => {
  it("writes measured trials only, numbered without gaps, RT in seconds", () => {
    const csv = buildCompactCsv(
      withTrials([
        trial({ rt_ms: 321, stim: right10 }),
        catchTrial,
        trial({ rt_ms: 1234.5678, response_key: "ArrowLeft", outcome: "correct", stim: right10 }),
        trial({ rt_ms: null, response_key: null, outcome: "miss", stim_json: "{bad" }),
      ]),
      patient({ external_id: "C-17", dob: "1990-06-15" }),
    );
    expect(csv).toBe(
      "rt,response,x_pos,y_pos,eccentricity,side,trial_num,participant,age,session_type\n" +
        "0.321,space,10,0,10,right,1,C-17,35,pre\n" +
        "1.234568,left,10,0,10,right,2,C-17,35,pre\n" +
        ",,,,,,3,C-17,35,pre\n",
    );
  });

  it.each([
    [250, "0.25"],
    [312.4000001, "0.3124"],
  ])("writes rt_ms %d as %s", (rt_ms, expected) => {
    const csv = buildCompactCsv(withTrials([trial({ rt_ms })]), patient());
    expect(lines(csv)[1].split(",")[0]).toBe(expected);
  });

  it("gives the header line alone when every trial is a catch trial", () => {
    expect(buildCompactCsv(withTrials([catchTrial, catchTrial]), patient())).toBe(
      "rt,response,x_pos,y_pos,eccentricity,side,trial_num,participant,age,session_type\n",
    );
  });

  it("has one line per measured trial plus the header", () => {
    const trials = Array.from({ length: 44 }, (_, i) => (i % 11 === 5 ? catchTrial : trial({ stim: right10 })));
    const out = lines(buildCompactCsv(withTrials(trials), patient()));
    expect(out).toHaveLength(42);
    expect(out.at(-1)).toBe("");
    expect(out[40].split(",")[6]).toBe("40");
  });
});

describe("buildExtendedCsv", () => {
  it("writes every trial with the session's identifiers", () => {
    const csv = buildExtendedCsv(
      withTrials([trial({ rt_ms: 250, stim: grid90, frame_drops: 2 }), catchTrial, trial({ outcome: "miss", rt_ms: null, response_key: null })], {
        id: "sess",
        protocol_id: null,
        session_label: "post",
        test_type: "visual_field",
      }),
      patient({ external_id: "A,B" }),
    );
    const tail = "sess,,post,visual_field,\"A,B\",0f8fad5b-d9cb-469f-a165-70867728950e,2026-06-14T00:00:00+00:00";
    expect(lines(csv)).toEqual([
      "trial_index,is_catch,rt_ms,response_key,outcome,x_deg,y_deg,eccentricity_deg,side,angle_deg," +
        "frame_drops,session_id,protocol_id,session_label,test_type,participant,patient_id,started_at",
      `0,0,250,Space,hit,6.123233995736766e-16,-10,10,centre,90,2,${tail}`,
      `1,1,,,correct,,,,,,0,${tail}`,
      `2,0,,,miss,,,,,,0,${tail}`,
      "",
    ]);
  });

  it("keeps a non-ASCII participant code", () => {
    const csv = buildExtendedCsv(withTrials([trial()]), patient({ last_name: "Müller" }));
    expect(lines(csv)[1]).toContain(",Müller,");
    expect(lines(buildCompactCsv(withTrials([trial()]), patient({ last_name: "Müller" })))[1]).toContain(",Müller,");
  });
});

describe("participant code and quoting", () => {
  it.each([
    ["plain", "plain"],
    ["a,b", '"a,b"'],
    ['say "hi"', '"say ""hi"""'],
    ["line\nbreak", '"line\nbreak"'],
    ["cr\ronly", '"cr\ronly"'],
    ["crlf\r\n", '"crlf\r\n"'],
  ])("quotes %j as %j", (field, expected) => {
    expect(csvQuote(field)).toBe(expected);
  });

  it("falls back from external id to last name to the id's first 8 characters", () => {
    const code = (fields: Parameters<typeof patient>[0]) =>
      lines(buildCompactCsv(withTrials([trial()]), patient(fields)))[1].split(",")[7];
    expect(code({ external_id: "X1" })).toBe("X1");
    expect(code({ external_id: "", last_name: "Doe" })).toBe("Doe");
    expect(code({ external_id: null, last_name: "" })).toBe("0f8fad5b");
  });
});

describe("ageAtDate", () => {
  // The age counts in local calendar days, so the stamps are built from local dates.
  const localNoon = (y: number, m: number, d: number) => new Date(y, m - 1, d, 12).toISOString();

  it.each([
    ["1990-06-15", localNoon(2026, 6, 14), 35],
    ["1990-06-15", localNoon(2026, 6, 15), 36],
    ["1990-06-15T00:00", localNoon(2026, 7, 1).replace(".000Z", ".123456789+00:00"), 36],
    ["1990-12-31", localNoon(2026, 1, 15), 35],
    [null, localNoon(2026, 6, 15), null],
    ["15.06.1990", localNoon(2026, 6, 15), null],
    ["1990-06-15", "yesterday", null],
  ])("born %s, at %s: %s", (dob, at, expected) => {
    expect(ageAtDate(dob, at)).toBe(expected);
  });
});

describe("exportFileName", () => {
  const started = { started_at: "2026-03-05T09:07:03.123+00:00", session_label: "pre" };

  it("joins code, label and UTC time", () => {
    expect(exportFileName(started, patient({ external_id: "C-17" }), false)).toBe(
      "corvanta_C-17_pre_2026-03-05_09-07-03.csv",
    );
    expect(exportFileName(started, patient({ external_id: "C-17" }), true)).toBe(
      "corvanta_C-17_pre_2026-03-05_09-07-03_extended.csv",
    );
  });

  it("keeps only safe characters of the code", () => {
    expect(exportFileName(started, patient({ last_name: "Müller / Ö" }), false)).toBe(
      "corvanta_Mller_pre_2026-03-05_09-07-03.csv",
    );
    expect(exportFileName(started, patient({ last_name: "" }), false)).toBe(
      "corvanta_patient_pre_2026-03-05_09-07-03.csv",
    );
  });
});
