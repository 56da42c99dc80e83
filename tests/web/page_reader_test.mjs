// The page as a screen reader meets it, read from Chromium's accessibility tree through the
// DevTools protocol (Accessibility.getFullAXTree): the focused entry named by the question, the
// one live region saying only what changed, beeps in words, the rows as a list, the pie chart's
// slices, and a name for every control. Run by site_test.sh.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  beeps, chord, keyList, launch, menuText, openPage, pieQuestion, press, screenText,
  startHestiva, waitForScreen, waitUntilIdle, welcomeText,
} from './page_helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { if (browser) await browser.close(); });

// Text as the accessibility tree gives it: runs of blanks as one space, no blanks at the ends.
const collapsed = (text) => text.replace(/\s+/g, ' ').trim();

const property = (node, name) => {
  const found = (node.properties || []).find((p) => p.name === name);
  return found ? found.value.value : undefined;
};

// The accessibility tree: its nodes by id, with each node's text (its static text, in order).
async function axTree(cdp) {
  const { nodes } = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const texts = (node) => {
    if (node.role && node.role.value === 'StaticText') return [node.name.value];
    return (node.childIds || []).flatMap((id) => (byId.has(id) ? texts(byId.get(id)) : []));
  };
  const shown = nodes.filter((n) => !n.ignored);
  return { nodes: shown, byId, texts };
}

// The focused element: its role, name and value.
async function focusedEntry(cdp) {
  const { nodes } = await axTree(cdp);
  const node = nodes.find((n) => property(n, 'focused') && n.role.value !== 'RootWebArea');
  assert.ok(node, 'an element has the focus');
  return { role: node.role.value, name: node.name ? node.name.value : '',
    value: node.value ? String(node.value.value) : '' };
}

// The live regions (the outermost node of each) and what each holds, row by row.
async function liveRegions(cdp) {
  const tree = await axTree(cdp);
  const live = tree.nodes.filter((n) => property(n, 'live') && property(n, 'live') !== 'off');
  const ids = new Set(live.map((n) => n.nodeId));
  const roots = live.filter((n) => !ids.has(n.parentId));
  return roots.map((root) => {
    const lines = (root.childIds || []).map((id) => tree.byId.get(id))
      .filter((n) => n && !n.ignored).map((n) => collapsed(tree.texts(n).join('')))
      .filter((line) => line !== '');
    return { live: property(root, 'live'), lines };
  });
}

async function announced(cdp) {
  const regions = await liveRegions(cdp);
  assert.equal(regions.length, 1, 'one live region');
  return regions[0];
}

async function mirrorRows(page) {
  return (await screenText(page)).split('\n');
}

// The question as the mirror places it: the cursor's row up to the cursor.
async function questionOfMirror(page) {
  const [row, column] = await page.$eval('#screen-text',
    (e) => [Number(e.dataset.cursorRow), Number(e.dataset.cursorColumn)]);
  const rows = await mirrorRows(page);
  return collapsed(rows[row - 1].slice(0, column - 1));
}

test('the focus is on an entry named by the question; it holds the reply, not an echo',
  async () => {
    const page = await openPage(browser);
    await waitForScreen(page, welcomeText);
    const cdp = await page.createCDPSession();
    assert.deepEqual(await focusedEntry(cdp),
      { role: 'textbox', name: welcomeText, value: '' }, 'at the welcome screen');
    await press(page, ' ');
    await waitForScreen(page, menuText);
    await waitUntilIdle(page);
    assert.deepEqual(await focusedEntry(cdp), { role: 'textbox', name: menuText, value: '' },
      'at the menu: its prompt');
    await press(page, '1');
    await waitUntilIdle(page);
    assert.equal((await focusedEntry(cdp)).name, 'BATH/SHOWER [ 21.00 ]');
    // A character typed is the reply: in the entry's value, not announced again.
    await press(page, '7');
    await waitUntilIdle(page);
    assert.deepEqual(await focusedEntry(cdp),
      { role: 'textbox', name: 'BATH/SHOWER [ 21.00 ]', value: '7' });
    assert.deepEqual((await announced(cdp)).lines, [], 'no echo of the typed 7');
    await press(page, '{Bksp}');
    await waitUntilIdle(page);
    assert.equal((await focusedEntry(cdp)).value, '');
    assert.deepEqual((await announced(cdp)).lines, []);
    await page.closeAll();
  });

// Walks from the main menu: each key's announcement against the rows it changed, and the name
// of the focused entry at each question.
const walks = [
  { name: 'option 1 with its defaults', keys: '1' + '{Enter}'.repeat(12), last: pieQuestion },
  { name: 'option 2 with its defaults', keys: '2{Enter}{Enter}{Enter}',
    last: 'Graphic display of flux (Y or N)?' },
  { name: 'option 8 saving HOUSE.DAT', keys: '8HOUSE.DAT{Enter}', last: menuText },
];

