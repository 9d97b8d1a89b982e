// Keeps the page playable offline once it has loaded: every file of the page is answered from the cache first,
// and refreshed from the network in the background when there is one. The build stamps the version below.
const VERSION = 'runes-@VERSION@';
const FILES = ['./', 'index.html', 'runes.js', 'runes.wasm', 'runes.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png', 'DejaVuSans.ttf', 'DejaVuSans-Bold.ttf'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== VERSION).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  // The cloud server's routes are the network's alone: a save is never answered from (nor kept in) the cache.
  if (new URL(event.request.url).pathname.startsWith('/v1/')) return;
  event.respondWith(caches.open(VERSION).then(async (cache) => {
    const cached = await cache.match(event.request, { ignoreSearch: true });
    const fresh = fetch(event.request).then((response) => {
      if (response.ok) cache.put(event.request, response.clone());
      return response;
    });
    if (cached) {
      fresh.catch(() => {});
      return cached;
    }
    return fresh;
  }));
});
