// The page's side for screen readers, used by page.js: the focused entry named by the question
// being asked, one live region that says what changed on the screen once, the rows as a list to
// read at the user's pace, and a picture given in words beside it.
'use strict';

var HestivaReader = {
  // entry: the focused text entry; composing(): whether an input method is composing in it.
  create(entry, composing) {
    const announcer = document.getElementById('announce');
    const rowList = document.getElementById('rows');
    const figure = document.getElementById('picture');
    const rows = 25;
    const scrolledRows = 24;  // a line end on row 24 or 25 scrolls rows 1-24
    const errorLine = '***** Error number';
    const items = [];
    for (let r = 0; r < rows; ++r) {
      const item = document.createElement('li');
      rowList.append(item);
      items.push(item);
    }
    let shown = null;      // the rows as last shown
    let question = null;   // { row, column, prefix }: where the current reply starts
    let reply = '';
    let picture = '';

    const blank = (line) => line.trim() === '';

    // The rows that are new on the screen: those that differ from the last screen, or, when
    // rows 1-24 have scrolled up, from the rows they scrolled from (whichever leaves fewer).
    function changedRows(before, after) {
      if (!before) return after.map((_, i) => i);
      let best = null;
      let bestShift = 0;
      for (let shift = 0; shift < scrolledRows; ++shift) {
        const changed = [];
        for (let i = 0; i < scrolledRows; ++i) {
          const old = i + shift < scrolledRows ? before[i + shift] : null;
          if (old === null ? !blank(after[i]) : after[i] !== old) changed.push(i);
        }
        if (!best || changed.length < best.length) {
          best = changed;
          bestShift = shift;
        }
      }
      if (after[rows - 1] !== before[rows - 1]) best.push(rows - 1);
      return { rows: best, shift: bestShift };
    }

    function announce(lines, assertive) {
      if (lines.length === 0) return;
      announcer.setAttribute('aria-live', assertive ? 'assertive' : 'polite');
      for (const line of lines) {
        const p = document.createElement('p');
        p.textContent = line;
        announcer.append(p);
      }
      while (announcer.childElementCount > 100) announcer.firstElementChild.remove();
    }

    function showPicture(words) {
      if (words === picture) return [];
      picture = words;
      figure.hidden = !words;
      const caption = figure.querySelector('figcaption');
      const list = figure.querySelector('ul');
      list.replaceChildren();
      if (!words) return [];
      const [title, ...slices] = words.split('\n');
      caption.textContent = slices.length ? 'Chart: ' + title : 'Picture: ' + title;
      figure.setAttribute('aria-label', caption.textContent);
      const said = [];
      for (const slice of slices) {
        const [label, share] = slice.split('\t');
        const item = document.createElement('li');
        item.textContent = label.trim() + ' ' + share;
        list.append(item);
        said.push(item.textContent);
      }
      return said;
    }

    function screen(text, questionRow, questionColumn, words) {
      const after = text.split('\n');
      // The question: a new one when the reply's place moved or the text before it changed.
      let same = false;
      if (questionRow > 0) {
        const line = after[questionRow - 1];
        same = question !== null && question.row === questionRow &&
          questionColumn >= question.column &&
          line.slice(0, question.column - 1) === question.prefix;
        if (!same) {
          question = { row: questionRow, column: questionColumn,
            prefix: line.slice(0, questionColumn - 1) };
          entry.setAttribute('aria-label', question.prefix.trim() || 'Keys for the program');
        }
        reply = line.slice(question.column - 1, questionColumn - 1);
      } else {
        question = null;
        reply = '';
        entry.setAttribute('aria-label', 'Keys for the program');
      }
      const changed = changedRows(shown, after);
      let fresh = Array.isArray(changed) ? changed : changed.rows;
      // The echo of what the user types is theirs already: not said again.
      if (same && !Array.isArray(changed) && changed.shift === 0) {
        fresh = fresh.filter((i) => i !== questionRow - 1);
      }
      const lines = fresh.map((i) => after[i].trim()).filter((line) => line !== '');
      lines.push(...showPicture(words));
      announce(lines, lines.some((line) => line.includes(errorLine)));
      for (let i = 0; i < rows; ++i) {
        if (!shown || shown[i] !== after[i]) items[i].textContent = after[i].trimEnd();
      }
      shown = after;
      resetEntry();
    }

    // The entry holds the reply as the screen shows it (not while an input method composes).
    function resetEntry() {
      if (composing()) return;
      if (entry.value !== reply) entry.value = reply;
      if (document.activeElement === entry) entry.setSelectionRange(reply.length, reply.length);
    }

    return {
      screen,
      resetEntry,
      reply: () => reply,
      // The region holds what the screen said since the last key: a new key starts it afresh
      // (a removal is not announced).
      keyTaken: () => announcer.replaceChildren(),
      beep: () => announce(['beep'], false),
    };
  },
};
