// The player's data folder in the browser (index.html loads this before
// the program). While the game runs the folder lives in memory (/data, in
// the page's file store window.FS, src/app/web_file_system.js); this keeps
// it in IndexedDB and reads it back before the world is made. The lock and
// the database's opening start as soon as this script runs, while the
// program downloads and compiles, the read once the lock is held; the
// folder is filled once the program asks for it. Its
// calls hang on the page's Module (made here when this runs first; the
// program's glue takes it over).
//
// The rules it keeps:
// - One tab writes. The tab that holds the Web Lock "stockroom-data" reads
//   and writes the stored folder, for as long as it is open. Any other tab
//   of the game says the game is open elsewhere, reads and writes nothing,
//   and waits: when the holder closes (or crashes) the lock passes on and
//   the waiting tab starts from what the holder saved.
// - Whole or nothing. A sync writes every file that changed, and removes
//   every file that went, in ONE IndexedDB transaction: a tab closed or
//   killed mid-sync leaves the previous complete folder, never a mix. The
//   folder is every file under it, subfolders too: the first shop's
//   game.QOR and settings.json, the second shop's in shops/2/ and
//   current-shop.txt beside them go together.
// - A save is never split. A save writes its files one after the other and
//   each write asks for a sync; the sync runs once the call into the game
//   has returned (a microtask), so it sees the whole save. One transaction
//   runs at a time; asked again meanwhile, it runs once more when it ends.
// - An unreadable store is never written. A tab that could not read the
//   stored folder at its start plays but saves nothing ("unsaved"): the
//   save that is there may be whole, only out of reach for now.
// - A lost connection is opened again. When the browser closes the
//   connection (the store deleted or upgraded elsewhere, storage cleared,
//   a disk error), the next sync opens the store again and reads what it
//   now holds before it writes what differs; if it cannot read it, it
//   writes nothing from then on ("unsaved"), as above.
//
// Stored the way Emscripten's IDBFS kept it (database "/data", store
// "FILE_DATA" with its "timestamp" index, one record per file keyed by its
// path: {timestamp, mode, contents}), so the folders of earlier builds load
// as they are.
//
//   Module.srOpenDataFolder("/data", start);  // once; start() when the folder is in
//                                             // (at once when it was read meanwhile)
//   Module.srPersist();                       // after writes (cheap, coalesced)
//   Module.srSaved();                         // every write has reached IndexedDB
//   Module.srWhenSaved().then(done, (why) => ...);  // once it has, or why it has not
//   Module.srDataState;                       // "opening", "elsewhere", "ready", "unsaved"
(function () {
  const Module = (window.Module = window.Module || {});
  const openDataFolder = function (dir) {
    const kLock = "stockroom-data";
    const kStore = "FILE_DATA";
    const kVersion = 21; // IDBFS's
    const kElsewhere =
      "Stockroom is open in another tab or window. Play there, or close it and the game goes on here.";
    let db = null;
    let writable = false; // this tab holds the lock and has read the folder
    let scheduled = false; // a sync waits for the current call to return
    let running = false; // a transaction is under way
    let again = false; // asked for while one ran
    let failed = false; // the last transaction did not go through
    let why = ""; // what went wrong last, in words (srWhenSaved)
    let reopened = 0; // connections opened again since a sync last went through
    const waiters = []; // srWhenSaved's {resolve, reject}
    let lostDb = false; // the browser closed the connection: open it again
    const stored = new Map(); // path -> the bytes IndexedDB holds for it
    let read = null; // once the stored folder is read: {error} or {entries}
    let start = null; // the program's start, once it asked for the folder

    const warn = (text) => console.warn("Stockroom " + text);
    const same = (a, b) => a !== undefined && a.length === b.length && a.every((v, i) => v === b[i]);
    Module.srDataState = "opening";

    // Every regular file under the folder as {path, entry}. A write's
    // temporary ".new" file is not part of the folder (and never outlives
    // the write that made it).
    const snapshot = () => {
      const files = [];
      const walk = (path) => {
        for (const name of FS.readdir(path)) {
          if (name === "." || name === "..") continue;
          const full = path + "/" + name;
          const stat = FS.stat(full);
          if (FS.isDir(stat.mode)) walk(full);
          else if (FS.isFile(stat.mode) && !name.endsWith(".new")) {
            files.push({ path: full, entry: { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(full) } });
          }
        }
      };
      walk(dir);
      return files;
    };

    // Answers srWhenSaved once nothing is left to do: saved, or why not.
    const settle = () => {
      if (writable && (scheduled || running || again)) return;
      const settled = waiters.splice(0, waiters.length);
      for (const w of settled) {
        if (writable && !failed) w.resolve();
        else w.reject(why || "its saved data could not be read");
      }
    };

    const finish = () => {
      running = false;
      if (again) {
        again = false;
        sync();
      }
      settle();
    };

    // Nothing is written from here on (see the rules above).
    const stopWriting = (reason) => {
      writable = false;
      failed = true;
      why = reason;
      Module.srDataState = "unsaved";
      warn(reason + "; nothing is saved while this page is open");
    };

    // A stored record's path that names something in this folder, and a
    // record that is a file's.
    const ours = (path) => typeof path === "string" && path.startsWith(dir + "/") && !path.includes("/../");
    const isFile = (entry) => !!entry && FS.isFile(entry.mode) && entry.contents instanceof Uint8Array;

    // Watches a connection: when the browser closes it, the next sync opens
    // the store again. Asked to make way (the store is being deleted or
    // upgraded elsewhere), it closes at once, or the other side would wait.
    const watch = (connection) => {
      const lost = (what) => {
        if (db !== connection) return;
        db = null;
        lostDb = true;
        warn(what + "; it is opened again for the next save");
        if (failed) Module.srPersist(); // a save it cut off goes out again now
      };
      connection.onversionchange = () => {
        connection.close();
        lost("closed its storage, which is being deleted or upgraded elsewhere");
      };
      connection.onclose = () => lost("lost its storage connection");
    };

    // Opens the store again and learns what it holds now (the record of
    // what was stored went stale with the connection), then syncs.
    const reopen = () => {
      if (++reopened > 3) {
        stopWriting("lost its storage again and again");
        again = false;
        settle();
        return;
      }
      running = true;
      lostDb = false;
      openError = null;
      readRecords((error, entries) => {
        running = false;
        if (error && error.name === "AbortError") {
          // Cut off again before it could read: storage being cleared closes
          // every connection until it is done, a new one too. Once more, a
          // little later (the reconnects stay counted).
          db = null;
          lostDb = true;
          running = true;
          setTimeout(() => {
            running = false;
            reopen();
          }, 50 * reopened);
          return;
        }
        again = false;
        if (error) {
          stopWriting("could not open its storage again (" + error + ")");
          settle();
          return;
        }
        stored.clear();
        for (const record of entries) {
          if (ours(record.path) && isFile(record.entry) && !record.path.endsWith(".new")) {
            stored.set(record.path, record.entry.contents);
          }
        }
        sync();
      });
    };

    const sync = () => {
      scheduled = false;
      if (!writable) {
        settle();
        return;
      }
      if (running) {
        again = true;
        return;
      }
      if (lostDb) {
        reopen();
        return;
      }
      running = true;
      if (!db) {
        // Still being made (a first start): the sync runs once it is open.
        withDb((error) => {
          if (error) {
            warn("could not save (" + error + "); the last save is kept");
            failed = true;
            why = "the browser did not store it (" + error + ")";
            running = false;
            again = false;
            settle();
            return;
          }
          running = false;
          sync();
        });
        return;
      }
      let files;
      let tx;
      try {
        files = snapshot();
        tx = db.transaction([kStore], "readwrite", { durability: "strict" });
      } catch (e) {
        running = false;
        if (e && e.name === "InvalidStateError") {
          // The connection is closing (its event is still to come): a new one.
          db = null;
          lostDb = true;
          reopen();
          return;
        }
        warn("could not save (" + e + "); the last save is kept");
        failed = true;
        why = "the browser did not store it (" + e + ")";
        settle();
        return;
      }
      const store = tx.objectStore(kStore);
      const changed = files.filter((file) => !same(stored.get(file.path), file.entry.contents));
      const present = new Set(files.map((file) => file.path));
      const gone = Array.from(stored.keys()).filter((path) => !present.has(path));
      for (const file of changed) store.put(file.entry, file.path);
      for (const path of gone) store.delete(path);
      tx.oncomplete = () => {
        for (const file of changed) stored.set(file.path, file.entry.contents);
        for (const path of gone) stored.delete(path);
        failed = false;
        why = "";
        reopened = 0;
        finish();
      };
      tx.onabort = () => {
        warn("could not save (" + (tx.error || "aborted") + "); the last save is kept");
        failed = true;
        why = "the browser did not store it (" + (tx.error || "aborted") + ")";
        if (!db) again = true; // cut off with its connection: once more over a new one
        finish();
      };
      if (typeof tx.commit === "function") tx.commit();
    };

    Module.srPersist = function () {
      if (!writable || scheduled) return;
      scheduled = true;
      Promise.resolve().then(sync);
    };
    // A tab that does not write has nothing waiting; one that should and
    // cannot ("unsaved") is never saved.
    Module.srSaved = function () {
      if (Module.srDataState === "unsaved") return false;
      return !scheduled && !running && !again && !failed;
    };
    // Resolves once everything written so far has reached IndexedDB;
    // rejects, with the reason in words, when it has not or cannot (it
    // never waits on a folder that is not written). Before the folder is
    // in, or in a tab waiting for the game elsewhere, it waits for that.
    Module.srWhenSaved = function () {
      return new Promise((resolve, reject) => {
        waiters.push({ resolve, reject });
        if (Module.srDataState !== "opening" && Module.srDataState !== "elsewhere") settle();
      });
    };

    // The database, opened (and made, the first time) once: then(error)
    // when it is open or could not be.
    let opening = null; // the callbacks waiting for it
    let openError = null;
    // This tab's open made the database, so it held nothing then; told to
    // whenMade. It still holds nothing when the lock came at once (atOnce):
    // the lock was asked for before the open, and from then on no other tab
    // could write. A tab that waited for the lock reads what is there.
    let made = false;
    let whenMade = null;
    let atOnce = false;
    const withDb = (then) => {
      if (db || openError) {
        then(openError);
        return;
      }
      if (opening) {
        opening.push(then);
        return;
      }
      opening = [then];
      const opened = (error) => {
        openError = error;
        const waiting = opening;
        opening = null;
        for (const callback of waiting) callback(error);
      };
      let request;
      try {
        request = indexedDB.open(dir, kVersion);
      } catch (e) {
        opened(e);
        return;
      }
      request.onupgradeneeded = (event) => {
        if (event.oldVersion === 0) {
          made = true;
          if (whenMade) whenMade();
        }
        const base = request.result;
        const store = base.objectStoreNames.contains(kStore)
          ? request.transaction.objectStore(kStore)
          : base.createObjectStore(kStore);
        if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onerror = (e) => {
        e.preventDefault();
        opened(request.error || "not opened");
      };
      request.onsuccess = () => {
        db = request.result;
        watch(db);
        opened(null);
      };
    };

    // The stored records, as {path, entry}.
    const readRecords = (done) => {
      withDb((error) => {
        if (error) {
          done(error);
          return;
        }
        const entries = [];
        let tx;
        try {
          tx = db.transaction([kStore], "readonly");
        } catch (e) {
          done(e);
          return;
        }
        const cursor = tx.objectStore(kStore).openCursor();
        cursor.onsuccess = () => {
          const at = cursor.result;
          if (!at) return;
          entries.push({ path: at.key, entry: at.value });
          at.continue();
        };
        tx.oncomplete = () => done(null, entries);
        tx.onabort = () => done(tx.error || "aborted");
      });
    };

    // The stored records, read as soon as the lock is held and the database
    // open. A first start (no database of the folder's yet) has nothing to
    // read: the database is made by the open, and the folder is answered
    // empty at once, while the making finishes (the first save waits for it).
    const readStored = (done) => {
      let answered = false;
      const answer = (error, entries) => {
        if (answered) return;
        answered = true;
        done(error, entries);
      };
      if (made && atOnce) {
        answer(null, []);
        return;
      }
      if (atOnce) whenMade = () => answer(null, []);
      readRecords(answer);
    };

    // Writes the stored files into the folder. A record that is no file of
    // this folder is left alone, in the store as in memory.
    const restore = (entries) => {
      for (const record of entries) {
        const path = record.path;
        const entry = record.entry;
        if (ours(path) && entry && FS.isDir(entry.mode)) {
          FS.mkdirTree(path);
          continue;
        }
        if (!ours(path) || !isFile(entry)) {
          warn("left a stored record alone that is no file of " + dir + ": " + String(path));
          continue;
        }
        if (path.endsWith(".new")) continue;
        FS.mkdirTree(path.substring(0, path.lastIndexOf("/")));
        FS.writeFile(path, entry.contents);
        stored.set(path, entry.contents);
      }
    };

    // The folder filled from what was read, then the program started.
    const fill = () => {
      if (read.error) {
        // Writing now could replace a save that is there but unreadable.
        stopWriting("could not read its saved data (" + read.error + ")");
      } else {
        try {
          FS.mkdirTree(dir);
          restore(read.entries);
          writable = true;
          Module.srDataState = "ready";
        } catch (e) {
          stopWriting("could not read its saved data (" + e + ")");
        }
      }
      settle();
      start();
    };

    const begin = () => {
      readStored((error, entries) => {
        read = error ? { error } : { entries };
        if (start) fill();
      });
    };

    const forever = new Promise(() => {});
    if (!navigator.locks) {
      // No Web Locks (an insecure address, an old browser): one tab cannot be
      // told from two, so this one writes.
      warn("cannot tell whether it is open in another tab (no Web Locks here)");
      atOnce = true;
      begin();
    } else {
      navigator.locks.request(kLock, { ifAvailable: true }, (lock) => {
        if (lock) {
          atOnce = true;
          begin();
          return forever; // held for the page's life
        }
        Module.srDataState = "elsewhere";
        if (window.stockroom && window.stockroom.fail) window.stockroom.fail(kElsewhere);
        navigator.locks.request(kLock, () => {
          begin();
          return forever;
        });
        return undefined;
      });
    }
    // Opened meanwhile (the lock's answer waits for the program's start,
    // which keeps this page busy); the read waits for the lock.
    withDb(() => {});
    return {
      dir,
      // start() once the folder is in: now if it was read, else when it is. Once.
      open(then) {
        if (start) return;
        start = then;
        if (read) fill();
      },
    };
  };

  // The page's folder, asked for at once. A tab asks for the lock once: a
  // second ask would wait for itself.
  const folder = openDataFolder("/data");
  Module.srOpenDataFolder = function (dir, start) {
    if (dir !== folder.dir) throw new Error("the data folder is " + folder.dir + ", not " + dir);
    folder.open(start);
  };
})();
