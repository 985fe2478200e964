// The page in headless Chromium against the native recorder: screens, the worklet's tune,
// keys and the exit screen (its real-time pacing is the bench's, bench/web_bench.mjs), the palette on screen, bad URL values, a reload
// with the network gone, and a new build's service worker taking over from the old one's.
//
// usage: node browser_tests.mjs SITE_DIR NPM_DIR VUVADEVA_RECORD

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  PageTimeoutMs, coloursOf, decodePng, launchChromium, openPage, openStartedPage, screenOf, snapshotOf, startServer,
} from './browser_support.mjs';

const [siteDir, npmDir, recorder] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-browser-'));
const Noise = '5ac3e1094f7b26d8';
const PageOneFrames = 184;  // the bytes of page 1, one a frame
const CellWidth = 9;        // the font's cell, in Screen pixels

let server;
let chromium;

before(async () => {
  server = await startServer(siteDir);
  chromium = await launchChromium(npmDir);
});

after(async () => {
  await chromium?.close();
  server?.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
});

function record(args) {
  const result = spawnSync(recorder, args, { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  return result.stdout;
}

function nativeScreen(frames, noise, keys) {
  const file = path.join(scratch, 'native.screen');
  record(['--frames', String(frames), '--noise', noise, ...(keys ? ['--keys', keys] : []), '--screen', file]);
  return fs.readFileSync(file);
}

async function finishedRun(query) {
  const page = await openPage(chromium.browser, `${server.url}?${query}`);
  await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
  return page;
}

test('a ?frames= run shows the recorder\'s screen', async () => {
  for (const [frames, keys] of [[1, ''], [700, `${PageOneFrames}:space`], [5000, '1-1100:space,3000:space']]) {
    const page = await finishedRun(`frames=${frames}&noise=${Noise}${keys ? `&keys=${keys}` : ''}`);
    assert.equal(await page.evaluate(() => window.vuvadeva.frames), frames);
    assert.ok((await screenOf(page)).equals(nativeScreen(frames, Noise, keys)), `${frames} frames, keys ${keys}`);
    assert.deepEqual(page.consoleErrors, []);
    await page.close();
  }
});

test('the worklet renders the recorder\'s WAV in an OfflineAudioContext', async () => {
  const frames = 1400;
  const file = path.join(scratch, 'native.wav');
  record(['--frames', String(frames), '--noise', '00', '--wav', file]);
  const wav = fs.readFileSync(file);
  const data = wav.subarray(wav.indexOf('data') + 8);
  const page = await openPage(chromium.browser, `${server.url}?frames=0`);
  const rendered = await page.evaluate(async (samples) => {
    const context = new OfflineAudioContext(2, samples, 49716);
    await context.audioWorklet.addModule('tune-worklet.js');
    const tuneWasm = await (await fetch('tune.wasm')).arrayBuffer();
    const node = new AudioWorkletNode(context, 'vuvadeva-tune', {
      numberOfInputs: 0,
      outputChannelCount: [2],
      processorOptions: { tuneWasm, playing: true },
    });
    node.connect(context.destination);
    const buffer = await context.startRendering();
    const [left, right] = [buffer.getChannelData(0), buffer.getChannelData(1)];
    const values = new Int16Array(samples * 2);
    for (let i = 0; i < samples; i++) {
      values[2 * i] = Math.round(left[i] * 32768);
      values[2 * i + 1] = Math.round(right[i] * 32768);
    }
    let text = '';
    const bytes = new Uint8Array(values.buffer);
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, data.length / 4);
  const actual = Buffer.from(rendered, 'base64');
  assert.equal(actual.length, data.length);
  assert.ok(actual.equals(data), 'the samples differ');
  await page.close();
});

function startedRun(query) {
  return openStartedPage(chromium.browser, `${server.url}?${query}`);
}

// Once page 1 is complete, press() (a Space) goes on to page 2: 50 frames later the Screen is
// the recorder's with a Space after one of the frames between the reads around the press.
async function assertSpaceGoesOn(page, press) {
  await page.waitForFunction((frames) => window.vuvadeva.frames > frames, { timeout: PageTimeoutMs }, PageOneFrames + 10);
  const before = (await snapshotOf(page)).frames;
  await press();
  // Read after the press reached the worker.
  const pressed = (await snapshotOf(page)).frames;
  await page.waitForFunction((frames) => window.vuvadeva.frames > frames, { timeout: PageTimeoutMs }, pressed + 50);
  const { frames, screen: shown } = await snapshotOf(page);
  const matches = [];
  for (let frame = before; frame <= pressed + 1; frame++) {
    if (shown.equals(nativeScreen(frames, Noise, `${frame}:space`))) matches.push(frame);
  }
  assert.equal(matches.length, 1, `page 2 as after a Space at one of frames ${before} to ${pressed + 1}`);
}

const RestartLine = 'A click, a tap or a key starts the intro again.';

// The exit's text screen: the exit line on its top row, what starts again on the third.
async function assertExitScreen(page) {
  await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
  const exitLine = record(['--frames', '1', '--keys', '0:esc']);
  assert.equal(await page.evaluate(() => window.vuvadeva.exitLine), exitLine);
  const text = await page.evaluate(() => {
    const screen = document.getElementById('text-screen');
    return { shown: !screen.hidden, lines: screen.textContent.split('\n') };
  });
  assert.ok(text.shown);
  assert.deepEqual(text.lines.slice(0, 3), [exitLine, '', RestartLine]);
  assert.equal(text.lines.length, 25);
  assert.ok(text.lines.slice(3).every((line) => line === ''));
}

const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

test('Space typed in the browser goes on to page 2, Esc shows the exit screen, a key starts again', async () => {
  const page = await startedRun(`noise=${Noise}`);
  await assertSpaceGoesOn(page, () => page.keyboard.press('Space'));
  await page.keyboard.press('Escape');
  await assertExitScreen(page);
  const framesAfterEsc = await page.evaluate(() => window.vuvadeva.frames);
  await pause(200);
  assert.equal(await page.evaluate(() => window.vuvadeva.frames), framesAfterEsc, 'frames run after Esc');
  // Esc again starts nothing; another key does.
  await page.keyboard.press('Escape');
  await pause(200);
  assert.equal(await page.evaluate(() => window.vuvadeva.done), true, 'a second Esc started the intro again');
  await page.keyboard.press('KeyA');
  await page.waitForFunction(() => !window.vuvadeva.done && window.vuvadeva.frames > 0, { timeout: PageTimeoutMs });
  await page.close();
});

// A phone: 390x844 CSS pixels at 3 device pixels each, a touch screen. Its full-screen
// requests and orientation locks are counted in window.asked.
async function phonePage(query) {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument(() => {
    window.asked = [];
    const lock = (what) => {
      window.asked.push(what);
      return Promise.resolve();
    };
    Object.defineProperty(screen.orientation, 'lock', { value: lock });
  });
  await page.goto(`${server.url}?${query}`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  return page;
}

// The prompt as the canvas shows it: how many columns its text spans, and its colours.
function promptInk(page) {
  return page.evaluate(() => {
    const { data } = document.getElementById('prompt').getContext('2d').getImageData(0, 0, 320, 200);
    const columns = [];
    const colours = new Set();
    for (let i = 0; i < data.length; i += 4) {
      const colour = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      if (colour === 0) continue;
      columns.push((i / 4) % 320);
      colours.add(colour);
    }
    return { width: Math.max(...columns) - Math.min(...columns) + 1, colours: [...colours] };
  });
}

// WCAG's contrast of a colour (0xRRGGBB) against black.
function contrastOnBlack(colour) {
  const linear = (shift) => {
    const c = ((colour >> shift) & 0xff) / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  const luminance = 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
  return (luminance + 0.05) / 0.05;
}

test('the prompt says CLICK OR PRESS A KEY where the pointer is a mouse, in a colour of at least 4.5:1 on black', async () => {
  const page = await openPage(chromium.browser, `${server.url}?noise=${Noise}`);
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  const { width, colours } = await promptInk(page);
  assert.ok(width > 19 * CellWidth && width <= 20 * CellWidth, `${width} columns`);
  assert.ok(colours.length > 0);
  for (const colour of colours) assert.ok(contrastOnBlack(colour) >= 4.5, `#${colour.toString(16)}: ${contrastOnBlack(colour)}`);
  await page.close();
});

const DoubleTapMs = 300;
const tapAt = (page) => page.touchscreen.tap(195, 422);

// Two taps sent at once, so that a loaded machine cannot space them as two single taps.
async function doubleTap(page) {
  const session = await page.createCDPSession();
  const point = [{ x: 195, y: 422 }];
  const touch = (type, touchPoints) => session.send('Input.dispatchTouchEvent', { type, touchPoints });
  await Promise.all([touch('touchStart', point), touch('touchEnd', []), touch('touchStart', point), touch('touchEnd', [])]);
  await session.detach();
}

test('on a touch screen: the prompt says TAP; a tap is Space, a long press Esc, a tap on the exit screen starts again', async () => {
  const page = await phonePage(`noise=${Noise}`);
  assert.equal(await page.evaluate(() => matchMedia('(pointer: coarse)').matches), true);
  // "TAP" alone in the font, three cells wide.
  const { width } = await promptInk(page);
  assert.ok(width > 2 * CellWidth && width <= 3 * CellWidth, `${width} columns`);
  await tapAt(page);
  // The tap is a user's activation as it ends: the tune plays.
  await page.waitForFunction(() => window.vuvadeva.frames > 0, { timeout: PageTimeoutMs });
  assert.equal((await page.evaluate(() => window.vuvadeva.stats())).sound, 'running');
  // Once no second tap can follow.
  await assertSpaceGoesOn(page, async () => {
    await tapAt(page);
    await pause(DoubleTapMs + 100);
  });
  await page.touchscreen.touchStart(195, 422);
  await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
  await page.touchscreen.touchEnd();
  await pause(DoubleTapMs + 100);
  // Lifting the finger that left does not start a new run; a tap on the exit screen does.
  assert.equal(await page.evaluate(() => window.vuvadeva.done), true);
  await assertExitScreen(page);
  await tapAt(page);
  await page.waitForFunction(() => !window.vuvadeva.done, { timeout: PageTimeoutMs });
  await page.close();
});

test('on a touch screen a double tap is full screen in landscape, and neither of its taps reaches the intro', async () => {
  const page = await phonePage(`noise=${Noise}`);
  await tapAt(page);
  await page.waitForFunction((frames) => window.vuvadeva.frames > frames, { timeout: PageTimeoutMs }, PageOneFrames + 10);
  await doubleTap(page);
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: PageTimeoutMs });
  assert.deepEqual(await page.evaluate(() => window.asked), ['landscape']);
  await pause(DoubleTapMs + 100);
  const { frames, screen } = await snapshotOf(page);
  assert.ok(screen.equals(nativeScreen(frames, Noise, '')), 'a Space reached the intro');
  // Again: full screen off, and still no Space.
  await doubleTap(page);
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: PageTimeoutMs });
  await pause(DoubleTapMs + 100);
  const later = await snapshotOf(page);
  assert.ok(later.screen.equals(nativeScreen(later.frames, Noise, '')), 'a Space reached the intro');
  await page.close();
});

// Touch sequences sent at once, fingers by id: a second finger is no gesture of its own, and a
// touch the browser takes over (touchCancel) is nothing, not even the tap just before it.
const LongPressMs = 600;
const [first, second] = [{ x: 195, y: 422, id: 1 }, { x: 250, y: 500, id: 2 }];
const TouchCases = [
  { name: 'two fingers down and lifted together', space: true, events: [['touchStart', [first, second]], ['touchEnd', []]] },
  {
    name: 'a second finger tapped while the first is down',
    space: true,
    events: [['touchStart', [first]], ['touchStart', [second]], ['touchEnd', [second]], ['touchEnd', [first]]],
  },
  { name: 'a cancelled touch', space: false, events: [['touchStart', [first]], ['touchCancel', []]] },
  {
    name: 'a tap, then a cancelled touch',
    space: false,
    events: [['touchStart', [first]], ['touchEnd', []], ['touchStart', [first]], ['touchCancel', []]],
  },
];

test('on a touch screen two fingers give at most one tap, never Esc or full screen; a cancelled touch gives nothing', async () => {
  for (const { name, space, events } of TouchCases) {
    const page = await phonePage(`noise=${Noise}`);
    await tapAt(page);
    await page.waitForFunction((frames) => window.vuvadeva.frames > frames, { timeout: PageTimeoutMs }, PageOneFrames + 10);
    const gesture = async () => {
      const session = await page.createCDPSession();
      await Promise.all(events.map(([type, touchPoints]) => session.send('Input.dispatchTouchEvent', { type, touchPoints })));
      await session.detach();
      // Past both a long press and a double tap.
      await pause(LongPressMs + DoubleTapMs);
      assert.equal(await page.evaluate(() => window.vuvadeva.done), false, `${name}: Esc`);
      assert.equal(await page.evaluate(() => document.fullscreenElement), null, `${name}: full screen`);
    };
    if (space) {
      await assertSpaceGoesOn(page, gesture);
    } else {
      await gesture();
      const { frames, screen } = await snapshotOf(page);
      assert.ok(screen.equals(nativeScreen(frames, Noise, '')), `${name}: a key reached the intro`);
    }
    await page.close();
  }
});

test('a phone gets the whole width; its exit line is at least 12 CSS pixels tall', async () => {
  const page = await phonePage(`noise=${Noise}&keys=5:esc`);
  const box = await page.evaluate(() => {
    const { left, top, width, height } = document.getElementById('screen').getBoundingClientRect();
    return [left, top, width, height];
  });
  // 1170 device pixels across: 3.66 times 320, no whole multiple within 90 % of it.
  const height = Math.floor(240 * (1170 / 320)) / 3;
  [0, (844 - height) / 2, 390, height].forEach((value, i) => assert.ok(Math.abs(box[i] - value) < 0.5, `${box} for ${value}`));
  await tapAt(page);
  await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
  const line = await page.evaluate(() => {
    const range = document.createRange();
    const text = document.getElementById('text-screen').firstChild;
    range.setStart(text, 0);
    range.setEnd(text, window.vuvadeva.exitLine.length);
    const rects = [...range.getClientRects()];
    return { height: Math.min(...rects.map((rect) => rect.height)), rows: rects.length, size: parseFloat(getComputedStyle(text.parentNode).fontSize) };
  });
  assert.ok(line.size >= 12 && line.height >= 12, `${JSON.stringify(line)}`);
  assert.equal(line.rows, 1, 'the exit line wraps');
  await page.close();
});

test('the Screen: whole multiples of 320x240 where they fill 90 %, else the largest fit; the pointer hides; full screen toggles', async () => {
  const page = await openPage(chromium.browser, `${server.url}?noise=${Noise}`);
  const state = () => page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return {
      box: [box.left, box.top, box.width, box.height],
      cursor: getComputedStyle(document.body).cursor,
      fullscreen: document.fullscreenElement !== null,
    };
  });
  // Centred on black: 4x where it fills 98 % of the height; 2x would fill 69 % at 1000x700,
  // so the largest fit (700/240 = 2.92 times); in a window smaller than 320x240, the same.
  for (const [width, height, box] of [
    [1300, 1000, [10, 20, 1280, 960]],
    [1000, 700, [(1000 - 933) / 2, 0, 933, 700]],
    [700, 500, [30, 10, 640, 480]],
    [300, 200, [(300 - 266) / 2, 0, 266, 200]],
  ]) {
    await page.setViewport({ width, height });
    await page.waitForFunction(
      (w) => Math.abs(document.getElementById('screen').getBoundingClientRect().width - w) < 0.5,
      { timeout: PageTimeoutMs }, box[2]);
    const shown = (await state()).box;
    shown.forEach((value, i) => assert.ok(Math.abs(value - box[i]) < 0.5, `${width}x${height}: ${shown} for ${box}`));
  }
  await page.setViewport({ width: 800, height: 600 });
  assert.equal((await state()).cursor, 'auto');
  await page.click('#screen');
  await page.waitForFunction(() => window.vuvadeva.frames > 0, { timeout: PageTimeoutMs });
  assert.equal((await state()).cursor, 'none');
  await page.click('#screen', { count: 2 });
  await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: PageTimeoutMs });
  await page.keyboard.down('AltLeft');
  await page.keyboard.press('Enter');
  await page.keyboard.up('AltLeft');
  await page.waitForFunction(() => document.fullscreenElement === null, { timeout: PageTimeoutMs });
  await page.close();
});

