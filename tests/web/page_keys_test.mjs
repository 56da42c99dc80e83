// Typing on the page as people type: input methods and a phone's keyboard (through the DevTools
// protocol's Input.imeSetComposition and Input.insertText), paste, Option and AltGr characters,
// control characters, a lone Esc, keyboard-only use of the page's controls, the layout at the
// usual screen sizes and the audio that sleeps between beeps. Run by site_test.sh.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  assertSameScreen, beeps, chord, launch, openPage, press, reference, screenText,
  startHestiva, waitForScreen, waitUntilIdle, pieQuestion,
} from './page_helpers.mjs';

let browser;
before(async () => { browser = await launch(); });
after(async () => { if (browser) await browser.close(); });

// The row of the screen holding the text.
async function rowWith(page, text) {
  return (await screenText(page)).split('\n').find((line) => line.includes(text));
}

// A real key-down of a character with modifiers (1 Alt, 2 Ctrl, 4 Meta, 8 Shift), as a layout
// with Option or AltGr gives it; with Meta held a browser makes no text of it.
async function keyWithModifiers(cdp, key, modifiers) {
  const text = modifiers & 4 ? '' : key;
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyDown', key, text, modifiers });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', key, modifiers });
}

test('an input method and a phone keyboard type only what they commit, once', async () => {
  const page = await openPage(browser);
  await startHestiva(page);
  const cdp = await page.createCDPSession();
  // Option 3's first question takes a name: a composition h, ho, hou, hous, house committed as
  // "House", then a dead key's composition committed as "é", then a phone keyboard's word.
  await press(page, '3');
  await waitUntilIdle(page);
  for (const text of ['h', 'ho', 'hou', 'hous', 'house']) {
    await cdp.send('Input.imeSetComposition',
      { text, selectionStart: text.length, selectionEnd: text.length });
  }
  await cdp.send('Input.insertText', { text: 'House' });
  await cdp.send('Input.imeSetComposition', { text: '´', selectionStart: 1, selectionEnd: 1 });
  await cdp.send('Input.insertText', { text: 'é' });
  await cdp.send('Input.insertText', { text: ' two' });
  await waitUntilIdle(page);
  const row = await rowWith(page, 'House');
  assert.match(row, /Houseé two\s*$/, 'each committed text once');
  // Backspace from a phone keyboard (no key code, only the input event) takes one character.
  await page.$eval('#typing', (e) => e.dispatchEvent(new InputEvent('beforeinput',
    { inputType: 'deleteContentBackward', cancelable: true, bubbles: true })));
  await waitUntilIdle(page);
  assert.equal(await page.$eval('#typing', (e) => e.value), 'Houseé tw', 'the reply so far');
  // A phone keyboard taking back the word before the caret ("tw") and committing it longer.
  await cdp.send('Input.imeSetComposition', { text: 'tw', selectionStart: 2, selectionEnd: 2,
    replacementStart: 7, replacementEnd: 9 });
  await cdp.send('Input.imeSetComposition', { text: 'two', selectionStart: 3, selectionEnd: 3 });
  await cdp.send('Input.insertText', { text: 'two' });
  await waitUntilIdle(page);
  assert.match(await rowWith(page, 'House'), /Houseé two\s*$/, 'the word taken back, once');
  await press(page, '{Enter}');
  await waitUntilIdle(page);
  const keys = ' 3House{chr-130} two{Enter}';
  assertSameScreen(await screenText(page), reference('hestiva', keys).screen,
    'the name as typed with the script host');
  assert.deepEqual(page.errors, []);
  await page.closeAll();
});

test('a paste types its text as keys, a line end as Enter; what the screen lacks beeps once',
  async () => {
    const page = await openPage(browser);
    await startHestiva(page);
    // A real Ctrl-V with the system clipboard: option 1 with its defaults.
    const context = page.browserContext();
    await context.overridePermissions(new URL(page.url()).origin,
      ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await page.evaluate((text) => navigator.clipboard.writeText(text),
      '1' + '\r\n'.repeat(12));
    const before = await beeps(page);
    await chord(page, ['Control'], 'v');
    await waitForScreen(page, pieQuestion);
    await waitUntilIdle(page);
    assertSameScreen(await screenText(page),
      reference('hestiva', ' 1' + '{Enter}'.repeat(12)).screen, 'option 1 pasted');
    assert.equal(await beeps(page), before, 'no beep for a paste the screen can show');
    // A paste by the context menu (a paste event with its text): characters outside the
    // screen's set are dropped, with one beep for them all.
    await press(page, 'n{Enter}');
    await waitForScreen(page, 'Choose an option:');
    await press(page, '3');
    await waitUntilIdle(page);
    const one = await beeps(page);
    await page.$eval('#typing', (e) => {
      const data = new DataTransfer();
      data.setData('text/plain', 'C\u20aca\u2713fé\n');
      e.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true,
        cancelable: true }));
    });
    await waitUntilIdle(page);
    assert.equal(await beeps(page), one + 1, 'one beep for the dropped characters');
    assertSameScreen(await screenText(page),
      reference('hestiva', ' 1' + '{Enter}'.repeat(12) + 'n{Enter}3Caf{chr-130}{Enter}').screen,
      'the name pasted, without what the screen cannot show');
    await page.closeAll();
  });

