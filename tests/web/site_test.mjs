// The browser pages walked in headless Chromium with real key events, run by site_test.sh with
// the site served at HESTIVA_SITE_URL. Screens are read from the page's text mirror
// (#screen-text) and compared with the same program on the script host for the same keys
// (HESTIVA_REFERENCE_RUN); files are read back through the page's own download links.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import {
  assertSameScreen, env, launch, menuText, openPage, optionOneDefaults, panelFiles, pieQuestion,
  press, reference, screenText, setupDefaults, smallBuilding, startHestiva, waitForFile,
  waitForScreen, waitUntilIdle, welcomeText,
} from './page_helpers.mjs';

let browser;

before(async () => {
  browser = await launch();
  const dir = join(env.HESTIVA_WORK, 'default-initval');
  mkdirSync(dir);
  execFileSync(env.HESTIVA_INITVAL_DEFAULTS, [], { cwd: dir });
});

after(async () => {
  if (browser) await browser.close();
});

// --- tests -------------------------------------------------------------------------------

test('the site is static, small, and shows the welcome screen soon after navigation', async () => {
  let compressed = 0;
  for (const name of readdirSync(env.HESTIVA_SITE_DIR)) {
    compressed += gzipSync(readFileSync(join(env.HESTIVA_SITE_DIR, name)), { level: 9 }).length;
  }
  console.log(`site: ${(compressed / 1024).toFixed(0)} KB compressed (gzip -9)`);
  assert.ok(compressed <= 600 * 1024, `the site is ${compressed} bytes compressed`);

  // The icon is the installed programs' 48-pixel picture of the welcome screen, and both pages
  // name it.
  const icon = readFileSync(join(env.HESTIVA_SITE_DIR, 'favicon.png'));
  assert.equal(icon.subarray(1, 4).toString('latin1'), 'PNG');
  assert.deepEqual([icon.readUInt32BE(16), icon.readUInt32BE(20)], [48, 48]);
  for (const name of ['index.html', 'setup.html']) {
    const html = readFileSync(join(env.HESTIVA_SITE_DIR, name), 'latin1');
    assert.match(html, /<link rel="icon" type="image\/png" sizes="48x48" href="favicon.png">/);
  }

  const page = await openPage(browser);
  await waitForScreen(page, welcomeText, 3000);
  const firstScreen = await page.evaluate(
    () => performance.getEntriesByName('hestiva-first-screen')[0].startTime);
  console.log(`navigation start to the welcome screen: ${firstScreen.toFixed(0)} ms`);
  assert.equal(await page.evaluate(() => document.body.dataset.state), 'running');
  const text = await screenText(page);
  const lines = text.split('\n');
  assert.equal(lines.length, 25);
  for (const line of lines) assert.equal([...line].length, 80, `a line of 80: "${line}"`);
  assertSameScreen(text, reference('hestiva', '').screen, 'the welcome screen');
  await page.closeAll();
});

test('option 1 with its defaults reaches the chart question; F10 and y at the menu end it',
  async () => {
    const page = await openPage(browser);
    await startHestiva(page);
    await press(page, optionOneDefaults);
    await waitForScreen(page, pieQuestion);
    await waitUntilIdle(page);
    assertSameScreen(await screenText(page), reference('hestiva', ' ' + optionOneDefaults).screen,
      'the results of option 1 and the chart question');
    await press(page, '{Enter}');
    await waitForScreen(page, menuText);
    await press(page, '{F10}y{Enter}');
    await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '0');
    assert.equal(await page.$eval('#ended', (e) => e.hidden), false, 'the offer to start again');
    // Starting again reloads the page and the program, at its welcome screen.
    await Promise.all([page.waitForNavigation(), page.click('#again')]);
    await waitForScreen(page, welcomeText);
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });

