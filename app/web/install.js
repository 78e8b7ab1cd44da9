// Served over http(s), the page can be installed and keeps itself for play with no network;
// opened from disk it asks for nothing beside it but its wasm's script. Its worker starts after
// the game's first frame, which it would otherwise hold up.
if (location.protocol === "http:" || location.protocol === "https:") firstFrameShown.then(function () {
  var manifest = document.createElement("link");
  manifest.rel = "manifest";
  manifest.href = "manifest.webmanifest";
  document.head.appendChild(manifest);
  if ("serviceWorker" in navigator) navigator.serviceWorker.register("service-worker.js");
});
