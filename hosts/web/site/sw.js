// The site's service worker: keeps one build of the site's files in the browser's cache, so that
// a page loaded once starts again without the server, and fetches a newer build in the
// background, which pages use from their next start. app.js registers it; the user's files
// (IndexedDB, files.js) are none of its business.
//
// A build is what `tools/web.sh build` wrote: build.json lists its files with their SHA-256, and
// its name is the hash of that list. Each build has a cache of its own (hestiva-build:...:<name>),
// filled from the server and kept only once every file has the hash the list gives, so a server
// caught half-way through an update (some files old, some new) gives no build at all. Each page
// runs the files of one build: the one that was current when the page started. A newer build
// becomes current once it is complete, for the pages started after it.
'use strict';

const scope = self.registration.scope;  // the site's folder, ending in '/'
const scopePath = new URL(scope).pathname;
// Caches belong to the whole origin: their names hold the folder, so that sites in two folders
// of one server keep their builds apart.
const cachePrefix = `hestiva-build:${scopePath}:`;
const stateCacheName = `hestiva-state:${scopePath}`;
const listName = 'build.json';
const currentKey = new URL('.current-build', scope).href;  // the state cache's one entry
// Our files have plain names in the site's folder: anything else goes to the server untouched.
const plainName = /^[A-Za-z0-9][A-Za-z0-9._-]*$/;
const buildName = /^[0-9a-f]{16,64}$/;
// How long a page's build is remembered before the page has shown up among the clients (a page
// that has is forgotten once it is gone).
const startGraceMs = 60000;

const clientBuilds = new Map();  // client id -> { build, since, seen }
let checking = null;
// Filling a build's cache and deleting old ones take turns, so that no clean-up deletes a cache
// being filled.
let cacheWork = Promise.resolve();

function inTurn(work) {
  const done = cacheWork.then(work, work);
  cacheWork = done.catch(() => {});
  return done;
}

function siteUrl(name) {
  return new URL(name, scope).href;
}

// The current build's name, or null before the first one is kept. Read each time: an update of
// this worker, installing beside it, may have made another one current.
async function currentBuild() {
  try {
    const response = await caches.match(currentKey, { cacheName: stateCacheName });
    return response ? await response.text() : null;
  } catch {
    return null;
  }
}

async function setCurrentBuild(build) {
  const state = await caches.open(stateCacheName);
  await state.put(currentKey, new Response(build));
}

// The build's copy of the file, or undefined when it has none (or the build is gone).
function fromBuild(build, name) {
  return caches.match(siteUrl(name), { cacheName: cachePrefix + build });
}

// The list of a build as build.json gives it, or null when it is not one.
function parseList(text) {
  let list;
  try {
    list = JSON.parse(text);
  } catch {
    return null;
  }
  if (!list || typeof list.build !== 'string' || !buildName.test(list.build) ||
      !list.files || typeof list.files !== 'object') {
    return null;
  }
  const names = Object.keys(list.files);
  if (names.length === 0) return null;
  for (const name of names) {
    if (!plainName.test(name) || name === listName || !/^[0-9a-f]{64}$/.test(list.files[name])) {
      return null;
    }
  }
  return list;
}

