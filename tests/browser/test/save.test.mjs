// The save in the browser: the data folder reaches IndexedDB whole or not at
// all (a save of two files is one transaction; a browser killed at any
// moment during saves leaves a complete old or new save), folders stored by
// earlier builds load as they are, only one tab plays and writes, a store
// that cannot be read is never written, "Reset progress" ends or says why
// it cannot, and a connection the browser closes is opened again.
import { before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdtemp, readFile, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import {
  componentOf, frames, objectAt, pageAndChromium, repoRoot, setVisible, startChromiumProcess,
} from "../lib/harness.mjs";

// Rounds of the kill test; `scripts/save-kill-test --browser [ROUNDS]` runs more.
const kKillRounds = Number(process.env.STOCKROOM_KILL_ROUNDS ?? 40);

const env = pageAndChromium();
let fixture; // a save file with start levels; its money is its last Int32

before(async () => {
  fixture = [...(await readFile(path.join(repoRoot, "tests/fuzz/save_corpus/fresh.QOR")))];
});

// The save file with `money`, as the game writes it (money is the last of
// the eight Int32 members, just before the closing MessageEnd byte).
function saveWithMoney(money) {
  const bytes = Buffer.from(fixture);
  bytes.writeInt32LE(money, bytes.length - 5);
  return [...bytes];
}

const ready = (page) =>
  page.waitForFunction(() => window.Module?.srDataState === "ready" && (window.stockroom.page()?.frame ?? 0) >= 2,
    null, { timeout: 30000 });

const money = async (page) =>
  componentOf(objectAt(await page.evaluate(() => window.stockroom.state()), "Shop/Player"), "Wallet").state.MoneyValue;

// The folder as the page has it in memory: name -> bytes.
const folder = (page) => page.evaluate(() => {
  const out = {};
  for (const name of FS.readdir("/data")) {
    if (name !== "." && name !== "..") out[name] = Array.from(FS.readFile("/data/" + name));
  }
  return out;
});

// The folder as IndexedDB holds it: stored path -> bytes.
const storedFolder = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open("/data");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const db = open.result;
    const out = {};
    const cursor = db.transaction(["FILE_DATA"]).objectStore("FILE_DATA").openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) {
        db.close();
        resolve(out);
        return;
      }
      out[at.key] = Array.from(at.value.contents ?? []);
      at.continue();
    };
  };
}));

// Records which paths each IndexedDB transaction writes or deletes, from now on.
const logTransactions = (page) => page.evaluate(() => {
  const ids = new WeakMap();
  window.transactionLog = [];
  const note = (store, what, key) => {
    if (!ids.has(store.transaction)) ids.set(store.transaction, window.transactionLog.push([]) - 1);
    window.transactionLog[ids.get(store.transaction)].push(what + " " + key);
  };
  const put = IDBObjectStore.prototype.put;
  const del = IDBObjectStore.prototype.delete;
  IDBObjectStore.prototype.put = function (value, key) { note(this, "put", key); return put.call(this, value, key); };
  IDBObjectStore.prototype.delete = function (key) { note(this, "delete", key); return del.call(this, key); };
});

