// Keeps the installed page for play whatever the network does: what it keeps answers at once,
// and the server's answer, fetched meanwhile, is kept for the next start. A newer build on the
// server is so shown at the next start, and a slow or absent network never holds the game up.
const kCache = "tumbrix";
const kFiles = ["tumbrix.html", "tumbrix.wasm", "tumbrix-later.js", "manifest.webmanifest", "icon-192.png", "icon-512.png",
  "icon-maskable-512.png"];

// The first copy comes from the server too, not from the browser's own cache of an older build.
self.addEventListener("install", (event) => {
  const fresh = kFiles.map((file) => new Request(file, { cache: "no-cache" }));
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(fresh)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

// The server's answer, kept when it is good. "no-cache": the server is asked, never the
// browser's own copy.
async function fetchAndKeep(request) {
  const response = await fetch(request, { cache: "no-cache" });
  if (response.ok) await (await caches.open(kCache)).put(request, response.clone());
  return response;
}

self.addEventListener("fetch", (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== "GET" || url.origin !== self.location.origin) return;
  const fresh = fetchAndKeep(event.request);
  // What was never kept waits for the server, as the first visit does.
  event.respondWith(caches.match(event.request, { ignoreSearch: true }).then((kept) => kept ?? fresh));
  // Late or offline, the fetch goes on for the next start, or fails with nothing lost.
  event.waitUntil(fresh.catch(() => undefined));
});
