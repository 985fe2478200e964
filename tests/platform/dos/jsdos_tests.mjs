// The DOS executables in js-dos 8 (both of its cores) in headless Chromium, served from
// loopback: VVREC's screens byte for byte the native recorder's; VVREC --paced at cycles=auto
// takes one refresh a frame, in the emulated machine's own time; the shipped bundle as it is,
// with a record of the errorlevel added: the field and page 1, Space to page 2, Esc to the text
// screen with the exit line, errorlevel 0.
//
// usage: node jsdos_tests.mjs DOS_DIR NPM_DIR VUVADEVA_RECORD
// (DOS_DIR holds VVREC.EXE and vuvadeva.jsdos.)

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { PageTimeoutMs, decodePng, launchChromium, startServer } from '../web/browser_support.mjs';
import {
  Cores, KeyEsc, KeySpace, errorlevels, makeSite, openPlayer, pollFor, pressKey, readBundle, readFile, screen,
  waitForFile, writeBundle,
} from './jsdos_support.mjs';

const [dosDir, npmDir, recorder] = process.argv.slice(2);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-jsdos-tests-'));
// A batch of VVREC runs at cycles=max takes about 15 s on either core.
const BatchTimeoutMs = 120000;

let site;
let server;
let chromium;

before(async () => {
  site = makeSite(npmDir);
  server = await startServer(site.dir);
  chromium = await launchChromium(npmDir);
});

after(async () => {
  await chromium?.close();
  server?.stop();
  site?.remove();
  fs.rmSync(scratch, { recursive: true, force: true });
});

function nativeScreen(args, png) {
  const file = path.join(scratch, 'native.bin');
  const result = spawnSync(recorder, [...args, '--screen', file, ...(png ? ['--png', png] : [])], { encoding: 'utf8' });
  assert.equal(result.status, 0, result.stderr);
  return fs.readFileSync(file);
}

// A dosbox.conf of the machine the intro was made for, its autoexec calling RUN.BAT (an
// autoexec holds few lines).
function dosboxConf(cycles) {
  return ['[dosbox]', 'machine=svga_s3', '[cpu]', 'core=auto', `cycles=${cycles}`, '[sblaster]', 'sbtype=sb16',
    'oplmode=opl2', '[autoexec]', 'mount c .', 'c:', 'CALL RUN.BAT', ''].join('\n');
}

// RUN.BAT: each command with a record "NAME RCn" of its errorlevel in RES.TXT, then DONE.TXT.
function runBat(commands) {
  const lines = [];
  for (const [name, command] of commands) {
    lines.push(command, `IF ERRORLEVEL 1 ECHO ${name} RC1>>RES.TXT`, `IF NOT ERRORLEVEL 1 ECHO ${name} RC0>>RES.TXT`);
  }
  lines.push('ECHO done>DONE.TXT', '');
  return Buffer.from(lines.join('\r\n'), 'latin1');
}

// The VVREC runs, each with its screen file and its output in On.TXT; checks the screens
// against the native recorder's and resolves to the page.
async function runVvrec(core, name, cycles, runs) {
  const commands = runs.map((args, n) => [`r${n}`, `VVREC ${args.join(' ')} --screen S${n}.BIN > O${n}.TXT`]);
  const bundle = writeBundle(site, `${name}-${core}`, {
    'VVREC.EXE': path.join(dosDir, 'VVREC.EXE'),
    'RUN.BAT': runBat(commands),
  }, dosboxConf(cycles));
  const page = await openPlayer(chromium.browser, server.url, bundle, core);
  await waitForFile(page, 'DONE.TXT', BatchTimeoutMs);
  const levels = errorlevels(await readFile(page, 'RES.TXT'));
  for (const [n, args] of runs.entries()) {
    assert.equal(levels[`r${n}`], 0, `${core}: VVREC ${args.join(' ')}: errorlevel`);
    const dosScreen = await readFile(page, `S${n}.BIN`);
    assert.ok(dosScreen?.equals(nativeScreen(args.filter((a) => a !== '--paced'))),
      `${core}: VVREC ${args.join(' ')}: the screen differs from the native recorder's`);
  }
  return page;
}

