// Keeps the game playable offline: the page, the program and the data are kept together under
// one version (stamped in by tools/web/build.sh). The program, its data and its script are
// named by their contents, so a new version's page always gets its own files, and the files a
// new version shares with the old are taken from the old copy, not fetched again.
'use strict';
var VERSION = '@VERSION@';
var FILES = /*@FILES@*/[];
// Named by the scope too: two copies of the game on one origin keep their own files.
var PREFIX = 'game ' + new URL(self.registration.scope).pathname + ' ';
var CACHE = PREFIX + VERSION;
var NAMED_BY_CONTENTS = /^game\.[0-9a-f]+\.(js|wasm|data)$/;
// How long the page waits for the network before it starts from the copy.
var PAGE_TIMEOUT_MS = 4000;

function oldCopy(name) {
  return caches.keys().then(function (keys) {
    var ours = keys.filter(function (k) { return k.indexOf(PREFIX) === 0 && k !== CACHE; });
    return ours.reduce(function (found, key) {
      return found.then(function (hit) {
        return hit || caches.open(key).then(function (c) { return c.match(name); });
      });
    }, Promise.resolve(undefined));
  });
}

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return Promise.all(FILES.map(function (f) {
      var fresh = function () {
        // The others are revalidated, so an unchanged one comes from the browser's cache.
        var mode = NAMED_BY_CONTENTS.test(f) ? 'default' : 'no-cache';
        return fetch(new Request(f, { cache: mode })).then(function (r) {
          if (!r.ok) throw new Error(f + ': HTTP ' + r.status);
          return cache.put(f, r);
        });
      };
      if (!NAMED_BY_CONTENTS.test(f)) return fresh();
      return oldCopy(f).then(function (hit) { return hit ? cache.put(f, hit) : fresh(); });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf(PREFIX) === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page from the network when it answers (so a new version shows at the first reload),
// else the kept one.
function page(request) {
  var net = fetch(new Request(request.url, { cache: 'no-cache', credentials: 'same-origin' }));
  var answer = net.then(function (r) { return r.ok ? r : null; }, function () { return null; });
  var late = new Promise(function (resolve) { setTimeout(resolve, PAGE_TIMEOUT_MS, null); });
  return Promise.race([answer, late]).then(function (r) {
    return r || caches.open(CACHE).then(function (c) { return c.match('index.html'); }).then(function (hit) {
      return hit || net;
    });
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  var url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  var scope = new URL(self.registration.scope);
  var path = url.pathname.slice(scope.pathname.length);
  // The page itself, whatever its address within the scope (start_url, a query).
  if (request.mode === 'navigate' || path === '' || path === 'index.html') {
    event.respondWith(page(request));
    return;
  }
  if (FILES.indexOf(path) < 0) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(path).then(function (hit) { return hit || fetch(request); });
  }));
});
