// Encodes a chart picture as PNG off the page's script thread; a 3x panel takes a few hundred ms.
const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ImageData>) => void) | null;
  postMessage(message: Blob | null): void;
};

scope.onmessage = async ({ data: pixels }) => {
  try {
    const canvas = new OffscreenCanvas(pixels.width, pixels.height);
    canvas.getContext("2d")!.putImageData(pixels, 0, 0);
    scope.postMessage(await canvas.convertToBlob({ type: "image/png" }));
  } catch {
    // The page encodes it itself.
    scope.postMessage(null);
  }
};
