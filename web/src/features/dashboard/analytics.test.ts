import { describe, expect, it } from "vitest";
import type { Session } from "../../lib/records";
import { patient, session, summaryJson } from "../../testing/fixtures";
import {
  DAY_MS,
  dashboardData,
  followUpReminders,
  isFlagged,
  monthlyQuality,
  pairOutcomes,
  prePostPairs,
  weeklyBuckets,
} from "./analytics";

const now = new Date("2026-05-20T12:00:00Z");
const stamp = (ms: number) => new Date(ms).toISOString().replace("Z", "+00:00");
const daysAgo = (days: number) => stamp(now.getTime() - days * DAY_MS);
const withMean = (meanRtMs: number | null) => summaryJson({ meanRtMs });

let nextId = 0;
function at(days: number, fields: Partial<Session> = {}): Session {
  nextId += 1;
  return session({ id: `s${nextId}`, started_at: daysAgo(days), ...fields });
}
const newestFirst = (sessions: Session[]) =>
  [...sessions].sort((a, b) => b.started_at.localeCompare(a.started_at));

describe("isFlagged", () => {
  it.each([
    [{ status: "aborted" as const, summary_json: null }, true],
    [{ summary_json: summaryJson({ nAnticipations: 3, nFalseAlarms: 0 }) }, true],
    [{ summary_json: summaryJson({ nAnticipations: 2, nFalseAlarms: 3 }) }, true],
    [{ summary_json: summaryJson({ nAnticipations: 2, nFalseAlarms: 2 }) }, false],
    [{ summary_json: "{broken" }, false],
    [{ summary_json: null }, false],
  ])("%j flagged: %s", (fields, expected) => {
    expect(isFlagged(session(fields))).toBe(expected);
  });
});

describe("weeklyBuckets", () => {
  it("counts completed sessions in rolling weeks ending now, oldest first", () => {
    const buckets = weeklyBuckets(
      [
        at(0.5, { test_type: "choice_rt" }),
        at(7),
        at(7.0001),
        at(83.9),
        at(84),
        at(84.001),
        at(1, { status: "in_progress" }),
        at(1, { status: "aborted" }),
        at(1, { test_type: "unknown" }),
      ],
      now,
    );
    expect(buckets).toHaveLength(12);
    expect(buckets[11]).toMatchObject({ peripheral_rt: 1, choice_rt: 1, central_rt: 0, visual_field: 0 });
    expect(buckets[10].peripheral_rt).toBe(1);
    expect(buckets[0].peripheral_rt).toBe(2);
    expect(buckets.reduce((sum, b) => sum + b.peripheral_rt, 0)).toBe(4);
    expect(buckets[11].label).toBe(
      new Date(now.getTime() - 7 * DAY_MS).toLocaleDateString(undefined, { month: "short", day: "numeric" }),
    );
  });
});

describe("prePostPairs", () => {
  it("pairs each post with the latest usable earlier pre of its patient and type", () => {
    const preOld = at(40, { session_label: "pre", summary_json: withMean(500) });
    const preNew = at(30, { session_label: "pre", summary_json: withMean(400) });
    const preNoMean = at(25, { session_label: "pre", summary_json: withMean(null) });
    const post1 = at(20, { session_label: "post", summary_json: withMean(360) });
    const interim = at(15, { session_label: "interim", summary_json: withMean(100) });
    const post2 = at(10, { session_label: "post", summary_json: withMean(440) });
    const pairs = prePostPairs(newestFirst([preOld, preNew, preNoMean, post1, interim, post2]));
    expect(pairs.map((p) => [p.preId, p.postId, p.improvementPct])).toEqual([
      [preNew.id, post1.id, 10],
      [preNew.id, post2.id, -10],
    ]);
    expect(pairs[0]).toMatchObject({ patientId: "p1", testType: "peripheral_rt", postDate: post1.started_at });
  });

  it("makes no pair across patients, test types or for a post before every pre", () => {
    const sessions = [
      at(50, { session_label: "post", summary_json: withMean(300) }),
      at(40, { session_label: "pre", summary_json: withMean(400) }),
      at(30, { session_label: "post", summary_json: withMean(300), patient_id: "p2" }),
      at(30, { session_label: "post", summary_json: withMean(300), test_type: "central_rt" }),
      at(20, { session_label: "post", summary_json: withMean(300), status: "aborted" }),
    ];
    expect(prePostPairs(newestFirst(sessions))).toEqual([]);
  });

  it("makes no pair whose pre mean of 0 gives no improvement", () => {
    const sessions = [
      at(30, { session_label: "pre", summary_json: withMean(0) }),
      at(20, { session_label: "post", summary_json: withMean(300) }),
    ];
    expect(prePostPairs(newestFirst(sessions))).toEqual([]);
  });
});

