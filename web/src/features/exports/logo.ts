// A clinic logo as the report's builder can draw it. The settings take any picture the web
// engine shows (PNG, JPEG, GIF, WebP, SVG); the builder draws PNG and JPEG only, and fails the
// whole report on a file it cannot parse. So the logo is decoded here and drawn afresh as a PNG.

// Six times the 90 x 40 points the report fits a logo into: sharp on paper, small in the file.
const LOGO_MAX_PX = { width: 540, height: 240 } as const;
// What a picture without a size of its own (an SVG with only a view box) is drawn at at most.
const UNSIZED_PX = { width: 300, height: 150 } as const;

export const UNREADABLE_LOGO_TEXT =
  "That file could not be read as a picture. Please choose a PNG, JPEG, GIF, WebP or SVG image.";

/** The picture, fully decoded; rejects when the data is not a picture the engine can show. */
export async function decodeImage(dataUrl: string): Promise<HTMLImageElement> {
  const image = new Image();
  image.src = dataUrl;
  try {
    // decode() also refuses a file cut off part-way, which the engine would show half drawn.
    await image.decode();
  } catch {
    throw new Error("the picture could not be read");
  }
  return image;
}

/** A PNG data URL of the logo, at most six times the size it prints at. */
export async function logoToPng(dataUrl: string): Promise<string> {
  const image = await decodeImage(dataUrl);
  const width = image.naturalWidth || UNSIZED_PX.width;
  const height = image.naturalHeight || UNSIZED_PX.height;
  const vector = /^data:image\/svg\+xml[;,]/i.test(dataUrl);
  // A drawing scales up without loss; a photo is never enlarged.
  const fit = Math.min(LOGO_MAX_PX.width / width, LOGO_MAX_PX.height / height);
  const scale = vector ? fit : Math.min(1, fit);
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(width * scale));
  canvas.height = Math.max(1, Math.round(height * scale));
  const context = canvas.getContext("2d");
  if (context === null) throw new Error("the picture could not be drawn");
  context.drawImage(image, 0, 0, canvas.width, canvas.height);
  return canvas.toDataURL("image/png");
}