test('a browser without sound gets the silent run, otherwise the same', async () => {
  const page = await chromium.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.AudioContext = undefined;
  });
  await page.goto(`${server.url}?noise=${Noise}&keys=30:esc`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  await page.click('#screen');
  await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
  const stats = await page.evaluate(() => window.vuvadeva.stats());
  assert.equal(stats.sound, 'none');
  assert.equal(stats.frames, 30);
  assert.ok((await screenOf(page)).equals(nativeScreen(30, Noise, '30:esc')));
  await page.close();
});

test('a hidden tab pauses the field and the tune; shown again, both go on with nothing dropped', async () => {
  const page = await startedRun(`noise=${Noise}`);
  assert.equal((await page.evaluate(() => window.vuvadeva.stats())).sound, 'running');
  const other = await chromium.browser.newPage();
  await other.bringToFront();
  await page.waitForFunction(() => document.hidden, { timeout: PageTimeoutMs });
  const hidden = await page.evaluate(() => window.vuvadeva.stats());
  await new Promise((resolve) => setTimeout(resolve, 500));
  const later = await page.evaluate(() => window.vuvadeva.stats());
  assert.equal(later.frames, hidden.frames, 'frames run while hidden');
  assert.equal(later.sound, 'suspended');
  await page.bringToFront();
  await page.waitForFunction((frames) => window.vuvadeva.frames > frames + 35, { timeout: PageTimeoutMs }, later.frames);
  const shown = await page.evaluate(() => window.vuvadeva.stats());
  assert.equal(shown.sound, 'running');
  assert.equal(shown.dropped, 0);
  await other.close();
  await page.close();
});

