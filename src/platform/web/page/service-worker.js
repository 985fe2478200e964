// Keeps the page working offline, and a visit to an unchanged build from fetching it again. The
// build fills in the folder's files with their SHA-256 and a name taken from them: each build is
// a new worker that caches all of its files under a cache of its own, and drops the caches of
// the builds before it once it takes over. The build's files are answered from its cache; the
// browser's check of this script, on each visit, is what finds a new build.

// Named for the folder too: other pages of the same site, other copies of the intro, keep theirs.
const CachePrefix = `vuvadeva-intro ${self.registration.scope} `;
const CacheName = `${CachePrefix}@CONTENTS_HASH@`;
const PageFiles = { @PAGE_FILES@ };
const Document = 'index.html';  // what the folder itself is answered with

const hex = (digest) => Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, '0')).join('');

// The response to a request when its body is this build's file, else null.
async function ofThisBuild(request, name) {
  const response = await fetch(request).catch(() => null);
  if (!response?.ok) return null;
  const body = await response.arrayBuffer();
  if (hex(await crypto.subtle.digest('SHA-256', body)) !== PageFiles[name]) return null;
  return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
}

// The page fetched its files a moment before it registered this worker: the browser's HTTP cache
// holds them, and they are taken from there when they are this build's (a copy of the build
// before is not). The others, and those, come from the network once.
async function fetchOnce(name, pageUrls) {
  const url = new URL(name, self.registration.scope).href;
  const cached = name === Document ? pageUrls : [url];
  for (const candidate of cached) {
    const response = await ofThisBuild(new Request(candidate, { cache: 'only-if-cached', mode: 'same-origin' }), name);
    if (response) return response;
  }
  const response = await ofThisBuild(new Request(url, { cache: 'reload' }), name);
  if (!response) throw new Error(`${name} is not the file of this build`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    // The pages open in the folder: one of them is the document that was fetched as index.html.
    const windows = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
    const pageUrls = windows.map((client) => client.url).filter((url) => url.startsWith(self.registration.scope));
    const cache = await caches.open(CacheName);
    await Promise.all(Object.keys(PageFiles).map(async (name) => {
      await cache.put(new URL(name, self.registration.scope).href, await fetchOnce(name, pageUrls));
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith(CachePrefix) && name !== CacheName).map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

// The name in the folder that a request asks for, or null for what is not the build's.
function nameOf(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || Document;
  return name in PageFiles ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = nameOf(event.request);
  if (name === null) return;
  event.respondWith((async () => {
    const cached = await caches.match(new URL(name, self.registration.scope).href, { cacheName: CacheName });
    return cached ?? fetch(event.request);
  })());
});