describe("pairOutcomes", () => {
  it("classifies improvements at the ±10 bounds and takes their median", () => {
    const pairs = [12, 10, -10, -10.5].map((improvementPct) => ({
      patientId: "p",
      testType: "peripheral_rt",
      preId: "a",
      postId: "b",
      postDate: "",
      improvementPct,
    }));
    expect(pairOutcomes(pairs)).toEqual({
      nPairs: 4,
      medianImprovementPct: 0,
      improvedClearly: 1,
      aboutSame: 2,
      declined: 1,
    });
    expect(pairOutcomes([]).medianImprovementPct).toBeNull();
  });
});

describe("followUpReminders", () => {
  const jane = patient({ id: "p1", last_name: "Doe", first_name: "Jane" });
  const remind = (sessions: Session[], patients = [jane]) =>
    followUpReminders(newestFirst(sessions), patients, now);

  it("waits 14 days after a pre session before asking for the post session", () => {
    expect(remind([at(13, { session_label: "pre" })])).toEqual([]);
    expect(remind([at(14, { session_label: "pre" })])).toEqual([
      { patientId: "p1", patientName: "Doe, Jane", kind: "awaiting_post", detail: expect.stringContaining("14 days") },
    ]);
  });

  it("reminds of an inactive patient whose pre session has its post", () => {
    const found = remind([at(45, { session_label: "pre" }), at(40, { session_label: "post" })]);
    expect(found).toEqual([
      { patientId: "p1", patientName: "Doe, Jane", kind: "inactive", detail: expect.stringContaining("40 days") },
    ]);
  });

  it("gives one awaiting reminder, for the type tested most recently", () => {
    const found = remind([
      at(60, { session_label: "pre", test_type: "central_rt" }),
      at(40, { session_label: "pre", test_type: "choice_rt" }),
    ]);
    expect(found).toHaveLength(1);
    expect(found[0]).toMatchObject({ kind: "awaiting_post", detail: expect.stringContaining("40 days") });
  });

  it("ignores patients outside the list and sessions that are not completed", () => {
    expect(remind([at(40, { session_label: "pre", patient_id: "archived" })])).toEqual([]);
    expect(remind([at(40, { session_label: "pre", status: "aborted" })])).toEqual([]);
  });

  it("keeps empty name parts and visits patients in session-list order", () => {
    const bare = patient({ id: "p2", last_name: "", first_name: "Ann" });
    const found = remind(
      [at(50, { session_label: "pre" }), at(35, { session_label: "other", patient_id: "p2" })],
      [jane, bare],
    );
    expect(found.map((r) => [r.patientName, r.kind])).toEqual([
      [", Ann", "inactive"],
      ["Doe, Jane", "awaiting_post"],
    ]);
  });
});

describe("monthlyQuality", () => {
  const local = (...parts: [number, number, number, number?]) =>
    session({ started_at: new Date(parts[0], parts[1], parts[2], parts[3] ?? 0).toISOString() });

  it("covers the last six calendar months in local time, across a year boundary", () => {
    const february = new Date(2026, 1, 10, 12);
    const sessions = [
      local(2025, 7, 31, 23),
      { ...local(2025, 8, 1), status: "aborted" as const },
      { ...local(2025, 8, 15), readiness_json: '{"sleptHours":5,"fatigue":1,"notes":""}' },
      local(2025, 8, 20),
      { ...local(2025, 8, 21), readiness_json: "not json" },
      { ...local(2026, 1, 9), status: "in_progress" as const },
      local(2026, 1, 28, 23),
    ];
    const months = monthlyQuality(sessions, february);
    expect(months.map((m) => m.n)).toEqual([4, 0, 0, 0, 0, 1]);
    expect(months[0]).toMatchObject({ flaggedPct: 25, tiredPct: 25 });
    expect(months[1]).toMatchObject({ flaggedPct: null, tiredPct: null });
    expect(months[0].label).toBe(new Date(2025, 8, 1).toLocaleDateString(undefined, { month: "long" }));
  });
});

describe("dashboardData", () => {
  it("lists recent finished sessions and counts completed ones of the last 7 days", () => {
    const sessions = newestFirst([
      at(1, { status: "in_progress" }),
      at(2),
      at(3, { status: "aborted" }),
      at(7),
      ...Array.from({ length: 8 }, (_, i) => at(20 + i)),
    ]);
    const data = dashboardData(sessions, [], now);
    expect(data.recent).toHaveLength(8);
    expect(data.recent.some((s) => s.status === "in_progress")).toBe(false);
    expect(data.thisWeek).toBe(1);
    expect(data.weekly).toHaveLength(12);
    expect(data.quality).toHaveLength(6);
  });

  it("does not count a session that starts after now in this week", () => {
    // A clock set back, or a record written by another machine, can start later than now.
    expect(dashboardData([at(-1 / 24), at(-3), at(0.5)], [], now).thisWeek).toBe(1);
  });
});