test('a tab hidden while the run starts holds the field and the tune from frame 0', async () => {
  const page = await chromium.browser.newPage();
  // The tab seen as hidden while the click starts the sound, shown again by setHidden(false).
  await page.evaluateOnNewDocument(() => {
    let hidden = false;
    Object.defineProperty(document, 'hidden', { get: () => hidden });
    window.setHidden = (value) => {
      hidden = value;
      document.dispatchEvent(new Event('visibilitychange'));
    };
    const resume = AudioContext.prototype.resume;
    let starting = true;
    AudioContext.prototype.resume = function () {
      if (starting) window.setHidden(true);
      starting = false;
      return resume.call(this);
    };
  });
  await page.goto(`${server.url}?noise=${Noise}`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  await page.click('#screen');
  await page.waitForFunction(() => window.vuvadeva.stats().sound === 'suspended', { timeout: PageTimeoutMs });
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.vuvadeva.frames), 0, 'frames run while hidden');
  await page.evaluate(() => window.setHidden(false));
  await page.waitForFunction(() => window.vuvadeva.frames > 35, { timeout: PageTimeoutMs });
  const stats = await page.evaluate(() => window.vuvadeva.stats());
  assert.equal(stats.sound, 'running');
  assert.equal(stats.dropped, 0);
  await page.close();
});