describe("the save in IndexedDB", () => {
  test("a save of two files, with a sync asked between them, is one transaction", async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    try {
      await page.goto(env.server.url);
      await ready(page);
      await setVisible(page, false); // the game stands still and writes nothing of its own
      await page.waitForFunction(() => window.stockroom.saved());
      await logTransactions(page);
      await page.evaluate((bytes) => {
        // As the game saves: each file to a temporary one renamed over it,
        // each write asking for a sync.
        const write = (name, data) => {
          FS.writeFile("/data/" + name + ".new", data);
          FS.rename("/data/" + name + ".new", "/data/" + name);
          Module.srPersist();
        };
        write("game.QOR", new Uint8Array(bytes));
        write("settings.json", JSON.stringify({ Tutorial: 6, Rack_RackBlue: 2 }));
      }, saveWithMoney(4321));
      await page.waitForFunction(() => window.stockroom.saved());
      assert.deepEqual(await page.evaluate(() => window.transactionLog),
        [["put /data/game.QOR", "put /data/settings.json"]]);

      // The game's own "Reset progress" over that save: the save file goes
      // and the stored settings are rewritten, several writes in one call
      // into the game, and one transaction.
      await page.reload();
      await ready(page);
      assert.equal(await money(page), 4321);
      await setVisible(page, false);
      await page.waitForFunction(() => window.stockroom.saved());
      await logTransactions(page);
      await page.evaluate(() => Module._sr_reset_progress());
      await page.waitForFunction(() => window.stockroom.saved());
      const log = await page.evaluate(() => window.transactionLog);
      assert.equal(log.length, 1, JSON.stringify(log));
      assert.deepEqual(log[0].sort(), ["delete /data/game.QOR", "put /data/settings.json"]);
      const stored = await storedFolder(page);
      assert.equal(stored["/data/game.QOR"], undefined);
      assert.equal(JSON.parse(Buffer.from(stored["/data/settings.json"]).toString()).Tutorial, undefined);
    } finally {
      await context.close();
    }
  });

  test("both shops' files and the current-shop file are one folder: saved in one transaction, read back whole", async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    try {
      await page.goto(env.server.url);
      await ready(page);
      await setVisible(page, false);
      await page.waitForFunction(() => window.stockroom.saved());
      await logTransactions(page);
      const second = saveWithMoney(98765);
      await page.evaluate(({ first, second }) => {
        // A move to the second shop as the program makes it: the first
        // shop's save, the second's in its own folder, then the file that
        // names the current shop, all in one call into the game.
        const write = (name, data) => {
          FS.writeFile("/data/" + name + ".new", data);
          FS.rename("/data/" + name + ".new", "/data/" + name);
          Module.srPersist();
        };
        FS.mkdirTree("/data/shops/2");
        write("game.QOR", new Uint8Array(first));
        write("settings.json", JSON.stringify({ Tutorial: 6, ShopComplete: 1 }));
        write("shops/2/game.QOR", new Uint8Array(second));
        write("shops/2/settings.json", JSON.stringify({ Tutorial: 1 }));
        write("current-shop.txt", "2\n");
      }, { first: saveWithMoney(4321), second });
      await page.waitForFunction(() => window.stockroom.saved());
      const log = await page.evaluate(() => window.transactionLog);
      assert.equal(log.length, 1, JSON.stringify(log));
      const files = ["/data/current-shop.txt", "/data/game.QOR", "/data/settings.json",
        "/data/shops/2/game.QOR", "/data/shops/2/settings.json"];
      assert.deepEqual(log[0].sort(), files.map((f) => "put " + f));

      // Read back on the next visit: the second shop, the current one, plays
      // from its save, and the first shop's files and the current-shop file
      // are where they were, byte for byte (they wait untouched).
      const before = await storedFolder(page);
      assert.deepEqual(before["/data/shops/2/game.QOR"], second);
      await page.reload();
      await ready(page);
      assert.equal(await money(page), 98765);
      const kept = files.filter((f) => !f.includes("shops/2/"));
      const inMemory = await page.evaluate((paths) => paths.map((p) => Array.from(FS.readFile(p))), kept);
      assert.deepEqual(inMemory, kept.map((f) => before[f]));

      // A second shop's folder that goes is removed in the same one
      // transaction as the rest of that call's writes.
      await setVisible(page, false);
      await page.waitForFunction(() => window.stockroom.saved());
      await logTransactions(page);
      await page.evaluate(() => {
        FS.unlink("/data/shops/2/game.QOR");
        FS.unlink("/data/shops/2/settings.json");
        FS.writeFile("/data/current-shop.txt", "1\n");
        Module.srPersist();
      });
      await page.waitForFunction(() => window.stockroom.saved());
      const removal = await page.evaluate(() => window.transactionLog);
      assert.equal(removal.length, 1, JSON.stringify(removal));
      assert.deepEqual(removal[0].sort(), ["delete /data/shops/2/game.QOR", "delete /data/shops/2/settings.json",
        "put /data/current-shop.txt"]);
    } finally {
      await context.close();
    }
  });

  test("a folder that earlier builds stored (IDBFS records) loads as it is", async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    try {
      // A page of the same origin that is not the game: fill its IndexedDB
      // the way Emscripten's IDBFS did.
      await page.goto(env.server.url + "manifest.webmanifest");
      await page.evaluate((bytes) => new Promise((resolve, reject) => {
        const open = indexedDB.open("/data", 21);
        open.onupgradeneeded = () => {
          open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
        };
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction(["FILE_DATA"], "readwrite");
          const store = tx.objectStore("FILE_DATA");
          const file = (contents) => ({ timestamp: new Date(), mode: 0o100666, contents });
          store.put(file(new Uint8Array(bytes)), "/data/game.QOR");
          store.put(file(new TextEncoder().encode(JSON.stringify({ Tutorial: 6 }))), "/data/settings.json");
          // Records that are no file of the folder: left alone.
          store.put(file(new Uint8Array([1, 2, 3])), "/elsewhere/file");
          store.put({ timestamp: new Date(), mode: 0o100666, contents: "not bytes" }, "/data/odd");
          tx.oncomplete = () => { db.close(); resolve(); };
          tx.onerror = () => reject(tx.error);
        };
      }), saveWithMoney(2500));
      await page.goto(env.server.url);
      await ready(page);
      assert.equal(await money(page), 2500);
      const files = await folder(page);
      assert.deepEqual(files["game.QOR"], saveWithMoney(2500));
      assert.equal(files.odd, undefined);

      // A save afterwards replaces the file and leaves the odd records be.
      await page.evaluate((bytes) => {
        FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
        Module.srPersist();
      }, saveWithMoney(2600));
      await page.waitForFunction(() => window.stockroom.saved());
      const stored = await storedFolder(page);
      assert.deepEqual(stored["/data/game.QOR"], saveWithMoney(2600));
      assert.deepEqual(stored["/elsewhere/file"], [1, 2, 3]);
      assert.ok("/data/odd" in stored);
    } finally {
      await context.close();
    }
  });

  test(`a browser killed during saves (${kKillRounds} times) always comes back to a whole save, never older than one it finished`,
    async (t) => {
      const profile = await mkdtemp(path.join(os.tmpdir(), "stockroom-kill-"));
      // Kill moments from a fixed sequence, so that a failure can be rerun.
      let seed = 12345;
      const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
      let last = 0; // the save found at the last start
      let acked = 0; // the newest save the page had seen reach IndexedDB
      let duringSync = 0;
      try {
        for (let round = 0; round <= kKillRounds; ++round) {
          const run = await startChromiumProcess(profile);
          try {
            const page = run.context.pages()[0] ?? await run.context.newPage();
            await page.goto(env.server.url);
            await ready(page);
            const files = await folder(page);
            if (round > 0) {
              const found = JSON.parse(Buffer.from(files["settings.json"]).toString()).SaveRound;
              assert.ok(Number.isInteger(found), `round ${round}: the stored settings are whole`);
              assert.deepEqual(files["game.QOR"], saveWithMoney(found),
                `round ${round}: the save file is the one saved with settings ${found}`);
              assert.equal(await money(page), found, `round ${round}: the game reads the save`);
              assert.ok(found >= acked, `round ${round}: save ${found} is older than ${acked}, which had reached IndexedDB`);
              assert.ok(found >= last, `round ${round}: save ${found} went back from ${last}`);
              last = found;
            }
            if (round === kKillRounds) break;

            // Save after save, each a save file and the settings with the
            // same number, as fast as the page goes; the game itself stands
            // still (hidden) so that only these writes change the folder.
            await setVisible(page, false);
            await page.evaluate(({ base, start }) => {
              const record = (n) => {
                const bytes = new Uint8Array(base);
                new DataView(bytes.buffer).setInt32(bytes.length - 5, n, true);
                return bytes;
              };
              const write = (name, data) => {
                FS.writeFile("/data/" + name + ".new", data);
                FS.rename("/data/" + name + ".new", "/data/" + name);
                Module.srPersist();
              };
              window.probe = { written: start, acked: start };
              const step = () => {
                if (Module.srSaved()) window.probe.acked = window.probe.written;
                const n = window.probe.written + 1;
                write("game.QOR", record(n));
                write("settings.json", JSON.stringify({ Tutorial: 6, SaveRound: n }));
                window.probe.written = n;
                setTimeout(step, 0);
              };
              step();
            }, { base: saveWithMoney(0), start: last });
            await new Promise((r) => setTimeout(r, 50 + random() * 1200));
            const probe = await page.evaluate(() => ({ ...window.probe, syncing: !Module.srSaved() }));
            await run.kill();
            acked = probe.acked;
            if (probe.syncing) ++duringSync;
            assert.ok(probe.written > last + 1, "saves were made before the kill");
          } finally {
            await run.kill();
          }
        }
        t.diagnostic(`${kKillRounds} kills, ${duringSync} of them with a sync under way; last save found: ${last}`);
        assert.ok(duringSync > 0, "some kills came during a sync");
      } finally {
        await rm(profile, { recursive: true, force: true });
      }
    });
});

