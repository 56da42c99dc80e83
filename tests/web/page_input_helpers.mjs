// What the browser tests of the page share: headless Chromium with a fresh profile, a page of
// its own per test, keys as the script host writes them, the screen from the text mirror, and
// the same program on the script host (HESTIVA_REFERENCE_RUN) to compare with. Run by
// site_test.sh with the site served at HESTIVA_SITE_URL.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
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

// Headless Chromium with a profile of its own (--no-sandbox only as root).
export async function launchBrowser(extraArgs = []) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=no-user-gesture-required', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: env.HESTIVA_CHROMIUM,
    headless: true,
    args,
    userDataDir: mkdtempSync(join(env.HESTIVA_WORK, 'profile-')),
  });
}

// A fresh browser context (own storage) with one page, at the viewport given.
export async function openPage(browser, path = 'index.html', viewport = null) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.errors = errors;
  page.closeAll = () => context.close();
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
      (wanted) => document.getElementById('screen-text').textContent.includes(wanted),
      { timeout }, text);
  } catch (error) {
    throw new Error(`the screen never showed "${text}"; it shows:\n${await screenText(page)}` +
      (page.errors.length ? '\npage errors: ' + page.errors.join('; ') : ''));
  }
}

// Waits until the program has taken every key pressed and waits for the next.
export async function waitUntilIdle(page) {
  await page.waitForFunction(() => Module.page.waiting(), { timeout: 10000 });
}

export async function beeps(page) {
  return Number(await page.$eval('#screen-text', (e) => e.dataset.beeps));
}

// The program's clock is the machine's: the date and time on the menu differ from run to run.
export function withoutClock(text) {
  return text.replace(/\d\d-\d\d-\d{4} {2}\d\d:\d\d:\d\d/g, 'MM-DD-YYYY  HH:MM:SS');
}

// Runs the program on the script host in a fresh folder holding the default INITVAL.DFV (for
// Hestiva) and `files`, with the keys (the welcome screen's key included), and returns the last
// screen (as the mirror shows it: 25 lines joined by line feeds) and the files it left.
export function reference(program, keys, files = {}) {
  const dir = mkdtempSync(join(env.HESTIVA_WORK, 'reference-'));
  if (program === 'hestiva') execFileSync(env.HESTIVA_INITVAL_DEFAULTS, [], { cwd: dir });
  for (const [name, bytes] of Object.entries(files)) writeFileSync(join(dir, name), bytes);
  const screen = execFileSync(env.HESTIVA_REFERENCE_RUN, [program, dir, keys],
    { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
  const left = {};
  for (const name of readdirSync(dir)) left[name] = readFileSync(join(dir, name));
  return { screen: screen.replace(/\n$/, ''), files: left };
}

// The script host gives a screen of 40 columns as lines of 40; the mirror fills each to 80.
export function assertSameScreen(actual, expected, what) {
  const wide = expected.split('\n').map((line) => line + ' '.repeat(80 - [...line].length));
  assert.equal(withoutClock(actual), withoutClock(wide.join('\n')), what);
}

export async function startHestiva(page) {
  await waitForScreen(page, welcomeText);
  await press(page, ' ');
  await waitForScreen(page, menuText);
  await waitUntilIdle(page);
}
