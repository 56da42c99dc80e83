// What the browser tests share (site_test.mjs, files_test.mjs, page_keys_test.mjs,
// page_reader_test.mjs, app_test.mjs): headless Chromium with a fresh profile, pages of the
// site, key scripts as the script host reads them, the screen from the page's text mirror, its
// file panel and storage, and the same program on the script host (HESTIVA_REFERENCE_RUN) for
// the expected screens and files. Run by site_test.sh, whose environment names the site, the
// browser, puppeteer-core and the reference runner.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

export const env = process.env;
const require = createRequire(join(env.HESTIVA_NODE_MODULES, '..', 'package.json'));
export const puppeteer = require('puppeteer-core');

export const siteUrl = env.HESTIVA_SITE_URL;
export const welcomeText = 'When ready, hit any key.';
export const menuText = 'Choose an option:';
export const pieQuestion = 'Graphic display of usage (Y or N)?';
// Option 1 asks eleven questions before its results and the chart question; Enter takes each
// default.
export const optionOneDefaults = '1' + '{Enter}'.repeat(12);
// Option 3: a new run with two surfaces, no chart, back at the menu.
export const smallBuilding =
  '3House{Enter}1{Enter}0{Enter}{Enter}{Enter}12000{Enter}n{Enter}n{Enter}' +
  'Wall{Enter}100{Enter}10{Enter}Window{Enter}20{Enter}2{Enter}{Enter}n{Enter}';
// The same with another title and wall: a file of other bytes.
export const otherBuilding =
  '3Barn{Enter}1{Enter}0{Enter}{Enter}{Enter}9000{Enter}n{Enter}n{Enter}' +
  'Wall{Enter}250{Enter}13{Enter}Door{Enter}21{Enter}3{Enter}{Enter}n{Enter}';
// setup: a colour adapter, then Enter for each of the 28 values.
export const setupDefaults = 'C{Enter}' + '{Enter}'.repeat(28);

// Headless Chromium on a profile of its own (a fresh folder unless `userDataDir` names one),
// with `extraArgs` after the usual flags; --no-sandbox only as root.
export async function launch({ userDataDir, extraArgs = [] } = {}) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: env.HESTIVA_CHROMIUM,
    headless: true,
    args,
    userDataDir: userDataDir || mkdtempSync(join(env.HESTIVA_WORK, 'profile-')),
  });
}

// A page of the site at the viewport given (the browser's own when none is), its errors kept,
// confirmations accepted (refused while page.refuseDialogs is set). Given a browser, the page
// has a fresh browser context of its own (own storage); given a context, it opens in that one.
// page.closeAll() closes what was opened for it: its own context, or the page.
export async function openPage(owner, path = 'index.html', viewport = null) {
  const fresh = typeof owner.createBrowserContext === 'function';
  const context = fresh ? await owner.createBrowserContext() : owner;
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('dialog', (dialog) => (page.refuseDialogs ? dialog.dismiss() : dialog.accept()));
  page.errors = errors;
  page.closeAll = fresh ? () => context.close() : () => page.close();
  await page.goto(siteUrl + path);
  return page;
}

// The key script of the script host, as the names of puppeteer's keys.
const keyNames = {
  enter: 'Enter', esc: 'Escape', tab: 'Tab', bksp: 'Backspace', space: ' ', up: 'ArrowUp',
  down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', home: 'Home', end: 'End',
  pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete',
};
export function keyList(script) {
  const keys = [];
  for (let i = 0; i < script.length; ++i) {
    if (script[i] !== '{') {
      keys.push(script[i]);
      continue;
    }
    const close = script.indexOf('}', i);
    const name = script.slice(i + 1, close);
    i = close;
    const lower = name.toLowerCase();
    if (/^f([1-9]|10)$/.test(lower)) keys.push(name.toUpperCase());
    else if (lower in keyNames) keys.push(keyNames[lower]);
    else throw new Error('unknown key {' + name + '}');
  }
  return keys;
}

export async function press(page, script) {
  for (const key of keyList(script)) await page.keyboard.press(key);
}

// A key with modifiers held (puppeteer's names: Control, Alt, Shift, Meta, AltGraph).
export async function chord(page, modifiers, key) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
}

export async function screenText(page) {
  return page.$eval('#screen-text', (e) => e.textContent);
}

export async function waitForScreen(page, text, timeout = 10000) {
  try {
    await page.waitForFunction(
      (wanted) => document.getElementById('screen-text')?.textContent.includes(wanted),
      { timeout, polling: 50 }, text);
  } catch (error) {
    throw new Error(`the screen never showed "${text}"; it shows:\n${await screenText(page)}` +
      (page.errors.length ? '\npage errors: ' + page.errors.join('; ') : ''));
  }
}

export async function waitForState(page, state) {
  await page.waitForFunction((wanted) => document.body.dataset.state === wanted,
    { timeout: 10000, polling: 50 }, state);
}

