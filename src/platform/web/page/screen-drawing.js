// A Screen on an OffscreenCanvas of 320 x 200, in the intro's palette, on the frame worker:
// the field on the canvas the page handed over, the prompt on one of its own.

export function screenDrawing(canvas) {
  const drawing = canvas.getContext('2d', { alpha: false });
  const image = new ImageData(canvas.width, canvas.height);
  const pixels = new Uint32Array(image.data.buffer);
  const colours = new Uint32Array(256);
  return {
    // rgb: 256 entries of 8-bit red, green and blue.
    takePalette(rgb) {
      for (let i = 0; i < 256; i++) {
        colours[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
      }
    },
    draw(screen) {
      for (let i = 0; i < screen.length; i++) pixels[i] = colours[screen[i]];
      drawing.putImageData(image, 0, 0);
    },
  };
}
