import { TEST_TYPES, type TestType } from "../../lib/records";

export const testTypeLabels: Readonly<Record<TestType, string>> = {
  peripheral_rt: "Peripheral RT",
  central_rt: "Central RT",
  visual_field: "Visual field",
  choice_rt: "Choice RT",
};

export const testTypeColors: Readonly<Record<TestType, string>> = {
  peripheral_rt: "#2563eb",
  central_rt: "#0d9488",
  visual_field: "#d97706",
  choice_rt: "#9333ea",
};

export function isTestType(value: string): value is TestType {
  return (TEST_TYPES as readonly string[]).includes(value);
}

export function testTypeLabel(testType: string): string {
  return isTestType(testType) ? testTypeLabels[testType] : testType;
}
