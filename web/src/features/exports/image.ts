// Chart panels as images for the report, drawn the way they look on paper.
import { toLightTheme } from "./lightTheme";
import { panelToSvg } from "./panelSvg";

export const IMAGE_BACKGROUND = "#ffffff";
export const IMAGE_PIXEL_RATIO = 3;

function readAsDataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error("The chart image could not be read."));
    reader.readAsDataURL(blob);
  });
}

function loadImage(svg: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error("The chart could not be drawn as an image."));
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
  });
}

// Encoding a 3x panel holds a thread for a few hundred ms: a worker does it where it can.
async function encodePng(canvas: HTMLCanvasElement, context: CanvasRenderingContext2D): Promise<string> {
  if (typeof Worker !== "undefined") {
    const pixels = context.getImageData(0, 0, canvas.width, canvas.height);
    const worker = new Worker(new URL("./pngWorker.ts", import.meta.url));
    try {
      const blob = await new Promise<Blob | null>((resolve) => {
        worker.onmessage = ({ data }: MessageEvent<Blob | null>) => resolve(data);
        worker.onerror = (event) => {
          event.preventDefault();
          resolve(null);
        };
        worker.postMessage(pixels, [pixels.data.buffer]);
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
  const picture = panelToSvg(element, toLightTheme());
  const image = await loadImage(picture.svg);
  const canvas = document.createElement("canvas");
  canvas.width = picture.width * IMAGE_PIXEL_RATIO;
  canvas.height = picture.height * IMAGE_PIXEL_RATIO;
  // A canvas that is read back draws on the processor. On the graphics card, the first drawing of
  // each kind of shape or text waits for its shader to be built: a fifth of a second per chart.
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (context === null) throw new Error("The chart could not be drawn as an image.");
  context.fillStyle = IMAGE_BACKGROUND;
  context.fillRect(0, 0, canvas.width, canvas.height);
  // Drawn at the canvas's size, so the picture's lines and text are as sharp as its pixels allow.
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  return encodePng(canvas, context);
}
