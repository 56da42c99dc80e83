// The site as an app, in headless Chromium with its real service worker, run by site_test.sh
// after site_test.mjs: a copy of the built site (HESTIVA_SITE_DIR) is served from a sub-folder
// by a plain static server of this file, which the tests stop and start again on the same port
// (the same origin) and whose files they change to make a new build (`tools/web.sh stamp`).
// One browser profile for the whole file, as one user's browser: visited once, then without the
// server, then with a new build on it.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync, inflateSync } from 'node:zlib';
import {
  assertSameScreen, env, launch, menuText, optionOneDefaults, panelFiles, pieQuestion, press,
  reference, screenText, setupDefaults, smallBuilding, waitForFile, waitForScreen, waitUntilIdle,
  welcomeText,
} from './page_helpers.mjs';

const root = join(fileURLToPath(new URL('.', import.meta.url)), '..', '..');

const newerLine =
  'A newer version of Hestiva has been fetched: it is used from the next start of this page.';
const timedStarts = 7;

// --- the server ----------------------------------------------------------------------------

const work = mkdtempSync(join(env.HESTIVA_WORK, 'app-'));
const served = join(work, 'www');
const site = join(served, 'sub', 'hestiva');  // the site in a sub-folder of the server
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.json': 'application/json',
  '.png': 'image/png',
};
const requests = [];  // the paths asked for, in order
let server = null;
let port = 0;
let base = '';

