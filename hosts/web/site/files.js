// The user's files on the page: the browser's storage (IndexedDB), the program's directory in
// the module's file system, and the file panel (the list with a download link and a delete
// button per file, and the upload field). The program reaches it as Module.page.files
// (hosts/web/stored_files.cpp).
'use strict';

var HestivaFiles = (function () {
  const fileList = document.getElementById('files');
  const upload = document.getElementById('upload');
  const notice = document.getElementById('notice');

  // The files live in the browser's IndexedDB: one record per file, its name the key, its bytes
  // the value. The storage is the truth: every file the program writes is stored whole before
  // it takes its place in the program's directory, and every tab brings its directory up to
  // date with the storage before the program lists it or opens a file, so the last save of a
  // name, from whichever tab, is the file.
  const databaseName = 'hestiva-files';
  const storeName = 'files';
  let fs = null;
  let directory = '';
  let database = null;     // the open connection, null until one opens
  let stored = new Map();  // name -> bytes, as the storage held them when last read or written
  const unstored = new Set();  // files of this page alone (the default INITVAL.DFV, refused)
  let fresh = false;       // the directory was brought up to date in this task of the page
  let toldSinceStart = false;  // another tab stored a file after the first reading began
  let queue = Promise.resolve();
  let storageSaid = false;
  const downloads = [];
  const largestUpload = 1 << 20;
  // The program's file question takes a reply of up to 255 characters.
  const longestReply = 255;

  // Tabs of the site tell each other when they have stored or removed a file.
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(databaseName) :
    null;

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
    storageSaid = false;
  }

  // A name as the page shows it in a message: within double quotes, control characters as
  // \u escapes, a very long name cut short.
  function shown(name) {
    let text = String(name).replace(/[\u0000-\u001f\u007f]/g,
      (c) => '\\u' + c.charCodeAt(0).toString(16).padStart(4, '0'));
    const length = Array.from(String(name)).length;
    if (length > 60) text = Array.from(text).slice(0, 40).join('') + '…';
    return '"' + text + '"' + (length > 60 ? ' (' + length + ' characters)' : '');
  }

  function reason(error) {
    if (!error) return 'no reason given';
    return error.name ? error.name + (error.message ? ': ' + error.message : '') : String(error);
  }

  // What the browser refused, said on the page beside the program's own error; cleared by the
  // next store that works.
  let lastRefusal = null;
  function storageRefused(what, error) {
    lastRefusal = error;
    say(what + ' (' + reason(error) + '). Free some space for this site, or download the ' +
        'files you want to keep.');
    storageSaid = true;
  }

  function storageWorked() {
    if (storageSaid) say('');
  }

  // Said once, next to the file panel, where the browser may not keep the files.
  let keepNoteShown = false;
  function showKeepNote() {
    if (keepNoteShown) return;
    keepNoteShown = true;
    const note = document.createElement('p');
    note.id = 'files-kept';
    note.textContent = 'These files may not survive closing the window (a private window ' +
      'never keeps them): downloading a file keeps it.';
    fileList.before(note);
  }

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  function openDatabase() {
    const opening = indexedDB.open(databaseName, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(storeName);
    return request(opening).then((db) => {
      // A newer page of the site, or the browser clearing the site's data, closes it: the next
      // store opens it again.
      db.onversionchange = () => db.close();
      db.onclose = () => { if (database === db) database = null; };
      return db;
    });
  }

  async function connection() {
    if (!database) database = await openDatabase();
    return database;
  }

  // After a failure the connection may be closing (the browser closes it on a disk error): the
  // next operation opens a new one.
  function dropConnection() {
    if (!database) return;
    try { database.close(); } catch (error) { /* closed already */ }
    database = null;
  }

  // Every stored file: name -> bytes.
  async function readStored(db) {
    const files = db.transaction(storeName).objectStore(storeName);
    const [names, contents] = await Promise.all([request(files.getAllKeys()),
      request(files.getAll())]);
    return new Map(names.map((name, k) => [String(name), new Uint8Array(contents[k])]));
  }

  // One readwrite transaction, complete once the browser has written it to its disk.
  function change(db, act) {
    return new Promise((resolve, reject) => {
      const transaction = db.transaction(storeName, 'readwrite', { durability: 'strict' });
      transaction.oncomplete = resolve;
      transaction.onerror = (event) => reject(event.target.error || transaction.error);
      transaction.onabort = () => reject(transaction.error);
      try {
        act(transaction.objectStore(storeName));
      } catch (error) {
        reject(error);
        try { transaction.abort(); } catch (ignored) { /* already ended */ }
      }
    });
  }

  // Storage operations one at a time, so that a read of the storage and this tab's own writes
  // never cross.
  function serially(operation) {
    const next = queue.then(operation, operation);
    queue = next.catch(() => {});
    return next;
  }

  // The storage's reading started as soon as the page loads, while the module is still being
  // fetched and compiled.
  const storedAtStart = (async () => {
    const db = await openDatabase();
    return { db, files: await readStored(db) };
  })().catch((error) => ({ error }));

  // Ask the browser to keep the site's storage rather than clear it when space runs short.
  const persistent = (async () => {
    try {
      if (!navigator.storage || !navigator.storage.persist) return false;
      return (await navigator.storage.persisted()) || (await navigator.storage.persist());
    } catch (error) {
      return false;
    }
  })();
  persistent.then((granted) => { if (!granted) showKeepNote(); });

  // --- the program's directory --------------------------------------------------------------

  // A name the module's folder can hold (stored files of other names are listed, not opened).
  function folderName(name) {
    return name !== '' && name !== '.' && name !== '..' && !/[/\u0000]/.test(name);
  }

  function filePath(name) {
    return directory + '/' + name;
  }

  function folderBytes(name) {
    try {
      if (!fs.isFile(fs.stat(filePath(name)).mode)) return null;
      return fs.readFile(filePath(name));
    } catch (error) {
      return null;
    }
  }

  // The program's own files in the folder; names starting with a dot are the temporary files
  // of a write still under way, unless the storage holds one of the name.
  function folderFiles() {
    return fs.readdir(directory).filter((name) => {
      if (name === '.' || name === '..') return false;
      return (!name.startsWith('.') || stored.has(name)) && folderBytes(name) !== null;
    });
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let k = 0; k < a.length; ++k) if (a[k] !== b[k]) return false;
    return true;
  }

  // Writes the file beside its place and renames it there, as the program writes its files.
  function putInFolder(name, bytes) {
    const temporary = filePath('.page-' + name);
    fs.writeFile(temporary, bytes);
    fs.rename(temporary, filePath(name));
  }

  function removeFromFolder(name) {
    if (folderBytes(name) !== null) fs.unlink(filePath(name));
  }

  // Makes the folder what the storage holds: its files with their bytes, no file it lacks
  // (but the page's own unstored ones). Whether the panel changes with it.
  function follow(files) {
    let changed = files.size !== stored.size;
    for (const name of folderFiles()) {
      if (!files.has(name) && !unstored.has(name)) removeFromFolder(name);
    }
    for (const [name, bytes] of files) {
      if (!sameBytes(stored.get(name), bytes)) changed = true;
      if (!folderName(name)) continue;
      if (unstored.delete(name)) changed = true;
      if (!sameBytes(folderBytes(name), bytes)) putInFolder(name, bytes);
    }
    stored = files;
    return changed;
  }

  // Another tab can store a file at any time; what was read in this task of the page stays
  // current until the page has done something else. A message to itself ends it at the next
  // task, as a timer would, but without the wait a browser puts on a background tab's timers.
  const nextTask = new MessageChannel();
  nextTask.port1.onmessage = () => { fresh = false; };
  function markFresh() {
    fresh = true;
    nextTask.port2.postMessage(0);
  }

  function stale() {
    return !fresh;
  }

  // Brings the folder and the panel up to date with the storage.
  function sync() {
    return serially(async () => {
      try {
        if (follow(await readStored(await connection()))) listFiles();
        markFresh();
      } catch (error) {
        // The folder stays as it is; a later list or open tries again.
        dropConnection();
      }
    });
  }

  // Puts the stored files in the program's directory (called before the program starts).
  async function openFiles(fileSystem, path) {
    fs = fileSystem;
    directory = path;
    fs.mkdir(directory);
    const start = await storedAtStart;
    if (start.error) {
      showKeepNote();
      storageRefused('This browser cannot open the files it keeps for this page, so they are ' +
        'not shown and none can be saved until it can', start.error);
    } else {
      database = start.db;
      follow(start.files);
      if (!toldSinceStart) markFresh();
    }
    fs.chdir(directory);
    listFiles();
  }

  function told(name) {
    if (channel) channel.postMessage({ name });
  }

  // Stores the file whole; true once the browser has it, false when it refused (the stored file
  // then keeps its old bytes). The program's folder is the caller's to change.
  function storeFile(name, bytes) {
    return serially(async () => {
      let done = false;
      try {
        await change(await connection(), (files) => files.put(bytes, name));
        stored.set(name, bytes);
        unstored.delete(name);
        done = true;
        storageWorked();
        told(name);
      } catch (error) {
        dropConnection();
        storageRefused('This browser did not store ' + shown(name) + ', which is as it was',
          error);
      }
      listFiles();
      return done;
    });
  }

  // Removes the file from the storage; true once removed (or never stored).
  function removeStored(name) {
    return serially(async () => {
      let done = false;
      try {
        if (stored.has(name) || !unstored.has(name)) {
          await change(await connection(), (files) => files.delete(name));
          told(name);
        }
        stored.delete(name);
        unstored.delete(name);
        done = true;
        storageWorked();
      } catch (error) {
        dropConnection();
        storageRefused('This browser did not remove ' + shown(name), error);
      }
      return done;
    });
  }

  // A file of this page alone, which the storage refused.
  function keepUnstored(name) {
    unstored.add(name);
    storageRefused('This browser cannot store files for this page now, so none can be saved: ' +
      name + ' with setup\'s default values lasts as long as this page', lastRefusal);
    listFiles();
  }

  // --- the panel ----------------------------------------------------------------------------

  // Visible to screen readers only: the file's name in the name of its link and its button.
  function forReaders(text) {
    const span = document.createElement('span');
    span.textContent = text;
    span.style.cssText = 'position:absolute;width:1px;height:1px;overflow:hidden;' +
      'clip:rect(0 0 0 0);white-space:nowrap';
    return span;
  }

  async function deleteFile(name) {
    if (!window.confirm('Delete ' + name + ' from the files kept in this browser?')) return;
    if (await removeStored(name)) {
      if (folderName(name)) removeFromFolder(name);
      listFiles();
    }
  }

  // The panel: one item per stored file (and each of the page's own unstored ones), its name
  // first, with a link that downloads it and a button that deletes it.
  function listFiles() {
    if (!fs) return;
    // The links of the list before stay valid a while, for a download already begun.
    const old = downloads.splice(0);
    setTimeout(() => old.forEach((url) => URL.revokeObjectURL(url)), 60000);
    const files = new Map(stored);
    for (const name of unstored) {
      const bytes = folderBytes(name);
      if (bytes && !files.has(name)) files.set(name, bytes);
    }
    const items = [];
    for (const name of [...files.keys()].sort()) {
      const bytes = files.get(name);
      const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
      downloads.push(url);
      const item = document.createElement('li');
      item.append(name + ' ');
      const size = document.createElement('span');
      size.className = 'size';
      size.textContent = bytes.length + (bytes.length === 1 ? ' byte ' : ' bytes ');
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.append('Download', forReaders(' ' + name));
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.className = 'delete';
      remove.append('Delete', forReaders(' ' + name));
      remove.addEventListener('click', () => deleteFile(name));
      item.append(size, link, ' ', remove);
      if (!stored.has(name)) item.append(' (not stored: it lasts as long as this page)');
      items.push(item);
    }
    fileList.replaceChildren(...items);
  }

  // --- uploads ------------------------------------------------------------------------------

  // Why the program could not use a file of this name, or '' when it can: it must be typed at
  // the file question (printable ASCII, at most 255 characters as typed, within double quotes
  // where it holds a comma or starts or ends with a blank) and shown in its listing.
  function nameProblem(name) {
    if (name === '') return 'a file needs a name';
    if (/[/\\]/.test(name)) {
      return 'a name here is a file of its own, without a folder: a path separator (/ or \\) ' +
        'is not taken, and the name is not changed';
    }
    if (name.startsWith('.')) return 'not a name a file can have here (none may start with a dot)';
    if (/[\u0000-\u001f\u007f]/.test(name)) {
      return 'it holds a control character, which the program cannot type in a file name';
    }
    const foreign = Array.from(name).find((c) => c > '\u007e');
    if (foreign) {
      return 'it holds "' + foreign + '", a character outside printable ASCII, which the ' +
        'program cannot type at its file question nor show in its list of files';
    }
    if (name === '?' || name === '-1') {
      return 'at the program\'s file question, ' + name + ' asks for the list of files';
    }
    const quoted = /^[ "]|,| $/.test(name);
    if (quoted && name.includes('"')) {
      return 'the program\'s file question cannot take a double quote in a name that also ' +
        'holds a comma, or starts or ends with a blank or a double quote';
    }
    const typed = name.length + (quoted ? 1 : 0);
    if (typed > longestReply) {
      return 'it is ' + name.length + ' characters long, more than the ' + longestReply +
        ' characters of a reply to the program\'s file question' +
        (quoted ? ' (with its double quote)' : '');
    }
    return '';
  }

  upload.addEventListener('change', async () => {
    if (!fs) return;
    const problems = [];
    let refused = false;
    for (const file of Array.from(upload.files)) {
      const name = String(file.name);
      const problem = nameProblem(name);
      if (problem) {
        problems.push(shown(name) + ' was not added: ' + problem);
        continue;
      }
      if (file.size > largestUpload) {
        problems.push(shown(name) + ' was not added: larger than 1 MB');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      if (await storeFile(name, bytes)) {
        putInFolder(name, bytes);
      } else {
        refused = true;
        problems.push(shown(name) + ' was not added: this browser did not store it (' +
          reason(lastRefusal) + ')');
      }
    }
    upload.value = '';
    if (problems.length > 0 || !storageSaid) say(problems.join('; '));
    // A refusal of the browser's is gone with the next store that works.
    if (refused) storageSaid = true;
    listFiles();
  });

  // --- a file the program could not read at start-up ------------------------------------------

  function offerReplacement(name, replacement) {
    const box = document.createElement('div');
    box.id = 'recovery';
    box.setAttribute('role', 'group');
    box.setAttribute('aria-label', 'What to do about ' + name);
    const text = document.createElement('p');
    text.textContent = 'Hestiva could not read ' + name + ', the file of its start-up values ' +
      '(the screen says why). Download it from the files below to keep it, then:';
    const replace = document.createElement('button');
    replace.type = 'button';
    replace.id = 'replace-defaults';
    replace.textContent = 'Replace ' + name + ' with the default values';
    const setup = document.createElement('button');
    setup.type = 'button';
    setup.id = 'run-setup';
    setup.textContent = 'Run setup';
    const outcome = document.createElement('p');
    outcome.setAttribute('role', 'status');
    replace.addEventListener('click', async () => {
      replace.disabled = true;
      if (await storeFile(name, replacement)) {
        putInFolder(name, replacement);
        location.reload();
      } else {
        outcome.textContent = name + ' could not be replaced: this browser did not store it.';
        replace.disabled = false;
      }
    });
    setup.addEventListener('click', () => { location.href = 'setup.html'; });
    box.append(text, replace, ' ', setup, outcome);
    const ended = document.getElementById('ended');
    if (ended) ended.after(box); else fileList.before(box);
    replace.focus();
  }

  // Another tab stored or removed a file: the panel (and the folder) follow at once.
  if (channel) {
    channel.onmessage = () => {
      fresh = false;
      toldSinceStart = true;
      if (fs) sync();
    };
  }
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && fs) sync();
  });

  return { openFiles, stale, sync, storeFile, removeStored, keepUnstored, offerReplacement, say };
})();
