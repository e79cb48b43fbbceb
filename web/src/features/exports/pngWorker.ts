// Encodes a chart image as PNG off the page's script thread; a 3x panel takes a few hundred ms.
const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ImageBitmap>) => void) | null;
  postMessage(message: Blob | null): void;
};

scope.onmessage = async ({ data: bitmap }) => {
  try {
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    canvas.getContext("2d")!.drawImage(bitmap, 0, 0);
    bitmap.close();
    scope.postMessage(await canvas.convertToBlob({ type: "image/png" }));
  } catch {
    // The page encodes it itself.
    scope.postMessage(null);
  }
};
