// Drawing and layout: the Screen on the canvas in the intro's palette, the box that it and the
// exit's text screen fill, the message line, and full screen.

const AspectWidth = 320;   // the Screen's width ...
const AspectHeight = 240;  // ... and the height its 200 rows fill at 4:3
const TextColumns = 80;
const TextRows = 25;
const MonospaceAdvance = 0.6;  // a monospace character's width, in ems

export const canvas = document.getElementById('screen');
export const textScreen = document.getElementById('text-screen');
const messageLine = document.getElementById('message');
const soundLine = document.getElementById('sound-line');
const drawing = canvas.getContext('2d', { alpha: false });
const image = drawing.createImageData(canvas.width, canvas.height);
const pixels = new Uint32Array(image.data.buffer);
const colours = new Uint32Array(256);

export function takePalette(intro) {
  const rgb = new Uint8Array(intro.memory.buffer, intro.widened_palette(), 768);
  for (let i = 0; i < 256; i++) {
    colours[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
  }
}

export function draw(screen) {
  for (let i = 0; i < screen.length; i++) pixels[i] = colours[screen[i]];
  drawing.putImageData(image, 0, 0);
}

// The largest whole multiple of 320 x 240 device pixels that fits the window, or, in a window
// smaller than that, the largest 4:3 box; centred on black.
export function layout() {
  const ratio = window.devicePixelRatio || 1;
  const width = window.innerWidth * ratio;
  const height = window.innerHeight * ratio;
  const fit = Math.min(width / AspectWidth, height / AspectHeight);
  const scale = fit >= 1 ? Math.floor(fit) : fit;
  const boxWidth = (AspectWidth * scale) / ratio;
  const boxHeight = (AspectHeight * scale) / ratio;
  for (const box of [canvas, textScreen]) {
    box.style.width = `${boxWidth}px`;
    box.style.height = `${boxHeight}px`;
  }
  textScreen.style.fontSize = `${boxWidth / TextColumns / MonospaceAdvance}px`;
  textScreen.style.lineHeight = `${boxHeight / TextRows}px`;
}

export function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
  else document.documentElement.requestFullscreen?.().catch(() => {});
}

// running: the pointer hides over it.
export function showCanvas(running) {
  textScreen.hidden = true;
  canvas.hidden = false;
  document.body.classList.toggle('running', running);
}

// The 80 x 25 text screen with this line on its top row.
export function showTextScreen(line) {
  textScreen.textContent = line + '\n'.repeat(TextRows - 1);
  canvas.hidden = true;
  textScreen.hidden = false;
  document.body.classList.remove('running');
}

export function showMessage(line) {
  messageLine.textContent = line;
  messageLine.hidden = false;
}

export function showSoundLine(line) {
  soundLine.textContent = line;
  soundLine.hidden = false;
}
