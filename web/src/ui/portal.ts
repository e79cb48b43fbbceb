/** Id of the page-level element that holds pop-ups and dialogs; the body serves when it is absent. */
export const OVERLAY_ROOT_ID = "overlay-root";

export function overlayRoot(): HTMLElement {
  return document.getElementById(OVERLAY_ROOT_ID) ?? document.body;
}