describe("two tabs of the game", () => {
  const elsewhere = /open in another tab/;

  test("the second says the game is open elsewhere and writes nothing; it takes over when the first closes",
    async () => {
      const context = await env.browser.newContext({ hasTouch: true });
      try {
        const first = await context.newPage();
        await first.goto(env.server.url);
        await ready(first);
        await first.evaluate((bytes) => {
          FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
          Module.srPersist();
        }, saveWithMoney(777));
        await first.waitForFunction(() => window.stockroom.saved());

        const second = await context.newPage();
        const errors = [];
        second.on("pageerror", (e) => errors.push(String(e)));
        await second.goto(env.server.url);
        await second.waitForFunction(() => window.Module?.srDataState === "elsewhere");
        assert.match(await second.textContent("#loading"), elsewhere);
        assert.equal(await second.isVisible("#loading"), true);
        const before = await storedFolder(second);

        // Everything the second tab can do: touch, keys, hide and show,
        // leave; and files in its own memory, asked to be synced.
        await second.touchscreen.tap(200, 400);
        await second.mouse.click(200, 400);
        await second.keyboard.press("KeyW");
        await setVisible(second, false);
        await setVisible(second, true);
        await second.evaluate((bytes) => {
          window.dispatchEvent(new Event("pagehide"));
          FS.mkdirTree("/data");
          FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
          FS.writeFile("/data/settings.json", "{}");
          Module.srPersist();
        }, saveWithMoney(1));
        await new Promise((r) => setTimeout(r, 300));
        assert.deepEqual(await second.evaluate(() => window.stockroom.page()?.started ?? false), false,
          "the game does not run in the second tab");
        assert.deepEqual(await storedFolder(second), before, "the second tab changed nothing stored");
        assert.deepEqual(before["/data/game.QOR"], saveWithMoney(777));

        // The first tab still saves.
        await first.evaluate((bytes) => {
          FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
          Module.srPersist();
        }, saveWithMoney(888));
        await first.waitForFunction(() => window.stockroom.saved());
        assert.deepEqual((await storedFolder(second))["/data/game.QOR"], saveWithMoney(888));

        // The first closes: the second plays, from the first one's last save.
        await first.close();
        await ready(second);
        assert.equal(await money(second), 888);
        await second.waitForFunction(() => !document.getElementById("loading"), null, { timeout: 5000 });
        await second.evaluate((bytes) => {
          FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
          Module.srPersist();
        }, saveWithMoney(999));
        await second.waitForFunction(() => window.stockroom.saved());
        assert.deepEqual((await storedFolder(second))["/data/game.QOR"], saveWithMoney(999),
          "and now it writes");
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
      }
    });

  test("a tab whose own open made the store while it waited reads what the holder then saved", async () => {
    // The game's database is opened before the lock comes: here the page
    // that waits makes it, and the holder of the lock writes into it after.
    const context = await env.browser.newContext({ hasTouch: true });
    try {
      const holder = await context.newPage();
      await holder.goto(env.server.url + "manifest.webmanifest");
      await holder.evaluate(() => new Promise((held) => {
        navigator.locks.request("stockroom-data", () => {
          held();
          return new Promise((release) => { window.release = release; });
        });
      }));
      const game = await context.newPage();
      await game.goto(env.server.url);
      await game.waitForFunction(() => window.Module?.srDataState === "elsewhere");
      await game.waitForTimeout(300); // its open has made the store meanwhile
      await holder.evaluate((bytes) => new Promise((resolve, reject) => {
        const request = indexedDB.open("/data", 21);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          const tx = db.transaction(["FILE_DATA"], "readwrite");
          tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes) },
            "/data/game.QOR");
          tx.oncomplete = () => { db.close(); window.release(); resolve(); };
          tx.onerror = () => reject(tx.error);
        };
      }), saveWithMoney(4321));
      await ready(game);
      assert.equal(await money(game), 4321);
    } finally {
      await context.close();
    }
  });
});