test('a screenshot at the end of page 1 shows the intro\'s palette, letterboxed on black', async () => {
  const frames = PageOneFrames + 20;
  const page = await finishedRun(`frames=${frames}&noise=${Noise}`);
  const shot = decodePng(await page.screenshot({ type: 'png' }));
  const file = path.join(scratch, 'native.png');
  record(['--frames', String(frames), '--noise', Noise, '--png', file]);
  const expected = coloursOf(decodePng(fs.readFileSync(file)));
  expected.add(0x000000);
  const onScreen = coloursOf(shot);
  assert.deepEqual([...onScreen].sort(), [...expected].sort());
  // The text's colours and the field's are both there, not only black.
  assert.ok(onScreen.size > 8, `${onScreen.size} colours`);
  await page.close();
});

test('bad URL values get one line on the page and in the console, and nothing runs', async () => {
  // A value too long to quote, yet short enough for the server's request line.
  const long = `noise=${'ab'.repeat(6000)}`;
  for (const query of ['noise=zz', 'frames=-1', 'frames=10&keys=1:0x80', long]) {
    const page = await openPage(chromium.browser, `${server.url}?${query}`);
    await page.waitForFunction(() => window.vuvadeva.error !== null, { timeout: PageTimeoutMs });
    const state = await page.evaluate(() => ({
      error: window.vuvadeva.error,
      line: document.getElementById('message').textContent,
      shown: !document.getElementById('message').hidden,
      frames: window.vuvadeva.frames,
      done: window.vuvadeva.done,
    }));
    assert.ok(state.shown, query);
    assert.equal(state.line, `vuvadeva: ${state.error}`);
    assert.ok(!state.line.includes('\n') && state.line.length < 200, query);
    assert.deepEqual(page.consoleErrors, [state.line], query);
    assert.equal(state.frames, 0);
    assert.equal(state.done, false);
    await page.close();
  }
});

