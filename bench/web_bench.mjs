// The page's costs in headless Chromium: what it loads (gzip -9), frames per second and frames
// dropped at normal speed and with 6x CPU throttling, the frame worker's work per frame, the
// time from the starting click to the first frame of the field, the heap over a long run, and
// the whole browser's CPU with the page against js-dos running the DOS program, in one run.
//
// usage: node web_bench.mjs SITE_DIR NPM_DIR [HEAP_SECONDS [VUVADEVA.EXE]]

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import { launchChromium, openStartedPage, startServer } from '../tests/platform/web/browser_support.mjs';
import { browserCost, jsdosSite } from './browser_cost.mjs';

const [siteDir, npmDir, heapSeconds = '120', dosProgram] = process.argv.slice(2);
const CostSeconds = 10;
const CostTurns = 5;  // page runs, with a js-dos run between each two
const SettleSeconds = 5;  // after the start, before the costs are counted
const PacingSeconds = 10;
const FirstFrameRuns = 5;
const Noise = '5ac3e1094f7b26d8';

// One Markdown row, which make bench keeps in docs/performance.md.
function report(what, value) {
  console.log(`| ${what.trim()} | ${value} |`);
}

function sizes() {
  let raw = 0;
  let packed = 0;
  for (const name of fs.readdirSync(siteDir).sort()) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    const gzipped = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    packed += gzipped;
    report(`  ${name}`, `${bytes.length} B, ${gzipped} B gzip -9`);
  }
  report('the whole folder (the service worker loads all of it)', `${raw} B, ${packed} B gzip -9`);
}

// The page's own session and its frame worker's, where the frames run.
async function sessionsOf(page) {
  return [await page.createCDPSession(), ...page.workers().map((worker) => worker.client)];
}

// DevTools throttles a page's own thread only, not its workers: the frames run on at full speed
// while the page's input and messages are slowed.
async function pacing(browser, url, throttling) {
  const page = await openStartedPage(browser, url);
  const session = await page.createCDPSession();
  await session.send('Emulation.setCPUThrottlingRate', { rate: throttling });
  const result = await page.evaluate(async (seconds) => {
    const first = { time: performance.now(), ...window.vuvadeva.stats() };
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const last = { time: performance.now(), ...window.vuvadeva.stats() };
    const frames = last.frames - first.frames;
    return {
      rate: (frames * 1000) / (last.time - first.time),
      dropped: last.dropped - first.dropped,
      workUs: ((last.workMs - first.workMs) * 1000) / frames,
    };
  }, PacingSeconds);
  report(`${PacingSeconds} s at ${throttling}x CPU throttling of the page's thread: frames/s, dropped`,
    `${result.rate.toFixed(2)}, ${result.dropped}`);
  report(`  frame worker per frame (step and draw) at ${throttling}x`, `${result.workUs.toFixed(1)} us`);
  await page.close();
}

async function firstFrame(browser, url) {
  const times = [];
  for (let run = 0; run < FirstFrameRuns; run++) {
    const page = await openStartedPage(browser, url);
    await page.waitForFunction(() => window.vuvadeva.stats().firstFrameMs !== null);
    times.push(await page.evaluate(() => window.vuvadeva.stats().firstFrameMs));
    await page.close();
  }
  times.sort((a, b) => a - b);
  report(`first frame of the field after the click, ${FirstFrameRuns} runs`,
    `${times.map((ms) => ms.toFixed(1)).join(', ')} ms (median ${times[FirstFrameRuns >> 1].toFixed(1)})`);
}

// After a garbage collection at the start and at the end: the JS heaps (the page's and its
// frame worker's) and the wasm memory.
async function heap(browser, url) {
  const page = await openStartedPage(browser, url);
  const sessions = await sessionsOf(page);
  const measure = async () => {
    let usedSize = 0;
    for (const session of sessions) {
      await session.send('HeapProfiler.collectGarbage');
      usedSize += (await session.send('Runtime.getHeapUsage')).usedSize;
    }
    const { frames } = await page.evaluate(() => window.vuvadeva.stats());
    return { usedSize, frames };
  };
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const first = await measure();
  await new Promise((resolve) => setTimeout(resolve, Number(heapSeconds) * 1000));
  const last = await measure();
  const { dropped } = await page.evaluate(() => window.vuvadeva.stats());
  report(`JS heaps (page and frame worker) after GC, ${heapSeconds} s apart (${last.frames - first.frames} frames)`,
    `${first.usedSize} B -> ${last.usedSize} B (${last.usedSize - first.usedSize >= 0 ? '+' : ''}${last.usedSize - first.usedSize} B)`);
  report('  frames dropped over it', dropped);
  await page.close();
}

