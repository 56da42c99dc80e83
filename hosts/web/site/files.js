// The user's files on the page: the browser's storage (IndexedDB), the program's directory in
// the module's file system, and the file panel (the list with a download link per file and the
// upload field). page.js hands openFiles and storeFiles to the program as Module.page's.
'use strict';

var HestivaFiles = (function () {
  const fileList = document.getElementById('files');
  const upload = document.getElementById('upload');
  const notice = document.getElementById('notice');

  // The files live in the browser's IndexedDB: one record per file, its name the key, its bytes
  // the value. They are read as soon as the page starts, while the program is still loading,
  // and put in the program's directory before it starts; each store writes every change of the
  // directory in one transaction, so a reload finds either the files before it or after it.
  const databaseName = 'hestiva-files';
  const storeName = 'files';
  let fs = null;
  let directory = '';
  let database = null;
  let stored = new Map();  // name -> bytes, as the browser's storage holds them
  let storing = Promise.resolve();
  const downloads = [];
  const largestUpload = 1 << 20;

  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }

  function storageFailed(error) {
    database = null;
    say('This browser does not keep files for this page: they last until it is closed. (' +
        error + ')');
  }

  function request(r) {
    return new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
  }

  // Opens the storage and reads every file in it.
  const storedAtStart = (async () => {
    const opening = indexedDB.open(databaseName, 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore(storeName);
    const db = await request(opening);
    const files = db.transaction(storeName).objectStore(storeName);
    const [names, contents] = await Promise.all([request(files.getAllKeys()),
      request(files.getAll())]);
    return { db, files: new Map(names.map((name, k) => [String(name), contents[k]])) };
  })().catch((error) => ({ error }));

  // Puts the stored files in the program's directory (called before the program starts).
  async function openFiles(fileSystem, path) {
    fs = fileSystem;
    directory = path;
    fs.mkdir(directory);
    const start = await storedAtStart;
    if (start.error) {
      storageFailed(start.error);
    } else {
      database = start.db;
      for (const [name, bytes] of start.files) {
        if (!uploadName(name)) continue;
        fs.writeFile(directory + '/' + name, bytes);
        stored.set(name, bytes);
      }
    }
    fs.chdir(directory);
    listFiles();
  }

  function fileNames() {
    return fs.readdir(directory).filter((name) => {
      // Names starting with a dot are the temporary files of a write still under way.
      if (name.startsWith('.')) return false;
      return fs.isFile(fs.stat(directory + '/' + name).mode);
    }).sort();
  }

  // The panel: one item per file, its name first, with a link that downloads it.
  function listFiles() {
    if (!fs) return;
    // The links of the list before stay valid a while, for a download already begun.
    const old = downloads.splice(0);
    setTimeout(() => old.forEach((url) => URL.revokeObjectURL(url)), 60000);
    const items = [];
    for (const name of fileNames()) {
      const bytes = fs.readFile(directory + '/' + name);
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
      link.textContent = 'download';
      item.append(size, link);
      items.push(item);
    }
    fileList.replaceChildren(...items);
  }

  function sameBytes(a, b) {
    if (!a || !b || a.length !== b.length) return false;
    for (let k = 0; k < a.length; ++k) if (a[k] !== b[k]) return false;
    return true;
  }

  // Writes what changed in the directory since the last store to the browser's storage, in one
  // transaction, and resolves once it is complete. One store at a time.
  async function store() {
    const now = new Map();
    for (const name of fileNames()) now.set(name, fs.readFile(directory + '/' + name));
    if (database) {
      const changed = [...now].filter(([name, bytes]) => !sameBytes(stored.get(name), bytes));
      const gone = [...stored.keys()].filter((name) => !now.has(name));
      if (changed.length > 0 || gone.length > 0) {
        try {
          const transaction = database.transaction(storeName, 'readwrite');
          const files = transaction.objectStore(storeName);
          for (const [name, bytes] of changed) files.put(bytes, name);
          for (const name of gone) files.delete(name);
          await new Promise((resolve, reject) => {
            transaction.oncomplete = resolve;
            transaction.onerror = () => reject(transaction.error);
            transaction.onabort = () => reject(transaction.error);
          });
        } catch (error) {
          storageFailed(error);
        }
      }
    }
    stored = now;
    listFiles();
  }

  function storeFiles() {
    storing = storing.then(store, store);
    return storing;
  }

  // A file's own name, if it is one a file can have in the directory.
  function uploadName(name) {
    const base = String(name).split(/[\\/]/).pop();
    if (!base || base.startsWith('.') || base.length > 255) return null;
    return /[\u0000-\u001f]/.test(base) ? null : base;
  }

  upload.addEventListener('change', async () => {
    if (!fs) return;
    const problems = [];
    for (const file of Array.from(upload.files)) {
      const name = uploadName(file.name);
      if (!name) {
        problems.push(file.name + ': not a name a file can have here (none may start with a dot)');
        continue;
      }
      if (file.size > largestUpload) {
        problems.push(name + ': larger than 1 MB, not taken');
        continue;
      }
      const bytes = new Uint8Array(await file.arrayBuffer());
      // Written beside the old one and renamed over it, as the program writes its files.
      const temporary = directory + '/.upload-' + name;
      fs.writeFile(temporary, bytes);
      fs.rename(temporary, directory + '/' + name);
    }
    upload.value = '';
    say(problems.join('; '));
    await storeFiles();
  });

  return { openFiles, storeFiles, say };
})();
