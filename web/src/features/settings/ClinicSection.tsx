import { useEffect, useId, useRef, useState, type ChangeEvent } from "react";
import { settingKeys, useSetSetting, useSettingValue } from "../../api";
import { errorText } from "../../lib/bridge";
import { Button, Card, ErrorLine, Field } from "../../ui";
import { decodeImage, UNREADABLE_LOGO_TEXT } from "../exports";
import { CARD_WIDTH } from "./layout";
import { logoTooLargeText } from "./rules";

function readAsDataUrl(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error ?? new Error("the file could not be read"));
    reader.readAsDataURL(file);
  });
}

export function ClinicSection() {
  const { value: storedClinic, query: stored } = useSettingValue(settingKeys.clinic);
  const save = useSetSetting(settingKeys.clinic);
  const [name, setName] = useState("");
  const [logo, setLogo] = useState<string | null>(null);
  const [logoError, setLogoError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);
  const taken = useRef(false);
  const nameId = useId();
  const fileId = useId();

  // Taken from storage once per visit; a later reload must not overwrite what is being typed.
  useEffect(() => {
    if (taken.current || !stored.isSuccess) return;
    taken.current = true;
    setName(storedClinic?.name ?? "");
    setLogo(storedClinic?.logoDataUrl ?? null);
  }, [stored.isSuccess, storedClinic]);

  const chooseLogo = async (e: ChangeEvent<HTMLInputElement>) => {
    const input = e.currentTarget;
    const file = input.files?.[0];
    // Emptied so that choosing the same file again reads it again.
    input.value = "";
    if (!file) return;
    const tooLarge = logoTooLargeText(file.size);
    if (tooLarge) {
      setLogoError(tooLarge);
      return;
    }
    setLogoError(null);
    let dataUrl: string;
    try {
      dataUrl = await readAsDataUrl(file);
    } catch (error) {
      setLogoError(`The image could not be read: ${errorText(error)}`);
      return;
    }
    // A file the engine cannot draw (cut off, or not a picture at all) would print as nothing.
    try {
      await decodeImage(dataUrl);
    } catch {
      setLogoError(UNREADABLE_LOGO_TEXT);
      return;
    }
    setLogo(dataUrl);
    setSaved(false);
  };

  const submit = () => {
    save.mutate({ name, logoDataUrl: logo }, { onSuccess: () => setSaved(true) });
  };

  return (
    <Card
      title="Clinic identity"
      description="The clinic's name and logo appear at the top of every printed report."
      maxWidth={CARD_WIDTH}
    >
      <Field label="Clinic name" htmlFor={nameId}>
        <input
          id={nameId}
          type="text"
          value={name}
          placeholder="For example: Riverside Eye Care"
          onChange={(e) => {
            setName(e.target.value);
            setSaved(false);
          }}
        />
      </Field>
      <div className="field">
        <span className="field__label">Logo</span>
        <div className="settings-logo">
          {logo && <img className="settings-logo__preview" src={logo} alt="Clinic logo" />}
          <label className="btn btn--secondary btn--sm" htmlFor={fileId}>
            {logo ? "Change logo…" : "Choose logo…"}
          </label>
          <input
            id={fileId}
            className="settings-logo__input"
            type="file"
            accept="image/png,image/jpeg,image/gif,image/webp,image/svg+xml"
            onChange={(e) => void chooseLogo(e)}
          />
          {logo && (
            <Button
              variant="plain"
              size="sm"
              onClick={() => {
                setLogo(null);
                setSaved(false);
              }}
            >
              Remove logo
            </Button>
          )}
        </div>
        {logoError ? <ErrorLine>{logoError}</ErrorLine> : <p className="field__hint">PNG, JPEG, GIF, WebP or SVG, up to 300 KB.</p>}
      </div>
      <div className="btn-row settings-actions">
        <Button variant="primary" onClick={submit} disabled={save.isPending}>
          {save.isPending ? "Saving…" : saved ? "Saved" : "Save clinic details"}
        </Button>
      </div>
      {save.isError && <ErrorLine>The clinic details were not saved: {errorText(save.error)}</ErrorLine>}
    </Card>
  );
}
