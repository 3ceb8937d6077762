// The two shops in the page: "Shops" in the settings panel once the first
// shop is complete, a switch that plays the second shop and one back that
// finds the first where it was, a reload that opens the current shop, and
// the second shop's scene fetched only when it is first needed (never on a
// first visit; offline once fetched). A scene that cannot be fetched or does not start leaves the
// player in the first shop with the reason, and nothing of the data folder
// changed.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import {
  frames, objectAt, openGame, pageAndChromium, pageDir, repoRoot, servePage, waitForFrames, workerReady,
} from "../lib/harness.mjs";

const env = pageAndChromium();

// A first shop with everything bought and its finale seen (the game's own
// save, tests/fuzz/save_corpus, with its eight values replaced): the second
// shop is open.
async function finishedShop() {
  const bytes = await readFile(path.join(repoRoot, "tests/fuzz/save_corpus/progress.QOR"));
  [5, 5, 4, 4, 6, 6, 1, 900].forEach((v, i) => bytes.writeInt32LE(v, 255 + 4 * i));
  return { save: [...bytes], settings: JSON.stringify({ Tutorial: 8, ShopComplete: 1 }) };
}

// The page at `url` over the data folder of a finished first shop, and
// `extra` files beside it ({path under /data: text}).
async function openFinished(url, extra = {}) {
  const game = await openGame(env.browser, url);
  const { save, settings } = await finishedShop();
  await game.page.evaluate(([bytes, json, more]) => {
    FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
    FS.writeFile("/data/settings.json", json);
    for (const [name, text] of Object.entries(more)) {
      FS.mkdirTree("/data/" + name.slice(0, name.lastIndexOf("/") + 1));
      FS.writeFile("/data/" + name, text);
    }
    Module.srPersist();
  }, [save, settings, extra]);
  await reload(game);
  return game;
}

async function reload(game) {
  await game.page.waitForFunction(() => window.stockroom.saved());
  await game.page.reload();
  await waitForFrames(game.page, 3);
}

const shops = (game) => game.page.evaluate(() => window.stockroom.shops());
const secondShopIn = (state) => objectAt(state, "Shop/Racks/RackPink") !== undefined;
// Every file of the data folder as IndexedDB holds it: {path: "b,y,t,e,s"}.
const storedFiles = (game) => game.page.evaluate(() => new Promise((resolve, reject) => {
  const open = indexedDB.open("/data");
  open.onerror = () => reject(open.error);
  open.onsuccess = () => {
    const out = {};
    const cursor = open.result.transaction(["FILE_DATA"]).objectStore("FILE_DATA").openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) {
        open.result.close();
        resolve(out);
        return;
      }
      out[at.key] = Array.from(at.value.contents ?? []).join(",");
      at.continue();
    };
  };
}));
const text = (bytes) => String.fromCharCode(...bytes.split(",").map(Number));

