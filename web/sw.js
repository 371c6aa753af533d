"use strict";
// Offline cache, and cross-origin isolation for hosts that cannot send the
// headers themselves: from the second visit on, every response of this site
// carries them, so the page can run the threaded build.
const CACHE = "arrowclash-@BUILD@";

self.addEventListener("install", () => self.skipWaiting());

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) if (key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

function isolated(response) {
  if (response.type === "opaque" || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page and the asset list from the network when there is one; the
    // game's files and assets (named by this build) from the cache first.
    const fresh = request.mode === "navigate" || request.url.endsWith("/assets.json");
    if (!fresh) {
      const hit = await cache.match(request);
      if (hit) return isolated(hit);
    }
    try {
      const response = await fetch(request);
      if (response.ok) await cache.put(request, response.clone());
      return isolated(response);
    } catch (e) {
      const hit = await cache.match(request, { ignoreSearch: request.mode === "navigate" });
      if (hit) return isolated(hit);
      throw e;
    }
  })());
});
