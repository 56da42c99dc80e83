// The browser page at rest and under keys, in headless Chromium (run by tools/bench/web_idle.sh
// with the site served at HESTIVA_SITE_URL):
//  - the renderer's processor time over 30 s at the main menu (the cursor blinking), against a
//    bare page that blinks a canvas of the same size the same way, in the same browser run: in
//    three rounds of 10 s each, the two pages taking turns (one open at a time), so that the
//    load of a shared machine falls on both alike;
//  - the JavaScript heap over 2000 keys (wrong keys at the menu: a beep and the menu drawn
//    again each, and digits typed and erased at a question), after a collection, once 2000 keys
//    have warmed the page up.
// Prints the figures; it judges nothing (a benchmark, not a test).
import { createRequire } from 'node:module';
import { mkdtempSync } from 'node:fs';
import { join } from 'node:path';
import { tmpdir } from 'node:os';

const env = process.env;
const require = createRequire(join(env.HESTIVA_NODE_MODULES, '..', 'package.json'));
const puppeteer = require('puppeteer-core');
const seconds = Number(env.HESTIVA_IDLE_SECONDS || 30);
const rounds = 3;
const viewport = { width: 1280, height: 800 };

const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: env.HESTIVA_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args,
  userDataDir: mkdtempSync(join(tmpdir(), 'hestiva-bench-')),
});
const system = await browser.target().createCDPSession();

// Processor seconds of the browser's processes by type (renderer, gpu-process, browser, ...).
async function processorTime() {
  const { processInfo } = await system.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

async function idleFor(page) {
  // Let the page settle, then measure.
  await new Promise((resolve) => setTimeout(resolve, 2000));
  const start = await processorTime();
  const scripts = (await page.metrics()).ScriptDuration;
  await new Promise((resolve) => setTimeout(resolve, seconds / rounds * 1000));
  const end = await processorTime();
  const result = { scripts: (await page.metrics()).ScriptDuration - scripts };
  for (const type of Object.keys(end)) result[type] = end[type] - (start[type] || 0);
  return result;
}

const waitFor = (page, text) => page.waitForFunction(
  (wanted) => document.getElementById('screen-text').textContent.includes(wanted),
  { timeout: 20000 }, text);
const idle = (page) => page.waitForFunction(() => Module.page.waiting(), { timeout: 20000 });

// The page at its main menu.
async function menuPage() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(env.HESTIVA_SITE_URL + 'index.html');
  await waitFor(page, 'When ready, hit any key.');
  await page.keyboard.press(' ');
  await waitFor(page, 'Choose an option:');
  await idle(page);
  return { page, context };
}

// A bare page blinking a canvas of the same size at the same pace.
async function barePage(size) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.setContent(`<!doctype html><body style="margin:0;background:#202020">
<canvas width="640" height="200" style="width:${size[0]};height:${size[1]};
image-rendering:pixelated"></canvas><script>
const c = document.querySelector('canvas').getContext('2d', { alpha: false });
const one = c.createImageData(640, 200), two = c.createImageData(640, 200);
for (let i = 3; i < one.data.length; i += 4) { one.data[i] = 255; two.data[i] = 255; }
for (let y = 176; y < 178; ++y) for (let x = 376; x < 384; ++x) two.data.fill(170, (y * 640 + x) * 4, (y * 640 + x) * 4 + 3);
let phase = 0;
c.putImageData(one, 0, 0);
setInterval(() => { phase ^= 1; c.putImageData(phase ? two : one, 0, 0); }, 267);
</script></body>`);
  return { page, context };
}

const add = (total, part) => {
  for (const [k, v] of Object.entries(part)) total[k] = (total[k] || 0) + v;
  return total;
};
const menu = {};
const bareIdle = {};
let size = null;
for (let round = 0; round < rounds; ++round) {
  const m = await menuPage();
  size = await m.page.$eval('#screen', (c) => [c.style.width, c.style.height]);
  add(menu, await idleFor(m.page));
  await m.context.close();
  const b = await barePage(size);
  add(bareIdle, await idleFor(b.page));
  await b.context.close();
}

// The JavaScript heap over 2000 keys.
const { page, context } = await menuPage();
const cdp = await page.createCDPSession();
async function heap() {
  await cdp.send('HeapProfiler.collectGarbage');
  return (await cdp.send('Runtime.getHeapUsage')).usedSize;
}
// 2000 keys: 1000 wrong keys at the menu, then 500 digits typed and erased at a question.
async function twoThousandKeys() {
  for (let i = 0; i < 1000; ++i) await page.keyboard.press('x');
  await idle(page);
  await page.keyboard.press('1');
  for (let i = 0; i < 500; ++i) {
    await page.keyboard.press('5');
    await page.keyboard.press('Backspace');
  }
  await idle(page);
  // Back to the menu: the rest of option 1 with its defaults.
  while (!(await page.$eval('#screen-text', (e) => e.textContent.includes('Choose an option:')))) {
    await page.keyboard.press('Enter');
    await idle(page);
  }
}
const start = await heap();
await twoThousandKeys();
const before = await heap();
await twoThousandKeys();
const afterKeys = await heap();
await context.close();
await browser.close();

const ms = (s) => (s * 1000).toFixed(0) + ' ms';
console.log(`Over ${seconds} s at rest, screen ${size[0]} x ${size[1]} at 1280 x 800:`);
console.log(`  the main menu: renderer ${ms(menu.renderer)}, GPU process ` +
  `${ms(menu['gpu-process'] || 0)}, scripts ${ms(menu.scripts)}`);
console.log(`  a bare blinking canvas: renderer ${ms(bareIdle.renderer)}, GPU process ` +
  `${ms(bareIdle['gpu-process'] || 0)}, scripts ${ms(bareIdle.scripts)}`);
console.log(`  renderer ratio: ${(menu.renderer / bareIdle.renderer).toFixed(2)}x`);
const kib = (bytes) => (bytes / 1024).toFixed(0) + ' KiB';
console.log(`JavaScript heap after a collection: ${kib(start)} at the menu, ${kib(before)} after ` +
  `2000 keys (the first: code compiled, caches filled), ${kib(afterKeys)} after 2000 more ` +
  `(${kib(afterKeys - before)})`);
