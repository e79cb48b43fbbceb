import { Link, Outlet, useLocation, useNavigate } from "@tanstack/react-router";
import { useEffect, useLayoutEffect, useRef } from "react";
import { applyTheme, seedBuiltinProtocols, settingKeys, useSetting, useSettingValue } from "../api";
import { testRunStore } from "../features/test-run";
import { UpdateBanner } from "../features/updates";
import { Icon, OVERLAY_ROOT_ID } from "../ui";
import { isCurrentEntry, navItems } from "./navItems";
import { CALIBRATION_PATH, GUIDE_PATH, builtinSeedEntries, needsCalibrationRedirect } from "./startup";
import { TitleBar } from "./TitleBar";
import { useBackNavigationBlock } from "./useBackNavigationBlock";
import "./shell.css";

function useSeedBuiltinProtocolsOnce() {
  const sent = useRef(false);
  useEffect(() => {
    if (sent.current) return;
    sent.current = true;
    seedBuiltinProtocols(builtinSeedEntries()).catch((error: unknown) => {
      console.error("The built-in protocols could not be stored:", error);
    });
  }, []);
}

export function ShellLayout() {
  const testRunning = testRunStore((s) => s.testRunning);
  const { pathname } = useLocation();
  const navigate = useNavigate();
  const calibration = useSetting(settingKeys.calibration);
  const theme = useSettingValue(settingKeys.theme).value;
  const contentRef = useRef<HTMLElement>(null);

  useSeedBuiltinProtocolsOnce();

  const { status: calibrationStatus, data: calibrationValue } = calibration;
  useEffect(() => {
    if (needsCalibrationRedirect({ status: calibrationStatus, data: calibrationValue }, pathname)) {
      void navigate({ to: CALIBRATION_PATH, replace: true });
    }
  }, [calibrationStatus, calibrationValue, pathname, navigate]);

  useEffect(() => {
    // Never removed: with no theme stored the light palette needs no attribute.
    if (theme !== null) applyTheme(theme);
  }, [theme]);

  useEffect(() => {
    if (testRunning) return;
    const openGuide = (event: KeyboardEvent) => {
      if (event.key !== "F1") return;
      event.preventDefault();
      void navigate({ to: GUIDE_PATH });
    };
    window.addEventListener("keydown", openGuide);
    return () => window.removeEventListener("keydown", openGuide);
  }, [testRunning, navigate]);

  useBackNavigationBlock(testRunning);

  useLayoutEffect(() => {
    const content = contentRef.current;
    if (!content) return;
    content.scrollTop = 0;
    content.scrollLeft = 0;
  }, [pathname]);

  const fullscreen = (base: string) => (testRunning ? `${base} ${base}--fullscreen` : base);
  return (
    <div className={fullscreen("frame")}>
      {!testRunning && <TitleBar />}
      <div className={fullscreen("app")}>
        {!testRunning && (
          <aside className="sidebar">
            <nav className="sidebar__nav" aria-label="Main">
              {navItems.map((item) => {
                const current = isCurrentEntry(pathname, item.to);
                return (
                  <Link
                    key={item.to}
                    to={item.to}
                    className={current ? "navlink navlink--active" : "navlink"}
                    activeOptions={{ exact: item.to === "/" }}
                  >
                    <Icon name={item.icon} className="navlink__icon" />
                    {item.label}
                  </Link>
                );
              })}
            </nav>
            <div className="sidebar__footer">Records stay on this PC</div>
          </aside>
        )}
        {/* The update banner floats above the page; it stays mounted through a test. */}
        <div className={testRunning ? "update-banner-holder update-banner-holder--hidden" : "update-banner-holder"}>
          <UpdateBanner />
        </div>
        <main ref={contentRef} className={fullscreen("content")}>
          <Outlet />
        </main>
      </div>
      <div id={OVERLAY_ROOT_ID} />
    </div>
  );
}
