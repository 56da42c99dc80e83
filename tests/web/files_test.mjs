// The user's files in the browser, in headless Chromium with real key events and real storage
// (run by site_test.sh): two tabs of one browser saving the same and other names, a storage
// that is really full (a profile on a small tmpfs), upload names the program could not use,
// the panel's delete button, and the way out of an unreadable INITVAL.DFV.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { closeSync, mkdirSync, mkdtempSync, openSync, rmSync, unlinkSync, writeFileSync,
  writeSync } from 'node:fs';
import { join } from 'node:path';
import * as h from './page_helpers.mjs';

const { env } = h;
const saveAs = (name) => `8${name}{Enter}`;
const diskFull = ' ***** Error number  61  detected. Press any key for Main Menu.';

let browser;

before(async () => {
  browser = await h.launch();
});

after(async () => {
  if (browser) await browser.close();
});

// The bytes option 8 writes after the keys, on the script host.
function savedBytes(keys, name) {
  const bytes = h.reference('hestiva', ' ' + keys + saveAs(name)).files[name];
  assert.ok(bytes, `the script host wrote ${name}`);
  return bytes;
}

async function saved(page, keys, name, bytes) {
  await h.press(page, keys + saveAs(name));
  await h.waitForFile(page, name, bytes);
  await h.waitUntilIdle(page);
}

test('two tabs: the later save of a name is the stored file, and each sees the other\'s files',
  async () => {
    const context = await browser.createBrowserContext();
    const a = await h.openPage(context);
    const b = await h.openPage(context);
    await h.startHestiva(a);
    await h.startHestiva(b);
    const house = savedBytes(h.smallBuilding, 'SAME.DAT');
    const barn = savedBytes(h.otherBuilding, 'SAME.DAT');
    assert.notDeepEqual(house, barn);

    // A, B, then A again with the building it saved first: each save is stored byte for byte,
    // whatever the tab's own copy looked like.
    await a.bringToFront();
    await saved(a, h.smallBuilding, 'SAME.DAT', house);
    assert.deepEqual((await h.storedFiles(a))['SAME.DAT'], house, 'A\'s save stored');
    await b.bringToFront();
    await saved(b, h.otherBuilding, 'SAME.DAT', barn);
    assert.deepEqual((await h.storedFiles(a))['SAME.DAT'], barn, 'B\'s later save stored');
    // A's panel follows B's save without a reload.
    await h.waitForFile(a, 'SAME.DAT', barn);
    await a.bringToFront();
    await saved(a, '', 'SAME.DAT', house);
    assert.deepEqual((await h.storedFiles(b))['SAME.DAT'], house, 'A\'s save again, stored');
    await h.waitForFile(b, 'SAME.DAT', house);

    // A file B saves under a new name is in A's listing ("?") and is the file A's option 9
    // loads, before any reload.
    await b.bringToFront();
    await saved(b, '', 'ONLY_B.DAT', barn);
    await a.bringToFront();
    const listing = '9?{Enter}';
    await h.press(a, listing);
    await h.waitForScreen(a, 'ONLY_B');
    await h.waitUntilIdle(a);
    const theirs = { 'SAME.DAT': house, 'ONLY_B.DAT': barn };
    h.assertSameScreen(await h.screenText(a), h.reference('hestiva', ' ' + listing, theirs).screen,
      'A\'s listing of the files B stored');
    await h.press(a, 'ONLY_B.DAT{Enter}3');
    await h.waitForScreen(a, 'At this point, 3 options are available :');
    await h.waitUntilIdle(a);
    h.assertSameScreen(await h.screenText(a),
      h.reference('hestiva', ' 9ONLY_B.DAT{Enter}3', theirs).screen, 'B\'s building in A');

    // setup in a third tab writes INITVAL.DFV; the next start of Hestiva in tab A reads it.
    const setupKeys = 'C{Enter}3000{Enter}' + '{Enter}'.repeat(27);
    const written = h.reference('setup', setupKeys).files['INITVAL.DFV'];
    const setup = await h.openPage(context, 'setup.html');
    await h.waitForState(setup, 'running');
    await h.press(setup, setupKeys);
    await h.waitForState(setup, 'ended');
    assert.equal(await setup.evaluate(() => document.body.dataset.exitStatus), '0');
    assert.deepEqual((await h.storedFiles(a))['INITVAL.DFV'], written, 'setup\'s file stored');
    await h.waitForFile(a, 'INITVAL.DFV', written);
    await a.reload();
    await h.startHestiva(a);
    const building = '3House{Enter}1{Enter}0{Enter}{Enter}{Enter}';
    await h.press(a, building);
    await h.waitUntilIdle(a);
    const expected = h.reference('hestiva', ' ' + building, { 'INITVAL.DFV': written }).screen;
    assert.notEqual(expected, h.reference('hestiva', ' ' + building).screen,
      'the screen shows the heating degree-days');
    h.assertSameScreen(await h.screenText(a), expected, 'Hestiva with setup\'s new values');
    for (const page of [a, b, setup]) assert.deepEqual(page.errors, []);
    // A context of its own is a private window: its storage ends with it, and the page says so,
    // once, next to the file panel.
    assert.match(await a.$eval('#files-kept', (e) => e.textContent),
      /may not survive closing the window.*downloading a file keeps it/);
    assert.equal(await a.$$eval('#files-kept', (e) => e.length), 1);
    assert.equal(await a.$eval('#files-kept + #files', (e) => e.id), 'files', 'beside the panel');
    await context.close();
  });

