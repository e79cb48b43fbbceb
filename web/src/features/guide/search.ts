import type { HelpTopic } from "./topics";

export const maxHitsPerTopic = 4;
export const hitLength = 90;

export interface TopicHits {
  topic: HelpTopic;
  lines: string[];
}

export interface GuideSearch {
  query: string;
  results: TopicHits[];
}

export function searchQuery(text: string): string {
  return text.trim().toLowerCase();
}

/** A matching line as the results show it: no heading marks, no bold marks, cut from its start. */
export function hitText(line: string): string {
  return line.replace(/^#+\s*/, "").replaceAll("**", "").slice(0, hitLength);
}

/** Lines of each topic that contain the query; null when the query is empty (the topic view shows). */
export function searchTopics(topics: readonly HelpTopic[], text: string): GuideSearch | null {
  const query = searchQuery(text);
  if (query === "") return null;
  const results: TopicHits[] = [];
  for (const topic of topics) {
    const lines: string[] = [];
    for (const line of topic.md.split("\n")) {
      if (!line.toLowerCase().includes(query)) continue;
      lines.push(hitText(line));
      if (lines.length === maxHitsPerTopic) break;
    }
    if (lines.length > 0) results.push({ topic, lines });
  }
  return { query, results };
}