async function startServer() {
  server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    requests.push(path);
    const file = join(served, path.endsWith('/') ? path + 'index.html' : path);
    let bytes;
    try {
      bytes = readFileSync(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    response.end(bytes);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  port = server.address().port;
  base = `http://127.0.0.1:${port}/sub/hestiva/`;
}

// The server for a test, whatever the test before left.
async function serving() {
  if (!server) await startServer();
}

async function stopServer() {
  server.closeAllConnections();
  await new Promise((resolve) => server.close(resolve));
  server = null;
}

// --- the browser ---------------------------------------------------------------------------

let browser;

before(async () => {
  mkdirSync(site, { recursive: true });
  cpSync(env.HESTIVA_SITE_DIR, site, { recursive: true });
  await startServer();
  browser = await launch({ userDataDir: mkdtempSync(join(work, 'profile-')) });
});

after(async () => {
  if (browser) await browser.close();
  if (server) await stopServer();
});

// The page of a build: which build each of its files came from (the mark a changed build puts
// in each; none is build 1), caught as the module is compiled for hestiva.wasm.
async function watch(page) {
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  await page.evaluateOnNewDocument(() => {
    const keep = (result) => {
      const module = result.module ?? result;
      if (module instanceof WebAssembly.Module) {
        const section = WebAssembly.Module.customSections(module, 'hestiva-mark')[0];
        window.hestivaWasmMark = section ? new TextDecoder().decode(section) : '1';
      }
      return result;
    };
    const streaming = WebAssembly.instantiateStreaming;
    const instantiate = WebAssembly.instantiate;
    WebAssembly.instantiateStreaming = (...a) => streaming.apply(WebAssembly, a).then(keep);
    WebAssembly.instantiate = (...a) => instantiate.apply(WebAssembly, a).then(keep);
  });
  return page;
}

async function marks(page) {
  await page.waitForFunction(() => window.hestivaWasmMark, { timeout: 10000 });
  return page.evaluate(() => ({
    page: document.querySelector('meta[name="hestiva-mark"]')?.content ?? '1',
    style: getComputedStyle(document.body).getPropertyValue('--hestiva-mark').trim() || '1',
    script: String(window.hestivaMark ?? 1),
    module: String(window.hestivaModuleMark ?? 1),
    wasm: window.hestivaWasmMark,
  }));
}

function allOf(build) {
  return { page: build, style: build, script: build, module: build, wasm: build };
}

async function assertScreen(page, program, keys, what) {
  if (await page.evaluate(() => document.body.dataset.state !== 'ended')) await waitUntilIdle(page);
  assertSameScreen(await screenText(page), reference(program, keys).screen, what);
}

// The file of the panel, read through its download link, or undefined.
async function panelFile(page, name) {
  return (await panelFiles(page))[name];
}

async function firstScreenMs(page) {
  await page.waitForFunction(() => performance.getEntriesByName('hestiva-first-screen').length,
    { timeout: 10000 });
  return page.evaluate(() => performance.getEntriesByName('hestiva-first-screen')[0].startTime);
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function figures(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${median(values).toFixed(0)} ms (${sorted[0].toFixed(0)}-` +
    `${sorted[sorted.length - 1].toFixed(0)}) of ${values.length}`;
}

// The caches of builds the worker keeps, as the page sees them (named by the site's folder and
// the build).
const cachePrefix = 'hestiva-build:/sub/hestiva/:';
async function buildCaches(page) {
  return page.evaluate(async (prefix) => (await caches.keys()).filter((n) => n.startsWith(prefix)),
    cachePrefix);
}

// Waits until the worker keeps just these builds.
async function waitForCaches(page, builds) {
  const wanted = builds.map((build) => cachePrefix + build).sort();
  const until = Date.now() + 10000;
  for (;;) {
    const kept = (await buildCaches(page)).sort();
    if (JSON.stringify(kept) === JSON.stringify(wanted)) return;
    if (Date.now() > until) assert.deepEqual(kept, wanted, 'the builds kept');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function buildName() {
  return JSON.parse(readFileSync(join(site, 'build.json'), 'utf8')).build;
}

// A build that differs from the first in each kind of file, each carrying the mark `build`.
function markedFiles(from, build) {
  const changed = {};
  for (const name of ['index.html', 'setup.html']) {
    changed[name] = Buffer.from(readFileSync(join(from, name), 'utf8')
      .replace('<meta charset="utf-8">',
        `<meta charset="utf-8">\n<meta name="hestiva-mark" content="${build}">`));
  }
  changed['page.css'] = Buffer.concat([readFileSync(join(from, 'page.css')),
    Buffer.from(`\nbody { --hestiva-mark: ${build}; }\n`)]);
  changed['page.js'] = Buffer.concat([readFileSync(join(from, 'page.js')),
    Buffer.from(`\nvar hestivaMark = ${build};\n`)]);
  changed['hestiva.js'] = Buffer.concat([readFileSync(join(from, 'hestiva.js')),
    Buffer.from(`\nvar hestivaModuleMark = ${build};\n`)]);
  // A custom section at the end of the module: its name, then the mark.
  const name = Buffer.from('hestiva-mark');
  const payload = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(String(build))]);
  changed['hestiva.wasm'] = Buffer.concat([readFileSync(join(from, 'hestiva.wasm')),
    Buffer.from([0, payload.length]), payload]);
  return changed;
}

function stamp() {
  execFileSync(join(root, 'tools', 'web.sh'), ['stamp', site]);
}

// Waits until the server has given the worker the build's list and every file of it since
// request `since` (the worker checks for a new build once a page has started).
async function waitForDownload(since) {
  const names = Object.keys(JSON.parse(readFileSync(join(site, 'build.json'), 'utf8')).files);
  const until = Date.now() + 10000;
  for (;;) {
    const asked = new Set(requests.slice(since).map((p) => p.replace('/sub/hestiva/', '')));
    if (asked.has('build.json') && names.every((n) => asked.has(n))) return;
    assert.ok(Date.now() < until, `the worker never fetched the new build: ${[...asked]}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A picture as make_icon writes it (8-bit RGB, no filter): its size and its pixels.
function decodePng(bytes) {
  assert.equal(bytes.subarray(1, 4).toString('latin1'), 'PNG');
  const width = bytes.readUInt32BE(16);
  const height = bytes.readUInt32BE(20);
  const data = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    if (bytes.subarray(at + 4, at + 8).toString('latin1') === 'IDAT') {
      data.push(bytes.subarray(at + 8, at + 8 + length));
    }
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const pixel = (x, y) => {
    const at = y * (width * 3 + 1) + 1 + x * 3;
    return (raw[at] << 16) | (raw[at + 1] << 8) | raw[at + 2];
  };
  return { width, height, pixel };
}

// --- tests -----------------------------------------------------------------------------------

let page;  // the one tab of the user's browser

test('after one visit both pages start and run without the server, the files as they were',
  async () => {
    page = await watch(await browser.newPage());
    await page.goto(base + 'index.html');
    await waitForScreen(page, welcomeText);
    // The worker is active once it has kept the whole site.
    const scope = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.scope;
    });
    assert.equal(scope, base, 'the worker of the site\'s folder');
    assert.deepEqual(await buildCaches(page), [cachePrefix + buildName()]);

    await stopServer();
    await page.reload();
    await waitForScreen(page, welcomeText);
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null));
    assert.deepEqual(await marks(page), allOf('1'));
    await press(page, ' ');
    await waitForScreen(page, menuText);
    await press(page, optionOneDefaults);
    await waitForScreen(page, pieQuestion);
    await assertScreen(page, 'hestiva', ' ' + optionOneDefaults, 'option 1 without the server');
    await press(page, '{Enter}');
    await waitForScreen(page, menuText);
    const save = smallBuilding + '8HOUSE.DAT{Enter}';
    const saved = reference('hestiva', ' ' + optionOneDefaults + '{Enter}' + save).files;
    await press(page, save);
    await waitForFile(page, 'HOUSE.DAT', saved['HOUSE.DAT']);

    // Again without the server: the save is there and loads.
    await page.reload();
    await waitForScreen(page, welcomeText);
    await press(page, ' ');
    await waitForScreen(page, menuText);
    await waitForFile(page, 'HOUSE.DAT', saved['HOUSE.DAT']);

    // setup, never opened before, runs to its end and writes its file.
    await page.goto(base + 'setup.html');
    await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 10000 });
    await press(page, setupDefaults);
    await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '0');
    await assertScreen(page, 'setup', setupDefaults, 'setup\'s end without the server');
    await waitForFile(page, 'INITVAL.DFV', saved['INITVAL.DFV']);
    await waitForFile(page, 'HOUSE.DAT', saved['HOUSE.DAT']);
    assert.deepEqual(page.errors, []);

    // The start from the worker's cache, the server away, timed from navigation to the welcome
    // screen (a figure to read, not a test): with the worker still running from the start
    // before, and with it stopped, as after a while without the page.
    const devtools = await page.createCDPSession();
    await devtools.send('ServiceWorker.enable');
    const offline = { running: [], stopped: [] };
    for (let k = 0; k < timedStarts; ++k) {
      for (const how of ['running', 'stopped']) {
        if (how === 'stopped') await devtools.send('ServiceWorker.stopAllWorkers');
        await page.goto(base + 'index.html');
        offline[how].push(await firstScreenMs(page));
      }
    }
    await devtools.detach();
    console.log('start from the service worker\'s cache, no server, to the welcome screen: ' +
      `${figures(offline.running)}; the worker stopped before: ${figures(offline.stopped)}`);
    await startServer();
  });

