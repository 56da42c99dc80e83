// The page's side of the web host (hosts/web/web_host.cpp calls Module.page): the canvas, the
// text mirror of the screen, the keys, the screen-reader text, the beeps and the page's state;
// the user's files and their panel are files.js's (HestivaFiles). Shared by index.html
// (Hestiva) and setup.html (setup); the body's data-program names which one runs.
'use strict';

var Module = (function () {
  const body = document.body;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const mirror = document.getElementById('screen-text');
  const entry = document.getElementById('typing');
  const width = 640;
  const height = 200;
  const running = () => body.dataset.state === 'running' || body.dataset.state === 'loading';

  // --- the screen --------------------------------------------------------------------------

  // Blinking characters and the cursor change phase about every 267 ms, as in the window. Only
  // the part of the picture where the two phases differ is drawn again.
  const blinkHalfPeriod = 267;
  let frames = [];
  let phase = 0;
  let blinkTimer = 0;
  let blinkBox = null;
  let firstScreen = true;

  function draw() {
    if (frames.length === 0) return;
    if (blinkBox) {
      const [x, y, w, h] = blinkBox;
      context.putImageData(frames[phase], 0, 0, x, y, w, h);
    } else {
      context.putImageData(frames[phase], 0, 0);
    }
  }

  // The smallest box holding every pixel in which the two pictures differ.
  function differences(a, b) {
    const one = new Uint32Array(a.data.buffer);
    const two = new Uint32Array(b.data.buffer);
    let top = height;
    let bottom = -1;
    let left = width;
    let right = -1;
    for (let y = 0; y < height; ++y) {
      const start = y * width;
      for (let x = 0; x < width; ++x) {
        if (one[start + x] !== two[start + x]) {
          if (y < top) top = y;
          bottom = y;
          if (x < left) left = x;
          if (x > right) right = x;
        }
      }
    }
    return bottom < 0 ? null : [left, top, right - left + 1, bottom - top + 1];
  }

  // A new screen: both blink phases when something on it blinks, else one picture. The place
  // of the question (where the reply goes, shown cursor or not) and the picture's words are for
  // the screen-reader text.
  function show(steady, hidden, text, cursorRow, cursorColumn, questionRow, questionColumn,
    picture) {
    frames = [new ImageData(steady, width, height)];
    if (hidden) frames.push(new ImageData(hidden, width, height));
    phase = 0;
    blinkBox = null;
    draw();
    if (frames.length === 2) blinkBox = differences(frames[0], frames[1]);
    if (blinkTimer && frames.length === 1) {
      clearInterval(blinkTimer);
      blinkTimer = 0;
    } else if (!blinkTimer && frames.length === 2) {
      blinkTimer = setInterval(() => {
        phase = (phase + 1) % frames.length;
        draw();
      }, blinkHalfPeriod);
    }
    if (mirror.textContent !== text) mirror.textContent = text;
    mirror.dataset.cursorRow = cursorRow > 0 ? String(cursorRow) : '';
    mirror.dataset.cursorColumn = cursorColumn > 0 ? String(cursorColumn) : '';
    reader.screen(text, questionRow || 0, questionColumn || 0, picture || '');
    if (firstScreen) {
      firstScreen = false;
      body.dataset.state = 'running';
      performance.mark('hestiva-first-screen');
    }
  }

  // --- the screen for screen readers (reader.js) ------------------------------------------

  const reader = HestivaReader.create(entry, () => composing);

  // --- keys --------------------------------------------------------------------------------

  // Extended keys reach the program as this plus their scan code; other keys as the Unicode
  // character (control codes as themselves).
  const extended = 0x200000;
  const scanCodes = {
    F1: 59, F2: 60, F3: 61, F4: 62, F5: 63, F6: 64, F7: 65, F8: 66, F9: 67, F10: 68,
    Home: 71, ArrowUp: 72, PageUp: 73, ArrowLeft: 75, ArrowRight: 77, End: 79,
    ArrowDown: 80, PageDown: 81, Insert: 82, Delete: 83,
  };
  const ctrlEnd = 117;
  const nulKey = 3;  // Ctrl and 2
  const controlKeys = { Enter: 13, Backspace: 8, Tab: 9, Escape: 27 };
  // Ctrl with a key gives the control character a terminal gives: Ctrl+@ (the NUL key) through
  // Ctrl+_. Ctrl with C (copy) and V (paste) stays with the browser, and with L and Z as the
  // terminal keeps those from the program too.
  const keptControls = new Set(['c', 'v', 'l', 'z']);
  const controlPunctuation = { '[': 27, '\\': 28, ']': 29, '^': 30, '6': 30, '_': 31, '/': 31 };
  // The page's own keys, never the program's: Ctrl+. leads out of the screen to the page's
  // controls and back, Ctrl+, into the rows of the screen and back.
  const pageKeys = { '.': 'controls', ',': 'rows' };
  // A paste types at most this many characters.
  const pasteLimit = 2000;

  const keys = [];
  let waiter = null;

  function deliver(key) {
    if (waiter) {
      const wake = waiter;
      waiter = null;
      wake(key);
    } else {
      keys.push(key);
    }
  }

  function takeKey(key) {
    unlockAudio();
    reader.keyTaken();
    deliver(key);
  }

  // Only Ctrl (or only Meta) held: a command, not a character. AltGr counts as no Ctrl.
  function commandHeld(event) {
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (altGraph || event.altKey) return false;
    return event.ctrlKey || event.metaKey;
  }

  // The key a key-down event stands for, or null for one the program does not take.
  function keyOf(event) {
    const key = event.key;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !event.altKey && !event.metaKey && !altGraph;
    const alt = event.altKey && !event.ctrlKey && !altGraph;
    if (key in scanCodes) {
      if (alt || event.metaKey) return null;
      if (key === 'End' && ctrl) return extended + ctrlEnd;
      return extended + scanCodes[key];
    }
    if (key in controlKeys) {
      return alt || event.ctrlKey || event.metaKey ? null : controlKeys[key];
    }
    if (ctrl) {
      if (/^[a-zA-Z]$/.test(key)) {
        return keptControls.has(key.toLowerCase()) ? null : key.toUpperCase().charCodeAt(0) - 64;
      }
      if (key === '2' || key === '@' || key === ' ') return extended + nulKey;
      return key in controlPunctuation ? controlPunctuation[key] : null;
    }
    if (commandHeld(event)) return null;
    // A character, whatever modifiers made it (Option, AltGr, Alt, Shift).
    const characters = Array.from(key);
    if (characters.length !== 1) return null;
    const code = characters[0].codePointAt(0);
    return code >= 32 && code !== 127 ? code : null;
  }

  // Whether the screen has the focus: the entry, or nothing in particular on the page.
  function screenHasFocus(target) {
    return !target || target === entry || target === body || target === canvas ||
      target === document.documentElement;
  }

  function focusScreen() {
    entry.focus({ preventScroll: true });
    reader.resetEntry();
  }

  function firstControl() {
    return document.querySelector('header a, #keys button');
  }

  function pageKey(which, target) {
    if (which === 'controls') {
      if (screenHasFocus(target)) firstControl().focus();
      else focusScreen();
    } else {
      const rows = document.getElementById('rows');
      if (target === rows || rows.contains(target)) focusScreen();
      else rows.focus({ preventScroll: true });
    }
  }

  // Keys of the whole page go to the program while the screen has the focus; the page's
  // controls keep theirs (Esc leads back to the screen).
  window.addEventListener('keydown', (event) => {
    if (event.isComposing || event.keyCode === 229) return;  // an input method's
    const target = event.target;
    const plainCtrl = event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
    if (plainCtrl && event.key in pageKeys) {
      event.preventDefault();
      pageKey(pageKeys[event.key], target);
      return;
    }
    if (!screenHasFocus(target)) {
      const modifiers = event.ctrlKey || event.altKey || event.metaKey || event.shiftKey;
      const inPage = target.closest && target.closest('main, header');
      if (event.key === 'Escape' && !modifiers && inPage && running()) {
        event.preventDefault();
        focusScreen();
      }
      return;
    }
    if (!running()) return;
    const key = keyOf(event);
    if (key === null) return;
    event.preventDefault();  // no reload on F5, no help page on F1, Tab and Backspace kept
    if (target !== entry) focusScreen();
    takeKey(key);
  }, true);

  // Whether the program's screen can show the character (before the module is there: ASCII).
  function canShow(character) {
    const code = character.codePointAt(0);
    if (Module._hestiva_can_show) return Module._hestiva_can_show(code) === 1;
    return code >= 32 && code < 127;
  }

  // Text typed at once (an input method's committed text, a paste): a line end is Enter.
  function typeText(text, limit) {
    const characters = Array.from(text.replace(/\r\n?/g, '\n'));
    let dropped = characters.length > limit;
    for (const character of characters.slice(0, limit)) {
      if (character === '\n') takeKey(controlKeys.Enter);
      else if (character === '\t') takeKey(controlKeys.Tab);
      else if (canShow(character)) takeKey(character.codePointAt(0));
      else dropped = true;
    }
    return dropped;
  }

  // A paste types its text into the program as keys; what the screen cannot show is dropped,
  // with one beep.
  window.addEventListener('paste', (event) => {
    if (!screenHasFocus(event.target) || !running()) return;
    event.preventDefault();
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (typeText(text, pasteLimit)) beep(800, 250);
  }, true);

  // What changed in the entry from `had` to `now` at its end, typed: a Backspace for each
  // character gone, then the new ones (an input method may take back the end of the text
  // before the caret and commit it again, longer).
  function typeChange(had, now) {
    const before = Array.from(had);
    const after = Array.from(now);
    let same = 0;
    while (same < before.length && same < after.length && before[same] === after[same]) ++same;
    for (let n = before.length - same; n > 0; --n) takeKey(controlKeys.Backspace);
    typeText(after.slice(same).join(''), pasteLimit);
  }

  // The entry takes what a touch screen's keyboard and input methods type: only committed text
  // reaches the program, once. While an input method composes, its text stays in the entry;
  // what it commits is the difference from the entry as the composition began.
  let composing = false;
  let composedFrom = '';
  entry.addEventListener('compositionstart', () => {
    composing = true;
    composedFrom = entry.value;
  });
  entry.addEventListener('compositionend', (event) => {
    composing = false;
    if (running()) {
      if (entry.value !== composedFrom) typeChange(composedFrom, entry.value);
      else if (event.data) typeText(event.data, pasteLimit);
    }
    reader.resetEntry();
  });
  entry.addEventListener('beforeinput', (event) => {
    if (composing || event.isComposing) return;
    const type = event.inputType;
    if (!running()) return;
    event.preventDefault();
    if (type === 'insertText' || type === 'insertReplacementText') {
      const text = event.data !== null ? event.data
        : event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
      typeText(text, pasteLimit);
    } else if (type === 'insertLineBreak' || type === 'insertParagraph') {
      takeKey(controlKeys.Enter);
    } else if (type === 'deleteContentBackward') {
      takeKey(controlKeys.Backspace);
    } else if (type === 'insertFromPaste' || type === 'insertFromDrop') {
      const text = event.dataTransfer ? event.dataTransfer.getData('text/plain') : '';
      if (typeText(text, pasteLimit)) beep(800, 250);
    }
  });
  // Text that came with no cancelable beforeinput: the difference from the reply shown.
  entry.addEventListener('input', (event) => {
    if (composing || event.isComposing) return;
    if (running() && entry.value !== reader.reply()) typeChange(reader.reply(), entry.value);
    reader.resetEntry();
  });

  // A tap on the screen gives the entry the focus, so that a touch screen shows its keyboard.
  canvas.addEventListener('click', () => focusScreen());

  // The key buttons type as the keys do; pressing one leaves the focus where it is, so that a
  // touch screen's keyboard stays up.
  for (const button of document.querySelectorAll('#keys button, #touch-keys button')) {
    button.addEventListener('mousedown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      if (!running()) return;
      if (button.dataset.key) takeKey(extended + Number(button.dataset.key));
      else takeKey(Number(button.dataset.char));
    });
  }
  if (body.dataset.program === 'setup') {
    for (const button of document.querySelectorAll('#keys button')) {
      button.setAttribute('aria-label', button.getAttribute('aria-keyshortcuts') +
        ', not used by setup');
      button.title = button.getAttribute('aria-label');
      button.querySelector('small').textContent = '';
    }
  }

  // Resolves with the next key, or -1 once timeoutMs has passed (-1: no timeout).
  function nextKey(timeoutMs) {
    if (keys.length > 0) return Promise.resolve(keys.shift());
    if (timeoutMs === 0) return Promise.resolve(-1);
    return new Promise((resolve) => {
      let timer = 0;
      waiter = (key) => {
        clearTimeout(timer);
        resolve(key);
      };
      if (timeoutMs > 0) {
        timer = setTimeout(() => {
          waiter = null;
          resolve(-1);
        }, timeoutMs);
      }
    });
  }

  // Whether the program waits for a key with none left to take (for tests and tools).
  function waiting() {
    return waiter !== null && keys.length === 0;
  }

  // --- the page's layout -------------------------------------------------------------------

  // Touch screens get buttons for the editing keys beside the function keys.
  const touchScreen = () =>
    window.matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;

  // The screen takes the space the page leaves it at 4:3, the key buttons and the line naming
  // the page's keys below it in sight;
  // at a whole multiple of the picture's width where one comes close, for sharp pixels.
  function fitScreen() {
    body.classList.toggle('touch', touchScreen());
    const box = document.getElementById('screen-box');
    const buttons = document.getElementById('buttons');
    const keysHelp = document.getElementById('page-keys');
    const style = getComputedStyle(body);
    const bottom = parseFloat(style.paddingBottom) + parseFloat(style.borderBottomWidth);
    const top = box.getBoundingClientRect().top + window.scrollY;
    const below = buttons.getBoundingClientRect().height + keysHelp.getBoundingClientRect().height +
      24 + bottom;
    const tall = Math.max(120, window.innerHeight - top - below);
    let wide = Math.min(box.parentElement.clientWidth, tall * 4 / 3);
    const ratio = window.devicePixelRatio || 1;
    const whole = Math.floor(wide * ratio / width) * width / ratio;
    if (whole > 0 && whole >= wide * 0.85) wide = whole;
    wide = Math.floor(wide);
    canvas.style.width = wide + 'px';
    canvas.style.height = Math.floor(wide * 3 / 4) + 'px';
  }
  window.addEventListener('resize', fitScreen);
  fitScreen();

  // --- beeps -------------------------------------------------------------------------------

  // Web Audio runs only while a tone sounds: the context is suspended once the last tone has
  // sounded and resumed for the next.
  let audio = null;
  let audioFree = 0;  // when the tones asked for so far have sounded
  let suspendTimer = 0;
  let beeps = 0;
  let flashTimer = 0;
  let lastTone = { frequency: 0, at: -1 };

  // Browsers let a page make sound only after the user has done something on it.
  function unlockAudio() {
    if (audio) return;
    try {
      audio = new AudioContext();
      suspendWhenQuiet();
    } catch (error) {
      audio = null;
    }
  }

  function suspendWhenQuiet() {
    clearTimeout(suspendTimer);
    const left = Math.max(0, audioFree - audio.currentTime);
    suspendTimer = setTimeout(() => {
      suspendTimer = 0;
      if (audio.currentTime < audioFree) suspendWhenQuiet();
      else if (audio.state === 'running') audio.suspend();
    }, left * 1000 + 100);
  }

  function tone(frequencyHz, milliseconds) {
    const start = Math.max(audio.currentTime, audioFree);
    if (start - audio.currentTime > 2) return;  // no pile-up of tones
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.value = frequencyHz;
    gain.gain.value = 0.06;
    oscillator.connect(gain).connect(audio.destination);
    oscillator.start(start);
    audioFree = start + milliseconds / 1000;
    oscillator.stop(audioFree);
    oscillator.onended = () => oscillator.disconnect();
    suspendWhenQuiet();
  }

  // A square wave at the frequency, after the tones before it (so the two of a chirp follow
  // each other); the count, a flash of the border and the word "beep" are there for people
  // without sound. The chirp of a refused reply (a high tone and at once a low one) is one.
  function beep(frequencyHz, milliseconds) {
    beeps += 1;
    mirror.dataset.beeps = String(beeps);
    body.classList.add('beep');
    clearTimeout(flashTimer);
    flashTimer = setTimeout(() => body.classList.remove('beep'), 150);
    const now = performance.now();
    const chirpEnd = frequencyHz === 500 && lastTone.frequency === 1000 && now - lastTone.at < 20;
    lastTone = { frequency: frequencyHz, at: now };
    if (!chirpEnd) reader.beep();
    if (!audio || frequencyHz <= 0 || milliseconds <= 0) return;
    if (audio.state === 'running') {
      tone(frequencyHz, milliseconds);
    } else {
      audio.resume().then(() => tone(frequencyHz, milliseconds), () => {});
    }
  }

  // --- the end -----------------------------------------------------------------------------

  function ended(status) {
    if (blinkTimer) clearInterval(blinkTimer);
    blinkTimer = 0;
    phase = 0;
    blinkBox = null;
    draw();
    body.dataset.exitStatus = String(status);
    body.dataset.state = 'ended';
    document.getElementById('exit-status').textContent = String(status);
    const again = document.getElementById('again');
    document.getElementById('ended').hidden = false;
    again.focus();
  }

  document.getElementById('again').addEventListener('click', () => location.reload());

  function failed(what) {
    HestivaFiles.say('The program could not run: ' + what);
    body.dataset.state = 'failed';
  }

  // The keys go to the program from the start, with a screen reader in its focus mode.
  focusScreen();

  return {
    page: {
      show, nextKey, waiting, beep, ended,
      audioState: () => (audio ? audio.state : 'none'),
      files: HestivaFiles,
    },
    arguments: body.dataset.program === 'setup' ? ['setup'] : [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: failed,
  };
})();
