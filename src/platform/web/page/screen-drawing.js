// A Screen of intro.wasm on an OffscreenCanvas of 320 x 200, on the frame worker: the field on
// the canvas the page handed over, the prompt on one of the worker's own. The module keeps the
// canvas's pixels in its palette (canvas_pixels), and draw_screen looks up only those whose
// Screen byte changed since it last drew.

export function screenDrawing(canvas, intro) {
  const drawing = canvas.getContext('2d', { alpha: false });
  // The module's memory never grows, so one view of its pixels serves for good.
  const pixels = new Uint8ClampedArray(intro.memory.buffer, intro.canvas_pixels(), intro.screen_size() * 4);
  const image = new ImageData(pixels, canvas.width, canvas.height);
  return {
    // address: a Screen in the module's memory.
    draw(address) {
      intro.draw_screen(address);
      drawing.putImageData(image, 0, 0);
    },
  };
}