test('a new build is fetched in the background and used from the next start, never a mix',
  async () => {
    await serving();
    const first = buildName();
    const firstFiles = {};
    for (const name of readdirSync(site)) firstFiles[name] = readFileSync(join(site, name));
    const house = await panelFile(page, 'HOUSE.DAT');
    assert.ok(house, 'the file saved before');

    // A server caught half-way through an update: the list of build 2 with one file still of
    // build 1. The worker keeps none of it, and starts go on with build 1.
    const second = markedFiles(site, 2);
    for (const [name, bytes] of Object.entries(second)) writeFileSync(join(site, name), bytes);
    stamp();
    writeFileSync(join(site, 'page.js'), firstFiles['page.js']);
    for (let k = 0; k < 2; ++k) {
      const since = requests.length;
      await page.reload();
      await waitForScreen(page, welcomeText);
      assert.deepEqual(await marks(page), allOf('1'), 'still build 1 after a half update');
      await waitForDownload(since);
      await waitForCaches(page, [first]);
      assert.equal(await page.$eval('#update', (e) => e.hidden), true, 'no newer version');
    }

    // The update complete: the page that starts now runs build 1 and says that the next start
    // runs the newer one, which it then does, for both pages.
    writeFileSync(join(site, 'page.js'), second['page.js']);
    await page.reload();
    await waitForScreen(page, welcomeText);
    await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 10000 });
    assert.equal(await page.$eval('#update', (e) => e.textContent), newerLine);
    assert.deepEqual(await marks(page), allOf('1'), 'the page that started before the update');
    // What that page asks for now is still of its own build, though the next start's is newer.
    const fetched = (target, name) => target.evaluate(
      async (file) => Array.from(new Uint8Array(await (await fetch(file)).arrayBuffer())), name);
    for (const name of Object.keys(second)) {
      assert.ok(Buffer.from(await fetched(page, name)).equals(firstFiles[name]), name);
    }
    assert.deepEqual((await buildCaches(page)).sort(),
      [cachePrefix + first, cachePrefix + buildName()].sort());
    const setup = await watch(await browser.newPage());
    await setup.goto(base + 'setup.html');
    await setup.waitForFunction(() => document.body.dataset.state === 'running',
      { timeout: 10000 });
    assert.deepEqual(await marks(setup), allOf('2'), 'setup started after the update');
    for (const name of Object.keys(second)) {
      assert.ok(Buffer.from(await fetched(setup, name)).equals(second[name]), name);
    }
    assert.equal(await setup.$eval('#update', (e) => e.hidden), true);
    await setup.close();

    await stopServer();
    await page.reload();
    await waitForScreen(page, welcomeText);
    assert.deepEqual(await marks(page), allOf('2'), 'the next start, without the server');
    assert.equal(await page.$eval('#update', (e) => e.hidden), true);
    await press(page, ' ');
    await waitForScreen(page, menuText);
    assert.deepEqual(await panelFile(page, 'HOUSE.DAT'), house, 'the user\'s file after an update');
    // Build 1 is gone once no page runs it.
    await waitForCaches(page, [buildName()]);
    assert.deepEqual(page.errors, []);
    await startServer();
  });

