// Keeps the page working offline: every file of the folder is cached when the worker is
// installed, and each request goes to the network first (so a new build is picked up at once)
// and to the cache when the network fails.

const CacheName = 'vuvadeva-intro';
const PageFiles = [
  './', 'index.html', 'intro.css', 'intro.js', 'intro-module.js', 'key-codes.js', 'intro.wasm',
  'tune.wasm', 'tune-worklet.js', 'manifest.webmanifest', 'icon-48.png', 'icon-96.png',
  'icon-192.png', 'LICENSE.txt',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName).then((cache) => cache.addAll(PageFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith((async () => {
    const cache = await caches.open(CacheName);
    try {
      const response = await fetch(event.request);
      if (response.ok) cache.put(event.request, response.clone());
      return response;
    } catch (offline) {
      const cached = await cache.match(event.request, { ignoreSearch: true });
      if (cached) return cached;
      throw offline;
    }
  })());
});
