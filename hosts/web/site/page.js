// The page's side of the web host (hosts/web/web_host.cpp calls Module.page): the canvas, the
// text mirror of the screen, the keys, the beeps and the page's state; the user's files and
// their panel are files.js's (HestivaFiles). Shared by index.html (Hestiva) and setup.html
// (setup); the body's data-program names which one runs.
'use strict';

var Module = (function () {
  const body = document.body;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const mirror = document.getElementById('screen-text');
  const width = 640;
  const height = 200;

  // --- the screen --------------------------------------------------------------------------

  // Blinking characters and the cursor change phase about every 267 ms, as in the window.
  const blinkHalfPeriod = 267;
  let frames = [];
  let phase = 0;
  let blinkTimer = 0;
  let firstScreen = true;

  function draw() {
    if (frames.length > 0) context.putImageData(frames[phase], 0, 0);
  }

  // A new screen: both blink phases when something on it blinks, else one picture.
  function show(steady, hidden, text, cursorRow, cursorColumn) {
    frames = [new ImageData(steady, width, height)];
    if (hidden) frames.push(new ImageData(hidden, width, height));
    phase = 0;
    draw();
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
    if (firstScreen) {
      firstScreen = false;
      body.dataset.state = 'running';
      performance.mark('hestiva-first-screen');
    }
  }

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
  const escape = 27;
  // Escape and then a digit within this time is a function key (1-9 F1-F9, 0 F10), as in the
  // terminal, for browsers and systems that keep a function key to themselves.
  const escapeWait = 1000;
  // Ctrl with C (copy), L and Z stays with the browser: on the terminal these never reach the
  // program either.
  const keptControls = new Set(['c', 'l', 'z']);

  const keys = [];
  let waiter = null;
  let escapeTimer = 0;

  function deliver(key) {
    if (waiter) {
      const wake = waiter;
      waiter = null;
      wake(key);
    } else {
      keys.push(key);
    }
  }

  // The key a key-down event stands for, or null for one the program does not take.
  function keyOf(event) {
    if (event.metaKey) return null;
    const key = event.key;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    const ctrl = event.ctrlKey && !altGraph;
    const alt = event.altKey && !altGraph;
    if (key in scanCodes) {
      if (alt) return null;
      if (key === 'End' && ctrl) return extended + ctrlEnd;
      return extended + scanCodes[key];
    }
    if (key in controlKeys) return alt || ctrl ? null : controlKeys[key];
    if (ctrl && !alt) {
      if (/^[a-zA-Z]$/.test(key) && !keptControls.has(key.toLowerCase())) {
        return key.toUpperCase().charCodeAt(0) - 64;
      }
      if (key === '2' || key === '@') return extended + nulKey;
      if (key === '[') return 27;
      if (key === '\\') return 28;
      if (key === ']') return 29;
      return null;
    }
    if (alt) return null;
    const characters = Array.from(key);
    return characters.length === 1 ? characters[0].codePointAt(0) : null;
  }

  function takeKey(key) {
    unlockAudio();
    if (escapeTimer) {
      clearTimeout(escapeTimer);
      escapeTimer = 0;
      if (key >= 48 && key <= 57) {
        deliver(extended + (key === 48 ? scanCodes.F10 : scanCodes.F1 + key - 49));
        return;
      }
      deliver(escape);
    }
    if (key === escape) {
      escapeTimer = setTimeout(() => {
        escapeTimer = 0;
        deliver(escape);
      }, escapeWait);
      return;
    }
    deliver(key);
  }

  // A touch screen has no keyboard until a text field has the focus: a tap on the screen gives
  // it to this one, whose characters go to the program as typed.
  const typing = document.getElementById('typing');
  canvas.addEventListener('click', () => typing.focus({ preventScroll: true }));
  typing.addEventListener('input', () => {
    if (body.dataset.state !== 'ended') {
      for (const character of typing.value) takeKey(character.codePointAt(0));
    }
    typing.value = '';
  });

  // Keys of the whole page go to the program; the file chooser and links keep theirs.
  window.addEventListener('keydown', (event) => {
    const target = event.target;
    if (target && target !== typing && (target.tagName === 'INPUT' || target.tagName === 'A')) {
      return;
    }
    if (body.dataset.state === 'ended') return;
    const key = keyOf(event);
    if (key === null) return;
    event.preventDefault();  // no reload on F5, no help page on F1, Tab and Backspace kept
    takeKey(key);
  }, true);

  for (const button of document.querySelectorAll('#keys button[data-key]')) {
    button.addEventListener('click', () => {
      if (body.dataset.state !== 'ended') takeKey(extended + Number(button.dataset.key));
    });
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
    return waiter !== null && keys.length === 0 && !escapeTimer;
  }

  // --- beeps -------------------------------------------------------------------------------

  let audio = null;
  let audioFree = 0;  // when the tones asked for so far have sounded
  let beeps = 0;
  let flashTimer = 0;

  // Browsers let a page make sound only after the user has done something on it.
  function unlockAudio() {
    try {
      if (!audio) audio = new AudioContext();
      if (audio.state === 'suspended') audio.resume();
    } catch (error) {
      audio = null;
    }
  }

  // A square wave at the frequency, after the tones before it (so the two of a chirp follow
  // each other); the count and a flash of the border are there for people without sound.
  function beep(frequencyHz, milliseconds) {
    beeps += 1;
    mirror.dataset.beeps = String(beeps);
    body.classList.add('beep');
    clearTimeout(flashTimer);
    flashTimer = setTimeout(() => body.classList.remove('beep'), 150);
    if (!audio || audio.state !== 'running' || frequencyHz <= 0 || milliseconds <= 0) return;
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
  }

  // --- the end -----------------------------------------------------------------------------

  function ended(status) {
    if (blinkTimer) clearInterval(blinkTimer);
    blinkTimer = 0;
    phase = 0;
    draw();
    if (escapeTimer) clearTimeout(escapeTimer);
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

  return {
    page: {
      show, nextKey, waiting, beep, ended,
      files: HestivaFiles,
    },
    arguments: body.dataset.program === 'setup' ? ['setup'] : [],
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onAbort: failed,
  };
})();
