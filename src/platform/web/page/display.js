// Layout: the Screen's box (its two canvases, the prompt and the field, both drawn by the frame
// worker), which the exit's text screen fills too, the message line, and full screen.

const AspectWidth = 320;   // the Screen's width ...
const AspectHeight = 240;  // ... and the height its 200 rows fill at 4:3
const TextColumns = 80;
const TextRows = 25;
const MonospaceAdvance = 0.6;  // a monospace character's width, in ems

export const screenBox = document.getElementById('screen');
export const promptCanvas = document.getElementById('prompt');
export const fieldCanvas = document.getElementById('field');
export const textScreen = document.getElementById('text-screen');
const messageLine = document.getElementById('message');
const soundLine = document.getElementById('sound-line');
// The 4:3 box on black, centred: a whole multiple of 320 x 240 device pixels where one fills at
// least this share of the side that limits it, otherwise (a phone, most often) the largest
// box that fits, its rows and columns nearest-pixel and a little uneven.
const WholeScaleShare = 0.9;
// Below this the exit's text screen gets larger text than 80 x 25 would give, and wraps.
const LeastTextLinePx = 12;
const TextLineSpacing = 1.25;

export function layout() {
  const ratio = window.devicePixelRatio || 1;
  const fit = Math.min((window.innerWidth * ratio) / AspectWidth, (window.innerHeight * ratio) / AspectHeight);
  const whole = Math.floor(fit);
  const scale = whole >= 1 && whole >= WholeScaleShare * fit ? whole : fit;
  const boxWidth = Math.floor(AspectWidth * scale) / ratio;
  const boxHeight = Math.floor(AspectHeight * scale) / ratio;
  for (const box of [screenBox, textScreen]) {
    box.style.width = `${boxWidth}px`;
    box.style.height = `${boxHeight}px`;
  }
  const fontSize = boxWidth / TextColumns / MonospaceAdvance;
  const narrow = fontSize < LeastTextLinePx;
  textScreen.classList.toggle('narrow', narrow);
  textScreen.style.fontSize = `${narrow ? LeastTextLinePx : fontSize}px`;
  textScreen.style.lineHeight = narrow ? `${LeastTextLinePx * TextLineSpacing}px` : `${boxHeight / TextRows}px`;
}

// Full screen, in landscape where the browser lets a page turn it (phones), with Esc kept for
// the intro where the browser lets a page take it (Chromium's keyboard lock): one Esc then ends
// the run and full screen together.
let escapeKept = false;

export function toggleFullscreen() {
  if (document.fullscreenElement) return leaveFullscreen();
  const asked = document.documentElement.requestFullscreen?.();
  asked?.then(() => {
    navigator.keyboard?.lock?.(['Escape']).then(() => {
      escapeKept = document.fullscreenElement !== null;
    }, () => {});
    screen.orientation?.lock?.('landscape').catch(() => {});
  }, () => {});
}

export function leaveFullscreen() {
  if (!document.fullscreenElement) return;
  navigator.keyboard?.unlock?.();
  escapeKept = false;
  document.exitFullscreen().catch(() => {});
}

// Whether Esc reaches the page in full screen (the browser's own Esc leaves it otherwise).
export const keepsEscape = () => escapeKept && document.fullscreenElement !== null;

// The prompt, or the field (running: the pointer hides over it), in the Screen's box.
function showScreen(prompt, running) {
  textScreen.hidden = true;
  promptCanvas.hidden = !prompt;
  fieldCanvas.hidden = prompt;
  screenBox.hidden = false;
  document.body.classList.toggle('running', running);
}

export const showPrompt = () => showScreen(true, false);
export const showField = (running) => showScreen(false, running);

// What the exit screen says below the exit line, a row left free between them.
export const RestartLine = 'A click, a tap or a key starts the intro again.';

// The 80 x 25 text screen with this line on its top row.
export function showTextScreen(line) {
  textScreen.textContent = `${line}\n\n${RestartLine}${'\n'.repeat(TextRows - 3)}`;
  screenBox.hidden = true;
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
