// The page's WebAssembly modules in node, against the native recorder: intro.wasm's Screen
// bytes equal --screen, tune.wasm's samples equal --wav, and the URL's values are refused with
// the recorder's own messages.
//
// usage: node module_tests.mjs SITE_DIR VUVADEVA_RECORD

import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

import { decodePng } from './browser_support.mjs';

const [siteDir, recorder] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-web-'));
process.on('exit', () => fs.rmSync(scratch, { recursive: true, force: true }));

// The page's scripts are ES modules, as the browser loads them; node reads a .js file as one
// only beside a package.json that says so, which the site itself does not carry. So node loads
// copies of them from a folder that has one.
function pageModules() {
  const folder = path.join(scratch, 'modules');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'package.json'), '{"type": "module"}\n');
  for (const name of fs.readdirSync(siteDir).filter((file) => file.endsWith('.js'))) {
    fs.copyFileSync(path.join(siteDir, name), path.join(folder, name));
  }
  return folder;
}
const { configureRun, exitText, instantiateIntro, readText, screenBytes } = await import(
  pathToFileURL(path.join(pageModules(), 'intro-module.js')));

const silentPage = {
  random_byte: () => 0x5a,
  tune_ready: () => 0,
  start_tune() {},
  stop_tune() {},
};
const intro = instantiateIntro(fs.readFileSync(path.join(siteDir, 'intro.wasm')), silentPage);

