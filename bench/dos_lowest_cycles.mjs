// The lowest `cycles=fixed N` at which VVREC.EXE --paced holds 70 frames a second through all
// five pages (1010 frames, Space after each of the first 1000: each page goes on the frame after
// it is complete), on Debian's DOSBox and on js-dos's two cores in headless Chromium. Held
// means every frame in one refresh, as far as the BIOS's timer ticks (the emulated machine's
// own time) tell: from VVREC's first reading of the count to its last lie 1009 to 1011
// refreshes of 70.086 a second, 262.1 to 262.6 periods of the system timer, so 263 ticks at
// most. N is searched in steps of 25 between 1000 and 6000, a frame rate that never falls as N
// rises being assumed.
//
// usage: node dos_lowest_cycles.mjs VVREC.EXE NPM_DIR

import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { launchChromium, startServer } from '../tests/platform/web/browser_support.mjs';
import { Cores, makeSite, openPlayer, readFile, waitForFile, writeBundle } from '../tests/platform/dos/jsdos_support.mjs';

const [vvrec, npmDir] = process.argv.slice(2);
const Frames = 1010;
const Command = `VVREC --frames ${Frames} --paced --noise 5ac3e1094f7b26d8 --keys 1-1000:space`;
const PeriodsPerRefresh = 1193182 / 65536 / 70.086;
const MostTicks = Math.ceil((Frames + 1) * PeriodsPerRefresh);
const [Lowest, Highest, Step] = [1000, 6000, 25];
// A run at the lowest speeds takes about twice its 14 s of emulated time.
const RunTimeoutMs = 120000;

function conf(cycles) {
  return ['[dosbox]', 'machine=svga_s3', '[cpu]', 'core=normal', `cycles=fixed ${cycles}`, '[sblaster]', 'sbtype=sb16',
    'oplmode=opl2', '[mixer]', 'nosound=true', '[autoexec]'].join('\n');
}

const holds = (line) => Number(/ in (\d+) timer ticks/.exec(line)[1]) <= MostTicks;

// Debian's DOSBox, headless: the line VVREC printed at N cycles.
function debianRun(cycles) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-cycles-'));
  try {
    fs.mkdirSync(path.join(work, 'c'));
    fs.mkdirSync(path.join(work, 'home'));
    fs.copyFileSync(vvrec, path.join(work, 'c/VVREC.EXE'));
    fs.writeFileSync(path.join(work, 'run.conf'), `${conf(cycles)}\nmount c "${work}/c"\nc:\n${Command} > FPS.TXT\nexit\n`);
    const result = spawnSync('dosbox', ['-conf', path.join(work, 'run.conf')], {
      env: { ...process.env, HOME: path.join(work, 'home'), SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
      timeout: RunTimeoutMs,
    });
    if (result.status !== 0) throw new Error(`DOSBox ended with status ${result.status}`);
    return fs.readFileSync(path.join(work, 'c/FPS.TXT'), 'latin1').trim();
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

function jsdosRunner(browser, site, url, core) {
  return async (cycles) => {
    const bundle = writeBundle(site, `cycles-${core}-${cycles}`, {
      'VVREC.EXE': vvrec,
      'RUN.BAT': Buffer.from(`${Command} > FPS.TXT\r\nECHO done>DONE.TXT\r\n`),
    }, `${conf(cycles)}\nmount c .\nc:\nCALL RUN.BAT\n`);
    const page = await openPlayer(browser, url, bundle, core);
    try {
      await waitForFile(page, 'DONE.TXT', RunTimeoutMs);
      return (await readFile(page, 'FPS.TXT')).toString('latin1').trim();
    } finally {
      await page.close();
      fs.rmSync(path.join(site.dir, bundle));
    }
  };
}

// The lowest N of the grid at which run(N) holds the rate, and the line there and one step
// below; null where even the highest does not.
async function lowestHolding(run) {
  let [low, high] = [Lowest, Highest];
  const lines = new Map();
  const lineAt = async (n) => {
    if (!lines.has(n)) lines.set(n, await run(n));
    return lines.get(n);
  };
  if (!holds(await lineAt(high))) return null;
  if (holds(await lineAt(low))) return { cycles: low, line: lines.get(low), below: null };
  while (high - low > Step) {
    const middle = low + Math.floor((high - low) / Step / 2) * Step;
    if (holds(await lineAt(middle))) high = middle;
    else low = middle;
  }
  return { cycles: high, line: lines.get(high), below: lines.get(low) };
}

function row(where, found) {
  if (found === null) return `| ${where} | above ${Highest} | | |`;
  return `| ${where} | ${found.cycles} | ${found.line} | ${found.below === null ? '' : found.below} |`;
}

console.log(`\`${Command}\` at \`cycles=fixed N\`: the lowest N in steps of ${Step} at which every frame`);
console.log(`takes one refresh (${MostTicks} timer ticks or fewer), and VVREC's line there and one step below.`);
console.log();
console.log('| Emulator | Lowest N | VVREC\'s line there | One step below |');
console.log('|---|---|---|---|');
console.log(row("Debian's DOSBox 0.74", await lowestHolding(debianRun)));
const site = makeSite(npmDir);
const server = await startServer(site.dir);
const chromium = await launchChromium(npmDir);
try {
  for (const core of Cores) {
    console.log(row(`js-dos 8.4.1, core \`${core}\``, await lowestHolding(jsdosRunner(chromium.browser, site, server.url, core))));
  }
} finally {
  await chromium.close();
  server.stop();
  site.remove();
}
