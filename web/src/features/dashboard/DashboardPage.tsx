import { Link, useNavigate } from "@tanstack/react-router";
import { useEffect, useMemo, useState } from "react";
import { useAllSessions, usePatients } from "../../api";
import { errorText } from "../../lib/bridge";
import type { Patient, Session } from "../../lib/records";
import { roundHalfAwayFromZero } from "../../lib/rounding";
import { countOf } from "../../lib/wording";
import { Badge, Card, ErrorLine, Icon, OpenRow, PageHeader, Tile, TileGrid, buttonClass } from "../../ui";
import { testTypeLabel } from "../protocols";
import { storedMeanRt } from "../../domain/stored";
import { SessionLabelBadge, SessionStatusBadge } from "../results";
import { type DashboardData, type FollowUpReminder, dashboardData, isFlagged } from "./analytics";
import { QualityChart, WeeklyChart } from "./DashboardCharts";
import { OutcomeBar } from "./OutcomeBar";
import "./dashboard.css";

export const REMINDER_ROWS = 6;
export const RECENT_ROWS = 8;

/** "▲ 12.3%" for a gain (zero included), "▼ 4.0%" for a loss. */
export function formatChange(percent: number): { text: string; gain: boolean } {
  const gain = percent >= 0;
  return { text: `${gain ? "▲" : "▼"} ${roundHalfAwayFromZero(Math.abs(percent), 1).toFixed(1)}%`, gain };
}

// Untrimmed "Last, First", as the dashboard's lists show it.
const nameTable = (patients: readonly Patient[] | undefined) =>
  new Map((patients ?? []).map((p) => [p.id, `${p.last_name}, ${p.first_name}`]));

function FollowUpCard({ reminders }: { reminders: FollowUpReminder[] }) {
  const navigate = useNavigate();
  const shown = reminders.slice(0, REMINDER_ROWS);
  const more = reminders.length - shown.length;
  return (
    <section className="dash-followup" aria-label="Follow-up due">
      <h2 className="dash-followup__title">Follow-up due</h2>
      <table className="dash-table">
        <tbody>
          {shown.map((r) => (
            <OpenRow
              key={`${r.patientId}-${r.kind}`}
              className="dash-table__link"
              onOpen={() => navigate({ to: "/patients/$id", params: { id: r.patientId } })}
            >
              <td className="dash-followup__name" title={r.patientName}>
                <span className="dash-table__name">{r.patientName}</span>
              </td>
              <td>{r.detail}</td>
              <td className="dash-followup__kind">
                {r.kind === "awaiting_post" ? <Badge tone="primary">Post test due</Badge> : <Badge>Inactive</Badge>}
              </td>
            </OpenRow>
          ))}
        </tbody>
      </table>
      {more > 0 && <p className="muted dash-note">{countOf(more, "more reminder")} not shown.</p>}
    </section>
  );
}

function SessionBadge({ session }: { session: Session }) {
  if (session.status === "aborted") return <SessionStatusBadge status={session.status} />;
  if (isFlagged(session)) return <Badge tone="warning">Check quality</Badge>;
  return <SessionLabelBadge label={session.session_label} />;
}

function RecentSessions({ sessions, names }: { sessions: Session[]; names: Map<string, string> }) {
  const navigate = useNavigate();
  if (sessions.length === 0) return <p className="muted">No finished sessions yet.</p>;
  return (
    <table className="dash-table dash-table--recent">
      <tbody>
        {sessions.map((s) => {
          const meanRt = storedMeanRt(s);
          return (
            <OpenRow key={s.id} className="dash-table__link" onOpen={() => navigate({ to: "/sessions/$id", params: { id: s.id } })}>
              <td className="dash-table__strong" title={names.get(s.patient_id)}>
                <span className="dash-table__name">{names.get(s.patient_id) ?? "…"}</span>
              </td>
              <td>{testTypeLabel(s.test_type)}</td>
              <td className="dash-table__nowrap">{s.started_at.slice(0, 10)}</td>
              <td className="dash-table__num">{meanRt === null ? "—" : `${Math.round(meanRt)} ms`}</td>
              <td className="dash-table__badge">
                <SessionBadge session={s} />
              </td>
            </OpenRow>
          );
        })}
      </tbody>
    </table>
  );
}

