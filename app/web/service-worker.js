// Keeps the installed page for play with no network: every answer from the server is kept,
// and the kept copy answers only when the server cannot, so a newer build is always taken.
const kCache = "tumbrix";
const kFiles = ["tumbrix.html", "manifest.webmanifest", "icon-192.png", "icon-512.png",
  "icon-maskable-512.png"];

// The first copy comes from the server too, not from the browser's own cache of an older build.
self.addEventListener("install", (event) => {
  const fresh = kFiles.map((file) => new Request(file, { cache: "no-cache" }));
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

async function networkFirst(request) {
  const cache = await caches.open(kCache);
  try {
    // "no-cache": the server is asked every time, never the browser's own copy.
    const response = await fetch(request, { cache: "no-cache" });
    if (response.ok) await cache.put(request, response.clone());
    return response;
  } catch (offline) {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    throw offline;
  }
}

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method === "GET" && url.origin === self.location.origin) {
    event.respondWith(networkFirst(event.request));
  }
});
