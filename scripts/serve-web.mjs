// Serves a folder (build/release/site) on 127.0.0.1 at a free port, or the one given, and prints its
// URL; runs until stopped (Ctrl+C). The page is cross-origin isolated, so that
// performance.now() keeps its fine resolution.
//
// usage: node serve-web.mjs FOLDER [PORT]

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [folder, port = '0'] = process.argv.slice(2);
if (!folder || !fs.statSync(folder, { throwIfNoEntry: false })?.isDirectory()) {
  console.error(`serve-web: ${folder ? `no folder ${folder}` : 'usage: node serve-web.mjs FOLDER [PORT]'}`);
  process.exit(2);
}
const root = fs.realpathSync(folder);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.txt': 'text/plain; charset=utf-8',
};

// The request's path, decoded; null for a malformed escape or a NUL, which name no file.
function nameOf(requestUrl) {
  try {
    const name = decodeURIComponent(new URL(requestUrl, 'http://localhost').pathname);
    return name.includes('\0') ? null : name;
  } catch {
    return null;
  }
}

// The file a decoded request path names, or null when there is none inside the folder: a
// name that leads out (through a symbolic link too), a directory without index.html.
function fileOf(name) {
  try {
    let file = fs.realpathSync(path.join(root, path.normalize(name)));
    if (fs.statSync(file).isDirectory()) file = fs.realpathSync(path.join(file, 'index.html'));
    const inside = file === root || file.startsWith(root + path.sep);
    return inside && fs.statSync(file).isFile() ? file : null;
  } catch {
    return null;
  }
}

function answer(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
  response.end(`${text}\n`);
}

const server = http.createServer((request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    return answer(response, 405, 'only GET and HEAD', { Allow: 'GET, HEAD' });
  }
  const name = nameOf(request.url);
  if (name === null) return answer(response, 400, 'bad request path');
  const file = fileOf(name);
  if (file === null) return answer(response, 404, 'not found');
  fs.readFile(file, (error, body) => {
    if (error) return answer(response, 404, 'not found');
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
});

server.on('error', (error) => {
  console.error(`serve-web: ${error.message}`);
  process.exit(1);
});
server.listen(Number(port), '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
