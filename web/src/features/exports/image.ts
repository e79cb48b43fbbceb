/// <reference types="vite/client" />
// Chart panels as images for the report, drawn the way they look on paper.
import interLatin from "@fontsource-variable/inter/files/inter-latin-wght-normal.woff2?url";
import { toLightTheme } from "./lightTheme";
import { type PanelPicture, panelToSvg } from "./panelSvg";
import { CHART_WIDTH_PT } from "./report";

export const IMAGE_BACKGROUND = "#ffffff";
export const IMAGE_PIXEL_RATIO = 3;
/**
 * The width a panel is laid out at for the report: the printed width in CSS pixels (96 to the
 * inch, 72 points). Captured at the page's own width, a 12 px label printed at about 4 points.
 */
export const PRINT_LAYOUT_WIDTH_PX = Math.round((CHART_WIDTH_PT * 96) / 72);

function base64(bytes: Uint8Array): string {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

// The page's font, read once from the page's own files; the weights come from its one variable file.
let interFace: Promise<string> | null = null;
function interFontFace(): Promise<string> {
  interFace ??= fetch(interLatin)
    .then(async (response) => {
      if (!response.ok) throw new Error(`the charts' font could not be read (${response.status})`);
      const data = base64(new Uint8Array(await response.arrayBuffer()));
      return `@font-face{font-family:Inter;font-style:normal;font-weight:100 900;src:url(data:font/woff2;base64,${data}) format("woff2");}`;
    })
    .catch((error: unknown) => {
      interFace = null;
      throw error;
    });
  return interFace;
}

const nextFrame = () => new Promise<void>((resolve) => setTimeout(resolve, 16));

// The charts follow their container's width after a resize observer has fired and the view has
// been drawn again; each chart's surface then has the width of its container.
async function chartsRedrawn(element: HTMLElement): Promise<void> {
  for (let frame = 0; frame < 60; frame++) {
    await nextFrame();
    const containers = Array.from(element.querySelectorAll<HTMLElement>(".recharts-responsive-container"));
    const settled = containers.every((container) => {
      const surface = container.querySelector("svg.recharts-surface");
      return surface === null || Math.abs(Number(surface.getAttribute("width")) - container.clientWidth) <= 1;
    });
    if (settled) return;
  }
}

/**
 * The panel as a picture for the report: laid out at the printed width, so its labels print at
 * the size they have on screen times 0.75, and carrying the page's font. The panel gets its own
 * width back afterwards.
 */
export async function printPicture(element: HTMLElement): Promise<PanelPicture> {
  const fontFaces = await interFontFace();
  const ownWidth = element.style.width;
  element.style.width = `${PRINT_LAYOUT_WIDTH_PX}px`;
  try {
    await chartsRedrawn(element);
    return panelToSvg(element, toLightTheme(), fontFaces);
  } finally {
    element.style.width = ownWidth;
  }
}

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
  const picture = await printPicture(element);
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