test('Option and AltGr characters and every control character reach the program', async () => {
  const page = await openPage(browser);
  await startHestiva(page);
  const cdp = await page.createCDPSession();
  await press(page, '3');
  await waitUntilIdle(page);
  await keyWithModifiers(cdp, 'å', 1);   // Option+a on a Mac
  await keyWithModifiers(cdp, '@', 3);   // AltGr+q on a German layout (Ctrl and Alt)
  await keyWithModifiers(cdp, 'x', 1);   // Alt+x on a layout where Alt makes no character
  await keyWithModifiers(cdp, 'x', 4);   // Meta alone: the browser's (not typed)
  await keyWithModifiers(cdp, 'y', 2);   // Ctrl+Y: code 25
  await press(page, '{Enter}');
  await waitUntilIdle(page);
  assertSameScreen(await screenText(page), reference('hestiva', ' 3{chr-134}@x{ctrl-y}{Enter}')
    .screen, 'the characters as typed');
  await page.closeAll();

  // Ctrl+@ (the NUL key), Ctrl+[ \ ] ^ _ at a numeric question: each shown as its bright letter
  // and kept in the reply, as in the terminal.
  const second = await openPage(browser);
  await startHestiva(second);
  await press(second, '1');
  await waitUntilIdle(second);
  for (const key of ['@', '[', '\\', ']', '^', '_']) await chord(second, ['Control'], key);
  await chord(second, ['Control', 'Shift'], '^');
  await waitUntilIdle(second);
  assertSameScreen(await screenText(second),
    reference('hestiva', ' 1{nul}{chr-27}{chr-28}{chr-29}{chr-30}{chr-31}{chr-30}').screen,
    'the control characters in the reply');
  // Ctrl-C stays the browser's copy: nothing reaches the program.
  await chord(second, ['Control'], 'c');
  await waitUntilIdle(second);
  assert.match(await rowWith(second, 'BATH/SHOWER'), /\]\s+@\[\\\]\^_\^\s*$/);
  await second.closeAll();
});

test('a lone Esc acts at once: "abc", Esc, "100" typed quickly is all of it', async () => {
  const page = await openPage(browser);
  await startHestiva(page);
  await press(page, '1abc{Esc}100');
  await waitUntilIdle(page);
  assertSameScreen(await screenText(page), reference('hestiva', ' 1abc{Esc}100').screen,
    'Esc as a character of the reply');
  assert.equal(await page.evaluate(() => Module.page.waiting()), true, 'no key held back');
  await page.closeAll();
});

test('keyboard only: Tab is the program\'s, Ctrl+. leads to the controls and back', async () => {
  const page = await openPage(browser);
  await startHestiva(page);
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return e.id || e.getAttribute('aria-label') || e.textContent;
  });
  assert.equal(await focused(), 'typing', 'the screen has the focus from the start');
  assert.match(await page.$eval('#page-keys', (e) => e.textContent), /Ctrl\+\..*Ctrl\+,/s,
    'the page names its keys next to the screen');
  await press(page, '1{Tab}');
  await waitUntilIdle(page);
  assert.equal(await focused(), 'typing', 'Tab stays with the program');
  assert.match(await rowWith(page, 'BATH/SHOWER'), /\] I\s*$/, 'Tab shown as its bright I');
  await chord(page, ['Control'], '.');
  assert.equal(await focused(), 'setup', 'out to the first of the page\'s controls');
  const walk = [];
  for (let i = 0; i < 11; ++i) {
    await press(page, '{Tab}');
    walk.push(await focused());
  }
  assert.deepEqual(walk, ['Help', 'Main menu', 'Skip the remaining questions', 'F4, not used',
    'American units', 'Metric units', 'F7, not used', 'F8, not used', 'F9, not used', 'End',
    walk[10]], 'Tab walks the function keys in order');
  await chord(page, ['Shift'], 'Tab');
  assert.equal(await focused(), 'End', 'Shift+Tab walks back');
  for (let i = 0; i < 4; ++i) await chord(page, ['Shift'], 'Tab');
  assert.equal(await focused(), 'Metric units');
  // A control works from the keyboard, and keeps the focus meanwhile.
  await press(page, '{Enter}');
  await waitForScreen(page, 'Units = Metric.');
  assert.equal(await focused(), 'Metric units');
  // Esc (or Ctrl+.) brings the focus back to the screen, where the keys are the program's.
  await press(page, '{Esc}');
  assert.equal(await focused(), 'typing');
  await chord(page, ['Control'], '.');
  await chord(page, ['Control'], '.');
  assert.equal(await focused(), 'typing');
  await press(page, '{Bksp}5{Enter}');
  await waitUntilIdle(page);
  assertSameScreen(await screenText(page), reference('hestiva', ' 1{Tab}{F6}{Bksp}5{Enter}')
    .screen, 'the keys of the walk, as the program took them');
  await page.closeAll();
});

