import { Marked } from "marked";
import type { HelpTopic } from "./topics";

const renderer = new Marked({ gfm: true });
const rendered = new Map<string, string>();

/** The topic as HTML. The topics are the program's own texts, so the HTML is used as it comes. */
export function topicHtml(topic: HelpTopic): string {
  let html = rendered.get(topic.slug);
  if (html === undefined) {
    html = renderer.parse(topic.md, { async: false });
    rendered.set(topic.slug, html);
  }
  return html;
}
