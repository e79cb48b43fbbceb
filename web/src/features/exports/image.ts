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

function readAsDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error("The chart image could not be read."));
    reader.readAsDataURL(blob);
  });
}

// Encoding a 3x panel holds a thread for a few hundred ms: a worker does it where it can.
async function encodePng(canvas: HTMLCanvasElement): Promise<string> {
  if (typeof Worker !== "undefined" && typeof createImageBitmap === "function") {
    const worker = new Worker(new URL("./pngWorker.ts", import.meta.url));
    try {
      const bitmap = await createImageBitmap(canvas);
      const blob = await new Promise<Blob | null>((resolve) => {
        worker.onmessage = ({ data }: MessageEvent<Blob | null>) => resolve(data);
        worker.onerror = (event) => {
          event.preventDefault();
          resolve(null);
        };
        worker.postMessage(bitmap, [bitmap]);
      });
      if (blob !== null) return await readAsDataUrl(blob);
    } finally {
      worker.terminate();
    }
  }
  return canvas.toDataURL("image/png");
}

/** A PNG data URL of the element at three times screen resolution, on an opaque white ground. */
export async function elementToPng(element: HTMLElement): Promise<string> {
  enterLightTheme();
  try {
    const { toCanvas } = await import("html-to-image");
    const canvas = await toCanvas(element, { pixelRatio: IMAGE_PIXEL_RATIO, backgroundColor: IMAGE_BACKGROUND });
    return await encodePng(canvas);
  } finally {
    leaveLightTheme();
  }
}