async function sha256(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// Fills the build's cache from the server; the list goes in last, so a cache without it is an
// unfinished one. Throws (and leaves no cache) when a file is missing or not the one listed.
async function download(list, listText) {
  const name = cachePrefix + list.build;
  try {
    await caches.delete(name);  // what an interrupted download left
    const cache = await caches.open(name);
    await Promise.all(Object.entries(list.files).map(async ([file, hash]) => {
      const response = await fetch(siteUrl(file), { cache: 'no-cache' });
      if (!response.ok) throw new Error(`${file}: ${response.status}`);
      const bytes = await response.arrayBuffer();
      if ((await sha256(bytes)) !== hash) throw new Error(`${file} is not the one of the build`);
      const headers = {};
      const type = response.headers.get('Content-Type');
      if (type) headers['Content-Type'] = type;
      await cache.put(siteUrl(file), new Response(bytes, { headers }));
    }));
    await cache.put(siteUrl(listName),
      new Response(listText, { headers: { 'Content-Type': 'application/json' } }));
    // Read back from the cache of that name, in case another worker of the site (an update of
    // this one) began the same download and put its own cache in this one's place.
    const kept = await caches.open(name);
    for (const file of [...Object.keys(list.files), listName]) {
      if (!(await kept.match(siteUrl(file)))) throw new Error(`${file} was not kept`);
    }
  } catch (error) {
    await caches.delete(name);
    throw error;
  }
}

// Asks the server for its build and, when it is another one, keeps it and makes it current.
// Without the server nothing changes.
async function check() {
  let response;
  try {
    response = await fetch(siteUrl(listName), { cache: 'no-cache' });
  } catch {
    return;
  }
  if (!response.ok) return;
  const text = await response.text();
  const list = parseList(text);
  if (!list || list.build === (await currentBuild())) return;
  await inTurn(async () => {
    await download(list, text);
    await setCurrentBuild(list.build);
  });
  await tellNewer();
}

function checkOnce() {
  if (!checking) checking = check().finally(() => { checking = null; });
  return checking;
}

// Tells each page that runs an older build that the next start runs a newer one.
async function tellNewer() {
  const build = await currentBuild();
  for (const client of await self.clients.matchAll({ type: 'window' })) {
    const started = clientBuilds.get(client.id);
    if (started && started.build !== build) client.postMessage('hestiva-newer');
  }
}

// Deletes the caches of builds that neither the next start nor a page still open uses.
function cleanUp() {
  return inTurn(deleteUnused);
}

async function deleteUnused() {
  const build = await currentBuild();
  const live = new Set((await self.clients.matchAll({ includeUncontrolled: true, type: 'all' }))
    .map((client) => client.id));
  const now = Date.now();
  for (const [id, started] of clientBuilds) {
    if (live.has(id)) started.seen = true;
    else if (started.seen || now - started.since > startGraceMs) clientBuilds.delete(id);
  }
  const keep = new Set([build, ...[...clientBuilds.values()].map((s) => s.build)]);
  for (const name of await caches.keys()) {
    if (name.startsWith(cachePrefix) && !keep.has(name.slice(cachePrefix.length))) {
      await caches.delete(name);
    }
  }
}

// A page starts: the current build's page, and that build for everything the page asks for.
async function start(event, name) {
  const build = await currentBuild();
  const response = build && (await fromBuild(build, name));
  if (!response) return fetch(event.request);
  clientBuilds.set(event.resultingClientId, { build, since: Date.now(), seen: false });
  return response;
}

async function serve(event, name) {
  const started = clientBuilds.get(event.clientId);
  const build = started ? started.build : await currentBuild();
  return (build && (await fromBuild(build, name))) || fetch(event.request);
}

self.addEventListener('install', (event) => {
  // The first build is kept before the worker takes any page; a new worker over a kept build
  // starts with that one when the server is away.
  event.waitUntil((async () => {
    try {
      await checkOnce();
    } catch (error) {
      if (!(await currentBuild())) throw error;
    }
    if (!(await currentBuild())) throw new Error('the server gave no build of the site');
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil(cleanUp());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(scope)) return;
  let name = new URL(request.url).pathname.slice(scopePath.length);
  if (name === '') name = 'index.html';
  if (!plainName.test(name) || name === listName) return;
  if (request.mode === 'navigate') {
    const answer = start(event, name);
    event.respondWith(answer);
    // After the page has its answer: the server's build, for the next start.
    event.waitUntil(answer.catch(() => {})
      .then(() => checkOnce())
      .catch(() => {})
      .then(() => cleanUp())
      .catch(() => {}));
  } else {
    event.respondWith(serve(event, name));
  }
});

self.addEventListener('message', (event) => {
  // A page that has just started asks whether a newer build is already kept; the page it took
  // the place of is gone by now, and with it perhaps the last use of an older build.
  if (event.data !== 'hestiva-which' || !event.source) return;
  event.waitUntil((async () => {
    const started = clientBuilds.get(event.source.id);
    if (started) {
      started.seen = true;
      if (started.build !== (await currentBuild())) event.source.postMessage('hestiva-newer');
    }
    await cleanUp();
  })().catch(() => {}));
});