// Space after every frame up to the 1199th pushes through all five pages and restarts the
// field; an Esc ends a run on the frame it follows.
const ScreenRuns = [
  ['--frames', '1', '--noise', '5ac3e1094f7b26d8'],
  ['--frames', '500', '--noise', '00', '--keys', '1-499:space'],
  ['--frames', '300', '--noise', '0123456789abcdef01', '--keys', '190:space,250:esc'],
  ['--frames', '1200', '--noise', 'e7', '--keys', '1-1199:space'],
];

for (const core of Cores) {
  test(`${core}: VVREC's screens are the native recorder's`, async () => {
    const page = await runVvrec(core, 'screens', 'max', ScreenRuns);
    await page.close();
  });

  // At cycles=auto the emulated CPU runs a fixed 3000 cycles in each emulated millisecond, so
  // the BIOS's count is the emulated machine's own time, whatever the host's load. From VVREC's
  // first reading of it to its last lie the wait for the first retrace, 699 refreshes of mode
  // 13h (70.086 a second) and the last frame's work: 699 to 701 refreshes where every frame
  // takes one, 181.6 to 182.1 periods of the system timer, which the BIOS counts as 181 to 183
  // ticks. Every second refresh would be 364.
  test(`${core}: VVREC --paced takes one refresh a frame at cycles=auto`, async () => {
    const frames = 700;
    const args = ['--frames', String(frames), '--paced', '--noise', '5ac3e1094f7b26d8', '--keys', `1-${frames - 1}:space`];
    const page = await runVvrec(core, 'paced', 'auto', [args]);
    const line = (await readFile(page, 'O0.TXT')).toString('latin1');
    const match = /^(\d+) frames in (\d+) timer ticks\r\n$/.exec(line);
    assert.ok(match, `the paced line is '${line}'`);
    assert.equal(Number(match[1]), frames);
    const periods = (refreshes) => (refreshes * 1193182) / 65536 / 70.086;
    const ticks = Number(match[2]);
    assert.ok(ticks <= Math.ceil(periods(frames + 1)), `${line.trim()}: frames that took more than one refresh`);
    assert.ok(ticks >= Math.floor(periods(frames - 1)), `${line.trim()}: fewer ticks than ${frames - 1} refreshes last`);
    await page.close();
  });
}

// The sixteen colours the charge field shows, in 6-bit DAC values, around the cycle.
const FieldColours = new Set([[0, 0, 0], [16, 0, 0], [33, 0, 0], [49, 0, 0], [63, 0, 0], [63, 9, 9], [63, 19, 19],
  [63, 29, 29], [63, 36, 36], [63, 27, 27], [63, 17, 17], [63, 8, 8], [47, 0, 0], [30, 0, 0], [14, 0, 0]]
  .map(([r, g, b]) => (r << 12) | (g << 6) | b));

// A picture's pixels as 6-bit DAC triples packed in a number, from 8-bit channels (each player
// widens the DAC's values in its own way; the top six bits are the value). A 640x400 picture
// of mode 13h shows each pixel as 2x2.
function dacPixels({ width, height, data, channels }) {
  const step = width === 640 && height === 400 ? 2 : 1;
  assert.equal(width / step, 320, `a ${width}x${height} picture, not mode 13h`);
  const pixels = new Array(320 * 200);
  for (let p = 0; p < pixels.length; p++) {
    const at = ((Math.floor(p / 320) * step * width) + (p % 320) * step) * channels;
    pixels[p] = ((data[at] >> 2) << 12) | ((data[at + 1] >> 2) << 6) | (data[at + 2] >> 2);
  }
  return pixels;
}

