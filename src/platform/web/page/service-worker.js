// Keeps the page working offline. The build fills in the folder's files and a name taken from
// their contents: each build is a new worker that caches all of its files at once under a
// cache of its own, and drops the caches of the builds before it once it takes over. Requests
// go to the network first (so a new build is used at once) and to the cache, the whole of one
// build, when the network fails.

// Named for the folder too: other pages of the same site, other copies of the intro, keep theirs.
const CachePrefix = `vuvadeva-intro ${self.registration.scope} `;
const CacheName = `${CachePrefix}@CONTENTS_HASH@`;
const PageFiles = ['./', @PAGE_FILES@];

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, which could still hold files of the build before.
  const requests = PageFiles.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith(CachePrefix) && name !== CacheName).map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).catch(async (offline) => {
    const cached = await caches.match(event.request, { cacheName: CacheName, ignoreSearch: true });
    if (cached) return cached;
    throw offline;
  }));
});