// A folder on a tmpfs of its own, or the reason there cannot be one here.
function smallDisk(megabytes) {
  const dir = mkdtempSync(join(env.HESTIVA_WORK, 'small-disk-'));
  const root = process.getuid && process.getuid() === 0;
  const run = (command, args) => (root ? execFileSync(command, args, { stdio: 'pipe' }) :
    execFileSync('sudo', ['-n', command, ...args], { stdio: 'pipe' }));
  try {
    run('mount', ['-t', 'tmpfs', '-o', `size=${megabytes}m`, 'tmpfs', dir]);
  } catch (error) {
    return { reason: `no tmpfs can be mounted here (${root ? '' : 'sudo -n '}mount: ` +
      `${String(error.stderr || error.message).trim()}), so no storage can be made full` };
  }
  return { dir, unmount: () => run('umount', [dir]) };
}

// Fills the file system of the folder to its last byte; the file is removed to free it.
function fill(dir) {
  const path = join(dir, 'filler');
  const fd = openSync(path, 'w');
  for (const size of [1 << 20, 4096, 1]) {
    const chunk = Buffer.alloc(size);
    try {
      for (;;) writeSync(fd, chunk);
    } catch (error) {
      if (error.code !== 'ENOSPC') throw error;
    }
  }
  closeSync(fd);
  return () => unlinkSync(path);
}

// The storage's own files may end in part of a block the disk has already given them, where a
// small write still fits: small writes of the page's own, in a database of its own, take that
// room until the browser refuses one, so that the next file the page stores fails too.
async function useLastRoom(page) {
  const refused = await page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const opening = indexedDB.open('ballast');
      opening.onupgradeneeded = () => opening.result.createObjectStore('ballast');
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => resolve(opening.result);
    }).catch(() => null);
    if (!db) return true;
    for (let k = 0; k < 1000; ++k) {
      const stored = await new Promise((resolve) => {
        const transaction = db.transaction('ballast', 'readwrite', { durability: 'strict' });
        transaction.objectStore('ballast').put(new Uint8Array(1024).fill(1), k);
        transaction.oncomplete = () => resolve(true);
        transaction.onerror = () => resolve(false);
        transaction.onabort = () => resolve(false);
      });
      if (!stored) return true;
    }
    return false;
  });
  assert.ok(refused, 'the browser refuses to store more');
}

