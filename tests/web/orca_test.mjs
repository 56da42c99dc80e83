// Option 1 walked with its defaults while Orca listens: every question the page names is said
// by Orca, in the order asked, once (not again as the entry's new name), and a beep as the
// word. Chromium runs headless with its renderer's accessibility on (it joins the session's
// accessibility bus all the same); what Orca says comes from its debug log (HESTIVA_ORCA_LOG).
// Run by orca_test.sh, which starts Xvfb (for Orca), the D-Bus session and Orca.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  beeps, env, keyList, launch, menuText, optionOneDefaults, pieQuestion, siteUrl,
  waitForScreen, waitUntilIdle, welcomeText,
} from './page_helpers.mjs';

const collapsed = (text) => text.replace(/\s+/g, ' ').trim();
const sleep = (ms) => new Promise((resolve) => { setTimeout(resolve, ms); });

// Each utterance of the log, in order. A line reads: <time> - SPEECH OUTPUT: '<text>'<voice>.
function spoken() {
  const said = [];
  for (const line of readFileSync(env.HESTIVA_ORCA_LOG, 'utf8').split('\n')) {
    const match = /SPEECH OUTPUT: '(.*)'[[{]/.exec(line);
    if (match) said.push(collapsed(match[1]));
  }
  return said;
}

// Waits until Orca has said `text` (a whole utterance, or part of one).
async function waitUntilSaid(text, timeout = 15000) {
  const end = Date.now() + timeout;
  while (!spoken().some((line) => line.includes(text))) {
    if (Date.now() > end) {
      throw new Error(`Orca never said "${text}"; it said:\n${spoken().join('\n')}`);
    }
    await sleep(50);
  }
}

let browser;
before(async () => { browser = await launch({ extraArgs: ['--force-renderer-accessibility'] }); });
after(async () => { if (browser) await browser.close(); });

test('Orca says each question of option 1 once, in order, and the beeps as words', async () => {
  // The browser's first page: the window Orca takes as the active one (a page of a context of
  // its own opens another window, which Orca does not follow).
  const [page] = await browser.pages();
  page.errors = [];
  page.on('pageerror', (error) => page.errors.push(error.message));
  await page.goto(siteUrl + 'index.html');
  await waitForScreen(page, welcomeText);
  // The focus into the page, as a click gives it.
  await page.click('#screen-box');
  await waitUntilSaid(welcomeText);
  await page.keyboard.press(' ');
  await waitForScreen(page, menuText);
  await waitUntilIdle(page);
  await waitUntilSaid(menuText);
  const questions = [];
  for (const key of keyList(optionOneDefaults)) {
    await page.keyboard.press(key);
    await waitUntilIdle(page);
    const question = collapsed(await page.$eval('#typing', (e) => e.getAttribute('aria-label')));
    questions.push(question);
    // The next key once this question is said (a key clears the region of what it announced).
    await waitUntilSaid(question);
  }
  assert.equal(questions[0], 'BATH/SHOWER [ 21.00 ]');
  assert.equal(questions.at(-1), pieQuestion);
  assert.equal(new Set(questions).size, questions.length, `a new question each key: ${questions}`);
  // Time for anything said late (a repeat, the entry's name again) to reach the log.
  await sleep(2000);
  const said = spoken();
  const places = questions.map((question) => {
    const times = said.filter((line) => line.includes(question)).length;
    assert.equal(times, 1, `"${question}" said ${times} times:\n${said.join('\n')}`);
    return said.findIndex((line) => line.includes(question));
  });
  assert.deepEqual(places, [...places].sort((a, b) => a - b),
    `in the order asked:\n${said.join('\n')}`);
  // The menu beeps twice; Orca drops a live-region line equal to the one it took just before
  // (as a repeated event), so the two words may be heard as one.
  const beepWords = said.filter((line) => line === 'beep').length;
  const pageBeeps = await beeps(page);
  assert.ok(pageBeeps > 0 && beepWords >= 1 && beepWords <= pageBeeps,
    `"beep" said ${beepWords} times for ${pageBeeps} beeps:\n${said.join('\n')}`);
  assert.deepEqual(page.errors, []);
});
