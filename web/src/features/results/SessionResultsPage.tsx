import { Link, useParams } from "@tanstack/react-router";
import { useEffect, useMemo, useRef, useState, type RefObject } from "react";
import {
  type ClinicIdentity,
  refreshSessionSummary,
  settingKeys,
  useComparisonSession,
  usePatient,
  usePatientSessions,
  useSessionWithTrials,
  useSettingValue,
} from "../../api";
import { errorText } from "../../lib/bridge";
import type { SessionWithTrials } from "../../lib/records";
import { Button, buttonClass, Card, ErrorLine, PageHeader, Tile, TileGrid } from "../../ui";
import {
  buildCompactCsv,
  buildExtendedCsv,
  buildReportDocument,
  elementToPng,
  exportFileName,
  logoToPng,
  savePdf,
  saveTextFile,
} from "../exports";
import { comparisonInsights, InsightList, sessionInsights } from "../insights";
import { PatientLink, SessionLabelBadge, SessionStatusBadge } from "./badges";
import { startedAtMinute } from "../../domain/dates";
import { changeDisplay, POST_LABEL, PRE_LABEL } from "./display";
import { KpiTile } from "./KpiTile";
import { EccentricityRtChart, RtHistogram, SideDetectionChart, SideRtChart, TrialRtChart, VisualFieldMap } from "./lazyCharts";
import { readinessFromJson } from "../../domain/readiness";
import {
  CHART_TITLES,
  chartPanelsFor,
  type ChartPanel,
  type ExportKind,
  improvementFor,
  pdfFileName,
  preComparisonFor,
  preSummaryFor,
  readinessLine,
  sessionTitle,
  summaryToWriteBack,
} from "./resultsView";
import { serializeSummary, summarizeSession, type SessionSummary } from "../../domain/summary";
import { Staged, useStages } from "./staging";
import { TrialTable } from "./TrialTable";
import "./results.css";

/** The route's page: rebuilt from scratch for every session id. */
export function SessionResultsPage() {
  const { id = "" } = useParams({ strict: false }) as { id?: string };
  return <SessionResults key={id} id={id} />;
}

function SessionResults({ id }: { id: string }) {
  const sessionQuery = useSessionWithTrials(id);
  const session = sessionQuery.data;
  const summary = useMemo(() => (session ? summarizeSession(session.trials) : null), [session]);
  const summaryText = useMemo(() => (summary ? serializeSummary(summary) : null), [summary]);

  // Stored summaries follow the current rules: write the recomputed text back when it differs.
  // Nothing waits for it and a failure changes nothing on the page.
  useEffect(() => {
    if (!session) return;
    const text = summaryToWriteBack(session, summaryText);
    if (text !== null) refreshSessionSummary(session.id, text).catch(() => {});
  }, [session, summaryText]);

  if (sessionQuery.isError) return <ErrorLine>This session could not be opened: {errorText(sessionQuery.error)}</ErrorLine>;
  if (!session || !summary) return <p className="muted">Loading the session…</p>;
  return <ResultsView session={session} summary={summary} />;
}

// The per-trial chart goes first: it is the lightest, and drawing it readies the chart code that
// the others share.
const STAGES = 6;