test('a full storage: error 61 on the screen, the old file kept, the next save stored; ' +
  'setup stops with the error', async (t) => {
  const disk = smallDisk(96);
  if (disk.reason) {
    t.skip(disk.reason);
    return;
  }
  const profile = join(disk.dir, 'profile');
  mkdirSync(profile);
  const full = await h.launch({ userDataDir: profile });
  try {
    const page = await h.openPage(full.defaultBrowserContext());
    await h.startHestiva(page);
    const house = savedBytes(h.smallBuilding, 'HOUSE.DAT');
    const barn = savedBytes(h.otherBuilding, 'HOUSE.DAT');
    await saved(page, h.smallBuilding, 'HOUSE.DAT', house);

    const free = fill(disk.dir);
    await useLastRoom(page);
    await h.press(page, h.otherBuilding + saveAs('HOUSE.DAT'));
    await h.waitForScreen(page, diskFull);
    await h.waitUntilIdle(page);
    h.assertSameScreen(await h.screenText(page),
      h.reference('hestiva', ' ' + h.otherBuilding + saveAs('HOUSE.DAT'), { 'HOUSE.DAT': null })
        .screen.replace('Error number  64', 'Error number  61'),
      'the general error recovery with error 61');
    assert.deepEqual((await h.panelFiles(page))['HOUSE.DAT'], house, 'the panel\'s file as stored');
    assert.match(await page.$eval('#notice', (e) => e.textContent), /did not store "HOUSE\.DAT"/);
    // An upload is refused the same way, and the panel lists only what is stored.
    await h.uploadFiles(page, { 'NEW.DAT': 'new' });
    await page.waitForFunction(() => /"NEW\.DAT" was not added: this browser did not store it/
      .test(document.getElementById('notice').textContent), { polling: 50, timeout: 10000 });
    assert.deepEqual(Object.keys(await h.panelFiles(page)).sort(), ['HOUSE.DAT', 'INITVAL.DFV']);
    // The program's own folder kept the old file too.
    assert.deepEqual(Buffer.from(await page.evaluate(() => Array.from(FS.readFile('HOUSE.DAT')))),
      house, 'the program\'s HOUSE.DAT as it was');
    assert.deepEqual(await page.evaluate(() => FS.readdir('.').filter((n) => n.startsWith('.'))),
      ['.', '..'], 'no temporary file left behind');
    await h.press(page, '{Enter}');
    await h.waitForScreen(page, h.menuText);

    // Space again (a full disk keeps a page from even opening the storage to look): the stored
    // file is as it was, the next save is stored, and kept over a reload.
    free();
    assert.deepEqual((await h.storedFiles(page))['HOUSE.DAT'], house, 'the stored file as it was');
    await saved(page, h.otherBuilding, 'HOUSE.DAT', barn);
    assert.deepEqual((await h.storedFiles(page))['HOUSE.DAT'], barn, 'the next save stored');
    assert.equal(await page.$eval('#notice', (e) => e.textContent), '', 'the notice is gone');
    await page.reload();
    await h.startHestiva(page);
    assert.deepEqual((await h.panelFiles(page))['HOUSE.DAT'], barn, 'after a reload');

    // setup on a full storage: its stop with the error's text, a status other than 0, and
    // INITVAL.DFV as it was.
    const initval = (await h.storedFiles(page))['INITVAL.DFV'];
    const setup = await h.openPage(full.defaultBrowserContext(), 'setup.html');
    await h.waitForState(setup, 'running');
    const keys = 'C{Enter}3000{Enter}' + '{Enter}'.repeat(27);
    await h.press(setup, keys.slice(0, -7));
    await h.waitUntilIdle(setup);
    const refill = fill(disk.dir);
    await useLastRoom(setup);
    await h.press(setup, '{Enter}');
    await h.waitForState(setup, 'ended');
    assert.notEqual(await setup.evaluate(() => document.body.dataset.exitStatus), '0');
    await h.waitForScreen(setup, 'Disk full');
    const lines = (await h.screenText(setup)).split('\n').map((l) => l.trimEnd())
      .filter((l) => l !== '');
    assert.equal(lines.at(-1), 'Disk full', 'the stop\'s text, last on the screen');
    refill();
    assert.deepEqual((await h.storedFiles(setup))['INITVAL.DFV'], initval, 'INITVAL.DFV kept');
    assert.deepEqual(setup.errors, []);

    // Full before any file is stored: Hestiva starts on setup's defaults kept by the page
    // alone, which the panel lists as not stored.
    assert.deepEqual(page.errors, []);
    await setup.close();
    await page.bringToFront();
    for (const name of ['HOUSE.DAT', 'INITVAL.DFV']) {
      await (await page.$(`#files ::-p-aria([name="Delete ${name}"][role="button"])`)).click();
      await page.waitForFunction((n) => !document.querySelector(`#files a[download="${n}"]`),
        { polling: 50, timeout: 10000 }, name);
    }
    // The browser closes the site's storage a moment after its last page has gone, and opens it
    // again only where the disk has room.
    await page.close();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const again = fill(disk.dir);
    const fresh = await h.openPage(full.defaultBrowserContext());
    await h.startHestiva(fresh);
    assert.deepEqual(Object.keys(await h.panelFiles(fresh)), ['INITVAL.DFV']);
    assert.match(await fresh.$eval('#files li', (e) => e.textContent), /not stored/);
    assert.match(await fresh.$eval('#notice', (e) => e.textContent), /cannot store files for this page now.*INITVAL\.DFV with setup's default values lasts/);
    again();
    assert.deepEqual(fresh.errors, []);
  } finally {
    await full.close();
    disk.unmount();
    rmSync(disk.dir, { recursive: true, force: true });
  }
});

test('upload names the program could not type or list are refused, each with its reason',
  async () => {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context);
    await h.startHestiva(page);
    const refused = [
      ['../x', /a path separator \(\/ or \\\) is not taken/],
      ['a/b', /a path separator/],
      ['..\\y', /a path separator/],
      ['CAFÉ.DAT', /holds "É", a character outside printable ASCII/],
      ['TAB\tNAME', /holds a control character/],
      ['.hidden', /none may start with a dot/],
      ['A'.repeat(300), /300 characters long, more than the 255 characters of a reply/],
      ['?', /\? asks for the list of files/],
      ['-1', /-1 asks for the list of files/],
      ['"A",B', /cannot take a double quote/],
    ];
    const house = savedBytes(h.smallBuilding, 'HOUSE.DAT');
    // A comma or a blank in a name is typed within double quotes; 255 characters fit the reply.
    const taken = { 'A,B.DAT': house, 'MY HOUSE.DAT': 'one', ['L'.repeat(255)]: 'long' };
    const files = Object.fromEntries(refused.map(([name]) => [name, 'x']));
    await h.uploadFiles(page, { ...files, ...taken });
    for (const name of Object.keys(taken)) await h.waitForFile(page, name);
    const notice = await page.$eval('#notice', (e) => e.textContent);
    for (const [name, reason] of refused) {
      const shown = name.length > 60 ? `"${name.slice(0, 40)}…" (${name.length} characters)` :
        `"${name.replace('\t', '\\u0009')}"`;
      const part = notice.split('; ').find((p) => p.startsWith(shown + ' was not added: '));
      assert.ok(part, `the notice names ${shown}: ${notice}`);
      assert.match(part, reason, `the reason for ${shown}`);
    }
    // Nothing was renamed: the panel holds what was taken and the default INITVAL.DFV.
    assert.deepEqual(Object.keys(await h.panelFiles(page)).sort(),
      ['A,B.DAT', 'INITVAL.DFV', 'L'.repeat(255), 'MY HOUSE.DAT']);
    assert.deepEqual(Object.keys(await h.storedFiles(page)).sort(),
      ['A,B.DAT', 'INITVAL.DFV', 'L'.repeat(255), 'MY HOUSE.DAT']);
    const keys = '9"A,B.DAT"{Enter}3';
    await h.press(page, keys);
    await h.waitForScreen(page, 'At this point, 3 options are available :');
    await h.waitUntilIdle(page);
    h.assertSameScreen(await h.screenText(page),
      h.reference('hestiva', ' ' + keys, { 'A,B.DAT': house }).screen, 'the file typed in quotes');
    assert.deepEqual(page.errors, []);
    await context.close();
  });

