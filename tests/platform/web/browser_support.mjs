// Headless Chromium on the page, for the browser tests and the benchmarks: the page served by
// scripts/serve-web.mjs on loopback (stopped by its PID), Debian's /usr/bin/chromium driven
// by puppeteer-core from the project's own npm folder.

import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import zlib from 'node:zlib';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const sourceDir = path.resolve(here, '../../..');
const Chromium = '/usr/bin/chromium';
const ServerPatienceMs = 10000;
// How long a page may take to show what a test or benchmark waits for.
export const PageTimeoutMs = 30000;

// Without the background-networking flags Chromium's own connections fail and slow it down.
const ChromiumFlags = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

// The server on a free port; resolves to { url, stop() } once it prints its URL.
export function startServer(siteDir) {
  const server = spawn(process.execPath, [path.join(sourceDir, 'scripts/serve-web.mjs'), siteDir], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const stop = () => {
    if (server.exitCode === null) process.kill(server.pid, 'SIGTERM');
  };
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      stop();
      reject(new Error(`the page's server printed no URL within ${ServerPatienceMs} ms`));
    }, ServerPatienceMs);
    server.on('exit', (code) => reject(new Error(`the page's server ended with status ${code}`)));
    readline.createInterface({ input: server.stdout }).once('line', (url) => {
      clearTimeout(timer);
      resolve({ url, stop });
    });
  });
}

// Chromium with a fresh profile of its own, headless unless asked (a real window, on the X
// display of DISPLAY); close() ends it and removes the profile.
export async function launchChromium(npmDir, extraFlags = [], { headless = true } = {}) {
  // Found as node would from the npm folder, and imported, not required: an ES module (as newer
  // puppeteer-core is) cannot be required on every node the tests run on.
  const entry = createRequire(path.resolve(npmDir, 'package.json')).resolve('puppeteer-core');
  const puppeteer = (await import(pathToFileURL(entry).href)).default;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-chromium-'));
  const flags = [...(headless ? ['--headless'] : []), ...ChromiumFlags, `--user-data-dir=${profile}`, ...extraFlags];
  // Chromium's sandbox cannot start as root.
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  // A real window keeps its own size: the page's viewport is the window's.
  const browser = await puppeteer.launch({
    executablePath: Chromium, headless, args: flags, ...(headless ? {} : { defaultViewport: null }),
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// The page at the URL, its console errors collected.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  page.consoleErrors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => page.consoleErrors.push(error.message));
  await page.goto(url, { waitUntil: 'load' });
  return page;
}

// The page at the URL, clicked once it shows its prompt, once the run has drawn a frame.
export async function openStartedPage(browser, url) {
  const timeout = PageTimeoutMs;
  const page = await openPage(browser, url);
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout });
  await page.click('#screen');
  await page.waitForFunction(() => window.vuvadeva.frames > 0, { timeout });
  return page;
}

// The Screen and its frame, read at once on the page's frame worker: { frames, screen }.
export async function snapshotOf(page) {
  const { frames, screen } = await page.evaluate(async () => {
    const snapshot = await window.vuvadeva.snapshot();
    return { frames: snapshot.frames, screen: Array.from(snapshot.screen) };
  });
  return { frames, screen: Buffer.from(screen) };
}

export async function screenOf(page) {
  return (await snapshotOf(page)).screen;
}

// The pixels of an 8-bit RGB or RGBA PNG (what the recorder and Chromium's screenshots write),
// as { width, height, channels, data }.
export function decodePng(png) {
  let at = 8;
  let header = null;
  const compressed = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9] };
    if (type === 'IDAT') compressed.push(body);
    at += 12 + length;
  }
  const channels = { 2: 3, 6: 4 }[header.colour];
  if (header.depth !== 8 || !channels) throw new Error('not an 8-bit RGB or RGBA PNG');
  const raw = zlib.inflateSync(Buffer.concat(compressed));
  const stride = header.width * channels;
  const data = Buffer.alloc(stride * header.height);
  for (let y = 0; y < header.height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? data[y * stride + x - channels] : 0;
      const up = y > 0 ? data[(y - 1) * stride + x] : 0;
      const upLeft = x >= channels && y > 0 ? data[(y - 1) * stride + x - channels] : 0;
      const paeth = () => {
        const p = left + up - upLeft;
        const [a, b, c] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - upLeft)];
        return a <= b && a <= c ? left : b <= c ? up : upLeft;
      };
      const predicted = [0, left, up, (left + up) >> 1, 0][filter] ?? 0;
      data[y * stride + x] = (line[x] + (filter === 4 ? paeth() : predicted)) & 0xff;
    }
  }
  return { width: header.width, height: header.height, channels, data };
}

// The distinct colours of an image, as 0xRRGGBB numbers.
export function coloursOf(image) {
  const colours = new Set();
  for (let i = 0; i < image.data.length; i += image.channels) {
    colours.add((image.data[i] << 16) | (image.data[i + 1] << 8) | image.data[i + 2]);
  }
  return colours;
}
