// Keeps the game playable offline: the page, the program and the data are kept together under
// one version (stamped in by tools/web/build.sh), so a new version replaces them whole and a
// page never mixes files of two versions.
'use strict';
var VERSION = '@VERSION@';
var FILES = /*@FILES@*/[];
// Named by the scope too: two copies of the game on one origin keep their own files.
var PREFIX = 'game ' + new URL(self.registration.scope).pathname + ' ';
var CACHE = PREFIX + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Revalidated, so an unchanged file comes from the browser's cache and a changed one anew.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf(PREFIX) === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var scope = new URL(self.registration.scope);
  var path = url.pathname.slice(scope.pathname.length);
  // The page itself, whatever its address within the scope (start_url, a query).
  if (request.mode === 'navigate' || path === '') path = 'index.html';
  if (FILES.indexOf(path) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(path).then(function (hit) { return hit || fetch(request); });
  }));
});
