// What a page costs the whole browser: the CPU time of all of Chromium's processes over a
// steady stretch, from /proc, and how it splits by process and thread. For web_bench.mjs, which
// sets the page against js-dos running the DOS program (jsdosSite()).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const ClockTicks = Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }));

// utime + stime of a /proc stat line, in seconds, and its parent.
function statOf(file) {
  const text = fs.readFileSync(file, 'utf8');
  const name = text.slice(text.indexOf('(') + 1, text.lastIndexOf(')'));
  const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
  return { name, parent: Number(fields[1]), seconds: (Number(fields[11]) + Number(fields[12])) / ClockTicks };
}

// Every thread of the process tree under root: "pid/tid" -> { process, thread, seconds }.
function threadTimes(root) {
  const parents = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      parents.set(Number(entry), statOf(`/proc/${entry}/stat`).parent);
    } catch { /* gone meanwhile */ }
  }
  const tree = new Set([root]);
  for (let grown = true; grown;) {
    grown = false;
    for (const [pid, parent] of parents) {
      if (tree.has(parent) && !tree.has(pid)) {
        tree.add(pid);
        grown = true;
      }
    }
  }
  const times = new Map();
  for (const pid of tree) {
    try {
      const process = processKind(pid);
      for (const tid of fs.readdirSync(`/proc/${pid}/task`)) {
        const { name, seconds } = statOf(`/proc/${pid}/task/${tid}/stat`);
        times.set(`${pid}/${tid}`, { process, thread: name, seconds });
      }
    } catch { /* gone meanwhile */ }
  }
  return times;
}

// Chromium's name for a process's part: browser, renderer, gpu-process, utility (audio, network).
function processKind(pid) {
  // Chromium rewrites its children's command lines as one string, the arguments apart by spaces.
  const args = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/);
  const type = args.find((arg) => arg.startsWith('--type='))?.slice(7) ?? 'browser';
  const service = args.find((arg) => arg.startsWith('--utility-sub-type='))?.slice(19).split('.')[0];
  return service ? `${type} (${service})` : type;
}

// The cores the browser used over seconds of steady running, and their split: by process kind,
// and the threads that took the most.
export async function browserCost(browser, seconds) {
  const root = browser.process().pid;
  const first = threadTimes(root);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const last = threadTimes(root);
  const byProcess = new Map();
  const byThread = new Map();
  let total = 0;
  for (const [key, { process, thread, seconds: end }] of last) {
    const used = end - (first.get(key)?.seconds ?? 0);
    total += used;
    byProcess.set(process, (byProcess.get(process) ?? 0) + used);
    const name = `${process}: ${thread}`;
    byThread.set(name, (byThread.get(name) ?? 0) + used);
  }
  const cores = (map) => [...map].map(([name, used]) => [name, used / seconds]).sort((a, b) => b[1] - a[1]);
  return { cores: total / seconds, byProcess: cores(byProcess), byThread: cores(byThread).slice(0, 8) };
}

// A folder that js-dos (from the npm folder) serves with the DOS program in a bundle: its
// default core, the program at 3000 cycles with an OPL2 at 388h, in an 800x600 element.
export function jsdosSite(npmDir, program) {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-jsdos-'));
  fs.cpSync(path.join(npmDir, 'node_modules/js-dos/dist'), site, { recursive: true });
  const bundle = path.join(site, 'bundle');
  fs.mkdirSync(path.join(bundle, '.jsdos'), { recursive: true });
  fs.copyFileSync(program, path.join(bundle, 'VUVADEVA.EXE'));
  fs.writeFileSync(path.join(bundle, '.jsdos/dosbox.conf'), [
    '[cpu]', 'cycles=3000', '[sblaster]', 'sbtype=sb16', 'oplmode=opl2',
    '[autoexec]', 'mount c .', 'c:', 'VUVADEVA.EXE', '',
  ].join('\n'));
  execFileSync('zip', ['-q', '-r', '-X', '../vuvadeva.jsdos', '.'], { cwd: bundle });
  fs.rmSync(bundle, { recursive: true });
  fs.writeFileSync(path.join(site, 'index.html'), `<!doctype html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="js-dos.css"><script src="js-dos.js"></script></head>
<body style="margin:0;background:#000"><div id="dos" style="width:800px;height:600px"></div>
<script>
(() => {
  Dos(document.getElementById('dos'), {
    url: 'vuvadeva.jsdos', backend: 'dosbox', backendLocked: true, autoStart: true, noCloud: true,
    kiosk: true, pathPrefix: 'emulators/', onEvent: (event, ci) => { if (event === 'ci-ready') window.ci = ci; },
  });
})();
</script></body></html>
`);
  return site;
}