function record(args, output = '--screen') {
  const file = path.join(scratch, 'out');
  const result = spawnSync(recorder, [...args, output, file], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  return { screen: fs.readFileSync(file), console: result.stdout };
}

function recorderArgs(run) {
  const args = ['--frames', String(run.frames)];
  if (run.noise) args.push('--noise', run.noise);
  if (run.keys) args.push('--keys', run.keys);
  if (run.attract) args.push(`--attract=${run.attract}`);
  return args;
}

// afterFrame() is called after each frame run.
function runModule(run, afterFrame = () => {}) {
  const params = new URLSearchParams();
  params.set('frames', String(run.frames));
  if (run.noise) params.set('noise', run.noise);
  if (run.keys) params.set('keys', run.keys);
  if (run.attract) params.set('attract', run.attract);
  assert.equal(configureRun(intro, params), null);
  intro.start(1);
  let running = true;
  while (running && intro.frames() < run.frames) {
    running = intro.step() === 1;
    afterFrame();
  }
  return { screen: Buffer.from(screenBytes(intro)), exit: exitText(intro), running };
}

// Every page, Space while typing, other keys, a restart after the last page, Esc.
const PageOneDone = 184;
const runs = [
  { frames: 0, noise: '00' },
  { frames: 1, noise: '5ac3e1094f7b26d8' },
  { frames: 260, noise: '5ac3e1094f7b26d8' },
  { frames: 900, noise: '0123456789abcdef01', keys: `${PageOneDone + 10}:space,300:0x1e,400:space,700:space` },
  { frames: 1520, noise: '5ac3e1094f7b26d8', keys: '1-1100:space' },
  { frames: 2600, noise: 'ff00ee11', keys: '1-1100:space,1500:space,2000-2001:space,2100:0x1c' },
  { frames: 20000, noise: 'c0ffee', keys: '5000:space,9000:space,12000-13000:space' },
  { frames: 300, noise: '77', keys: '150:esc' },
  { frames: 5, noise: '77', keys: '0:esc' },
  // Attract mode: every page and two restarts by itself, and a Space by hand among them.
  { frames: 2400, noise: '5ac3e1', attract: '1' },
  { frames: 1500, noise: '5ac3e1', keys: '250:space', attract: '2' },
];

test('intro.wasm shows the recorder\'s screens', () => {
  for (const run of runs) {
    const expected = record(recorderArgs(run));
    const actual = runModule(run);
    assert.ok(actual.screen.equals(expected.screen), `screen differs: ${JSON.stringify(run)}`);
    // The exit line as the recorder prints it, or nothing before Esc.
    assert.equal(actual.exit, expected.console, JSON.stringify(run));
    assert.equal(actual.running, expected.console === '', JSON.stringify(run));
  }
});

// The canvas as the frame worker draws it: the prompt first, then the run, drawn after each
// frame but every sixth (a 60 Hz display shows 60 of the 70 frames a second), the palette
// taken at the start. Only the pixels of the Screen's changed bytes are drawn each time, and
// the last drawing must still be the recorder's picture of that frame.
test('the canvas\'s pixels are the recorder\'s picture, drawn only where the Screen changed', () => {
  const pixels = () => Buffer.from(intro.memory.buffer, intro.canvas_pixels(), 4 * intro.screen_size());
  for (const run of [runs[3], runs[7], runs[9], runs[10]]) {
    intro.take_palette();
    intro.draw_screen(intro.prompt_screen(0));
    let frame = 0;
    runModule(run, () => {
      if (frame === 0) intro.take_palette();
      if (++frame % 6 !== 0) intro.draw_screen(intro.screen());
    });
    intro.draw_screen(intro.screen());
    const picture = decodePng(record(recorderArgs(run), '--png').screen);
    const rgba = pixels();
    let wrong = 0;
    for (let i = 0; i < intro.screen_size(); i++) {
      const same = [0, 1, 2].every((c) => rgba[4 * i + c] === picture.data[3 * i + c]) && rgba[4 * i + 3] === 0xff;
      if (!same) wrong += 1;
    }
    assert.equal(wrong, 0, `pixels unlike the recorder's: ${JSON.stringify(run)}`);
  }
});

test('a new run after Esc starts from the top', () => {
  const run = { frames: 400, noise: '3c', keys: '200:space,250:esc' };
  const first = runModule(run);
  const again = runModule(run);
  assert.ok(first.screen.equals(again.screen));
  assert.equal(first.exit, again.exit);
  assert.match(first.exit, /^VUVADEVA \u25a0 \+/);
});

test('the exit line is shown with the square of code page 437', () => {
  const { exit } = runModule({ frames: 2, noise: '00', keys: '1:esc' });
  assert.equal([...exit].length, 26);
  assert.equal([...exit][9], '\u25a0');
});

function recorderError(args) {
  const result = spawnSync(recorder, args, { encoding: 'utf8' });
  assert.equal(result.status, 2);
  return result.stderr.trim().replace(/^vuvadeva-record: --/, '');
}

test('bad values are refused with the recorder\'s message, in one line', () => {
  const cases = [
    ['noise=zz', ['--frames', '10', '--noise', 'zz']],
    ['noise=abc', ['--frames', '10', '--noise', 'abc']],
    ['frames=-1', ['--frames', '-1']],
    ['frames=100000001', ['--frames', '100000001']],
    ['frames=12x', ['--frames', '12x']],
    ['frames=10&keys=1:0x80', ['--frames', '10', '--keys', '1:0x80']],
    ['frames=10&keys=20:space', ['--frames', '10', '--keys', '20:space']],
    ['frames=10&keys=5-2:esc', ['--frames', '10', '--keys', '5-2:esc']],
    ['keys=', ['--frames', '10', '--keys', '']],
    ['frames=1&frames=2', ['--frames', '1', '--frames', '2']],
    ['noise=%E2%80%AE', ['--frames', '10', '--noise', '\u202e']],
    ['attract=0', ['--frames', '10', '--attract=0']],
    ['attract=8s', ['--frames', '10', '--attract=8s']],
  ];
  for (const [query, args] of cases) {
    const message = configureRun(intro, new URLSearchParams(query));
    assert.equal(message, recorderError(args), query);
    assert.ok(!message.includes('\n'), query);
  }
});

// Each value is a string of its own: what it holds cannot add options to the run, and a value
// with a control character in it is refused whole.
test('a value with NUL or another control character is refused, and adds nothing to the run', () => {
  const cases = [
    ['noise=00%00--png%00x.png&frames=5', /^noise: '00\\x00--png\\x00x\.png' holds a control character$/],
    ['noise=00%00--help', /^noise: '00\\x00--help' holds a control character$/],
    ['noise=00%00--video%00x.mp4', /^noise: .* holds a control character$/],
    ['keys=1:space%0A2:esc', /^keys: '1:space\\n2:esc' holds a control character$/],
    ['frames=5%1B', /^frames: '5\\x1b' holds a control character$/],
    ['attract=%C2%9B8', /^attract: .* holds a control character$/],
  ];
  for (const [query, line] of cases) {
    const message = configureRun(intro, new URLSearchParams(query));
    assert.match(message ?? '', line, query);
    assert.ok(!message.includes('\n'), query);
  }
  // The same bytes that are refused in noise=, given in its own right, are a good value.
  assert.equal(configureRun(intro, new URLSearchParams('noise=00&frames=5')), null);
});

test('?attract alone is attract mode with its default wait', () => {
  const run = { frames: 1200, noise: '3c' };
  const params = new URLSearchParams('attract&frames=1200&noise=3c');
  assert.equal(configureRun(intro, params), null);
  intro.start(1);
  while (intro.frames() < run.frames) intro.step();
  const expected = record([...recorderArgs(run), '--attract']);
  assert.ok(Buffer.from(screenBytes(intro)).equals(expected.screen));
});

test('a text without NUL is read to its last byte', () => {
  const bytes = new TextEncoder().encode('VUVADEVA');
  assert.equal(readText({ memory: { buffer: bytes.buffer } }, 0), 'VUVADEVA');
  assert.equal(readText({ memory: { buffer: new Uint8Array([0x41, 0x42, 0, 0x43]).buffer } }, 0), 'AB');
});

test('a very long value is refused without quoting it', () => {
  const long = 'ab'.repeat(50000);
  const message = configureRun(intro, new URLSearchParams({ noise: long }));
  assert.match(message, /^noise: 100000 characters, at most \d+$/);
  const keys = Array.from({ length: 3000 }, (_, i) => `${i}:space`).join(',');
  assert.match(configureRun(intro, new URLSearchParams({ keys })), /^keys: \d+ characters, at most \d+$/);
});

test('without ?frames= a run is endless and keys may come late', () => {
  assert.equal(configureRun(intro, new URLSearchParams({ keys: '50000:space' })), null);
  assert.equal(intro.frames_wanted(), 100000000);
});

// The tune, frame by frame as the worklet asks for it, against the recorder's WAV.
function wavSamples(frames) {
  const file = path.join(scratch, 'tune.wav');
  execFileSync(recorder, ['--frames', String(frames), '--noise', '00', '--wav', file]);
  const wav = fs.readFileSync(file);
  const data = wav.indexOf('data') + 8;
  return new Int16Array(wav.buffer.slice(wav.byteOffset + data, wav.byteOffset + wav.length));
}

function tuneSamples(tune, frames) {
  const parts = [];
  for (let f = 0; f < frames; f++) {
    const samples = tune.render_frame();
    parts.push(new Int16Array(tune.memory.buffer, tune.block_values(), samples * 2).slice());
  }
  const all = new Int16Array(parts.reduce((sum, part) => sum + part.length, 0));
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

test('tune.wasm plays the recorder\'s WAV, sample for sample', () => {
  const module = new WebAssembly.Module(fs.readFileSync(path.join(siteDir, 'tune.wasm')));
  const tune = new WebAssembly.Instance(module, { wasi_snapshot_preview1: { proc_exit() {} } }).exports;
  tune._initialize();
  assert.equal(tune.sample_rate(), 49716);
  // 20,000 frames: the whole first pass of the tune (267 s) and on into its loop.
  for (const frames of [1, 700, 20000]) {
    tune.start();
    const expected = wavSamples(frames);
    const actual = tuneSamples(tune, frames);
    assert.equal(actual.length, expected.length, `${frames} frames`);
    assert.ok(actual.some((value) => value !== 0) || frames < 10, `${frames} frames: silence`);
    const first = actual.findIndex((value, i) => value !== expected[i]);
    assert.equal(first, -1, `${frames} frames: the samples differ from value ${first} on`);
  }
  tune.stop();
  assert.ok(tuneSamples(tune, 3).every((value) => value === 0), 'sound after stop');
});

test('the service worker caches every file of the folder but itself, each with its SHA-256', () => {
  const worker = fs.readFileSync(path.join(siteDir, 'service-worker.js'), 'utf8');
  const entries = worker.match(/const PageFiles = \{([^}]*)\}/)[1].matchAll(/'([^']*)': '([0-9a-f]{64})'/g);
  const listed = Object.fromEntries([...entries].map(([, name, hash]) => [name, hash]));
  const folder = fs.readdirSync(siteDir).filter((name) => name !== 'service-worker.js');
  assert.deepEqual(Object.keys(listed).sort(), folder.sort());
  for (const name of folder) {
    const hash = crypto.createHash('sha256').update(fs.readFileSync(path.join(siteDir, name))).digest('hex');
    assert.equal(listed[name], hash, name);
  }
});