test('the app installs: its manifest, its icons drawn from the welcome picture, setup as a ' +
  'shortcut', async () => {
  await serving();
  await page.goto(base + 'index.html');
  await waitForScreen(page, welcomeText);
  const devtools = await page.createCDPSession();
  const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { url, errors, data } = await devtools.send('Page.getAppManifest');
  assert.equal(url, base + 'manifest.json');
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'Hestiva');
  assert.equal(manifest.display, 'standalone');
  assert.equal(new URL(manifest.start_url, url).href, base + 'index.html');
  assert.equal(new URL(manifest.scope, url).href, base);
  assert.deepEqual(manifest.shortcuts.map((s) => new URL(s.url, url).href), [base + 'setup.html']);
  assert.ok(await page.$('nav a[href="setup.html"]'), 'a link to setup on the page');

  // Each icon loads in the page at its size; the maskable one keeps the picture inside the
  // circle every mask keeps (80% of the icon), on the screen's background.
  const sizes = await page.evaluate(async (icons) => Promise.all(icons.map(async (icon) => {
    const image = new Image();
    image.src = icon.src;
    await image.decode();
    return `${image.naturalWidth}x${image.naturalHeight}`;
  })), manifest.icons);
  assert.deepEqual(sizes, manifest.icons.map((icon) => icon.sizes));
  assert.deepEqual(manifest.icons.map((i) => [i.sizes, i.purpose ?? 'any']),
    [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);
  const background = parseInt(manifest.background_color.slice(1), 16);
  const icon = decodePng(readFileSync(join(site, manifest.icons[2].src)));
  let lit = 0;
  for (let y = 0; y < icon.height; ++y) {
    for (let x = 0; x < icon.width; ++x) {
      const r = Math.hypot(x + 0.5 - icon.width / 2, y + 0.5 - icon.height / 2);
      if (icon.pixel(x, y) === background) continue;
      lit += 1;
      assert.ok(r < 0.4 * icon.width, `a lit pixel at ${x},${y}, outside the safe circle`);
    }
  }
  assert.ok(lit > 1000, 'the picture is in the maskable icon');
  // The app's 512-pixel icon is the same picture as the installed programs' 48-pixel one, larger.
  const big = decodePng(readFileSync(join(site, 'icon-512.png')));
  const small = decodePng(readFileSync(join(site, 'favicon.png')));
  let same = 0;
  for (let y = 0; y < 48; ++y) {
    for (let x = 0; x < 48; ++x) {
      // A small pixel is lit when any of the picture under it is: so with the large one's.
      let bigLit = false;
      for (let j = Math.floor(y * 512 / 48); j < Math.ceil((y + 1) * 512 / 48); ++j) {
        for (let i = Math.floor(x * 512 / 48); i < Math.ceil((x + 1) * 512 / 48); ++i) {
          bigLit ||= big.pixel(i, j) !== background;
        }
      }
      if (bigLit === (small.pixel(x, y) !== background)) same += 1;
    }
  }
  assert.ok(same > 48 * 48 * 0.9, `${same} of the 48 x 48 pixels agree`);
  await devtools.detach();
});

