import { useState } from "react";
import { settingKeys, useSetSetting, useSetting, type ThemeName } from "../../api";
import { Card, SegmentedControl } from "../../ui";
import { CARD_WIDTH } from "./layout";
import { readTheme } from "./rules";

const themeOptions = [
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
] as const;

export function AppearanceSection() {
  const stored = useSetting(settingKeys.theme);
  const save = useSetSetting(settingKeys.theme);
  const [picked, setPicked] = useState<ThemeName | null>(null);
  const theme = picked ?? readTheme(stored.data);

  const choose = (value: ThemeName) => {
    setPicked(value);
    document.documentElement.setAttribute("data-theme", value);
    save.mutate(value);
  };

  return (
    <Card title="Appearance" maxWidth={CARD_WIDTH}>
      <div className="settings-theme">
        <SegmentedControl value={theme} options={themeOptions} onChange={choose} fill aria-label="Colour theme" />
      </div>
      <p className="muted settings-note">
        The theme colours the program&apos;s screens. The test itself always runs on a black screen.
      </p>
    </Card>
  );
}
