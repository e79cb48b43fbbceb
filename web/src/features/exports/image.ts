// Chart panels as images for the report, drawn the way they look on paper.

export const IMAGE_BACKGROUND = "#ffffff";
export const IMAGE_PIXEL_RATIO = 3;

// A panel copied from the dark theme would put light text on the white page. While images are
// taken the page shows the light theme; one series of back-to-back captures switches it once.
let capturing = 0;
let darkToRestore = false;

function enterLightTheme(): void {
  const root = document.documentElement;
  if (capturing === 0 && !darkToRestore && root.dataset.theme === "dark") {
    darkToRestore = true;
    root.dataset.theme = "light";
  }
  capturing += 1;
}

function leaveLightTheme(): void {
  capturing -= 1;
  setTimeout(() => {
    if (capturing === 0 && darkToRestore) {
      darkToRestore = false;
      document.documentElement.dataset.theme = "dark";
    }
  }, 0);
}

/** A PNG data URL of the element at three times screen resolution, on an opaque white ground. */
export async function elementToPng(element: HTMLElement): Promise<string> {
  enterLightTheme();
  try {
    const { toPng } = await import("html-to-image");
    return await toPng(element, { pixelRatio: IMAGE_PIXEL_RATIO, backgroundColor: IMAGE_BACKGROUND });
  } finally {
    leaveLightTheme();
  }
}