test('without service workers, and as a file, the pages behave as before; the first visit ' +
  'is as quick and the site as small', async () => {
  await serving();
  // The site without the app's parts: the page of before.
  const before = join(served, 'before');
  cpSync(site, before, { recursive: true });
  for (const name of ['index.html', 'setup.html']) {
    writeFileSync(join(before, name), readFileSync(join(site, name), 'utf8')
      .replace('<link rel="manifest" href="manifest.json">\n', '')
      .replace(/<p id="update"[^\n]*\n/, '')
      .replace('<script src="app.js"></script>\n', ''));
  }

  // A browser without service workers runs the page from the server.
  const context = await browser.createBrowserContext();
  const plain = await watch(await context.newPage());
  await plain.evaluateOnNewDocument(() => {
    delete Navigator.prototype.serviceWorker;
  });
  await plain.goto(base + 'index.html');
  await waitForScreen(plain, welcomeText);
  assert.equal(await plain.evaluate(() => 'serviceWorker' in navigator), false);
  assert.deepEqual(plain.errors, []);

  // As a file, the module cannot load (as the README says): the page fails as it did before,
  // with no error of its own from the app's parts.
  const asFile = async (folder) => {
    const seen = plain.errors.length;
    await plain.goto(pathToFileURL(join(folder, 'index.html')).href);
    await plain.waitForFunction(() => document.readyState === 'complete');
    await new Promise((resolve) => setTimeout(resolve, 500));
    return {
      state: await plain.evaluate(() => document.body.dataset.state),
      errors: plain.errors.slice(seen),
    };
  };
  assert.deepEqual(await asFile(site), await asFile(before));
  await context.close();

  // The first visit, each in a fresh profile, against the same site without the app's parts
  // (the page of before): figures to read, not a test.
  const times = { app: [], before: [] };
  for (let k = 0; k < timedStarts; ++k) {
    const addresses = [['app', base], ['before', base.replace('sub/hestiva', 'before')]];
    for (const [what, address] of addresses) {
      const fresh = await browser.createBrowserContext();
      const visit = await fresh.newPage();
      await visit.goto(address + 'index.html');
      times[what].push(await firstScreenMs(visit));
      await fresh.close();
    }
  }
  console.log(`first visit, fresh profile: ${figures(times.app)}; ` +
    `the page without the app's parts: ${figures(times.before)}`);

  // What a visit transfers, compressed: the page, then the worker's copy of every file.
  let compressed = 0;
  let icons = 0;
  for (const name of readdirSync(env.HESTIVA_SITE_DIR)) {
    const size = gzipSync(readFileSync(join(env.HESTIVA_SITE_DIR, name)), { level: 9 }).length;
    compressed += size;
    if (name.startsWith('icon-')) icons += size;
  }
  console.log(`site with the app: ${(compressed / 1024).toFixed(0)} KB compressed (gzip -9), ` +
    `of which the app's icons ${(icons / 1024).toFixed(0)} KB`);
  assert.ok(compressed <= 250 * 1024, `the site is ${compressed} bytes compressed`);
});
