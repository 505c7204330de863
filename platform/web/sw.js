// Keeps the build in the browser's cache, so the game starts and plays offline after its first
// load. The version is the build's own (filled in by platform/web/site.cmake): a new build
// replaces the old copy whole.
var VERSION = '@MINIGOLF_SITE_VERSION@';
var CACHE = 'minigolf-' + VERSION;
var FILES = ['./', 'index.html', 'minigolf.js', 'minigolf.wasm', 'minigolf.data', 'manifest.webmanifest',
             'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('minigolf-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// The build's files from the cache first; anything else, and a cache miss, from the network.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(event.request);
    });
  }));
});