test('a browser that cannot hand a canvas to a worker gets one line, and nothing runs', async () => {
  const page = await chromium.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    delete HTMLCanvasElement.prototype.transferControlToOffscreen;
  });
  page.consoleErrors = [];
  page.on('console', (message) => message.type() === 'error' && page.consoleErrors.push(message.text()));
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.vuvadeva.error !== null, { timeout: PageTimeoutMs });
  const line = await page.evaluate(() => document.getElementById('message').textContent);
  assert.equal(line, 'vuvadeva: this browser cannot draw the intro from a worker (it has no OffscreenCanvas)');
  assert.deepEqual(page.consoleErrors, [line]);
  assert.equal(await page.evaluate(() => document.getElementById('screen').hidden), true);
  await page.keyboard.press('Space');
  assert.equal(await page.evaluate(() => window.vuvadeva.frames), 0);
  await page.close();
});

test('the page keeps to its Content-Security-Policy: its own files, its WebAssembly and worklet', async () => {
  const page = await chromium.browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (event) => window.violations.push(event.effectiveDirective));
  });
  await page.goto(`${server.url}?noise=${Noise}`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  await page.click('#screen');
  await page.waitForFunction(() => window.vuvadeva.frames > 30, { timeout: PageTimeoutMs });
  assert.equal((await page.evaluate(() => window.vuvadeva.stats())).sound, 'running');
  assert.deepEqual(await page.evaluate(() => window.violations), [], 'the run itself broke the policy');
  // Another origin (another port of the same host) and an inline script are refused.
  const refused = await page.evaluate(async () => {
    const fetched = await fetch('http://127.0.0.1:9/').then(() => 'fetched', () => 'refused');
    const script = document.createElement('script');
    script.textContent = 'window.inlineRan = true;';
    document.body.append(script);
    await new Promise((resolve) => setTimeout(resolve, 100));
    return { fetched, inline: window.inlineRan === true, violations: window.violations.sort() };
  });
  assert.deepEqual(refused, { fetched: 'refused', inline: false, violations: ['connect-src', 'script-src-elem'] });
  await page.close();
});