test('F5 and F6 switch the units and keep the page',
  async () => {
    const page = await openPage(browser);
    await startHestiva(page);
    await page.evaluate(() => { window.sameDocument = true; });
    await press(page, '{F6}');
    await waitForScreen(page, 'Units = Metric.');
    await press(page, '{F5}');
    await waitForScreen(page, 'Units = American.');
    // The F6 button below the screen.
    await page.click('#keys button[data-key="64"]');
    await waitForScreen(page, 'Units = Metric.');
    await waitUntilIdle(page);
    const keys = ' {F6}{F5}{F6}';
    assertSameScreen(await screenText(page), reference('hestiva', keys).screen,
      'the menu in metric units');
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'no reload');
    assert.equal(await page.evaluate(() => performance.getEntriesByType('navigation').length), 1);
    // F1 shows the program's help page, not the browser's.
    await press(page, '{F1}');
    await waitUntilIdle(page);
    assertSameScreen(await screenText(page), reference('hestiva', keys + '{F1}').screen,
      'the help page of the menu');
    // Every function key, Tab and Backspace is kept from the browser.
    await page.evaluate(() => {
      window.kept = {};
      window.addEventListener('keydown', (e) => { window.kept[e.key] = e.defaultPrevented; });
    });
    const keptKeys = ['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'Tab',
      'Backspace'];
    for (const key of keptKeys) await page.keyboard.press(key);
    const kept = await page.evaluate(() => window.kept);
    for (const key of keptKeys) assert.equal(kept[key], true, `${key} kept from the browser`);
    assert.equal(await page.evaluate(() => window.sameDocument), true, 'still no reload');
    await page.closeAll();
  });

test('the cursor, a beep for a wrong key, and an idle page while the program waits', async () => {
  const page = await openPage(browser);
  await startHestiva(page);
  const lines = (await screenText(page)).split('\n');
  const row = lines.findIndex((line) => line.includes(menuText));
  const cursor = await page.$eval('#screen-text',
    (e) => [e.dataset.cursorRow, e.dataset.cursorColumn]);
  const column = lines[row].indexOf(menuText) + menuText.length + 1;
  assert.deepEqual(cursor, [String(row + 1), String(column)], 'the cursor after the question');
  const before = Number(await page.$eval('#screen-text', (e) => e.dataset.beeps));
  await press(page, 'x');
  await page.waitForFunction(
    (n) => Number(document.getElementById('screen-text').dataset.beeps) > n,
    { timeout: 10000 }, before);
  await waitUntilIdle(page);
  assertSameScreen(await screenText(page), reference('hestiva', ' x').screen, 'the menu again');
  // A tap on the screen brings up a touch screen's keyboard; its keys and its typed text reach
  // the program as well.
  const beeps = async () => Number(await page.$eval('#screen-text', (e) => e.dataset.beeps));
  const one = await beeps();
  await page.click('#screen');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
  await press(page, 'x');
  await page.$eval('#typing', (e) => {
    e.value = 'x';
    e.dispatchEvent(new Event('input'));
  });
  await page.waitForFunction(
    (n) => Number(document.getElementById('screen-text').dataset.beeps) >= n + 2,
    { timeout: 10000 }, one);
  assert.equal(await page.$eval('#typing', (e) => e.value), '', 'nothing left in the field');
  // While the program waits, the page does no more than blink the cursor.
  const scripts = async () => (await page.metrics()).ScriptDuration;
  const start = await scripts();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const spent = (await scripts()) - start;
  assert.ok(spent < 0.1, `the page ran scripts for ${spent} s in a second of waiting`);
  await page.closeAll();
});

test('a file saved with option 8 is kept over a reload, downloads as the program wrote it ' +
  'and loads back with option 9', async () => {
  const page = await openPage(browser);
  await startHestiva(page);
  const save = smallBuilding + '8HOUSE.DAT{Enter}';
  const expected = reference('hestiva', ' ' + save);
  assert.ok(expected.files['HOUSE.DAT'], 'the script host wrote HOUSE.DAT');
  await press(page, save);
  await waitForFile(page, 'HOUSE.DAT', expected.files['HOUSE.DAT']);
  await waitUntilIdle(page);
  assertSameScreen(await screenText(page), expected.screen, 'the menu after the save');

  await page.reload();
  await startHestiva(page);
  const files = await panelFiles(page);
  assert.deepEqual(Object.keys(files).sort(), ['HOUSE.DAT', 'INITVAL.DFV']);
  assert.deepEqual(files['HOUSE.DAT'], expected.files['HOUSE.DAT'], 'HOUSE.DAT after a reload');
  const load = '9HOUSE.DAT{Enter}3';
  await press(page, load);
  await waitForScreen(page, 'At this point, 3 options are available :');
  await waitUntilIdle(page);
  assertSameScreen(await screenText(page),
    reference('hestiva', ' ' + load, { 'HOUSE.DAT': expected.files['HOUSE.DAT'] }).screen,
    'option 3 with the building loaded');
  await page.closeAll();
});

