import { create } from "zustand";

interface TestRunState {
  testRunning: boolean;
  setTestRunning: (value: boolean) => void;
}

/** Page-wide flag: true while the new-test page's test stage lasts; the shell hides its chrome. */
export const testRunStore = create<TestRunState>((set) => ({
  testRunning: false,
  setTestRunning: (value) => set({ testRunning: value }),
}));