// A copy of the site with tune.wasm changed by change(file), served on a port of its own.
async function siteWithTune(t, name, change) {
  const copy = path.join(scratch, `site-${name}`);
  fs.cpSync(siteDir, copy, { recursive: true });
  change(path.join(copy, 'tune.wasm'));
  const own = await startServer(copy);
  t.after(() => own.stop());
  return own.url;
}

test('without tune.wasm, with a corrupt one or one that fails in the worklet, the run is silent and says why once', async (t) => {
  const EmptyModule = Buffer.from([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
  for (const [name, change, why] of [
    ['missing', (file) => fs.rmSync(file), 'tune.wasm: 404 Not Found'],
    ['corrupt', (file) => fs.writeFileSync(file, fs.readFileSync(file).subarray(0, 5000)), 'tune.wasm: not a valid WebAssembly module'],
    ['failing', (file) => fs.writeFileSync(file, EmptyModule), 'the tune\'s worklet failed'],
  ]) {
    const url = await siteWithTune(t, name, change);
    const page = await chromium.browser.newPage();
    const warnings = [];
    page.on('console', (message) => ['warn', 'warning'].includes(message.type()) && warnings.push(message.text()));
    await page.goto(`${url}?noise=${Noise}&keys=200:esc`, { waitUntil: 'load' });
    await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
    await page.click('#screen');
    await page.waitForFunction(() => !document.getElementById('sound-line').hidden, { timeout: PageTimeoutMs });
    await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
    const line = await page.evaluate(() => document.getElementById('sound-line').textContent);
    assert.ok(line.startsWith(`vuvadeva: no sound (${why}`) && line.endsWith('); the intro runs silent'), `${name}: ${line}`);
    assert.ok(!line.includes('\n'), line);
    assert.deepEqual(warnings.filter((text) => text.includes('no sound')), [line], name);
    assert.equal((await page.evaluate(() => window.vuvadeva.stats())).sound, 'none', name);
    // Silent, the field and the text are the same.
    assert.ok((await screenOf(page)).equals(nativeScreen(200, Noise, '200:esc')), name);
    await page.close();
  }
});

// Until the page's service worker controls it.
async function untilControlled(page) {
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    }
  });
}