function Outcomes({ data }: { data: DashboardData | null }) {
  const outcomes = data?.outcomes;
  if (outcomes === undefined || outcomes.nPairs === 0) {
    return <p className="muted">No patient has both a pre and a later post session of the same test yet.</p>;
  }
  const total = outcomes.nPairs;
  return (
    <>
      <OutcomeBar label="Faster by more than 10%" count={outcomes.improvedClearly} total={total} color="var(--success)" />
      <OutcomeBar label="About the same (within 10%)" count={outcomes.aboutSame} total={total} color="var(--text-muted)" />
      <OutcomeBar label="Slower by more than 10%" count={outcomes.declined} total={total} color="var(--danger)" />
      <p className="muted dash-note">
        {total} pre/post pair{total === 1 ? "" : "s"}. Each pair compares a post session's mean reaction time with
        the latest earlier pre session of the same test.
      </p>
    </>
  );
}

export function DashboardPage() {
  const activePatients = usePatients(false);
  const allPatients = usePatients(true);
  const sessions = useAllSessions();

  // Worked out in a task of its own after the lists arrive: over a large practice it takes tens
  // of ms, and together with drawing the page it held the page's thread for over 100 ms.
  const [data, setData] = useState<DashboardData | null>(null);
  useEffect(() => {
    const [list, patients] = [sessions.data, activePatients.data];
    if (list === undefined || patients === undefined) return;
    const timer = setTimeout(() => setData(dashboardData(list, patients, new Date())), 0);
    return () => clearTimeout(timer);
  }, [sessions.data, activePatients.data]);
  const names = useMemo(() => nameTable(allPatients.data), [allPatients.data]);

  const median = data?.outcomes.medianImprovementPct ?? null;
  const change = median === null ? null : formatChange(median);
  const anyWeekly = data?.weekly.some((w) => w.peripheral_rt + w.central_rt + w.visual_field + w.choice_rt > 0) ?? false;
  const anyQuality = data?.quality.some((m) => m.n > 0) ?? false;
  const failure = sessions.error ?? activePatients.error ?? allPatients.error;

  return (
    <div className="dashboard">
      <PageHeader
        title="Dashboard"
        subtitle="Your practice at a glance: recent tests, treatment outcomes and patients due for follow-up."
        actions={
          <Link to="/run-test" className={buttonClass("primary")}>
            <Icon name="play" size={14} />
            New test
          </Link>
        }
      />
      {failure && <ErrorLine>Could not load the practice's records: {errorText(failure)}</ErrorLine>}

      <div className="dash-tiles">
        <TileGrid>
          <Tile value={activePatients.data?.length ?? null} label="Active patients" />
          <Tile value={data?.thisWeek ?? null} label="Tests in the last 7 days" />
          <Tile value={data?.outcomes.nPairs ?? null} label="Pre/post pairs" />
          <Tile
            value={change?.text ?? null}
            tone={change === null ? "neutral" : change.gain ? "good" : "bad"}
            label="Median improvement since pre"
          />
        </TileGrid>
      </div>

      {data !== null && data.attention.length > 0 && <FollowUpCard reminders={data.attention} />}

      <div className="dash-grid">
        <Card title="Sessions per week">
          {anyWeekly ? (
            <WeeklyChart weeks={data!.weekly} />
          ) : (
            <p className="muted">No completed sessions in the last twelve weeks.</p>
          )}
        </Card>
        <Card title="Treatment outcomes">
          <Outcomes data={data} />
        </Card>
      </div>

      <div className="dash-grid dash-grid--second">
        <Card title="Recent sessions">
          <RecentSessions sessions={data?.recent ?? []} names={names} />
        </Card>
        <Card title="Data quality">
          {anyQuality ? (
            <>
              <QualityChart months={data!.quality} />
              <p className="muted dash-note">
                Share of finished sessions per month. Flagged: aborted, or 3 or more anticipations or false alarms.
                Tired: under 6 hours of sleep, or fatigue rated 3 or 4.
              </p>
            </>
          ) : (
            <p className="muted">No finished sessions in the last six months.</p>
          )}
        </Card>
      </div>
    </div>
  );
}
