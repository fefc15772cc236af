// QUILLOP's service worker: keeps the page's files, fetched on the first visit, so that the
// page plays offline from then on and a browser can install it to a home screen.
//
// Does: on install, fetches every file of the folder into a cache named for this build (the
// build writes the files' hash below); on activation, deletes the caches of earlier builds
// of this same folder; answers the page's requests from the cache, and from the network
// what the cache lacks. A navigation the cache has no answer for (the folder's own address,
// "./") gets index.html.
//
// Supported: any static host, in any folder: every path is relative to where this file is,
// and it asks for no server setting or header. Not supported: pages opened from disk
// (file://), which browsers give no worker; the page plays there without one.
'use strict';

var BUILD = '@QUILLOP_WEB_BUILD@';
var FILES = ['index.html', 'quillop.js', 'manifest.webmanifest', 'icon.svg', 'icon-192.png',
             'icon-512.png'];
// Named for the folder too, so that two copies of the game on one site keep apart.
var PREFIX = 'quillop ' + self.registration.scope + ' ';
var CACHE = PREFIX + BUILD;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own HTTP cache, which may still hold an older build's files.
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () {
    return self.skipWaiting(); // the new build's files are whole: no reason to wait
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf(PREFIX) === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(request, {ignoreSearch: true}).then(function (hit) {
      if (hit) return hit;
      if (request.mode !== 'navigate') return fetch(request);
      return fetch(request).catch(function () { return cache.match('index.html'); });
    });
  }));
});
