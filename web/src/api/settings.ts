import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { readCalibration } from "../domain/calibration";
import { readUnit } from "../domain/units";
import { call } from "../lib/commands";
import type { CalibrationValue, LengthUnit } from "../lib/records";
import { queryKeys } from "./queryKeys";

/** The four settings the page keeps, by entry name, with their stored keys. */
export const settingKeys = {
  calibration: "calibration",
  clinic: "clinic",
  theme: "theme",
  unit: "unit",
} as const;

export type { CalibrationValue };

export type SettingKey = (typeof settingKeys)[keyof typeof settingKeys];

export interface ClinicIdentity {
  name: string;
  logoDataUrl: string | null;
}

export type ThemeName = "light" | "dark";
export type UnitSetting = LengthUnit;

/** What the page writes under each key. */
export interface SettingValues {
  calibration: CalibrationValue;
  clinic: ClinicIdentity;
  theme: ThemeName;
  unit: UnitSetting;
}

/** A stored setting text read back: no row or text that is not JSON reads as null. */
export function parseSettingText(text: string | null): unknown {
  if (text === null) return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return null;
  }
}

/**
 * One setting as stored, or null. The value is not checked against its expected shape: an old
 * or hand-edited file may hold anything, so every reader checks the fields it uses.
 */
export function useSetting(key: SettingKey) {
  return useQuery({
    queryKey: queryKeys.setting(key),
    queryFn: async () => parseSettingText(await call("get_setting", { key })),
  });
}

export function useSetSetting<K extends SettingKey>(key: K) {
  const queryClient = useQueryClient();
  return useMutation({
    mutationFn: (value: SettingValues[K]) => call("set_setting", { key, valueJson: JSON.stringify(value) }),
    onSuccess: () => queryClient.invalidateQueries({ queryKey: queryKeys.setting(key) }),
  });
}

/** The stored clinic, or null when there is none or it is not an object; fields of the wrong type read as empty. */
export function readClinic(value: unknown): ClinicIdentity | null {
  if (typeof value !== "object" || value === null || Array.isArray(value)) return null;
  const { name, logoDataUrl } = value as Record<string, unknown>;
  return {
    name: typeof name === "string" ? name : "",
    logoDataUrl: typeof logoDataUrl === "string" && logoDataUrl !== "" ? logoDataUrl : null,
  };
}

/** The stored theme, or null when none is stored or it names no palette (the light one stays). */
export function readTheme(value: unknown): ThemeName | null {
  return value === "light" || value === "dark" ? value : null;
}

/**
 * One reader per key, so every screen makes the same of a missing or damaged value: null for
 * the calibration (pages needing numbers use the default), the clinic and the theme (light);
 * "cm" for the unit.
 */
export const settingReaders = {
  calibration: readCalibration,
  clinic: readClinic,
  theme: readTheme,
  unit: readUnit,
} satisfies Record<SettingKey, (value: unknown) => unknown>;

export type SettingValue<K extends SettingKey> = ReturnType<(typeof settingReaders)[K]>;

/** A setting through its key's reader; `query` keeps the read's loading and error state. */
export function useSettingValue<K extends SettingKey>(key: K) {
  const query = useSetting(key);
  const { data } = query;
  const value = useMemo(() => settingReaders[key](data) as SettingValue<K>, [key, data]);
  return { value, query };
}

/** The one place the colour theme reaches the document. */
export function applyTheme(theme: ThemeName): void {
  document.documentElement.setAttribute("data-theme", theme);
}

/** The theme's writer: the document changes at once, the stored value follows. */
export function useSetTheme() {
  const save = useSetSetting(settingKeys.theme);
  const { mutate } = save;
  const setTheme = useCallback(
    (theme: ThemeName) => {
      applyTheme(theme);
      mutate(theme);
    },
    [mutate],
  );
  return { setTheme, save };
}
