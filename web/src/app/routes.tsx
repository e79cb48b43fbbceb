import {
  createRootRoute,
  createRoute,
  createRouter,
  lazyRouteComponent,
  type RouteComponent,
  type RouterHistory,
} from "@tanstack/react-router";
import { CalibrationWizard } from "../features/calibration";
import { DashboardPage } from "../features/dashboard";
import { NewTestPage } from "../features/test-run";
import type { LazyPage } from "../ui";
import { ProtocolsPage } from "../features/protocols";
import { ShellLayout } from "./ShellLayout";

// Pages load on first visit, so the first screen never waits for code only later screens use
// (charts, the PDF builder). A feature the entry already imports (protocols, test-run, dashboard)
// exports its page as a lazy wrapper of its own, or the bundler would fold the page into the entry;
// the router loads that wrapper's code before it shows the route.
// A feature loaded on first visit whose page is such a wrapper: both load before the route shows.
const featurePage = <M extends Record<string, unknown>>(load: () => Promise<M>, name: keyof M & string) =>
  lazyRouteComponent(async () => {
    const module = await load();
    await (module[name] as LazyPage).preload();
    return module;
  }, name);
const GuidePage = lazyRouteComponent(() => import("../features/guide"), "GuidePage");
const PatientListPage = lazyRouteComponent(() => import("../features/patients"), "PatientListPage");
const PatientPage = lazyRouteComponent(() => import("../features/patients"), "PatientPage");

// An address outside the table keeps the chrome and leaves the content area empty.
const EmptyContent = () => null;

const rootRoute = createRootRoute({ component: ShellLayout, notFoundComponent: EmptyContent });

function page<const TPath extends string>(path: TPath, component: RouteComponent) {
  return createRoute({ getParentRoute: () => rootRoute, path, component });
}

const routeTree = rootRoute.addChildren([
  page("/", DashboardPage),
  page("/patients", PatientListPage),
  page("/patients/$id", PatientPage),
  page("/run-test", NewTestPage),
  page("/sessions/$id", featurePage(() => import("../features/results"), "SessionResultsPage")),
  page("/compare/$preId/$postId", featurePage(() => import("../features/compare"), "ComparePage")),
  page("/protocols", ProtocolsPage),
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