function ResultsView({ session, summary }: { session: SessionWithTrials; summary: SessionSummary }) {
  const patient = usePatient(session.patient_id).data;
  const { value: storedClinic, query: clinicQuery } = useSettingValue(settingKeys.clinic);
  const comparison = useComparisonSession({
    patientId: session.patient_id,
    testType: session.test_type,
    label: PRE_LABEL,
    excludeSession: session.id,
    before: session.started_at,
  }).data;
  const patientSessions = usePatientSessions(session.patient_id).data;

  const readiness = useMemo(() => readinessFromJson(session.readiness_json), [session.readiness_json]);
  const readinessText = readiness && readinessLine(readiness);
  const insights = useMemo(
    () => [
      ...sessionInsights(summary, session.trials, readiness),
      ...comparisonInsights({ session, summary }, patientSessions ?? []),
    ],
    [summary, session, readiness, patientSessions],
  );
  const isPost = session.session_label === POST_LABEL;
  const preSummary = useMemo(() => preSummaryFor(session, comparison), [session, comparison]);
  const improvement = improvementFor(preSummary, summary);
  const panels = chartPanelsFor(session.test_type);
  const shown = useStages(STAGES);

  const chartRefs: Record<ChartPanel, RefObject<HTMLDivElement | null>> = {
    eccentricity: useRef<HTMLDivElement>(null),
    fieldMaps: useRef<HTMLDivElement>(null),
    sides: useRef<HTMLDivElement>(null),
    perTrial: useRef<HTMLDivElement>(null),
  };

  const exports = useExports(async (kind) => {
    if (!patient) return null;
    if (kind === "compact") {
      await saveTextFile(buildCompactCsv(session, patient), exportFileName(session, patient, false));
    } else if (kind === "extended") {
      await saveTextFile(buildExtendedCsv(session, patient), exportFileName(session, patient, true));
    } else {
      const charts: { title: string; png: string }[] = [];
      for (const panel of panels) {
        const element = chartRefs[panel].current;
        if (element) charts.push({ title: CHART_TITLES[panel], png: await elementToPng(element) });
      }
      const { clinic, logoLost } = await clinicForReport(storedClinic);
      const doc = await buildReportDocument({
        session,
        patient,
        summary,
        clinic,
        images: { charts },
        preComparison: isPost ? preComparisonFor(comparison, preSummary, improvement) : null,
        insights,
      });
      const path = await savePdf(doc, pdfFileName(exportFileName(session, patient, false)));
      if (path !== null && logoLost) return LOGO_LOST_TEXT;
    }
    return null;
  });

  // The report copies the charts as drawn, so it waits until all of them are, and for the clinic
  // setting, so that a quick click does not leave the logo out.
  const exportsDisabled = exports.running !== null || !patient || shown < STAGES || clinicQuery.isPending;
  const exportButton = (kind: ExportKind, label: string, busy: string) => (
    <Button variant={kind === "pdf" ? "primary" : "secondary"} disabled={exportsDisabled} onClick={() => exports.start(kind)}>
      {exports.running === kind ? busy : label}
    </Button>
  );

  return (
    <div className="results-page">
      <PageHeader
        title={sessionTitle(session.test_type)}
        subtitle={
          <span className="results-meta">
            <PatientLink patient={patient} />
            {startedAtMinute(session.started_at)}
            {" · "}
            <SessionLabelBadge label={session.session_label} />
            {session.status === "aborted" && (
              <>
                {" "}
                <SessionStatusBadge status={session.status} />
              </>
            )}
          </span>
        }
        actions={
          <>
            {isPost && comparison && (
              <Link
                to="/compare/$preId/$postId"
                params={{ preId: comparison.id, postId: session.id }}
                className={buttonClass("secondary")}
              >
                Compare with pre
              </Link>
            )}
            {exportButton("compact", "CSV", "Saving…")}
            {exportButton("extended", "Extended CSV", "Saving…")}
            {exportButton("pdf", "PDF report", "Preparing…")}
          </>
        }
      />
      <ErrorLine>{exports.error}</ErrorLine>
      {exports.notice !== null && <p className="results-notice">{exports.notice}</p>}

      <div className="results-tiles">
        <TileGrid>
          <KpiTile value={summary.meanRtMs} unit="ms" label="Mean RT" />
          <KpiTile value={summary.medianRtMs} unit="ms" label="Median RT" />
          <KpiTile value={summary.sdRtMs} unit="ms" label="SD" />
          <Tile value={`${summary.nDetected}/${summary.nMeasured}`} label="Detected" />
          {summary.accuracy !== null && session.test_type === "choice_rt" && (
            <Tile value={`${Math.round(summary.accuracy * 100)}%`} label="Accuracy" />
          )}
          {improvement !== null && <ChangeTile improvement={improvement} />}
        </TileGrid>
      </div>

      <div className="stack">
        <Card title="Points to review" description="Read these before drawing conclusions from the numbers.">
          {readinessText !== null && <p className="muted results-readiness">{readinessText}</p>}
          <InsightList insights={insights} />
        </Card>

        {panels.includes("fieldMaps") && (
          <Card title={CHART_TITLES.fieldMaps}>
            <div ref={chartRefs.fieldMaps} className="field-maps">
              <figure className="field-maps__item">
                <figcaption className="muted">Seen at each location</figcaption>
                <VisualFieldMap trials={session.trials} mode="detection" />
              </figure>
              <figure className="field-maps__item">
                <figcaption className="muted">Mean reaction time at each location</figcaption>
                <VisualFieldMap trials={session.trials} mode="rt" />
              </figure>
            </div>
          </Card>
        )}

        {panels.includes("eccentricity") && (
          <Card title={CHART_TITLES.eccentricity}>
            <div ref={chartRefs.eccentricity} className="chart-panel">
              <Staged stage={2} shown={shown} height={280}>
                <EccentricityRtChart summary={summary} />
              </Staged>
            </div>
          </Card>
        )}

        {panels.includes("sides") && (
          <Card title={CHART_TITLES.sides} description="Stimuli on the left and on the right of the fixation mark, by eccentricity.">
            <div ref={chartRefs.sides} className="side-grid">
              <div>
                <p className="chart-caption muted">Mean reaction time</p>
                <Staged stage={3} shown={shown} height={260}>
                  <SideRtChart trials={session.trials} />
                </Staged>
              </div>
              <div>
                <p className="chart-caption muted">Share of stimuli detected</p>
                <Staged stage={4} shown={shown} height={240}>
                  <SideDetectionChart trials={session.trials} />
                </Staged>
              </div>
            </div>
          </Card>
        )}

        <Card title="Spread of reaction times" description="How many responses fell in each 50 ms band.">
          <Staged stage={5} shown={shown} height={220}>
            <RtHistogram trials={session.trials} />
          </Staged>
        </Card>

        <Card title={CHART_TITLES.perTrial}>
          <div ref={chartRefs.perTrial} className="chart-panel">
            <Staged stage={1} shown={shown} height={260}>
              <TrialRtChart trials={session.trials} meanRtMs={summary.meanRtMs} />
            </Staged>
          </div>
        </Card>

        <Card title="Trials">
          <Staged stage={6} shown={shown} height={200}>
            <TrialTable trials={session.trials} />
          </Staged>
        </Card>
      </div>
    </div>
  );
}