// The sizes people use: the screen at 4:3 and every key button in sight without scrolling.
const sizes = [
  { name: '1280 x 800', width: 1280, height: 800 },
  { name: '1366 x 768', width: 1366, height: 768 },
  { name: '1920 x 1080', width: 1920, height: 1080 },
  { name: 'a 390 x 844 phone', width: 390, height: 844, isMobile: true, hasTouch: true,
    deviceScaleFactor: 3 },
];

test('at every usual size the screen and its buttons are in sight; buttons of 44 px or more',
  async () => {
    for (const size of sizes) {
      const page = await openPage(browser, 'index.html', size);
      await startHestiva(page);
      const layout = await page.evaluate(() => {
        const box = (e) => {
          const r = e.getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom,
            width: r.width, height: r.height, name: e.getAttribute('aria-label') || e.id };
        };
        return {
          viewport: [innerWidth, innerHeight],
          scrolled: scrollY,
          screen: box(document.getElementById('screen')),
          help: box(document.getElementById('page-keys')),
          buttons: [...document.querySelectorAll('button')]
            .filter((b) => b.offsetParent !== null).map(box),
          keys: [...document.querySelectorAll('#keys button, #touch-keys button')]
            .filter((b) => b.offsetParent !== null).map(box),
        };
      });
      const [w, h] = layout.viewport;
      const inside = (b) => b.left >= 0 && b.top >= 0 && b.right <= w + 0.5 && b.bottom <= h + 0.5;
      console.log(`${size.name}: screen ${layout.screen.width.toFixed(0)} x ` +
        `${layout.screen.height.toFixed(0)} CSS px`);
      assert.equal(layout.scrolled, 0);
      assert.ok(inside(layout.screen), `${size.name}: the screen in sight ${JSON.stringify(layout)}`);
      assert.ok(Math.abs(layout.screen.width * 3 / 4 - layout.screen.height) <= 1, 'at 4:3');
      assert.ok(layout.screen.width >= Math.min(640, w - 40), `${size.name}: the screen fills the ` +
        `space (${layout.screen.width} px)`);
      const keyNames = layout.keys.map((b) => b.name);
      const expected = ['Help', 'Main menu', 'Skip the remaining questions', 'F4, not used',
        'American units', 'Metric units', 'F7, not used', 'F8, not used', 'F9, not used', 'End'];
      if (size.hasTouch) {
        expected.push('Esc', 'Enter', 'Backspace', 'Left arrow', 'Up arrow', 'Down arrow',
          'Right arrow');
      }
      assert.deepEqual(keyNames, expected, `${size.name}: the key buttons shown`);
      for (const b of layout.keys) assert.ok(inside(b), `${size.name}: ${b.name} in sight`);
      assert.ok(inside(layout.help), `${size.name}: the page's keys named in sight`);
      for (const b of layout.buttons) {
        assert.ok(b.width >= 44 && b.height >= 44, `${size.name}: ${b.name} is ${b.width} x ` +
          `${b.height}`);
      }
      if (size.hasTouch) {
        // A tap on a button types its key and leaves the focus in the entry (the phone's
        // keyboard stays up).
        await page.tap('#screen');
        await page.tap('#keys button[data-key="64"]');
        await waitForScreen(page, 'Units = Metric.');
        await page.tap('#touch-keys button[data-char="27"]');
        await waitUntilIdle(page);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'typing');
        assertSameScreen(await screenText(page), reference('hestiva', ' {F6}{Esc}').screen,
          'F6 and Esc from the buttons');
      }
      await page.closeAll();
    }
  });

test('the audio sleeps when no tone sounds and wakes for the next beep', async () => {
  const page = await openPage(browser);
  await startHestiva(page);
  const state = () => page.evaluate(() => Module.page.audioState());
  const sleeps = () => page.waitForFunction(() => Module.page.audioState() === 'suspended',
    { timeout: 5000 });
  await sleeps();  // started by the first key, asleep at once
  const one = await beeps(page);
  await press(page, 'x');  // a wrong key at the menu beeps
  await page.waitForFunction(() => Module.page.audioState() === 'running', { timeout: 5000 });
  await sleeps();
  assert.equal(await beeps(page), one + 1);
  await press(page, 'x');
  await page.waitForFunction(() => Module.page.audioState() === 'running', { timeout: 5000 });
  await sleeps();
  assert.equal(await state(), 'suspended');
  await page.closeAll();
});