for (const walk of walks) {
  test(`walking ${walk.name}: each question named and announced once, only changed rows said`,
    async () => {
      const page = await openPage(browser);
      await startHestiva(page);
      const cdp = await page.createCDPSession();
      let before = await mirrorRows(page);
      let changedCharacters = 0;
      let saidCharacters = 0;
      const said = [];
      const questions = [];
      for (const key of keyList(walk.keys)) {
        await page.keyboard.press(key);
        await waitUntilIdle(page);
        const now = await mirrorRows(page);
        for (let i = 0; i < now.length; ++i) {
          if (now[i] !== before[i]) changedCharacters += now[i].trim().length;
        }
        before = now;
        const region = await announced(cdp);
        assert.equal(region.live, 'polite');
        said.push(...region.lines);
        saidCharacters += region.lines.join('').length;
        const entry = await focusedEntry(cdp);
        assert.equal(entry.role, 'textbox');
        // Named by the question; the reply typed so far (between it and the cursor) its value.
        const blankless = (text) => text.replace(/\s+/g, '');
        assert.equal(blankless(entry.name + entry.value), blankless(await questionOfMirror(page)),
          'named by the question, the reply its value');
        if (!questions.includes(entry.name)) questions.push(entry.name);
      }
      assert.equal(questions.at(-1), walk.last);
      const ratio = saidCharacters / changedCharacters;
      console.log(`${walk.name}: ${saidCharacters} characters announced for ` +
        `${changedCharacters} in the rows that changed (${ratio.toFixed(2)}x)`);
      assert.ok(ratio <= 1.5, `${ratio.toFixed(2)}x the changed rows`);
      // Each question once (the menu's prompt comes back with the menu, as a new screen).
      for (const question of questions.filter((q) => q !== menuText)) {
        const times = said.filter((line) => line.includes(question)).length;
        assert.equal(times, 1, `"${question}" announced ${times} times in ${JSON.stringify(said)}`);
      }
      await page.closeAll();
    });
}

test('beeps are said as "beep" (a double beep as two); an error line is assertive',
  async () => {
    const page = await openPage(browser);
    await startHestiva(page);
    const cdp = await page.createCDPSession();
    const words = async () => (await announced(cdp)).lines.filter((l) => l === 'beep').length;
    const one = await beeps(page);
    await press(page, 'x');  // not an option: one beep and the menu again
    await page.waitForFunction((n) => Number(document.getElementById('screen-text')
      .dataset.beeps) > n, { timeout: 10000 }, one);
    await waitUntilIdle(page);
    assert.equal(await words(), 1);
    // A refused key in a reply is the reply line's chirp: one word too.
    await press(page, '3');
    await waitUntilIdle(page);
    await press(page, '{F4}');
    await waitUntilIdle(page);
    assert.equal(await words(), 1, 'the chirp of a refused key');
    const page6 = await openPage(browser);
    await startHestiva(page6);
    const cdp6 = await page6.createCDPSession();
    await press(page6, '6');
    await waitForScreen(page6, 'OPTION NOT IMPLEMENTED..(YET)!');
    await waitUntilIdle(page6);
    const region = await announced(cdp6);
    assert.deepEqual(region.lines.filter((l) => l === 'beep'), ['beep', 'beep'], 'two beeps');
    assert.ok(region.lines.includes('OPTION NOT IMPLEMENTED..(YET)!'));
    await page6.closeAll();
    await page.closeAll();

    // Option 1 with no uses at all and its chart: error 11, said at once.
    const error = await openPage(browser);
    await startHestiva(error);
    const cdpError = await error.createCDPSession();
    await press(error, '1' + '0{Enter}'.repeat(7) + '{Enter}'.repeat(5) + 'y{Enter}');
    await waitForScreen(error, 'Error number');
    await waitUntilIdle(error);
    const alert = await announced(cdpError);
    assert.equal(alert.live, 'assertive');
    assert.ok(alert.lines.some((l) => l.startsWith('***** Error number 11 detected.')),
      JSON.stringify(alert.lines));
    await press(error, ' ');
    await waitForScreen(error, menuText);
    await waitUntilIdle(error);
    assert.equal((await announced(cdpError)).live, 'polite', 'polite again after it');
    await error.closeAll();
  });