function ChangeTile({ improvement }: { improvement: number }) {
  const change = changeDisplay(improvement);
  return <Tile value={change.text} label="Improvement since pre" tone={change.gain ? "good" : "bad"} />;
}

const LOGO_LOST_TEXT =
  "The report was saved without the clinic logo, because the stored logo could not be read. Choose the logo again in Settings.";

// The logo drawn afresh as a PNG; one that cannot be read is left out rather than failing the report.
async function clinicForReport(clinic: ClinicIdentity | null): Promise<{ clinic: ClinicIdentity | null; logoLost: boolean }> {
  if (clinic?.logoDataUrl == null) return { clinic, logoLost: false };
  try {
    return { clinic: { ...clinic, logoDataUrl: await logoToPng(clinic.logoDataUrl) }, logoLost: false };
  } catch {
    return { clinic: { ...clinic, logoDataUrl: null }, logoLost: true };
  }
}

interface ExportState {
  running: ExportKind | null;
  error: string | null;
  /** What the last export wants the user to know although it succeeded. */
  notice: string | null;
  start(kind: ExportKind): void;
}

const ERROR_PREFIX: Record<ExportKind, string> = {
  compact: "The CSV file could not be saved: ",
  extended: "The CSV file could not be saved: ",
  pdf: "The PDF report could not be made: ",
};

/** One export at a time; a cancelled dialog resolves quietly, a failure leaves its line. */
function useExports(run: (kind: ExportKind) => Promise<string | null>): ExportState {
  const [running, setRunning] = useState<ExportKind | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  // Two clicks can land before the buttons re-render as disabled.
  const inFlight = useRef(false);
  return {
    running,
    error,
    notice,
    start(kind) {
      if (inFlight.current) return;
      inFlight.current = true;
      setRunning(kind);
      setError(null);
      setNotice(null);
      run(kind)
        .then(setNotice)
        .catch((e: unknown) => setError(ERROR_PREFIX[kind] + errorText(e)))
        .finally(() => {
          inFlight.current = false;
          setRunning(null);
        });
    },
  };
}