test('a reload with the network gone still runs, from the service worker\'s cache', async () => {
  const own = await startServer(siteDir);
  const page = await openPage(chromium.browser, `${own.url}?frames=0`);
  await untilControlled(page);
  own.stop();
  await page.setOfflineMode(true);
  await page.goto(`${own.url}?frames=300&noise=${Noise}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
  assert.ok((await screenOf(page)).equals(nativeScreen(300, Noise, '')));
  await page.close();
});

test('a new build\'s service worker replaces the cache of the build before', async (t) => {
  const copy = path.join(scratch, 'site');
  fs.cpSync(siteDir, copy, { recursive: true });
  const own = await startServer(copy);
  t.after(() => own.stop());
  const page = await openPage(chromium.browser, `${own.url}?frames=0`);
  await untilControlled(page);
  const [first] = await page.evaluate(() => caches.keys());
  // What the build writes for other contents: the worker with another cache name.
  const worker = path.join(copy, 'service-worker.js');
  const text = fs.readFileSync(worker, 'utf8');
  const rebuilt = text.replace(/(const CacheName = `\$\{CachePrefix\})\w+`/, '$1rebuilt`');
  assert.notEqual(rebuilt, text);
  fs.writeFileSync(worker, rebuilt);
  const next = await page.evaluate(async () => {
    const changed = new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve));
    await (await navigator.serviceWorker.getRegistration()).update();
    await changed;
    // The new worker controls the page from the start of its activation; its old caches are
    // gone once that is done.
    const worker = navigator.serviceWorker.controller;
    if (worker.state !== 'activated') {
      await new Promise((resolve) => worker.addEventListener('statechange', () => worker.state === 'activated' && resolve()));
    }
    return caches.keys();
  });
  assert.equal(next.length, 1, next.join(', '));
  assert.ok(next[0].endsWith(' rebuilt') && next[0] !== first, `${first} then ${next[0]}`);
  await page.close();
});