// Writes a save with `amount` of money the way the game does and waits until it is stored.
async function saveMoney(page, amount) {
  await page.evaluate((bytes) => {
    FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
    FS.writeFile("/data/settings.json", JSON.stringify({ Tutorial: 6, Rack_RackBlue: 2 }));
    Module.srPersist();
  }, saveWithMoney(amount));
  await page.waitForFunction(() => window.stockroom.saved(), null, { timeout: 10000 });
}

// Clears the site's IndexedDB the way the browser does (its site-data
// settings), under the running page.
async function clearIndexedDb(context, page) {
  const session = await context.newCDPSession(page);
  await session.send("Storage.clearDataForOrigin", {
    origin: new URL(env.server.url).origin, storageTypes: "indexeddb",
  });
  await session.detach();
}

// Taps "Reset progress" and confirms it, through the settings panel.
async function resetProgress(page) {
  await page.tap("#gear");
  await page.tap("#reset");
  await page.tap("#reset-yes");
}

describe("storage that fails", () => {
  test("\"Reset progress\" in a page that could not read the saved game says why and leaves the save be",
    async () => {
      const context = await env.browser.newContext({ hasTouch: true });
      try {
        const first = await context.newPage();
        await first.goto(env.server.url);
        await ready(first);
        await saveMoney(first, 4321);
        await first.close();

        // A page whose storage cannot be opened: it plays a new game and stores nothing.
        const blocked = await context.newPage();
        await blocked.addInitScript(() => {
          IDBFactory.prototype.open = () => { throw new DOMException("storage is blocked", "UnknownError"); };
        });
        await blocked.goto(env.server.url);
        await blocked.waitForFunction(() => window.Module?.srDataState === "unsaved" &&
          (window.stockroom.page()?.frame ?? 0) >= 2, null, { timeout: 30000 });
        assert.equal(await blocked.evaluate(() => Module.srWhenSaved().then(() => "saved", (why) => why)),
          "could not read its saved data (UnknownError: storage is blocked)");
        await resetProgress(blocked);
        await blocked.waitForSelector("#reset-why", { state: "visible", timeout: 5000 });
        assert.match(await blocked.textContent("#reset-why"), /cannot be reset here.*could not read your saved game/);
        const frame = (await blocked.evaluate(() => window.stockroom.page())).frame;
        await frames(blocked, 5);
        assert.ok((await blocked.evaluate(() => window.stockroom.page())).frame > frame, "the game goes on");
        await blocked.close();

        // The save is there as it was.
        const after = await context.newPage();
        await after.goto(env.server.url);
        await ready(after);
        assert.equal(await money(after), 4321);
      } finally {
        await context.close();
      }
    });

  test("a reset the browser does not store says why; closing the panel goes back to the saved game", async () => {
    const context = await env.browser.newContext({ hasTouch: true });
    const page = await context.newPage();
    try {
      await page.goto(env.server.url);
      await ready(page);
      await saveMoney(page, 4321);
      await page.reload();
      await ready(page);
      assert.equal(await money(page), 4321);
      // Every transaction from here on is given up instead of committed.
      await page.evaluate(() => {
        IDBTransaction.prototype.commit = function () { this.abort(); };
      });
      await resetProgress(page);
      await page.waitForSelector("#reset-why", { state: "visible", timeout: 5000 });
      assert.match(await page.textContent("#reset-why"),
        /could not be reset: the browser did not store it \(aborted\)\. The saved game is as it was/);
      assert.deepEqual((await storedFolder(page))["/data/game.QOR"], saveWithMoney(4321));
      const reloaded = page.waitForEvent("load");
      await page.tap("#close");
      await reloaded;
      await ready(page);
      assert.equal(await money(page), 4321);
    } finally {
      await context.close();
    }
  });

  test("a connection the browser closes, or that makes way for a deletion, is opened again for the next save",
    async () => {
      const context = await env.browser.newContext();
      const page = await context.newPage();
      const warnings = [];
      page.on("console", (m) => { if (m.type() === "warning") warnings.push(m.text()); });
      try {
        await page.goto(env.server.url);
        await ready(page);
        await saveMoney(page, 100);

        // The browser clears the site's IndexedDB under the running page.
        await clearIndexedDb(context, page);
        await saveMoney(page, 200);
        let stored = await storedFolder(page);
        assert.deepEqual(stored["/data/game.QOR"], saveWithMoney(200));
        assert.ok(stored["/data/settings.json"], "the whole folder is stored again");

        // Another page of the site deletes the database: this one makes way, then stores again.
        const other = await context.newPage();
        await other.goto(env.server.url + "manifest.webmanifest");
        assert.equal(await other.evaluate(() => new Promise((resolve) => {
          const request = indexedDB.deleteDatabase("/data");
          request.onsuccess = () => resolve("deleted");
          request.onblocked = () => resolve("blocked");
        })), "deleted");
        await saveMoney(page, 300);
        stored = await storedFolder(page);
        assert.deepEqual(stored["/data/game.QOR"], saveWithMoney(300));
        assert.ok(warnings.some((w) => /it is opened again for the next save/.test(w)), warnings.join("\n"));
      } finally {
        await context.close();
      }
    });

  test("a new connection cut off while it reads the store, as clearing storage does, is opened once more",
    async () => {
      const context = await env.browser.newContext();
      const page = await context.newPage();
      const warnings = [];
      page.on("console", (m) => { if (m.type() === "warning") warnings.push(m.text()); });
      try {
        await page.goto(env.server.url);
        await ready(page);
        await saveMoney(page, 100);
        // The next read is cut off the way a connection closed under it is.
        await page.evaluate(() => {
          const transaction = IDBDatabase.prototype.transaction;
          IDBDatabase.prototype.transaction = function (names, mode, options) {
            const tx = transaction.call(this, names, mode, options);
            if (mode === "readonly") {
              IDBDatabase.prototype.transaction = transaction;
              Object.defineProperty(tx, "error", { value: new DOMException("The connection was closed.", "AbortError") });
              queueMicrotask(() => tx.abort());
            }
            return tx;
          };
        });
        await clearIndexedDb(context, page);
        await saveMoney(page, 200);
        assert.deepEqual((await storedFolder(page))["/data/game.QOR"], saveWithMoney(200));
        assert.equal(await page.evaluate(() => Module.srDataState), "ready");
        assert.ok(!warnings.some((w) => /nothing is saved/.test(w)), warnings.join("\n"));
      } finally {
        await context.close();
      }
    });

  test("a store upgraded elsewhere is not written over; the page says its saves stop", async () => {
    const context = await env.browser.newContext();
    const page = await context.newPage();
    try {
      await page.goto(env.server.url);
      await ready(page);
      await saveMoney(page, 100);
      // A later version of the site takes the store over (and puts its own record in).
      const other = await context.newPage();
      await other.goto(env.server.url + "manifest.webmanifest");
      await other.evaluate(() => new Promise((resolve, reject) => {
        const open = indexedDB.open("/data", 22);
        open.onblocked = () => reject(new Error("blocked by the game's connection"));
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const tx = db.transaction(["FILE_DATA"], "readwrite");
          tx.objectStore("FILE_DATA").put({ newer: true }, "/data/game.QOR");
          tx.oncomplete = () => { db.close(); resolve(); };
        };
      }));
      await page.evaluate((bytes) => {
        FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
        Module.srPersist();
      }, saveWithMoney(200));
      assert.match(await page.evaluate(() => Module.srWhenSaved().then(() => "saved", (why) => why)),
        /could not open its storage again \(VersionError/);
      assert.equal(await page.evaluate(() => Module.srDataState), "unsaved");
      const newer = await other.evaluate(() => new Promise((resolve) => {
        const open = indexedDB.open("/data");
        open.onsuccess = () => {
          const get = open.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA").get("/data/game.QOR");
          get.onsuccess = () => { open.result.close(); resolve(get.result); };
        };
      }));
      assert.deepEqual(newer, { newer: true }, "the newer version's record is left alone");
    } finally {
      await context.close();
    }
  });
});
