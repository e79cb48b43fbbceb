import type { IconName } from "../ui";

export interface NavItem {
  to: string;
  label: string;
  icon: IconName;
}

/** The side bar's entries, in order. Results, comparison and calibration are reached by links. */
export const navItems: readonly NavItem[] = [
  { to: "/", label: "Dashboard", icon: "dashboard" },
  { to: "/patients", label: "Patients", icon: "patients" },
  { to: "/run-test", label: "Run Test", icon: "play" },
  { to: "/protocols", label: "Protocols", icon: "protocols" },
  { to: "/settings", label: "Settings", icon: "settings" },
  { to: "/help", label: "Guide", icon: "help" },
];

/**
 * Whether an entry marks the current page: its own path or any path below it. The dashboard's
 * path is the root of every path, so it counts only on itself.
 */
export function isCurrentEntry(pathname: string, target: string): boolean {
  if (target === "/") return pathname === "/";
  return pathname === target || pathname.startsWith(`${target}/`);
}
