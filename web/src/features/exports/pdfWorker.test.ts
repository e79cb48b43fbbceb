// @vitest-environment node
// A worker has no document: the builder's side must load and work without one, and without any
// of the page's other code.
import { expect, it } from "vitest";
import { patient, session, trial } from "../../testing/fixtures";
import type { PdfReply, PdfRequest } from "./pdfRequest";

// Loading the builder and its fonts, then building, takes seconds on a busy machine.
it("the worker builds the report's PDF where there is no document", { timeout: 30_000 }, async () => {
  const replies: PdfReply[] = [];
  const scope = globalThis as unknown as Record<string, unknown>;
  scope.WorkerGlobalScope = class {};
  scope.self = Object.assign(globalThis, { postMessage: (reply: PdfReply) => replies.push(reply) });
  expect(typeof (globalThis as { document?: unknown }).document).toBe("undefined");

  await import("./pdfWorker");
  // The definition as the page would send it; built here, where no document exists either.
  const { buildReportDocument } = await import("./report");
  const { summarizeSession } = await import("../../domain/summary");
  const trials = [trial({ rt_ms: 300 }), trial({ rt_ms: 340 })];
  const { footer: _footer, ...definition } = buildReportDocument({
    session: { ...session(), trials },
    patient: patient(),
    summary: summarizeSession(trials),
    clinic: null,
    images: { charts: [] },
    preComparison: null,
    insights: [],
  });
  const request: PdfRequest = { definition, footer: "report" };
  await (scope.onmessage as (event: { data: PdfRequest }) => Promise<void>)({ data: request });

  expect(replies).toHaveLength(1);
  const [reply] = replies;
  if (!reply.ok) throw new Error(reply.error);
  expect(new TextDecoder("latin1").decode(reply.bytes.slice(0, 5))).toBe("%PDF-");
});
