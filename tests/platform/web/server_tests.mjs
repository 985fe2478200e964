// scripts/serve-web.mjs on a folder of its own: the files inside it are served, with the
// headers the page needs and text gzipped where the request accepts it, and every request that
// names none, or names another host, is answered, never the end of the server: malformed
// escapes, ways out of the folder, other methods, DNS rebinding. A bad port or folder is
// refused in one line, with the project's quoting.
//
// usage: node server_tests.mjs

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

import { quoted } from '../../../src/message/message_text.mjs';
import { startServer } from './browser_support.mjs';

const serveWeb = fileURLToPath(new URL('../../../scripts/serve-web.mjs', import.meta.url));

// site/ with a page, a link to it, an empty folder and a link out to the secret beside it.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-server-'));
const site = path.join(scratch, 'site');
fs.mkdirSync(path.join(site, 'empty'), { recursive: true });
fs.writeFileSync(path.join(site, 'index.html'), '<p>page</p>\n');
fs.writeFileSync(path.join(site, 'icon.png'), Buffer.from('89504e470d0a1a0a', 'hex'));
fs.writeFileSync(path.join(scratch, 'secret.txt'), 'secret\n');
fs.symlinkSync('index.html', path.join(site, 'inside.html'));
fs.symlinkSync(path.join(scratch, 'secret.txt'), path.join(site, 'outside.txt'));
fs.symlinkSync(scratch, path.join(site, 'parent'));

let server;

before(async () => {
  server = await startServer(site);
});

after(() => {
  server?.stop();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// The request line's path as it stands (no client-side normalising), as { status, headers,
// body }; the body as bytes where it is gzipped.
function request(requestPath, method = 'GET', headers = {}) {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const sent = http.request({ hostname, port, path: requestPath, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => {
        const body = Buffer.concat(chunks);
        resolve({
          status: response.statusCode,
          headers: response.headers,
          body: response.headers['content-encoding'] === 'gzip' ? body : body.toString(),
        });
      });
    });
    sent.on('error', reject);
    sent.end();
  });
}

test('the folder\'s files are served, cross-origin isolated', async () => {
  for (const requestPath of ['/', '/index.html', '/inside.html', '/index.html?frames=1']) {
    const response = await request(requestPath);
    assert.equal(response.status, 200, requestPath);
    assert.equal(response.body, '<p>page</p>\n', requestPath);
    assert.equal(response.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(response.headers['cross-origin-opener-policy'], 'same-origin');
    assert.equal(response.headers['cross-origin-embedder-policy'], 'require-corp');
  }
  const head = await request('/', 'HEAD');
  assert.equal(head.status, 200);
  assert.equal(head.headers['content-length'], '12');
  assert.equal(head.body, '');
});

test('a request that names no file inside the folder is refused, and the server goes on', async () => {
  for (const [requestPath, status] of [
    ['/%E0%A4%A', 400],
    ['/%zz', 400],
    ['/index.html%00', 400],
    ['/../secret.txt', 404],
    ['/..%2fsecret.txt', 404],
    ['/%2e%2e/secret.txt', 404],
    ['/outside.txt', 404],
    ['/parent/secret.txt', 404],
    ['/empty/', 404],
    ['/missing.js', 404],
  ]) {
    const response = await request(requestPath);
    assert.equal(response.status, status, requestPath);
    assert.ok(!response.body.includes('secret'), requestPath);
  }
  const post = await request('/', 'POST');
  assert.equal(post.status, 405);
  assert.equal(post.headers.allow, 'GET, HEAD');
  assert.equal((await request('/')).status, 200, 'the server still answers');
});

test('only a Host that names the address served is answered', async () => {
  const { port } = new URL(server.url);
  for (const host of [`127.0.0.1:${port}`, `localhost:${port}`, `LOCALHOST:${port}`]) {
    assert.equal((await request('/', 'GET', { Host: host })).status, 200, host);
  }
  for (const host of ['rebound.example', `rebound.example:${port}`, `127.0.0.1:${Number(port) + 1}`, '127.0.0.1',
    `localhost.:${port}`]) {
    const response = await request('/', 'GET', { Host: host });
    assert.equal(response.status, 421, host);
    assert.ok(!response.body.includes('page'), host);
  }
});

test('every answer says nosniff, and text is gzipped where the request accepts it', async () => {
  for (const requestPath of ['/', '/icon.png', '/missing.js']) {
    assert.equal((await request(requestPath)).headers['x-content-type-options'], 'nosniff', requestPath);
  }
  assert.equal((await request('/', 'GET', { Host: 'rebound.example' })).headers['x-content-type-options'], 'nosniff');
  for (const [accept, gzipped] of [
    ['gzip', true], ['deflate, gzip;q=0.5', true], ['*', true], ['br;q=1, GZIP', true],
    [undefined, false], ['identity', false], ['gzip;q=0', false], ['deflate', false], ['gzip;q=0.000', false],
  ]) {
    const headers = accept === undefined ? {} : { 'Accept-Encoding': accept };
    const response = await request('/index.html', 'GET', headers);
    assert.equal(response.headers['content-encoding'], gzipped ? 'gzip' : undefined, accept);
    assert.equal(response.headers.vary, 'Accept-Encoding', accept);
    const body = gzipped ? zlib.gunzipSync(response.body).toString() : response.body;
    assert.equal(body, '<p>page</p>\n', accept);
    assert.equal(Number(response.headers['content-length']), gzipped ? response.body.length : body.length, accept);
  }
  const png = await request('/icon.png', 'GET', { 'Accept-Encoding': 'gzip' });
  assert.equal(png.headers['content-encoding'], undefined, 'a PNG is compressed already');
  const head = await request('/', 'HEAD', { 'Accept-Encoding': 'gzip' });
  assert.equal(head.headers['content-encoding'], 'gzip');
  assert.equal(head.headers['content-length'], String(zlib.gzipSync('<p>page</p>\n').length));
});

test('a bad port or folder is refused in one line, with status 2', () => {
  const run = (args) => spawnSync(process.execPath, [serveWeb, ...args], { encoding: 'utf8', timeout: 10000 });
  for (const port of ['abc', '-1', '0', '70000', '65536', '1.5', '0x50', '1e3', ' 80', '']) {
    const result = run([site, port]);
    assert.equal(result.status, 2, port);
    assert.equal(result.stderr, `serve-web: the port ${quoted(port)} is not a decimal number from 1 to 65535\n`);
    assert.equal(result.stdout, '', port);
  }
  for (const folder of [path.join(scratch, 'no\nsuch\x1b[31m'), path.join(site, 'index.html')]) {
    const result = run([folder]);
    assert.equal(result.status, 2, folder);
    assert.equal(result.stderr, `serve-web: no folder ${quoted(folder)}\n`);
    assert.ok(!result.stderr.includes('\x1b'), 'no raw ESC reaches the terminal');
  }
  assert.equal(run([]).stderr, 'serve-web: usage: node serve-web.mjs FOLDER [PORT]\n');
  assert.equal(run([site, '80', 'more']).status, 2);
});
