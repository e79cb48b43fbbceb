import { Link, useParams } from "@tanstack/react-router";
import { useMemo } from "react";
import { usePatient, useSessionWithTrials } from "../../api";
import { errorText } from "../../lib/bridge";
import type { SessionWithTrials } from "../../lib/records";
import { buttonClass, Card, ErrorLine, PageHeader } from "../../ui";
import { startedAtDate } from "../../domain/dates";
import { improvementPercent } from "../../domain/improvement";
import { summarizeSession, type SessionSummary } from "../../domain/summary";
import { changeDisplay, EccentricityRtChart, POST_LABEL, PatientLink, PRE_LABEL, SessionLabelBadge } from "../results";
import { ComparisonRow } from "./ComparisonRow";
import { PAIR_PROBLEM_TEXT, pairProblem } from "./pairCheck";
import "./compare.css";

export function ComparePage() {
  const { preId = "", postId = "" } = useParams({ strict: false }) as { preId?: string; postId?: string };
  const preQuery = useSessionWithTrials(preId);
  const postQuery = useSessionWithTrials(postId);
  const pre = preQuery.data;
  const post = postQuery.data;
  const preSummary = useMemo(() => (pre ? summarizeSession(pre.trials) : null), [pre]);
  const postSummary = useMemo(() => (post ? summarizeSession(post.trials) : null), [post]);

  if (preQuery.isError || postQuery.isError) {
    return (
      <ErrorLine>
        These sessions could not be opened: {errorText(preQuery.isError ? preQuery.error : postQuery.error)}
      </ErrorLine>
    );
  }
  if (!pre || !post || !preSummary || !postSummary) return <p className="muted">Loading the two sessions…</p>;

  const problem = pairProblem(pre, post);
  if (problem !== null) {
    return (
      <Card title="These sessions cannot be compared" maxWidth={640}>
        <p className="muted compare-refusal">
          {PAIR_PROBLEM_TEXT[problem]} Open the comparison from the results of a post session to pair it with its pre
          session.
        </p>
      </Card>
    );
  }
  return <Comparison pre={pre} post={post} preSummary={preSummary} postSummary={postSummary} />;
}

interface ComparisonProps {
  pre: SessionWithTrials;
  post: SessionWithTrials;
  preSummary: SessionSummary;
  postSummary: SessionSummary;
}

function Comparison({ pre, post, preSummary, postSummary }: ComparisonProps) {
  const patient = usePatient(post.patient_id).data;
  const improvement =
    preSummary.meanRtMs !== null && postSummary.meanRtMs !== null
      ? improvementPercent(preSummary.meanRtMs, postSummary.meanRtMs)
      : null;
  const preDate = startedAtDate(pre.started_at);
  const postDate = startedAtDate(post.started_at);

  return (
    <div className="compare-page">
      <PageHeader
        title="Before and after treatment"
        subtitle={
          <span className="results-meta">
            <PatientLink patient={patient} />
            <SessionLabelBadge label={PRE_LABEL} /> {preDate} → <SessionLabelBadge label={POST_LABEL} /> {postDate}
          </span>
        }
      />

      <div className="stack">
        {improvement !== null && <ImprovementCard improvement={improvement} />}

        <Card title="Statistics">
          <table className="compare-table">
            <thead>
              <tr>
                <th />
                <th className="num">Pre ({preDate})</th>
                <th className="num">Post ({postDate})</th>
                <th className="num">Change</th>
              </tr>
            </thead>
            <tbody>
              <ComparisonRow label="Mean RT" a={preSummary.meanRtMs} b={postSummary.meanRtMs} lowerIsBetter />
              <ComparisonRow label="Median RT" a={preSummary.medianRtMs} b={postSummary.medianRtMs} lowerIsBetter />
              <ComparisonRow label="SD" a={preSummary.sdRtMs} b={postSummary.sdRtMs} lowerIsBetter />
              <tr>
                <th scope="row">Hits</th>
                <td className="num">
                  {preSummary.nHits}/{preSummary.nMeasured}
                </td>
                <td className="num">
                  {postSummary.nHits}/{postSummary.nMeasured}
                </td>
                <td />
              </tr>
              <tr>
                <th scope="row">Misses</th>
                <td className="num">{preSummary.nMisses}</td>
                <td className="num">{postSummary.nMisses}</td>
                <td />
              </tr>
            </tbody>
          </table>
        </Card>

        {(post.test_type === "peripheral_rt" || post.test_type === "choice_rt") && (
          <Card title="Reaction time by eccentricity">
            <EccentricityRtChart summary={postSummary} compare={{ label: "Pre", summary: preSummary }} height={320} />
          </Card>
        )}
        {post.test_type === "visual_field" && (
          <Card>
            <p className="muted compare-note">
              Visual field sessions are compared on each session's own map: open the two results below.
            </p>
          </Card>
        )}
      </div>

      <div className="btn-row compare-actions">
        <Link to="/sessions/$id" params={{ id: pre.id }} className={buttonClass("secondary")}>
          Pre session results
        </Link>
        <Link to="/sessions/$id" params={{ id: post.id }} className={buttonClass("secondary")}>
          Post session results
        </Link>
      </div>
    </div>
  );
}

function ImprovementCard({ improvement }: { improvement: number }) {
  const change = changeDisplay(improvement);
  return (
    <Card className="compare-improvement">
      <div className="compare-improvement__label">Improvement in mean reaction time since pre</div>
      <div className={`compare-improvement__value compare-change--${change.gain ? "gain" : "loss"}`}>{change.text}</div>
      <div className="compare-improvement__text">
        {change.gain ? "Faster" : "Slower"} mean reaction time than in the pre session
      </div>
    </Card>
  );
}