// The page the native recorder shows after the given run, in the emulated screen: its text
// (palette indices 128 and up) in the text's own colours, every other pixel in a field colour.
// Returns undefined where it is not there (yet), with the reason in why.
function pageCheck(args) {
  const png = path.join(scratch, 'page.png');
  const indices = nativeScreen(args, png);
  const native = dacPixels({ ...decodePng(fs.readFileSync(png)) });
  const text = [...indices.keys()].filter((p) => indices[p] >= 128);
  assert.ok(text.length > 1000 && new Set(text.map((p) => native[p])).size > 20, 'too little text to judge by');
  const check = (shot) => {
    if (shot.width === 720 || shot.height !== 400 && shot.height !== 200) return 'not mode 13h';
    const pixels = dacPixels({ width: shot.width, height: shot.height, data: shot.rgba, channels: 4 });
    for (let p = 0; p < pixels.length; p++) {
      const where = `pixel ${p % 320},${Math.floor(p / 320)}`;
      if (indices[p] >= 128 && pixels[p] !== native[p]) return `${where}: not the text's colour`;
      if (indices[p] < 128 && !FieldColours.has(pixels[p])) return `${where}: no colour of the field`;
    }
    return undefined;
  };
  return check;
}

// Polls the emulated screen until check passes; fails with its last reason.
async function waitForScreen(page, what, check) {
  let why = 'no screen';
  await pollFor(what, PageTimeoutMs, async () => {
    why = check(await screen(page));
    return why === undefined ? true : undefined;
  }).catch((error) => assert.fail(`${error.message}: ${why}`));
}

const ExitLine = 'VUVADEVA \u25a0 +41-31-970-4418';

// The text screen's first row, 80 cells of 16 lines, starts with the exit line: light grey on
// black, blank where it has a space, and two of its cells alike exactly where its characters
// are (each player draws the VGA's font in cells of its own width).
function assertExitLineShown({ width, height, rgba }) {
  assert.equal(height, 400, `a ${width}x${height} screen, not the text mode`);
  const cell = width / 80;
  assert.ok(cell === 8 || cell === 9, `a ${width}x${height} screen, not the text mode`);
  const cells = [...ExitLine].map((character, column) => {
    const bytes = [];
    for (let y = 0; y < 16; y++) {
      for (let x = 0; x < cell; x++) {
        const at = (y * width + column * cell + x) * 4;
        const colour = rgba.readUIntBE(at, 3);
        assert.ok(colour === 0 || colour === 0xaaaaaa, `column ${column}: colour ${colour.toString(16)}`);
        bytes.push(colour === 0 ? 0 : 1);
      }
    }
    return { character, shape: bytes.join('') };
  });
  for (const a of cells) {
    assert.equal(/[1]/.test(a.shape), a.character !== ' ', `the cell of '${a.character}'`);
    for (const b of cells) {
      assert.equal(a.shape === b.shape, a.character === b.character, `the cells of '${a.character}' and '${b.character}'`);
    }
  }
}

for (const core of Cores) {
  test(`${core}: the shipped bundle shows page 1, goes on with Space, and leaves on Esc`, async () => {
    const shipped = readBundle(path.join(dosDir, 'vuvadeva.jsdos'));
    assert.deepEqual(shipped.names.sort(), ['.jsdos/', '.jsdos/dosbox.conf', 'VUVADEVA.EXE']);
    assert.doesNotMatch(shipped.conf, /^\s*aspect\s*=/m, 'a [render] aspect line hangs the default core');
    assert.match(shipped.conf, /^cycles=auto$/m);
    assert.match(shipped.conf, /^oplmode=opl2$/m);
    assert.match(shipped.conf, /\nVUVADEVA\n$/, 'the autoexec does not end with the intro');
    const conf = `${shipped.conf}IF ERRORLEVEL 1 ECHO intro RC1>>RES.TXT\nIF NOT ERRORLEVEL 1 ECHO intro RC0>>RES.TXT\n`;
    const bundle = writeBundle(site, `intro-${core}`, shipped.files, conf);
    const page = await openPlayer(chromium.browser, server.url, bundle, core);

    await waitForScreen(page, 'page 1', pageCheck(['--frames', '260', '--noise', '00']));
    await pressKey(page, KeySpace);
    await waitForScreen(page, 'page 2', pageCheck(['--frames', '1000', '--noise', '00', '--keys', '260:space']));
    await pressKey(page, KeyEsc);
    await waitForFile(page, 'RES.TXT', PageTimeoutMs);
    assert.deepEqual(errorlevels(await readFile(page, 'RES.TXT')), { intro: 0 });
    // The autoexec has ended, and its prompt (whose cursor blinks) is shown after the line.
    assertExitLineShown(await screen(page));
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assertExitLineShown(await screen(page));
    await page.close();
  });
}
