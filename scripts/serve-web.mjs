// Serves a folder (build/release/site) on 127.0.0.1 at a free port, or the one given, and
// prints its URL; runs until stopped (Ctrl+C). The page is cross-origin isolated, so that
// performance.now() keeps its fine resolution. It answers only requests that name the address
// served in their Host, sends every file with its type and nosniff, and text gzipped where the
// request accepts it.
//
// usage: node serve-web.mjs FOLDER [PORT]   (PORT: decimal, 1 to 65535)

import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

import { quoted } from '../src/message/message_text.mjs';

const Usage = 'usage: node serve-web.mjs FOLDER [PORT]';
const LastPort = 65535;

function refuse(text) {
  console.error(`serve-web: ${text}`);
  process.exit(2);
}

const [folder, portText, ...rest] = process.argv.slice(2);
if (!folder || rest.length > 0) refuse(Usage);
if (!fs.statSync(folder, { throwIfNoEntry: false })?.isDirectory()) refuse(`no folder ${quoted(folder)}`);
// A decimal port from 1 to 65535; none given, a free one.
const port = portText === undefined ? 0 : Number(portText);
if (portText !== undefined && (!/^[1-9][0-9]{0,4}$/.test(portText) || port > LastPort)) {
  refuse(`the port ${quoted(portText)} is not a decimal number from 1 to ${LastPort}`);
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
// Compressed where the request allows it, as static hosts do: text, and the manifest.
const compressible = new Set(['.html', '.js', '.css', '.webmanifest', '.txt']);

// Whether the request's Accept-Encoding takes gzip (by name or as *), with a weight above 0.
function acceptsGzip(request) {
  return (request.headers['accept-encoding'] ?? '').split(',').some((item) => {
    const [coding, ...parameters] = item.trim().toLowerCase().split(';');
    const weight = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return (coding === 'gzip' || coding === '*') && (weight === undefined || Number(weight.slice(2)) > 0);
  });
}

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

// Sent with every answer: a browser takes each file as the type it is sent as, and nothing else.
const common = { 'X-Content-Type-Options': 'nosniff' };

function answer(response, status, text, headers = {}) {
  response.writeHead(status, { ...common, 'Content-Type': 'text/plain; charset=utf-8', ...headers });
  response.end(`${text}\n`);
}

// Only the names of the address served: a page elsewhere that a DNS name leads here (DNS
// rebinding) sends its own name and is refused.
let hosts = new Set();

const server = http.createServer((request, response) => {
  if (!hosts.has((request.headers.host ?? '').toLowerCase())) {
    return answer(response, 421, 'this server answers only for the address it serves');
  }
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    return answer(response, 405, 'only GET and HEAD', { Allow: 'GET, HEAD' });
  }
  const name = nameOf(request.url);
  if (name === null) return answer(response, 400, 'bad request path');
  const file = fileOf(name);
  if (file === null) return answer(response, 404, 'not found');
  fs.readFile(file, (error, contents) => {
    if (error) return answer(response, 404, 'not found');
    const extension = path.extname(file);
    const gzip = compressible.has(extension) && acceptsGzip(request);
    const body = gzip ? zlib.gzipSync(contents) : contents;
    response.writeHead(200, {
      ...common,
      'Content-Type': types[extension] ?? 'application/octet-stream',
      'Content-Length': body.length,
      ...(gzip ? { 'Content-Encoding': 'gzip' } : {}),
      ...(compressible.has(extension) ? { Vary: 'Accept-Encoding' } : {}),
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
server.listen(port, '127.0.0.1', () => {
  const served = server.address().port;
  hosts = new Set([`127.0.0.1:${served}`, `localhost:${served}`]);
  console.log(`http://127.0.0.1:${served}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => process.exit(0));
