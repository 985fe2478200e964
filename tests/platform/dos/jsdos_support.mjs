// js-dos 8 in headless Chromium, for the DOS player's tests and the bench: a site of js-dos's
// own files and the bundles, served on loopback by browser_support.mjs's server, and the test
// page's calls into the command interface, each raced against a timer.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { PageTimeoutMs, openPage } from '../web/browser_support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
// js-dos's two DOSBox builds.
export const Cores = ['dosbox', 'dosboxX'];
// js-dos's key codes.
export const KeySpace = 32;
export const KeyEsc = 256;
// How long one call into the emulator may take to answer.
const CallTimeoutMs = 10000;
const PollMs = 250;

// A folder to serve: the page, js-dos's script, style and emulators (no CDN), and bundles
// written into it later. Returns { dir, remove() }.
export function makeSite(npmDir) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-jsdos-'));
  fs.cpSync(path.join(npmDir, 'node_modules/js-dos/dist'), dir, { recursive: true });
  fs.copyFileSync(path.join(here, 'jsdos_page.html'), path.join(dir, 'index.html'));
  return { dir, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

// NAME.jsdos in the site: the files (name → path or bytes) on drive C and dosbox.conf.
export function writeBundle(site, name, files, dosboxConf) {
  const stage = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-bundle-'));
  try {
    fs.mkdirSync(path.join(stage, '.jsdos'));
    fs.writeFileSync(path.join(stage, '.jsdos/dosbox.conf'), dosboxConf);
    for (const [file, contents] of Object.entries(files)) {
      fs.writeFileSync(path.join(stage, file), typeof contents === 'string' ? fs.readFileSync(contents) : contents);
    }
    const bundle = path.join(site.dir, `${name}.jsdos`);
    fs.rmSync(bundle, { force: true });
    execFileSync('zip', ['-q', '-X', '-r', bundle, '.jsdos', ...Object.keys(files)], { cwd: stage });
    return path.basename(bundle);
  } finally {
    fs.rmSync(stage, { recursive: true, force: true });
  }
}

// The files and dosbox.conf of a bundle, as unzip reads them.
export function readBundle(bundle) {
  const names = execFileSync('unzip', ['-Z1', bundle], { encoding: 'utf8' }).split('\n').filter(Boolean);
  const files = {};
  for (const name of names.filter((n) => !n.endsWith('/') && n !== '.jsdos/dosbox.conf')) {
    files[name] = execFileSync('unzip', ['-p', bundle, name], { maxBuffer: 1 << 24 });
  }
  return { names, files, conf: execFileSync('unzip', ['-p', bundle, '.jsdos/dosbox.conf'], { encoding: 'latin1' }) };
}

// The page running the bundle on the core, once js-dos hands over its command interface.
export async function openPlayer(browser, siteUrl, bundle, core) {
  const page = await openPage(browser, `${siteUrl}?bundle=${bundle}&backend=${core}`);
  await page.waitForFunction(() => window.vuvDos.ci !== undefined, { timeout: PageTimeoutMs });
  return page;
}

export async function files(page) {
  return page.evaluate((ms) => window.vuvDos.files(ms), CallTimeoutMs);
}

// A file of drive C, or null where there is none.
export async function readFile(page, name) {
  const text = await page.evaluate((n, ms) => window.vuvDos.read(n, ms), name, CallTimeoutMs);
  return text === null ? null : Buffer.from(text, 'base64');
}

// The emulated screen: { width, height, rgba }.
export async function screen(page) {
  const shot = await page.evaluate((ms) => window.vuvDos.screen(ms), CallTimeoutMs);
  return { ...shot, rgba: Buffer.from(shot.rgba, 'base64') };
}

export async function pressKey(page, code) {
  await page.evaluate((c) => window.vuvDos.ci.simulateKeyPress(c), code);
}

// Polls until check() gives a value other than undefined, for at most ms; then throws with
// what describes the last try.
export async function pollFor(what, ms, check) {
  const until = Date.now() + ms;
  let last;
  for (;;) {
    last = await check();
    if (last !== undefined && last !== false) return last;
    if (Date.now() > until) throw new Error(`${what}: not within ${ms} ms`);
    await new Promise((resolve) => setTimeout(resolve, PollMs));
  }
}

// Waits for the autoexec's last file, which it writes once every command before it has run.
export async function waitForFile(page, name, ms) {
  return pollFor(`${name} on drive C`, ms, async () => ((await files(page)).includes(name) ? true : undefined));
}

// The errorlevel records "NAME RCn" of RES.TXT (written by the autoexec), as { NAME: n };
// none where there is no RES.TXT.
export function errorlevels(resText) {
  const levels = {};
  if (resText === null) return levels;
  for (const line of resText.toString('latin1').split(/\r?\n/)) {
    const match = /^(\S+) RC(\d)\s*$/.exec(line);
    if (match) levels[match[1]] = Number(match[2]);
  }
  return levels;
}
