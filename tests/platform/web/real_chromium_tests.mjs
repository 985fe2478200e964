// The page in a real Chromium window in full screen, with xdotool's clicks and keys: one Esc
// ends the run and leaves full screen (the page takes Esc with navigator.keyboard.lock, which
// only a real browser window shows), and a key on the exit screen starts again. Run by
// real_chromium_tests.sh, which gives it a display and a window manager of its own.
//
// usage: node real_chromium_tests.mjs SITE_DIR NPM_DIR VUVADEVA_RECORD

import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, test } from 'node:test';

import { PageTimeoutMs, launchChromium, startServer } from './browser_support.mjs';

const [siteDir, npmDir, recorder] = process.argv.slice(2);
const Noise = '5ac3e1094f7b26d8';

let server;
let chromium;

before(async () => {
  server = await startServer(siteDir);
  chromium = await launchChromium(npmDir, ['--window-position=0,0', '--window-size=1024,768'], { headless: false });
});

after(async () => {
  await chromium?.close();
  server?.stop();
});

// Each call ends within the page's patience, so that a window that never shows fails the test
// instead of holding it.
const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8', timeout: PageTimeoutMs }).trim();

test('in full screen one Esc ends the run and leaves full screen; a key starts again', async () => {
  const [page] = await chromium.browser.pages();
  await page.goto(`${server.url}?noise=${Noise}`, { waitUntil: 'load' });
  await page.waitForFunction(() => document.getElementById('screen').hidden === false, { timeout: PageTimeoutMs });
  const windowId = xdotool('search', '--sync', '--onlyvisible', '--class', 'chromium').split('\n').pop();
  xdotool('windowactivate', '--sync', windowId);
  const [width, height] = await page.evaluate(() => [innerWidth, innerHeight]);
  xdotool('mousemove', '--window', windowId, String(width >> 1), String(height >> 1));
  xdotool('click', '1');
  await page.waitForFunction(() => window.vuvadeva.frames > 0, { timeout: PageTimeoutMs });
  assert.equal((await page.evaluate(() => window.vuvadeva.stats())).sound, 'running');
  xdotool('click', '--repeat', '2', '--delay', '80', '1');
  // The window itself in full screen (the page fills the X screen's width), Esc the page's.
  await page.waitForFunction(
    () => document.fullscreenElement !== null && innerWidth === screen.width && window.vuvadeva.stats().escapeKept,
    { timeout: PageTimeoutMs });
  xdotool('key', 'Escape');
  await page.waitForFunction(() => window.vuvadeva.done && document.fullscreenElement === null, { timeout: PageTimeoutMs });
  const exitLine = execFileSync(recorder, ['--frames', '1', '--keys', '0:esc'], { encoding: 'utf8' });
  assert.equal(await page.evaluate(() => window.vuvadeva.exitLine), exitLine);
  xdotool('key', 'space');
  await page.waitForFunction(() => !window.vuvadeva.done && window.vuvadeva.frames > 0, { timeout: PageTimeoutMs });
});