test('an uploaded file joins the files, replaces one of its name, and the program reads it',
  async () => {
    const page = await openPage(browser);
    await startHestiva(page);
    const house = reference('hestiva', ' ' + smallBuilding + '8HOUSE.DAT{Enter}')
      .files['HOUSE.DAT'];
    const dir = mkdtempSync(join(env.HESTIVA_WORK, 'upload-'));
    const input = await page.$('#upload');
    writeFileSync(join(dir, 'OTHER.DAT'), 'old');
    await input.uploadFile(join(dir, 'OTHER.DAT'));
    await waitForFile(page, 'OTHER.DAT', Buffer.from('old'));
    writeFileSync(join(dir, 'OTHER.DAT'), house);
    await input.uploadFile(join(dir, 'OTHER.DAT'));
    await waitForFile(page, 'OTHER.DAT', house);
    const keys = '9?{Enter}OTHER.DAT{Enter}3';
    await press(page, keys);
    await waitForScreen(page, 'At this point, 3 options are available :');
    await waitUntilIdle(page);
    assertSameScreen(await screenText(page),
      reference('hestiva', ' ' + keys, { 'OTHER.DAT': house }).screen, 'the uploaded building');
    await page.closeAll();
  });

test('setup.html with every default writes the default INITVAL.DFV', async () => {
  const page = await openPage(browser, 'setup.html');
  await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 10000 });
  const defaults = readFileSync(join(env.HESTIVA_WORK, 'default-initval', 'INITVAL.DFV'));
  // The page provides the default file at once; another takes its place first, so that what
  // follows is setup's own writing.
  await waitForFile(page, 'INITVAL.DFV', defaults);
  const dir = mkdtempSync(join(env.HESTIVA_WORK, 'upload-'));
  writeFileSync(join(dir, 'INITVAL.DFV'), 'not written by setup');
  await (await page.$('#upload')).uploadFile(join(dir, 'INITVAL.DFV'));
  await waitForFile(page, 'INITVAL.DFV', Buffer.from('not written by setup'));
  await press(page, setupDefaults);
  await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 10000 });
  assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '0');
  await waitForFile(page, 'INITVAL.DFV', defaults);
  assertSameScreen(await screenText(page), reference('setup', setupDefaults).screen,
    'the records setup shows at its end');
  assert.deepEqual(page.errors, []);
  await page.closeAll();
});

test('a graphics screen in the mirror, and an unreadable INITVAL.DFV stops the program',
  async () => {
    const page = await openPage(browser);
    await startHestiva(page);
    const chart = optionOneDefaults + 'y{Enter}';
    await press(page, chart);
    await waitForScreen(page, 'HOT WATER USAGE');
    await waitUntilIdle(page);
    assertSameScreen(await screenText(page), reference('hestiva', ' ' + chart).screen,
      'the characters written on the pie chart');
    assert.deepEqual(await page.$eval('#screen-text',
      (e) => [e.dataset.cursorRow, e.dataset.cursorColumn]), ['', ''], 'no cursor on a chart');

    // A file too short to read: start-up stops with the error's text and status 1.
    const dir = mkdtempSync(join(env.HESTIVA_WORK, 'upload-'));
    writeFileSync(join(dir, 'INITVAL.DFV'), ' 0 \r\n');
    await (await page.$('#upload')).uploadFile(join(dir, 'INITVAL.DFV'));
    await waitForFile(page, 'INITVAL.DFV', Buffer.from(' 0 \r\n'));
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'ended', { timeout: 10000 });
    assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '1');
    assertSameScreen(await screenText(page),
      reference('hestiva', '', { 'INITVAL.DFV': ' 0 \r\n' }).screen, 'the text of the stop');
    assert.deepEqual(page.errors, []);
    await page.closeAll();
  });