describe("the shops", () => {
  test("a first visit fetches no second shop; once the first is complete, Shops switches and each goes on where it was", async () => {
    const from = env.server.requests.length;
    const game = await openGame(env.browser, env.server.url);
    try {
      await workerReady(game.page);
      await frames(game.page, 10);
      await game.page.tap("#gear");
      assert.equal(await game.page.isVisible("#shops"), false, "one shop open: no Shops");
      await game.page.tap("#close");
      assert.ok(!env.server.requests.slice(from).includes("/shop2.json"), "not in a first visit, the worker's neither");
    } finally {
      await game.context.close();
    }

    const finished = await openFinished(env.server.url);
    const page = finished.page;
    try {
      assert.deepEqual(await shops(finished), { current: 1, open: [1, 2] });
      assert.ok(!env.server.requests.slice(from).includes("/shop2.json"), "not before it is needed");
      await page.tap("#gear");
      await page.tap("#shops");
      assert.deepEqual(await page.locator("#shop-list button").allTextContents(), ["Shop 1", "Shop 2"]);
      await page.tap("#shop-list button:nth-child(2)");
      await page.waitForFunction(() => window.stockroom.shops().current === 2);
      assert.equal(await page.isVisible("#settings"), false, "the panel closes on the new shop");
      const played = (await finished.state()).time;
      await frames(page, 20);
      const second = await finished.state();
      assert.ok(secondShopIn(second) && second.time > played, "the second shop plays");
      await page.waitForFunction(() => window.stockroom.saved());
      const stored = await storedFiles(finished);
      assert.equal(text(stored["/data/current-shop.txt"]), "2\n", "current-shop.txt names shop 2");

      // Each shop waits as it was left: the first shop's state when left and
      // when come back to are the same, while the second played on between.
      await page.evaluate(() => window.stockroom.switchShop(1));
      await frames(page, 10);
      const left = await page.evaluate(async () => {
        const state = JSON.stringify(window.stockroom.state());
        await window.stockroom.switchShop(2);
        return state;
      });
      await frames(page, 10);
      const back = await page.evaluate(async () => {
        await window.stockroom.switchShop(1);
        return JSON.stringify(window.stockroom.state());
      });
      assert.equal(back, left);
      assert.equal(secondShopIn(JSON.parse(back)), false);

      // The second shop's own writes reach IndexedDB (Effects off, from the
      // panel), and a reload opens the current shop.
      await page.evaluate(() => window.stockroom.switchShop(2));
      await page.tap("#gear");
      await page.click("#effects");
      await page.tap("#close");
      await page.waitForFunction(() => window.stockroom.saved());
      const effects = (name) => JSON.parse(text(name))["Settings.Effects"];
      const saved = await storedFiles(finished);
      assert.equal(effects(saved["/data/shops/2/settings.json"]), 0);
      assert.equal(effects(saved["/data/settings.json"]), undefined, "the first shop's settings as they were");
      await workerReady(page);
      await reload(finished);
      assert.deepEqual(await shops(finished), { current: 2, open: [1, 2] });
      assert.ok(secondShopIn(await finished.state()));
      assert.equal((await page.evaluate(() => window.stockroom.frame())).effects.full, false);
      // Fetched once through the worker, the second shop opens offline too.
      await finished.context.setOffline(true);
      await reload(finished);
      assert.deepEqual(await shops(finished), { current: 2, open: [1, 2] });
      assert.deepEqual(finished.errors, []);
    } finally {
      await finished.context.close();
    }
  });

  test("the first shop's door takes the player to the second, as Shops does", async () => {
    const game = await openFinished(env.server.url);
    try {
      // Onto the door's pad wherever it stands (W walks +x, S -x, A +z,
      // D -z), then standing on it.
      await game.page.evaluate(async () => {
        const [doorX, doorZ] = window.stockroom.frame().door;
        const held = new Set();
        const hold = (code, on) => {
          if (on === held.has(code)) return;
          window.dispatchEvent(new KeyboardEvent(on ? "keydown" : "keyup", { code }));
          on ? held.add(code) : held.delete(code);
        };
        for (const end = performance.now() + 10000; performance.now() < end;) {
          const [x, , z] = window.stockroom.state().objects.find((o) => o.path === "Shop/Player").position;
          hold("KeyW", doorX - x > 0.15);
          hold("KeyS", x - doorX > 0.15);
          hold("KeyA", doorZ - z > 0.15);
          hold("KeyD", z - doorZ > 0.15);
          if (held.size === 0) break;
          await new Promise(requestAnimationFrame);
        }
      });
      await game.page.waitForFunction(() => window.stockroom.shops().current === 2);
      assert.ok(secondShopIn(await game.state()));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });

  test("after a move the cues are the new shop's", async () => {
    // The bot plays (?autoplay): the second shop's first moments sound.
    const game = await openFinished(`${env.server.url}?autoplay`);
    try {
      const bits = await game.page.evaluate(async () => {
        await window.stockroom.switchShop(2);
        let heard = 0;
        const cue = window.stockroom.cue;
        window.stockroom.cue = (b) => { heard |= b; cue(b); };
        for (const end = performance.now() + 15000; !heard && performance.now() < end;) {
          await new Promise(requestAnimationFrame);
        }
        return heard;
      });
      assert.ok(bits > 0, "a cue of the second shop");
    } finally {
      await game.context.close();
    }
  });

  // A copy of the page whose shop2.json is missing, or no scene.
  for (const [what, scene] of [["cannot be fetched", null], ["does not start", "{\"objects\": ["]]) {
    test(`a second shop that ${what} leaves the player in the first, as it was`, async () => {
      const dir = await mkdtemp(path.join(os.tmpdir(), "stockroom-shops-"));
      await cp(pageDir, dir, { recursive: true });
      await rm(path.join(dir, "shop2.json"));
      if (scene !== null) await writeFile(path.join(dir, "shop2.json"), scene);
      const server = await servePage(dir);
      // The current shop is the second, from an earlier visit.
      const game = await openFinished(server.url, { "current-shop.txt": "2\n", "shops/2/settings.json": "{}" });
      try {
        const page = game.page;
        assert.deepEqual(await shops(game), { current: 1, open: [1, 2] }, "the start falls back to the first shop");
        assert.equal(await page.isVisible("#reset-why"), true);
        assert.match(await page.textContent("#reset-why"), /^Shop 2 could not be opened \(.+\)\. You play on in shop 1/);
        await page.tap("#close");
        const files = await storedFiles(game);

        await page.tap("#gear");
        await page.tap("#shops");
        await page.tap("#shop-list button:nth-child(2)");
        await page.waitForSelector("#reset-why:not([hidden])");
        assert.match(await page.textContent("#reset-why"), /^Shop 2 could not be opened/);
        assert.equal((await shops(game)).current, 1);
        const time = (await game.state()).time;
        await frames(page, 5);
        assert.ok((await game.state()).time > time, "the first shop plays on");
        await page.waitForFunction(() => window.stockroom.saved());
        const after = await storedFiles(game);
        // The first shop plays on (its own files may be saved); the second's wait.
        for (const name of ["/data/current-shop.txt", "/data/shops/2/settings.json"]) assert.equal(after[name], files[name]);
      } finally {
        await game.context.close();
        await server.close();
        await rm(dir, { recursive: true, force: true });
      }
    });
  }
});
