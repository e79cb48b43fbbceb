import { useState } from "react";
import { settingKeys, useSetTheme, useSettingValue, type ThemeName } from "../../api";
import { Card, SegmentedControl } from "../../ui";
import { CARD_WIDTH } from "./layout";

const themeOptions = [
  { value: "light", label: "Light" },
  { value: "dark", label: "Dark" },
] as const;

export function AppearanceSection() {
  const stored = useSettingValue(settingKeys.theme).value;
  const { setTheme } = useSetTheme();
  const [picked, setPicked] = useState<ThemeName | null>(null);
  const theme = picked ?? stored ?? "light";

  const choose = (value: ThemeName) => {
    setPicked(value);
    setTheme(value);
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