const settle = () => new Promise((resolve) => setTimeout(resolve, SettleSeconds * 1000));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The median of each name's cores over the runs, largest first.
function medianSplit(runs, key) {
  const all = new Map();
  for (const run of runs) for (const [name, cores] of run[key]) all.set(name, [...(all.get(name) ?? []), cores]);
  return [...all].map(([name, values]) => [name, median(values)]).sort((a, b) => b[1] - a[1]);
}

function reportCost(what, runs) {
  const spread = runs.map((run) => `${run.cores.toFixed(3)} (load ${run.load.toFixed(1)})`).join(', ');
  report(`${what}: the whole browser, ${CostSeconds} s steady, median of ${runs.length}`,
    `${median(runs.map((run) => run.cores)).toFixed(3)} cores: ${spread}`);
  report(`  ${what} by process (medians)`, medianSplit(runs, 'byProcess').filter(([, cores]) => cores >= 0.0005)
    .map(([name, cores]) => `${name} ${cores.toFixed(3)}`).join(', '));
  report(`  ${what}, the busiest threads (medians)`, medianSplit(runs, 'byThread').slice(0, 8)
    .map(([name, cores]) => `${name} ${cores.toFixed(3)}`).join(', '));
}

// One browser of its own, 800x600, open on a site until it runs, then settled and counted,
// the machine's one-minute load average beside it.
async function costOfOne(open) {
  const chromium = await launchChromium(npmDir);
  try {
    await open(chromium.browser);
    await settle();
    const load = os.loadavg()[0];
    return { ...(await browserCost(chromium.browser, CostSeconds)), load };
  } finally {
    await chromium.close();
  }
}

// The page with its tune, and js-dos's default core running the DOS program at 3000 cycles
// with an OPL2, in turns (page, js-dos, page, ...) so that both meet the same spells of load
// on the machine, their medians set against each other.
async function costAgainstJsDos(url) {
  const site = jsdosSite(npmDir, dosProgram);
  const server = await startServer(site);
  const openPage = (browser) => openStartedPage(browser, url);
  const openJsDos = async (browser) => {
    const tab = await browser.newPage();
    await tab.goto(server.url, { waitUntil: 'load' });
    await tab.waitForFunction(() => window.ci !== undefined, { timeout: 60000 });
  };
  const pageRuns = [];
  const jsdosRuns = [];
  try {
    for (let turn = 0; turn < CostTurns; turn++) {
      pageRuns.push(await costOfOne(openPage));
      if (turn < CostTurns - 1) jsdosRuns.push(await costOfOne(openJsDos));
    }
  } finally {
    server.stop();
    fs.rmSync(site, { recursive: true, force: true });
  }
  reportCost('the page', pageRuns);
  reportCost('js-dos (its default core) running VUVADEVA.EXE', jsdosRuns);
  const ratio = median(jsdosRuns.map((run) => run.cores)) / median(pageRuns.map((run) => run.cores));
  report('js-dos against the page (medians)', `${ratio.toFixed(1)} times the cores`);
}

console.log('| What | Figure |');
console.log('|---|---|');
sizes();
const server = await startServer(siteDir);
const chromium = await launchChromium(npmDir);
try {
  const url = `${server.url}?noise=${Noise}`;
  await pacing(chromium.browser, url, 1);
  await pacing(chromium.browser, url, 6);
  await firstFrame(chromium.browser, url);
  await heap(chromium.browser, url);
  if (dosProgram) await costAgainstJsDos(url);
} finally {
  await chromium.close();
  server.stop();
}