test('a page at its prompt when a new build takes over loads again, as the new build', async (t) => {
  const copy = path.join(scratch, 'site-next');
  fs.cpSync(siteDir, copy, { recursive: true });
  const own = await startServer(copy);
  t.after(() => own.stop());
  const first = await openPage(chromium.browser, own.url);
  await untilControlled(first);
  await first.close();
  // The new build: another title in index.html, and the worker with its SHA-256 and another
  // cache name, as the build writes them.
  const sha = (text) => crypto.createHash('sha256').update(text).digest('hex');
  const index = path.join(copy, 'index.html');
  const page = fs.readFileSync(index, 'utf8');
  const changed = page.replace('<title>VUVADEVA</title>', '<title>VUVADEVA, rebuilt</title>');
  assert.notEqual(changed, page);
  fs.writeFileSync(index, changed);
  const worker = path.join(copy, 'service-worker.js');
  const text = fs.readFileSync(worker, 'utf8');
  fs.writeFileSync(worker, text.replace(sha(page), sha(changed)).replace(/(const CacheName = `\$\{CachePrefix\})\w+`/, '$1rebuilt`'));
  // The next visit is answered by the old worker; the browser's check finds the new one.
  const later = await openPage(chromium.browser, own.url);
  await later.waitForFunction(() => document.title === 'VUVADEVA, rebuilt', { timeout: PageTimeoutMs });
  await later.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  assert.deepEqual((await later.evaluate(() => caches.keys())).map((name) => name.split(' ').pop()), ['rebuilt']);
  await later.close();
});

// The page's server behind a proxy that counts the responses to each path.
async function countingServer(t, site) {
  const own = await startServer(site);
  t.after(() => own.stop());
  const target = new URL(own.url);
  const counts = new Map();
  const proxy = http.createServer((request, response) => {
    const { pathname } = new URL(request.url, target);
    const forward = http.request(target, {
      method: request.method, path: request.url, headers: { ...request.headers, host: target.host },
    }, (answer) => {
      counts.set(pathname, (counts.get(pathname) ?? 0) + 1);
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    forward.on('error', () => response.destroy());
    request.pipe(forward);
  });
  await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
  t.after(() => proxy.close());
  return { url: `http://127.0.0.1:${proxy.address().port}/`, counts };
}

test('a first visit fetches each file once, a later one only the service worker\'s check', async (t) => {
  const { url, counts } = await countingServer(t, siteDir);
  const page = await openPage(chromium.browser, url);
  await untilControlled(page);
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  await page.close();
  const files = fs.readdirSync(siteDir).map((name) => `/${name === 'index.html' ? '' : name}`).sort();
  const fetched = [...counts.keys()].sort();
  assert.deepEqual(fetched.filter((name) => !files.includes(name)), [], 'fetched what is not in the folder');
  assert.deepEqual(files.filter((name) => !counts.has(name)), [], 'never fetched');
  assert.deepEqual([...counts].filter(([, count]) => count > 1), [], 'fetched more than once');
  counts.clear();
  const later = await openPage(chromium.browser, url);
  await later.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  await later.click('#screen');
  await later.waitForFunction(() => window.vuvadeva.stats().sound === 'running', { timeout: PageTimeoutMs });
  await pause(500);
  assert.deepEqual([...counts.keys()].filter((name) => name !== '/service-worker.js'), [], 'fetched again');
  await later.close();
});

// Lighthouse from the project's npm folder, on the page in this Chromium, as a phone and as a
// desktop: no accessibility, best-practice or SEO audit fails.
test('Lighthouse finds no failed accessibility, best-practice or SEO audit', async () => {
  const module = (file) => import(pathToFileURL(path.join(npmDir, 'node_modules/lighthouse', file)).href);
  const { default: lighthouse } = await module('core/index.js');
  const { default: desktop } = await module('core/config/desktop-config.js');
  const Graded = new Set(['binary', 'numeric', 'metricSavings']);
  for (const [formFactor, config] of [['mobile', undefined], ['desktop', desktop]]) {
    const page = await chromium.browser.newPage();
    const flags = { output: 'json', logLevel: 'error', onlyCategories: ['accessibility', 'best-practices', 'seo'] };
    const { lhr } = await lighthouse(server.url, flags, config, page);
    assert.deepEqual(lhr.runtimeError ?? null, null, formFactor);
    const failed = Object.values(lhr.audits)
      .filter((audit) => Graded.has(audit.scoreDisplayMode) && audit.score !== null && audit.score < 1)
      .map((audit) => `${audit.id}: ${audit.title}`);
    assert.deepEqual(failed, [], formFactor);
    for (const category of Object.values(lhr.categories)) assert.equal(category.score, 1, `${formFactor}: ${category.id}`);
    await page.close();
  }
});
