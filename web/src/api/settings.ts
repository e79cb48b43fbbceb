import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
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
