import { useId, useMemo, useState } from "react";
import { useArchiveProtocol, useSaveProtocol } from "../../api";
import { errorText } from "../../lib/bridge";
import type { Protocol } from "../../lib/records";
import { Button, Field, Modal, QuietDangerButton } from "../../ui";
import {
  builtinTextFor,
  checkDefinitionText,
  draftProblem,
  editorText,
  fieldValue,
  fieldsFor,
  numericFieldGroups,
  saveRequest,
  setNumberInText,
  type FieldDraft,
  type NumericField,
} from "./editor";
import "./protocols.css";

export interface ProtocolEditorProps {
  protocol: Protocol;
  onClose: () => void;
}

const fieldKey = (field: NumericField) => field.path.join(".");

/** Inspect a protocol, tune it, and save it (custom ones) or save it as a copy. Mount it only while open. */
export function ProtocolEditor({ protocol, onClose }: ProtocolEditorProps) {
  const [initialText] = useState(() => editorText(protocol.params_json));
  const [name, setName] = useState(protocol.name);
  const [text, setText] = useState(initialText);
  const [error, setError] = useState<string | null>(null);
  // A number field shows what is typed into it until it is left, even when the definition refused it.
  const [drafts, setDrafts] = useState<Record<string, FieldDraft>>({});
  const save = useSaveProtocol();
  const archive = useArchiveProtocol();
  const ids = useId();

  const check = useMemo(() => checkDefinitionText(text), [text]);
  const definition = check.ok ? check.definition : null;
  const changed = text !== initialText || name !== protocol.name;
  const custom = !protocol.is_builtin;

  const setDraft = (key: string, draft: FieldDraft | null) =>
    setDrafts(({ [key]: _dropped, ...rest }) => (draft === null ? rest : { ...rest, [key]: draft }));

  const changeNumber = (field: NumericField, raw: string) => {
    const key = fieldKey(field);
    const value = Number(raw);
    // Not a number yet (emptied, or "0." on the way to "0.5"): nothing to write.
    if (raw.trim() === "" || Number.isNaN(value) || !definition) {
      setDraft(key, { text: raw, refusal: null });
      return;
    }
    const result = setNumberInText(text, field.path, value);
    if (result.ok) {
      setText(result.text);
      setError(null);
      setDraft(key, { text: raw, refusal: null });
    } else {
      setError(result.message);
      setDraft(key, { text: raw, refusal: result.message });
    }
  };

  const runSave = (asCopy: boolean) => {
    // Only what the fields show is saved: a field whose text the definition does not hold stops it.
    for (const field of fieldsFor(definition)) {
      const draft = drafts[fieldKey(field)];
      const problem = draft ? draftProblem(field, draft) : null;
      if (problem !== null) {
        setError(problem);
        return;
      }
    }
    const request = saveRequest(protocol, text, name, asCopy);
    if (!request.ok) {
      setError(request.message);
      return;
    }
    save.mutate(
      { id: request.id, input: request.input },
      { onSuccess: onClose, onError: (failure) => setError(errorText(failure)) },
    );
  };

  const reset = () => {
    const builtin = builtinTextFor(protocol.test_type, name);
    if (builtin === null) return;
    setText(builtin);
    setError(null);
    setDrafts({});
  };

  const revert = () => {
    setName(protocol.name);
    setText(initialText);
    setError(null);
    setDrafts({});
  };

  const fields = fieldsFor(definition);
  const groups = ([1, 2, 3] as const).map((group) => ({
    group,
    fields: fields.filter((field) => field.group === group),
  }));

  return (
    <Modal
      open
      title={custom ? "Edit protocol" : "Built-in protocol"}
      onClose={onClose}
      width={760}
      actions={
        <>
          {/* In the button row, so a refusal shows wherever the editor is scrolled to. */}
          {error !== null && (
            <p className="protocol-editor__error" role="alert">
              {error}
            </p>
          )}
          {custom && (
            <QuietDangerButton
              disabled={archive.isPending}
              onClick={() =>
                archive.mutate(protocol.id, { onSuccess: onClose, onError: (failure) => setError(errorText(failure)) })
              }
            >
              Archive
            </QuietDangerButton>
          )}
          {custom && (
            <Button title="Replace the settings with the standard ones for this test type. Nothing is saved until you press Save." onClick={reset}>
              Reset to standard settings
            </Button>
          )}
          <span className="protocol-editor__spacer" />
          {changed && (
            <Button variant="plain" onClick={revert}>
              Revert
            </Button>
          )}
          <Button onClick={onClose}>Close</Button>
          <Button variant={custom ? "secondary" : "primary"} disabled={save.isPending} onClick={() => runSave(true)}>
            Save as copy
          </Button>
          {custom && (
            <Button variant="primary" disabled={save.isPending || !changed} onClick={() => runSave(false)}>
              Save
            </Button>
          )}
        </>
      }
    >
      <div className="protocol-editor">
        <Field label="Name" htmlFor={`${ids}name`}>
          <input id={`${ids}name`} type="text" autoComplete="off" value={name} onChange={(e) => setName(e.target.value)} />
        </Field>
        {!custom && (
          <p className="protocol-editor__note">
            Built-in protocols cannot be changed. Adjust the settings here and use “Save as copy” to keep them as a
            protocol of your own.
          </p>
        )}

        {groups.map(({ group, fields: groupFields }) => (
          <section key={group} className="protocol-editor__group">
            <h3 className="protocol-editor__heading">{numericFieldGroups[group]}</h3>
            <div className="protocol-editor__grid">
              {groupFields.map((field) => {
                const key = fieldKey(field);
                const shown = fieldValue(definition, field.path);
                const draft = drafts[key];
                return (
                  <Field key={key} label={field.unit ? `${field.label} (${field.unit})` : field.label} htmlFor={`${ids}${key}`}>
                    <input
                      id={`${ids}${key}`}
                      type="number"
                      min={field.min}
                      max={field.max}
                      step={field.step}
                      disabled={!definition}
                      aria-invalid={draft?.refusal ? true : undefined}
                      value={draft ? draft.text : shown === null ? "" : String(shown)}
                      onChange={(e) => changeNumber(field, e.target.value)}
                      onBlur={() => setDraft(key, null)}
                    />
                  </Field>
                );
              })}
            </div>
          </section>
        ))}

        <details className="protocol-editor__raw">
          <summary>Full definition (JSON)</summary>
          <p className="muted protocol-editor__raw-hint">
            Every setting of the protocol, including colours, layout and response keys. It is checked before it is saved.
          </p>
          <textarea
            aria-label="Protocol definition as JSON"
            className="protocol-editor__json"
            rows={14}
            spellCheck={false}
            value={text}
            onChange={(e) => {
              setText(e.target.value);
              setError(null);
            }}
          />
        </details>

      </div>
    </Modal>
  );
}
