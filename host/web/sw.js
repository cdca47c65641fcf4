// The page's worker: it keeps every file of one build of the page in a
// cache of its own (kestralunde-BUILD), so that a page opened once plays
// without a network, and serves the page only from complete caches.
//
// - Installing, it fetches each file of its build, checks it against the
//   SHA-256 the build wrote here (a server in the middle of an update, or
//   a stale copy on the way, fails the check and the install: the old
//   build stays), and marks the cache complete when all are in.
// - The page asks for its files with ?build=BUILD (index.html), and each
//   request is answered from that build's cache only: never the wasm of
//   one build under the page of another. A build whose cache is gone is
//   answered 410, and its page is loaded again (into the newest build).
// - Opening the page asks the server for a newer worker first (for at most
//   kUpdateCheckMs; offline, at once); when one is installing, the page
//   waits for its cache to be complete (at most kInstallWaitMs) and is the
//   new build's. Activated, a worker deletes the older builds' caches.
//
// site.mjs writes the build and its files below.
"use strict";

const build = "@BUILD@";
const files = "@FILES@";  // name -> SHA-256 (hex) of its bytes

const kPrefix = "kestralunde-";
const cacheName = kPrefix + build;
const kComplete = ".complete";  // the cache's last entry: it holds every file
const kUpdateCheckMs = 3000;
const kInstallWaitMs = 30000;

const types = {
  html: "text/html; charset=utf-8", js: "text/javascript; charset=utf-8", wasm: "application/wasm",
  data: "application/octet-stream", webmanifest: "application/manifest+json", png: "image/png",
  svg: "image/svg+xml",
};
const typeOf = name => types[name.slice(name.lastIndexOf(".") + 1)] || "application/octet-stream";
const scope = () => new URL(self.registration.scope);
const keyOf = name => new URL(name, scope()).href;

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
  return Array.from(digest, b => b.toString(16).padStart(2, "0")).join("");
}

// The file as this build made it: asked again of the server (an unchanged
// one costs a 304), and once more past every cache when that copy is not
// the build's.
async function fetchChecked(name, hash) {
  for (const mode of ["no-cache", "reload"]) {
    const response = await fetch(new Request(`${name}?build=${build}`, { cache: mode }));
    if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
    const body = await response.arrayBuffer();
    if (await sha256(body) === hash)
      return new Response(body, { headers: { "Content-Type": typeOf(name), "X-Kestralunde-Build": build } });
  }
  throw new Error(`${name} on the server is not the file of build ${build}`);
}

async function keepBuild() {
  await caches.delete(cacheName);  // what an earlier, failed install left
  const cache = await caches.open(cacheName);
  try {
    await Promise.all(Object.entries(files).map(async ([name, hash]) =>
      cache.put(keyOf(name), await fetchChecked(name, hash))));
    await cache.put(keyOf(kComplete), new Response(JSON.stringify({ build, at: Date.now() })));
  } catch (error) {
    await caches.delete(cacheName);
    throw error;
  }
}

self.addEventListener("install", event => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting()));
});

// Activated, a worker deletes the older builds' caches, and what failed
// installs left (unless an install is going on now).
async function deleteOlder() {
  const complete = await completeCaches();
  const mine = complete.find(c => c.name === cacheName);
  const installing = !!self.registration.installing;
  for (const name of await caches.keys()) {
    if (!name.startsWith(kPrefix) || name === cacheName) continue;
    const other = complete.find(c => c.name === name);
    if (other ? !mine || other.at <= mine.at : !installing) await caches.delete(name);
  }
}

self.addEventListener("activate", event => event.waitUntil(deleteOlder()));

// The complete caches: { name, at } for each, the newest first.
async function completeCaches() {
  const out = [];
  for (const name of await caches.keys()) {
    if (!name.startsWith(kPrefix)) continue;
    const mark = await (await caches.open(name)).match(keyOf(kComplete));
    if (mark) out.push({ name, at: (await mark.json()).at });
  }
  return out.sort((a, b) => b.at - a.at);
}

function within(ms, promise) {
  return Promise.race([promise, new Promise((_, reject) => setTimeout(() => reject(new Error("timed out")), ms))]);
}

// Resolves when `worker` has its cache complete (installed, or further);
// rejects when its install failed.
function installed(worker) {
  return new Promise((resolve, reject) => {
    const check = () => {
      if (worker.state === "redundant") reject(new Error("the new build's install failed"));
      else if (worker.state !== "installing" && worker.state !== "parsed") resolve();
      else return;
      worker.removeEventListener("statechange", check);
    };
    worker.addEventListener("statechange", check);
    check();
  });
}

// The cache the page comes from: a newer build's, when the server has one
// and its cache is complete in time; else this build's.
async function pageCache() {
  try {
    const registration = self.registration;
    await within(kUpdateCheckMs, registration.update());
    const next = registration.installing || registration.waiting;
    if (next) await within(kInstallWaitMs, installed(next));
  } catch {
    // Offline, slow, or the new build failed: this build plays.
  }
  const newest = await completeCaches();
  return newest.length ? newest[0].name : cacheName;
}

async function servePage(request) {
  try {
    const response = await (await caches.open(await pageCache())).match(keyOf("index.html"));
    if (response) return response;
  } catch (error) {
    console.warn("kestralunde: the kept page cannot be read:", error);
  }
  return fetch(request);
}

async function serveFile(request, name, wanted, clientId) {
  const cacheFor = kPrefix + wanted;
  if (await caches.has(cacheFor)) {
    const response = await (await caches.open(cacheFor)).match(keyOf(name));
    if (response) return response;
  }
  // Not a file of this build (another file that names a build), or one of
  // this build not kept yet: the network's.
  if (wanted === build || !Object.hasOwn(files, name)) return fetch(request);
  // A page of a build that is gone: it is loaded again, into the newest.
  const client = clientId && await self.clients.get(clientId);
  if (client && client.navigate) client.navigate(client.url).catch(() => {});
  return new Response(`Kestralunde was updated while this page loaded (${name} of build ${wanted} is gone): ` +
                      "load the page again.\n", { status: 410, headers: { "Content-Type": "text/plain" } });
}

self.addEventListener("fetch", event => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  const base = scope();
  if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname)) return;
  let name;
  try {
    name = decodeURIComponent(url.pathname.slice(base.pathname.length));
  } catch {
    return;
  }
  if (request.mode === "navigate" && (name === "" || name === "index.html")) {
    event.respondWith(servePage(request));
    return;
  }
  const wanted = url.searchParams.get("build");
  if (wanted !== null) event.respondWith(serveFile(request, name, wanted, event.clientId));
  else if (Object.hasOwn(files, name)) event.respondWith(serveFile(request, name, build, event.clientId));
  // Anything else (a script the page's address names) is the network's.
});