test('option 8 refuses, as a bad file name, a name the storage cannot hold as typed',
  async () => {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context);
    await h.startHestiva(page);
    // A folder: as in a terminal where there is no such folder.
    const inFolder = '8a/b.DAT{Enter}';
    await h.press(page, inFolder);
    await h.waitForScreen(page, 'Error number  64');
    await h.waitUntilIdle(page);
    h.assertSameScreen(await h.screenText(page), h.reference('hestiva', ' ' + inFolder).screen,
      'error 64 for a name in a folder');
    // A character outside printable ASCII (code page 437's É), which the page's names lack.
    await h.press(page, '{Enter}8');
    await h.waitUntilIdle(page);
    const cdp = await page.createCDPSession();
    for (const type of ['keyDown', 'keyUp']) {
      await cdp.send('Input.dispatchKeyEvent', { type, key: 'É', text: type === 'keyDown' ? 'É' :
        undefined });
    }
    await h.press(page, '.DAT{Enter}');
    await h.waitForScreen(page, 'Error number  64');
    await h.waitUntilIdle(page);
    h.assertSameScreen(await h.screenText(page), h.reference('hestiva', ' ' + inFolder).screen,
      'the same error 64');
    assert.deepEqual(Object.keys(await h.storedFiles(page)), ['INITVAL.DFV']);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

test('each file of the panel downloads and, once confirmed, is deleted', async () => {
  const context = await browser.createBrowserContext();
  const page = await h.openPage(context);
  await h.startHestiva(page);
  const house = savedBytes(h.smallBuilding, 'HOUSE.DAT');
  await saved(page, h.smallBuilding, 'HOUSE.DAT', house);
  const link = await page.$('#files ::-p-aria([name="Download HOUSE.DAT"][role="link"])');
  assert.ok(link, 'a link named Download HOUSE.DAT');
  assert.equal(await link.evaluate((e) => e.getAttribute('download')), 'HOUSE.DAT');
  const remove = async () => {
    const button = await page.$('#files ::-p-aria([name="Delete HOUSE.DAT"][role="button"])');
    assert.ok(button, 'a button named Delete HOUSE.DAT');
    await button.click();
  };
  page.refuseDialogs = true;
  await remove();
  await new Promise((resolve) => setTimeout(resolve, 200));
  assert.deepEqual((await h.storedFiles(page))['HOUSE.DAT'], house, 'kept when not confirmed');
  page.refuseDialogs = false;
  await remove();
  await page.waitForFunction(() => !document.querySelector('#files a[download="HOUSE.DAT"]'),
    { polling: 50, timeout: 10000 });
  assert.deepEqual(Object.keys(await h.storedFiles(page)), ['INITVAL.DFV']);
  await h.press(page, '9?{Enter}');
  await h.waitForScreen(page, 'INITVAL');
  await h.waitUntilIdle(page);
  h.assertSameScreen(await h.screenText(page), h.reference('hestiva', ' 9?{Enter}').screen,
    'the listing without HOUSE.DAT');
  assert.deepEqual(page.errors, []);
  await context.close();
});

test('an unreadable INITVAL.DFV: the page offers setup\'s defaults in its place, or setup',
  async () => {
    const context = await browser.createBrowserContext();
    const page = await h.openPage(context);
    await h.startHestiva(page);
    const bad = async () => {
      await h.uploadFiles(page, { 'INITVAL.DFV': ' 0 \r\n' });
      await h.waitForFile(page, 'INITVAL.DFV', Buffer.from(' 0 \r\n'));
      await page.reload();
      await h.waitForState(page, 'ended');
      assert.equal(await page.evaluate(() => document.body.dataset.exitStatus), '1');
      assert.match(await page.$eval('#recovery', (e) => e.textContent),
        /could not read INITVAL\.DFV/);
    };
    await bad();
    const replace = await page.$(
      '::-p-aria([name="Replace INITVAL.DFV with the default values"][role="button"])');
    assert.ok(replace, 'the button that replaces it');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'replace-defaults');
    await Promise.all([page.waitForNavigation(), replace.click()]);
    await h.startHestiva(page);
    assert.deepEqual((await h.storedFiles(page))['INITVAL.DFV'], h.defaultInitialValues(),
      'the default values, as tools/run.sh writes them');

    await bad();
    const setup = await page.$('::-p-aria([name="Run setup"][role="button"])');
    await Promise.all([page.waitForNavigation(), setup.click()]);
    assert.match(page.url(), /\/setup\.html$/);
    await h.waitForState(page, 'running');
    assert.deepEqual(page.errors, []);
    await context.close();
  });