// Polling is by time, not by animation frame, which a tab in the background does not get.

// Waits until the program has taken every key pressed and waits for the next.
export async function waitUntilIdle(page) {
  await page.waitForFunction(() => Module.page.waiting(), { timeout: 10000, polling: 50 });
}

export async function beeps(page) {
  return Number(await page.$eval('#screen-text', (e) => e.dataset.beeps));
}

// The welcome screen's key, then the menu, waiting for the next key.
export async function startHestiva(page) {
  await waitForScreen(page, welcomeText);
  await press(page, ' ');
  await waitForScreen(page, menuText);
  await waitUntilIdle(page);
}

// The program's clock is the machine's: the date and time on the menu differ from run to run.
export function withoutClock(text) {
  return text.replace(/\d\d-\d\d-\d{4} {2}\d\d:\d\d:\d\d/g, 'MM-DD-YYYY  HH:MM:SS');
}

// Runs the program on the script host in a fresh folder holding the default INITVAL.DFV (for
// Hestiva) and `files` (a folder of the name for null), with the keys (the welcome screen's key
// included), and returns the last screen (as the mirror shows it: 25 lines joined by line
// feeds) and the files it left.
export function reference(program, keys, files = {}) {
  const dir = mkdtempSync(join(env.HESTIVA_WORK, 'reference-'));
  if (program === 'hestiva') execFileSync(env.HESTIVA_INITVAL_DEFAULTS, [], { cwd: dir });
  for (const [name, bytes] of Object.entries(files)) {
    if (bytes === null) mkdirSync(join(dir, name));
    else writeFileSync(join(dir, name), bytes);
  }
  const screen = execFileSync(env.HESTIVA_REFERENCE_RUN, [program, dir, keys],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const left = {};
  for (const name of readdirSync(dir)) {
    if (files[name] !== null) left[name] = readFileSync(join(dir, name));
  }
  return { screen: screen.replace(/\n$/, ''), files: left };
}

// The default INITVAL.DFV, as tools/run.sh writes it.
export function defaultInitialValues() {
  const dir = mkdtempSync(join(env.HESTIVA_WORK, 'defaults-'));
  execFileSync(env.HESTIVA_INITVAL_DEFAULTS, [], { cwd: dir });
  return readFileSync(join(dir, 'INITVAL.DFV'));
}

// The script host gives a screen of 40 columns as lines of 40; the mirror fills each to 80.
export function assertSameScreen(actual, expected, what) {
  const wide = expected.split('\n').map((line) => line + ' '.repeat(80 - [...line].length));
  assert.equal(withoutClock(actual), withoutClock(wide.join('\n')), what);
}

// The files of the panel: name -> bytes, read through each item's download link.
export async function panelFiles(page) {
  const files = await page.$$eval('#files li', async (items) => {
    const out = {};
    for (const item of items) {
      const link = item.querySelector('a[download]');
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      out[link.getAttribute('download')] = { text: item.textContent, bytes: Array.from(bytes) };
    }
    return out;
  });
  for (const [name, file] of Object.entries(files)) {
    assert.ok(file.text.startsWith(name), `the item of ${name} starts with its name: ${file.text}`);
    files[name] = Buffer.from(file.bytes);
  }
  return files;
}

// Waits until the panel lists the file, with these bytes when given (the panel is redrawn once
// a store is complete).
export async function waitForFile(page, name, bytes, timeout = 10000) {
  const until = Date.now() + timeout;
  for (;;) {
    const file = (await panelFiles(page))[name];
    if (file && (!bytes || file.equals(bytes))) return;
    if (Date.now() > until) {
      assert.deepEqual(file, bytes, `${name} as downloaded`);
      assert.fail(`the panel never listed ${name}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The files as the browser's storage holds them (read in the page, from IndexedDB).
export async function storedFiles(page) {
  const files = await page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open('hestiva-files');
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const store = db.transaction('files').objectStore('files');
    const get = (r) => new Promise((resolve) => { r.onsuccess = () => resolve(r.result); });
    const [names, values] = await Promise.all([get(store.getAllKeys()), get(store.getAll())]);
    db.close();
    return names.map((name, k) => [name, Array.from(new Uint8Array(values[k]))]);
  });
  return Object.fromEntries(files.map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

// Puts files of these names and bytes in the page's upload field, as a person choosing them.
export async function uploadFiles(page, files) {
  await page.evaluate((list) => {
    const input = document.getElementById('upload');
    const chosen = new DataTransfer();
    for (const [name, bytes] of list) chosen.items.add(new File([new Uint8Array(bytes)], name));
    input.files = chosen.files;
    input.dispatchEvent(new Event('change'));
  }, Object.entries(files).map(([name, bytes]) => [name, Array.from(Buffer.from(bytes))]));
}
