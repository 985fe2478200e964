// scripts/serve-web.mjs on a folder of its own: the files inside it are served, with the
// headers the page needs, and every request that names none is answered, never the end of
// the server: malformed escapes, ways out of the folder, other methods.
//
// usage: node server_tests.mjs

import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { startServer } from './browser_support.mjs';

// site/ with a page, a link to it, an empty folder and a link out to the secret beside it.
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'vuvadeva-server-'));
const site = path.join(scratch, 'site');
fs.mkdirSync(path.join(site, 'empty'), { recursive: true });
fs.writeFileSync(path.join(site, 'index.html'), '<p>page</p>\n');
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

// The request line's path as it stands (no client-side normalising), as { status, headers, body }.
function request(requestPath, method = 'GET') {
  const { hostname, port } = new URL(server.url);
  return new Promise((resolve, reject) => {
    const sent = http.request({ hostname, port, path: requestPath, method }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode,
        headers: response.headers,
        body: Buffer.concat(chunks).toString(),
      }));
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
