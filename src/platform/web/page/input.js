// Keys, clicks and touches: keys reach the intro as the PC's set-1 make codes, the first
// gesture starts the run, and the page keeps its own gestures for full screen. Each gesture
// does one thing:
// - a key: the intro's (Space goes on, Esc leaves); at the prompt, and on the exit screen any
//   but Esc, starts;
// - Alt+Enter, F11, a double click, a double tap: full screen on or off, nothing else;
// - a tap: Space (once it cannot be the first of a double tap); at the prompt, starts;
// - a long press: Esc;
// - a click or tap on the exit screen: starts again;
// - a second finger: nothing (only the first finger down makes a tap or a long press);
// - a touch the browser takes over (a scroll, a system gesture): nothing, and no pending Space.

import { screenBox, textScreen, toggleFullscreen } from './display.js';
import { MakeCodes } from './key-codes.js';
import { Phase, phase } from './phases.js';

const LongPressMs = 600;  // a touch held this long is Esc
const DoubleTapMs = 300;  // a second tap that begins this soon after a tap makes a double tap

// Alt+Enter and F11 belong to the page, as Alt+Enter belongs to the native intro's window.
const isFullscreenKey = (event) => event.code === 'F11' || (event.code.endsWith('Enter') && event.altKey);

// start(at): what the first gesture (and one on the exit screen) does; press(code): a key for
// the intro. Returns what to call when the exit screen is shown.
export function listenForInput(start, press) {
  let longPress = null;   // the timer of a touch that may become a long press
  let lastTap = null;     // the timer of a tap that may become the first of a double tap
  let lastPointer = 'mouse';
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
    // On the exit screen Esc, the key that left, starts nothing: pressed once more out of habit
    // (as to leave full screen), it must not bring the intro back.
    const starts = phase() === Phase.Prompt || (phase() === Phase.Exited && event.code !== 'Escape');
    if (starts) {
      if (!shortcut) event.preventDefault();
      if (!shortcut && !event.repeat) start(event.timeStamp);
      return;
    }
    const code = MakeCodes[event.code];
    if (code === undefined || phase() !== Phase.Running) return;
    if (!shortcut) event.preventDefault();
    press(code);
  });

  // The gestures follow the primary pointer, a touch's first finger down; the others are
  // ignored, so that two fingers make one tap, never a double tap nor a long press no lift ends.
  screenBox.addEventListener('pointerdown', (event) => {
    if (!event.isPrimary) return;
    lastPointer = event.pointerType;
    // A touch lets the page start sound only as it ends (the browser's rule for a user's
    // activation): a tap starts as it is lifted, a click as it is pressed.
    if (phase() === Phase.Prompt && event.pointerType !== 'touch') start(event.timeStamp);
    else if (event.pointerType === 'touch' && phase() === Phase.Running && lastTap === null) {
      clearTimeout(longPress);
      longPress = setTimeout(() => {
        longPress = null;
        press(MakeCodes.Escape);
      }, LongPressMs);
    }
  });
  // A touch lifted before it was a long press is a tap: the second of two is full screen, and
  // neither reaches the intro; a tap with none after it is Space (the one that started the
  // run, nothing).
  screenBox.addEventListener('pointerup', (event) => {
    if (event.pointerType !== 'touch' || !event.isPrimary) return;
    const held = longPress !== null;
    clearTimeout(longPress);
    longPress = null;
    if (lastTap !== null) {
      clearTimeout(lastTap);
      lastTap = null;
      toggleFullscreen();
      return;
    }
    if (!held && phase() === Phase.Running) return;  // the long press, already Esc
    if (phase() === Phase.Prompt) start(event.timeStamp);
    const space = phase() === Phase.Running;
    lastTap = setTimeout(() => {
      lastTap = null;
      if (space) press(MakeCodes.Space);
    }, DoubleTapMs);
  });
  // A touch the browser took over was no gesture: neither it nor a tap just before it counts.
  screenBox.addEventListener('pointercancel', (event) => {
    if (event.pointerType !== 'touch' || !event.isPrimary) return;
    clearTimeout(longPress);
    longPress = null;
    clearTimeout(lastTap);
    lastTap = null;
  });
  screenBox.addEventListener('dblclick', () => {
    if (lastPointer !== 'touch') toggleFullscreen();
  });
  textScreen.addEventListener('pointerdown', () => {
    exitPressed = true;
  });
  textScreen.addEventListener('click', (event) => {
    if (exitPressed) start(event.timeStamp);
  });
  document.addEventListener('contextmenu', (event) => event.preventDefault());

  // A new exit screen waits for a press that begins on it.
  return function exitShown() {
    exitPressed = false;
  };
}
