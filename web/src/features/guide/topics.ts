/// <reference types="vite/client" />
import gettingStarted from "./topics/getting-started.md?raw";
import testGuides from "./topics/test-guides.md?raw";
import patientPreparation from "./topics/patient-preparation.md?raw";
import interpretingResults from "./topics/interpreting-results.md?raw";
import reportsExports from "./topics/reports-exports.md?raw";
import calibrationAccuracy from "./topics/calibration-accuracy.md?raw";
import faqTroubleshooting from "./topics/faq-troubleshooting.md?raw";

export interface HelpTopic {
  slug: string;
  title: string;
  md: string;
}

// The title is the topic's own first heading, so the list and the text never disagree.
function topic(slug: string, md: string): HelpTopic {
  const heading = /^# (.+)$/m.exec(md);
  if (!heading) throw new Error(`guide topic ${slug} has no title heading`);
  return { slug, title: heading[1].trim(), md };
}

export const patientPreparationSlug = "patient-preparation";

export const helpTopics: readonly HelpTopic[] = [
  topic("getting-started", gettingStarted),
  topic("test-guides", testGuides),
  topic(patientPreparationSlug, patientPreparation),
  topic("interpreting-results", interpretingResults),
  topic("reports-exports", reportsExports),
  topic("calibration-accuracy", calibrationAccuracy),
  topic("faq-troubleshooting", faqTroubleshooting),
];

/** The topic a route names; a missing or unknown slug gives the first topic. */
export function topicForSlug(slug: string | undefined): HelpTopic {
  return helpTopics.find((t) => t.slug === slug) ?? helpTopics[0];
}
