// The page's service worker: keeps the page's own files so that the remote opens from the home
// screen even while the server is briefly away; the records never pass through here.
const CACHE = 'zandrel-page-1';
const SHELL = ['./', 'style.css', 'manifest.webmanifest', 'icon.svg', 'js/app.js', 'js/link.js', 'js/skin.js',
  'js/bmp.js', 'js/pixels.js', 'js/geometry.js', 'js/rows.js', 'js/screen.js', 'js/lists.js', 'js/text.js', 'js/presets.js'];

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) => c.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The network first, so that a newer server's page wins; the copy when the network fails.
self.addEventListener('fetch', (e) => {
  const url = new URL(e.request.url);
  if (e.request.method !== 'GET' || url.origin !== self.location.origin || url.pathname === '/ws') return;
  e.respondWith(fetch(e.request).then((r) => {
    if (r.ok && !url.pathname.startsWith('/skins/')) {
      const copy = r.clone();
      caches.open(CACHE).then((c) => c.put(e.request, copy));
    }
    return r;
  }).catch(() => caches.match(e.request).then((m) => m || Response.error())));
});
