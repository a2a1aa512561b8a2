// The site's copy for playing offline. The build writes into kBuild every
// file of the site with the SHA-256 of its bytes (its first 64 bits, as
// sha256 below gives them), and an id made from all
// of them (stamp_site.mjs), so that any change to any file gives a new
// worker, a new cache and nothing of the old build. A page is served from
// one cache, which holds one build whole: an old page.js never meets a new
// trivola4.wasm. Every address is relative to this file, so the site works
// at any path.
'use strict';

const kBuild = /* stamp_site.mjs */ null;

// Caches are the origin's, shared by every site on it: each copy of the
// game has its own, named after where it lives.
const kPrefix = `trivola4 ${self.registration.scope} `;
const kCache = `${kPrefix}${kBuild && kBuild.id}`;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest.subarray(0, 8), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file as this build has it: the browser's HTTP cache may hold another
// build's, and a server being updated may answer with the next one; then
// the install fails and the worker before stays.
async function fetchChecked(name, digests = kBuild.files) {
  for (const mode of ['default', 'reload']) {
    const response = await fetch(name, { cache: mode, credentials: 'same-origin' });
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    const bytes = await response.arrayBuffer();
    if (await sha256(bytes) !== digests[name]) continue;
    // A copy of its own: a page may not be answered with a redirected
    // response (a server that sends index.html on to the folder's address).
    const { status, statusText, headers } = response;
    return new Response(bytes, { status, statusText, headers });
  }
  throw new Error(`${name}: not the file of build ${kBuild.id}`);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    if (!kBuild) throw new Error('sw.js was not stamped by the build');
    const names = Object.keys(kBuild.files);
    const responses = await Promise.all(names.map((name) => fetchChecked(name)));
    const cache = await caches.open(kCache);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
    // An open page already holds every file it needs once its first frame
    // is drawn (the worker is registered only then), so the new build may
    // take over at once: the page's next start is the new build.
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(kPrefix) && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || !kBuild) return;
  const scope = new URL(self.registration.scope);
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.slice(scope.pathname.length);
  // The page is one file whatever its query or fragment (?keys=...).
  if (name === '' || (request.mode === 'navigate' && name === 'index.html')) name = 'index.html';
  if (kBuild.later && Object.hasOwn(kBuild.later, name)) {
    // Fetched on first use and kept with this build's files, checked as
    // they are.
    event.respondWith((async () => {
      const cached = await caches.match(name, { cacheName: kCache });
      if (cached) return cached;
      const response = await fetchChecked(name, kBuild.later);
      await (await caches.open(kCache)).put(name, response.clone());
      return response;
    })());
    return;
  }
  if (!Object.hasOwn(kBuild.files, name)) return;
  event.respondWith((async () => {
    const cached = await caches.match(name, { cacheName: kCache });
    return cached || fetch(request);
  })());
});
