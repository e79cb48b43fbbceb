export type {
  DashboardData,
  FollowUpReminder,
  MonthQuality,
  PairOutcomes,
  PrePostPair,
  ReminderKind,
  WeekBucket,
} from "./analytics";
export {
  DAY_MS,
  WEEK_MS,
  dashboardData,
  followUpReminders,
  isFlagged,
  monthlyQuality,
  pairOutcomes,
  prePostPairs,
  weeklyBuckets,
} from "./analytics";
export { DashboardPage } from "./pages";
export { OutcomeBar, type OutcomeBarProps } from "./OutcomeBar";
