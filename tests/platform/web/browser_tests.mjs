// The page in headless Chromium against the native recorder: screens, the worklet's tune,
// real-time pacing, keys and the exit screen, the palette on screen, bad URL values, a reload
// with the network gone, and a new build's service worker taking over from the old one's.
//
// usage: node browser_tests.mjs SITE_DIR NPM_DIR VUVADEVA_RECORD

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import {
  PageTimeoutMs, coloursOf, decodePng, launchChromium, openPage, openStartedPage, screenOf, startServer,
} from './browser_support.mjs';

const [siteDir, npmDir, recorder] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-browser-'));
const Noise = '5ac3e1094f7b26d8';
const PageOneFrames = 184;  // the bytes of page 1, one a frame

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

test('a real-time run holds 70 frames a second and drops none', async () => {
  const page = await startedRun(`noise=${Noise}`);
  const stats = await page.evaluate(async () => {
    const first = { time: performance.now(), ...window.vuvadeva.stats() };
    await new Promise((resolve) => setTimeout(resolve, 5000));
    const last = { time: performance.now(), ...window.vuvadeva.stats() };
    return { rate: ((last.frames - first.frames) * 1000) / (last.time - first.time), dropped: last.dropped };
  });
  assert.ok(stats.rate >= 69, `${stats.rate.toFixed(2)} frames/s`);
  assert.equal(stats.dropped, 0);
  await page.close();
});

// Once page 1 is complete, press() (a Space) goes on to page 2: 50 frames later the Screen is
// the recorder's with a Space after one of the frames between the reads around the press.
async function assertSpaceGoesOn(page, press) {
  await page.waitForFunction((frames) => window.vuvadeva.frames > frames, { timeout: PageTimeoutMs }, PageOneFrames + 10);
  const before = await page.evaluate(() => window.vuvadeva.frames);
  await press();
  const pressed = await page.evaluate(() => window.vuvadeva.frames);
  await page.waitForFunction((frames) => window.vuvadeva.frames > frames, { timeout: PageTimeoutMs }, pressed + 50);
  // The Screen and its frame, read at once.
  const { frames, screen } = await page.evaluate(() => ({
    frames: window.vuvadeva.frames,
    screen: Array.from(window.vuvadeva.screen()),
  }));
  const shown = Buffer.from(screen);
  const matches = [];
  for (let frame = before; frame <= pressed + 1; frame++) {
    if (shown.equals(nativeScreen(frames, Noise, `${frame}:space`))) matches.push(frame);
  }
  assert.equal(matches.length, 1, `page 2 as after a Space at one of frames ${before} to ${pressed + 1}`);
}

test('Space typed in the browser goes on to page 2, Esc shows the exit line', async () => {
  const page = await startedRun(`noise=${Noise}`);
  await assertSpaceGoesOn(page, () => page.keyboard.press('Space'));
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
  const exitLine = record(['--frames', '1', '--keys', '0:esc']);
  assert.equal(await page.evaluate(() => window.vuvadeva.exitLine), exitLine);
  const text = await page.evaluate(() => {
    const screen = document.getElementById('text-screen');
    return { shown: !screen.hidden, lines: screen.textContent.split('\n') };
  });
  assert.ok(text.shown);
  assert.equal(text.lines[0], exitLine);
  assert.equal(text.lines.length, 25);
  assert.ok(text.lines.slice(1).every((line) => line === ''));
  const framesAfterEsc = await page.evaluate(() => window.vuvadeva.frames);
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.equal(await page.evaluate(() => window.vuvadeva.frames), framesAfterEsc, 'frames run after Esc');
  await page.close();
});

test('on a touch screen a tap is Space and a long press is Esc', async () => {
  const page = await chromium.browser.newPage();
  await page.setViewport({ width: 800, height: 600, hasTouch: true });
  await page.goto(`${server.url}?noise=${Noise}`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  await page.touchscreen.tap(400, 300);
  await assertSpaceGoesOn(page, () => page.touchscreen.tap(400, 300));
  await page.touchscreen.touchStart(400, 300);
  await page.waitForFunction(() => window.vuvadeva.done, { timeout: PageTimeoutMs });
  await page.touchscreen.touchEnd();
  await new Promise((resolve) => setTimeout(resolve, 200));
  // Lifting the finger that left does not start a new run.
  assert.equal(await page.evaluate(() => window.vuvadeva.done), true);
  await page.close();
});

test('the Screen fills whole multiples of 320x240 as the window changes; the pointer hides; full screen toggles', async () => {
  const page = await openPage(chromium.browser, `${server.url}?noise=${Noise}`);
  const state = () => page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return {
      box: [box.left, box.top, box.width, box.height],
      cursor: getComputedStyle(document.body).cursor,
      fullscreen: document.fullscreenElement !== null,
    };
  });
  // Centred on black; in a window smaller than 320x240, the largest 4:3 box.
  for (const [width, height, box] of [
    [1000, 700, [180, 110, 640, 480]],
    [1300, 1000, [10, 20, 1280, 960]],
    [300, 200, [(300 - 800 / 3) / 2, 0, 800 / 3, 200]],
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