test('the 25 rows are a list to review outside the live region, Ctrl+, goes there and back',
  async () => {
    const page = await openPage(browser);
    await startHestiva(page);
    const cdp = await page.createCDPSession();
    const tree = await axTree(cdp);
    const list = tree.nodes.find((n) => n.role.value === 'list' &&
      n.name && n.name.value === 'The screen, row by row');
    assert.ok(list, 'the list of rows');
    assert.equal(property(list, 'live'), undefined, 'not in the live region');
    const items = list.childIds.map((id) => tree.byId.get(id))
      .filter((n) => n && !n.ignored && n.role.value === 'listitem');
    assert.equal(items.length, 25, 'every row, blank ones too');
    const rows = await mirrorRows(page);
    const texts = items.map((item) => collapsed(tree.texts(item).filter((t) => !/^\d+\. $/.test(t))
      .join('')));
    assert.deepEqual(texts, rows.map(collapsed), 'each item its row');
    await chord(page, ['Control'], ',');
    assert.deepEqual(await focusedEntry(cdp).then((e) => [e.role, e.name]),
      ['list', 'The screen, row by row']);
    await chord(page, ['Control'], ',');
    assert.equal((await focusedEntry(cdp)).name, menuText, 'back at the question');
    await page.closeAll();
  });

test('pictures in words: the welcome picture\'s title, the pie chart\'s slices and shares',
  async () => {
    const page = await openPage(browser);
    await waitForScreen(page, welcomeText);
    const cdp = await page.createCDPSession();
    const figure = async () => {
      const tree = await axTree(cdp);
      const node = tree.nodes.find((n) => n.role.value === 'figure');
      if (!node) return null;
      const items = tree.nodes.filter((n) => n.role.value === 'listitem' &&
        tree.byId.get(n.parentId) && tree.byId.get(tree.byId.get(n.parentId).parentId) === node)
        .map((n) => collapsed(tree.texts(n).filter((t) => !/^• $/.test(t)).join('')));
      return { name: node.name ? node.name.value : '', items };
    };
    assert.deepEqual(await figure(), { name: 'Picture: WELCOME TO Corvath', items: [] });
    await press(page, ' ');
    await waitForScreen(page, menuText);
    await waitUntilIdle(page);
    assert.equal(await figure(), null, 'no picture on a text screen');
    await press(page, '1' + '{Enter}'.repeat(12) + 'y{Enter}');
    await waitForScreen(page, 'HOT WATER USAGE');
    await waitUntilIdle(page);
    const chart = await figure();
    assert.equal(chart.name, 'Chart: HOT WATER USAGE');
    assert.equal(chart.items.length, 7, JSON.stringify(chart.items));
    let total = 0;
    const rows = (await mirrorRows(page)).join('\n');
    for (const item of chart.items) {
      const match = /^(.*) (\d+\.\d)%$/.exec(item);
      assert.ok(match, `a label and its share: "${item}"`);
      assert.ok(rows.includes(match[1].slice(0, 12)), `${match[1]} is on the chart`);
      total += Number(match[2]);
    }
    assert.ok(Math.abs(total - 100) < 0.5, `the shares add up to ${total}`);
    // The slices are said with the chart.
    const region = await announced(cdp);
    for (const item of chart.items) assert.ok(region.lines.includes(item), item);
    await press(page, ' ');
    await waitForScreen(page, menuText);
    assert.equal(await figure(), null);
    await page.closeAll();
  });

test('every control has a name; the page keeps its language and headings', async () => {
  for (const path of ['index.html', 'setup.html']) {
    const page = await openPage(browser, path);
    await page.waitForFunction(() => document.body.dataset.state === 'running',
      { timeout: 10000 });
    await waitUntilIdle(page);
    const cdp = await page.createCDPSession();
    const tree = await axTree(cdp);
    const named = (role) => tree.nodes.filter((n) => n.role.value === role)
      .map((n) => (n.name ? n.name.value : ''));
    for (const role of ['button', 'link', 'textbox', 'figure']) {
      for (const name of named(role)) assert.notEqual(name, '', `a ${role} without a name`);
    }
    assert.equal(named('textbox').length, 1, 'one text entry');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    assert.ok(named('heading').includes(path === 'setup.html' ? 'Hestiva setup' : 'Hestiva'));
    assert.ok(named('heading').includes('Files'));
    const entry = await focusedEntry(cdp);
    assert.equal(entry.role, 'textbox');
    // The welcome screen is a graphics screen (no cursor shows): named by its closing line.
    assert.equal(entry.name, path === 'index.html' ? welcomeText : await questionOfMirror(page),
      `${path}: named by its question`);
    const keys = path === 'index.html'
      ? ['Help', 'Main menu', 'Skip the remaining questions', 'F4, not used', 'American units',
        'Metric units', 'F7, not used', 'F8, not used', 'F9, not used', 'End']
      : Array.from({ length: 10 }, (_, i) => `F${i + 1}, not used by setup`);
    for (const name of keys) assert.ok(named('button').includes(name), `the button "${name}"`);
    await page.closeAll();
  }
});
