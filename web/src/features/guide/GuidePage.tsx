import { useEffect, useMemo, useRef, useState } from "react";
import { useNavigate, useParams } from "@tanstack/react-router";
import { Button, Card, ErrorLine, Icon, PageHeader } from "../../ui";
import { copyText } from "./copyText";
import { topicHtml } from "./markdown";
import { patientPrepPlainText } from "./plainText";
import { searchTopics, type GuideSearch } from "./search";
import { helpTopics, patientPreparationSlug, topicForSlug, type HelpTopic } from "./topics";
import "./guide.css";

export const copiedStateMs = 2500;

export function GuidePage() {
  const { topic: slug } = useParams({ strict: false }) as { topic?: string };
  const navigate = useNavigate();
  const topic = topicForSlug(slug);
  const [searchText, setSearchText] = useState("");
  // Any way of reaching another topic (list, results, a link, F1) leaves the search.
  const [searchedOn, setSearchedOn] = useState(topic.slug);
  if (searchedOn !== topic.slug) {
    setSearchedOn(topic.slug);
    setSearchText("");
  }
  const search = useMemo(() => searchTopics(helpTopics, searchText), [searchText]);
  const rootRef = useRef<HTMLDivElement>(null);

  // A newly shown topic starts at its top; null while the search results stand in its place.
  const shownSlug = search ? null : topic.slug;
  useEffect(() => {
    if (shownSlug === null) return;
    rootRef.current?.closest(".content")?.scrollTo(0, 0);
    window.scrollTo(0, 0);
  }, [shownSlug]);

  const chooseTopic = (next: HelpTopic) => {
    setSearchText(""); // also when it is the topic already shown
    void navigate({ to: `/help/${next.slug}` });
  };

  return (
    <div className="guide" ref={rootRef}>
      <PageHeader
        title="Guide"
        subtitle="Setting up, running tests and reading the results."
        actions={
          <input
            type="search"
            className="guide-search"
            placeholder="Search the guide…"
            aria-label="Search the guide"
            value={searchText}
            onChange={(e) => setSearchText(e.target.value)}
          />
        }
      />
      <div className="guide-body">
        <nav className="guide-topics" aria-label="Guide topics">
          {helpTopics.map((t) => (
            <button
              key={t.slug}
              type="button"
              className={t.slug === topic.slug ? "guide-topic guide-topic--active" : "guide-topic"}
              aria-current={t.slug === topic.slug ? "page" : undefined}
              onClick={() => chooseTopic(t)}
            >
              {t.title}
            </button>
          ))}
        </nav>
        <div className="guide-main">
          {search ? <SearchResults search={search} onChoose={chooseTopic} /> : <TopicView topic={topic} />}
        </div>
      </div>
    </div>
  );
}

function SearchResults({ search, onChoose }: { search: GuideSearch; onChoose: (topic: HelpTopic) => void }) {
  return (
    <Card title={`Results for “${search.query}”`} className="guide-results">
      {search.results.length === 0 ? (
        <p className="muted">Nothing in the guide matches that. Try a shorter or a different word.</p>
      ) : (
        search.results.map(({ topic, lines }) => (
          <div key={topic.slug} className="guide-result">
            <button type="button" className="guide-result__topic" onClick={() => onChoose(topic)}>
              {topic.title} →
            </button>
            <ul className="guide-result__hits">
              {lines.map((line, i) => (
                <li key={i}>{line}…</li>
              ))}
            </ul>
          </div>
        ))
      )}
    </Card>
  );
}

function TopicView({ topic }: { topic: HelpTopic }) {
  return (
    <Card>
      {topic.slug === patientPreparationSlug && <CopyBar />}
      <article className="guide-md" dangerouslySetInnerHTML={{ __html: topicHtml(topic) }} />
    </Card>
  );
}

type CopyState = "idle" | "copying" | "copied" | "failed";

function CopyBar() {
  const [state, setState] = useState<CopyState>("idle");

  useEffect(() => {
    if (state !== "copied") return;
    const timer = setTimeout(() => setState("idle"), copiedStateMs);
    return () => clearTimeout(timer);
  }, [state]);

  const copy = async () => {
    setState("copying");
    setState((await copyText(patientPrepPlainText())) ? "copied" : "failed");
  };

  const copied = state === "copied";
  return (
    <div className="guide-copybar">
      <div>
        <p>Copy the patient's part as plain text for a booking email or message.</p>
        {state === "failed" && (
          <ErrorLine>Copying is not available here. Select the text below and press Ctrl+C.</ErrorLine>
        )}
      </div>
      <Button
        variant="primary"
        size="sm"
        className={copied ? "guide-copied" : undefined}
        disabled={state === "copying" || copied}
        onClick={copy}
      >
        <Icon name={copied ? "check" : "copy"} size={14} strokeWidth={2} />
        {copied ? "Copied" : "Copy text"}
      </Button>
    </div>
  );
}
