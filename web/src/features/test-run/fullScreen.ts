import { appWindow } from "../../lib/bridge";

/** How far (in CSS pixels) the page may fall short of the screen and still count as covering it. */
export const COVER_TOLERANCE_PX = 8;
export const FULL_SCREEN_SETTLE_MS = 150;

export interface Size {
  width: number;
  height: number;
}

export function coversScreen(inner: Size, screen: Size): boolean {
  return (
    Math.abs(inner.width - screen.width) <= COVER_TOLERANCE_PX &&
    Math.abs(inner.height - screen.height) <= COVER_TOLERANCE_PX
  );
}

export function elementCoversScreen(element: HTMLElement | null): boolean {
  if (element === null) return false;
  return coversScreen(
    { width: element.clientWidth, height: element.clientHeight },
    { width: window.screen.width, height: window.screen.height },
  );
}

/** Asks for full screen, lets the window settle, then checks the element really fills the screen. */
export async function enterFullScreen(element: () => HTMLElement | null): Promise<boolean> {
  try {
    await appWindow.setFullscreen(true);
  } catch {
    return false;
  }
  await new Promise((resolve) => setTimeout(resolve, FULL_SCREEN_SETTLE_MS));
  return elementCoversScreen(element());
}

export function leaveFullScreen(): void {
  appWindow.setFullscreen(false).catch(() => {});
}

/** Pixel size of a canvas drawn at the device's own resolution. */
export function devicePixelSize(displayed: Size, devicePixelRatio: number | undefined): Size {
  const factor = devicePixelRatio || 1;
  return { width: Math.round(displayed.width * factor), height: Math.round(displayed.height * factor) };
}
