// Keys, clicks and touches: keys reach the intro as the PC's set-1 make codes, the first
// gesture starts the run, and the page keeps its own keys for full screen.

import { canvas, textScreen, toggleFullscreen } from './display.js';
import { MakeCodes } from './key-codes.js';
import { Phase, phase } from './phases.js';

const LongPressMs = 600;  // a touch held this long is Esc; a shorter one is Space

// Alt+Enter and F11 belong to the page, as Alt+Enter belongs to the native intro's window.
const isFullscreenKey = (event) => event.code === 'F11' || (event.code.endsWith('Enter') && event.altKey);

// start(at): what the first gesture (and a click on the exit screen) does; press(code): a key
// for the intro. Returns what to call when the exit screen is shown.
export function listenForInput(start, press) {
  let touchTimer = null;
  // Only a click that began on the exit's text screen starts a new run: the finger lifted
  // after the long press that left is none.
  let exitPressed = false;

  window.addEventListener('keydown', (event) => {
    if (isFullscreenKey(event)) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    const shortcut = event.ctrlKey || event.metaKey;  // the browser's own keys keep working
    if (phase() === Phase.Prompt) {
      if (!shortcut) event.preventDefault();
      start(event.timeStamp);
      return;
    }
    const code = MakeCodes[event.code];
    if (code === undefined || phase() !== Phase.Running) return;
    if (!shortcut) event.preventDefault();
    press(code);
  });

  canvas.addEventListener('pointerdown', (event) => {
    if (phase() === Phase.Prompt) return start(event.timeStamp);
    if (event.pointerType !== 'touch' || phase() !== Phase.Running) return;
    touchTimer = setTimeout(() => {
      touchTimer = null;
      press(MakeCodes.Escape);
    }, LongPressMs);
  });
  canvas.addEventListener('pointerup', () => {
    if (touchTimer === null) return;
    clearTimeout(touchTimer);
    touchTimer = null;
    press(MakeCodes.Space);
  });
  textScreen.addEventListener('pointerdown', () => {
    exitPressed = true;
  });
  textScreen.addEventListener('click', (event) => {
    if (exitPressed) start(event.timeStamp);
  });
  canvas.addEventListener('dblclick', toggleFullscreen);
  document.addEventListener('contextmenu', (event) => event.preventDefault());

  // A new exit screen waits for a press that begins on it.
  return function exitShown() {
    exitPressed = false;
  };
}
