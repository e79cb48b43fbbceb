import {
  createRootRoute,
  createRoute,
  createRouter,
  lazyRouteComponent,
  type RouteComponent,
  type RouterHistory,
} from "@tanstack/react-router";
import { CalibrationWizard } from "../features/calibration";
import { ShellLayout } from "./ShellLayout";

// Pages load on first visit, so the first screen never waits for code only later screens use
// (charts, the PDF builder). Point each at a module the entry does not import statically, or
// the bundler folds it back into the entry.
type PageName =
  | "DashboardPage"
  | "PatientListPage"
  | "PatientPage"
  | "NewTestPage"
  | "SessionResultsPage"
  | "ComparePage"
  | "ProtocolsPage"
  | "SettingsPage";

const lazyPage = (name: PageName) => lazyRouteComponent(() => import("./placeholders"), name);
const GuidePage = lazyRouteComponent(() => import("../features/guide"), "GuidePage");

// An address outside the table keeps the chrome and leaves the content area empty.
const EmptyContent = () => null;

const rootRoute = createRootRoute({ component: ShellLayout, notFoundComponent: EmptyContent });

function page<const TPath extends string>(path: TPath, component: RouteComponent) {
  return createRoute({ getParentRoute: () => rootRoute, path, component });
}

const routeTree = rootRoute.addChildren([
  page("/", lazyPage("DashboardPage")),
  page("/patients", lazyPage("PatientListPage")),
  page("/patients/$id", lazyPage("PatientPage")),
  page("/run-test", lazyRouteComponent(() => import("../features/test-run"), "NewTestPage")),
  page("/sessions/$id", lazyRouteComponent(() => import("../features/results"), "SessionResultsPage")),
  page("/compare/$preId/$postId", lazyRouteComponent(() => import("../features/compare"), "ComparePage")),
  page("/protocols", lazyPage("ProtocolsPage")),
  page("/settings", lazyRouteComponent(() => import("../features/settings"), "SettingsPage")),
  page("/calibration", CalibrationWizard),
  page("/help", GuidePage),
  page("/help/$topic", GuidePage),
]);

export function createAppRouter(history: RouterHistory) {
  return createRouter({
    routeTree,
    history,
    caseSensitive: true,
    defaultNotFoundComponent: EmptyContent,
  });
}
