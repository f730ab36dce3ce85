// The page's files kept for playing offline. Each build has a cache of its
// own, named by the build and filled whole before it serves; a page is
// served from the build it started with to its end, and a new build takes
// the next load, so no page ever runs files of two builds.
"use strict";

const BUILD = "zyran47-@BUILD@";
const FILES = [@FILES@];
// Which build each open page started with, kept where the next build's
// worker finds it too.
const PAGES = "zyran47-pages";
const pageKey = (id) => new Request(`/zyran47-page/${id}`);

async function buildOf(id) {
  const kept = id && (await (await caches.open(PAGES)).match(pageKey(id)));
  return kept ? kept.text() : BUILD;
}

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(BUILD).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    await self.clients.claim();
    // Builds no open page started with go, and the pages that closed.
    const open = await self.clients.matchAll({ includeUncontrolled: true });
    const builds = new Set(await Promise.all(open.map((client) => buildOf(client.id))));
    const pages = await caches.open(PAGES);
    const ids = new Set(open.map((client) => client.id));
    for (const request of await pages.keys())
      if (!ids.has(request.url.split("/").pop())) await pages.delete(request);
    for (const name of await caches.keys())
      if (name.startsWith("zyran47-") && name !== PAGES && name !== BUILD && !builds.has(name)) await caches.delete(name);
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith((async () => {
    let build = BUILD;
    if (request.mode === "navigate") {
      if (event.resultingClientId)
        await (await caches.open(PAGES)).put(pageKey(event.resultingClientId), new Response(BUILD));
    } else {
      build = await buildOf(event.clientId);
    }
    const cache = await caches.open(build);
    return (await cache.match(request, { ignoreSearch: true })) ?? fetch(request);
  })());
});
