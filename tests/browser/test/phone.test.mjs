// The page as an installed phone game: a first visit downloads each file
// once (the worker keeps what the page fetched), it works offline after it,
// takes a new build whole at the next start, pauses and saves in the
// background, and draws fewer pixels on a device too slow for all of them.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { cp, mkdtemp, readFile, rm, stat, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import {
  frames, openGame, pageAndChromium, pageDir, pollUntil, servePage, setVisible, waitForFrames, workerReady,
} from "../lib/harness.mjs";
import { firstVisitBytes } from "../lib/wire.mjs";

const env = pageAndChromium();
const sha256 = (text) => createHash("sha256").update(text).digest("hex");

// The files of the build's worker (sw.js): those it keeps at install and
// those it keeps once asked for, as paths.
async function workerFiles() {
  const worker = await readFile(path.join(pageDir, "sw.js"), "utf8");
  const list = (name) => [...(worker.match(new RegExp(`${name} ?= ?\\{([^}]*)\\}`))?.[1] ?? "")
    .matchAll(/"([\w.-]+)": ?"[0-9a-f]{32}"/g)].map((m) => "/" + m[1]).sort();
  return { files: list("FILES"), later: list("LATER") };
}

// Reloads the game with the network gone: it starts and runs from the
// worker's cache alone, asking the server for nothing.
async function playsOffline(game) {
  await game.context.setOffline(true);
  const asked = env.server.requests.length;
  await game.page.reload();
  await waitForFrames(game.page, 5);
  assert.equal(env.server.requests.length, asked, "nothing reached the server");
  assert.ok((await game.state()).time > 0, "the game runs");
  assert.deepEqual(game.errors, []);
}

describe("installable and offline", () => {
  test("the manifest names the game, portrait, with its drawn icons", async () => {
    const manifest = JSON.parse(await readFile(path.join(pageDir, "manifest.webmanifest"), "utf8"));
    assert.equal(manifest.name, "Stockroom");
    assert.equal(manifest.orientation, "portrait");
    const icons = Object.fromEntries(manifest.icons.map((i) => [`${i.sizes} ${i.purpose}`, i.src]));
    assert.deepEqual(Object.keys(icons).sort(), ["192x192 any", "512x512 any", "512x512 maskable"]);
    const page = await env.browser.newPage();
    try {
      for (const [key, src] of Object.entries(icons)) {
        const size = await page.evaluate(async (url) => {
          const image = new Image();
          image.src = url;
          await image.decode();
          return [image.width, image.height];
        }, env.server.url + src);
        const side = Number(key.split("x")[0]);
        assert.deepEqual(size, [side, side], `${src} is ${side} px square`);
      }
    } finally {
      await page.close();
    }
  });

  test("after one visit the page loads and plays offline, from the worker", async () => {
    const game = await openGame(env.browser, env.server.url);
    try {
      await workerReady(game.page);
      const cached = await game.page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        return { names, files: (await cache.keys()).map((r) => new URL(r.url).pathname).sort() };
      });
      assert.equal(cached.names.length, 1, `one cache: ${cached.names}`);
      assert.ok(cached.files.includes("/stockroom.wasm") && cached.files.includes("/index.html"),
        `cached: ${cached.files}`);
      await playsOffline(game);
    } finally {
      await game.context.close();
    }
  });

  test("the icons and the bot's build are kept once asked for: ?autoplay plays offline after one visit", async () => {
    const { later: all } = await workerFiles();
    assert.deepEqual(all, ["/icon-192.png", "/icon-512.png", "/icon-maskable-512.png", "/shop2.json",
      "/stockroom-autoplay.js", "/stockroom-autoplay.wasm"]);
    // (the second shop's scene is kept once a move there fetched it: shops.test.mjs)
    const later = all.filter((p) => p !== "/shop2.json");
    const game = await openGame(env.browser, `${env.server.url}?autoplay`);
    try {
      await workerReady(game.page);
      // Once the worker serves the page: the icons as the browser asks for
      // them when it installs the game, then the bot's build from a reload.
      await game.page.reload();
      await waitForFrames(game.page, 2);
      const cached = () => game.page.evaluate(async () => {
        const cache = await caches.open((await caches.keys())[0]);
        return (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
      });
      await game.page.evaluate((icons) => Promise.all(icons.map((icon) => fetch(icon).then((r) => r.blob()))),
        later.filter((p) => p.endsWith(".png")).map((p) => p.slice(1)));
      await game.page.waitForFunction(async (paths) => {
        const cache = await caches.open((await caches.keys())[0]);
        const kept = (await cache.keys()).map((r) => new URL(r.url).pathname);
        return paths.every((p) => kept.includes(p));
      }, later);
      assert.deepEqual((await cached()).filter((p) => later.includes(p)), later);
      await playsOffline(game);
    } finally {
      await game.context.close();
    }
  });

  test("a first visit downloads each file once, packed: the worker keeps what the page fetched", async () => {
    // Through scripts/serve, whose answers the browser may keep (the test
    // server's are never kept: there the worker fetches them itself).
    const visit = await firstVisitBytes(env.browser);
    const { files: kept, later } = await workerFiles();
    assert.ok(kept.includes("/stockroom.wasm") && kept.includes("/index.html"), `the worker's files: ${kept}`);
    assert.deepEqual(visit.cached, kept, "the worker keeps every file a game loads");
    assert.deepEqual(visit.paths.filter((p) => later.includes(p)), [], "and fetches none of the later ones");
    const asked = {};
    for (const p of visit.paths) asked[p] = (asked[p] ?? 0) + 1;
    assert.deepEqual(Object.entries(asked).filter(([, n]) => n > 1), [], `asked twice: ${visit.paths.join(" ")}`);
    // What came is the brotli copies (a few hundred bytes of headers each).
    let packed = 0;
    for (const p of Object.keys(asked)) {
      const name = p === "/" ? "index.html" : p.slice(1);
      const file = path.join(pageDir, name);
      packed += (await stat(file + ".br").catch(() => stat(file))).size;
    }
    assert.ok(visit.received < packed + 1024 * visit.paths.length,
      `received ${visit.received} bytes for ${packed} bytes of packed files`);
  });

  test("a new build replaces the old one whole on the next start", async () => {
    // A copy of the page that becomes "build two": another index.html and a
    // worker of another version, as a rebuild writes them.
    const dir = await mkdtemp(path.join(os.tmpdir(), "stockroom-page-"));
    await cp(pageDir, dir, { recursive: true });
    const own = await servePage(dir);
    const game = await openGame(env.browser, own.url);
    try {
      await workerReady(game.page);
      const build = () => document.querySelector('meta[name="build"]')?.content ?? "one";
      const index = await readFile(path.join(dir, "index.html"), "utf8");
      const two = index.replace("<head>", '<head>\n<meta name="build" content="two">');
      await writeFile(path.join(dir, "index.html"), two);
      const worker = await readFile(path.join(dir, "sw.js"), "utf8");
      // The build's sw.js is minified: `const VERSION="…"`, spaces or none;
      // each file's digest follows its name.
      const version = /const VERSION ?= ?"[0-9a-f]{16}"/;
      const digest = /"index\.html": ?"([0-9a-f]{32})"/;
      assert.match(worker, version);
      assert.equal(worker.match(digest)?.[1], sha256(index).slice(0, 32), "the worker has index.html's digest");
      await writeFile(path.join(dir, "sw.js"), worker.replace(version, 'const VERSION = "0000000000000002"')
        .replace(digest, `"index.html": "${sha256(two).slice(0, 32)}"`));

      // The next start still runs build one while build two's worker fetches
      // its files and waits (the player switching away lets it finish).
      await game.page.reload();
      await waitForFrames(game.page, 2);
      assert.equal(await game.page.evaluate(build), "one");
      await setVisible(game.page, false);
      await pollUntil(game.page, () => navigator.serviceWorker.getRegistration().then((r) => !!r?.waiting), true);
      await setVisible(game.page, true);

      // The start after that is build two, from its own cache only: the page
      // lets the waiting worker take over and reloads once. (Chromium holds a
      // takeover back while it fetches the tab's icon as a file, and the next
      // start then hangs: the icon is inline, see index.html.)
      await game.page.reload();
      assert.equal(await pollUntil(game.page, build, "two", 10000).catch(() => "one"), "two");
      await waitForFrames(game.page, 2);
      const names = await game.page.evaluate(() => caches.keys());
      assert.deepEqual(names, ["stockroom-0000000000000002"]);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
      await own.close();
      await rm(dir, { recursive: true, force: true });
    }
  });
});

describe("in the background", () => {
  test("hiding pauses the game and syncs the data folder; coming back does not jump", async () => {
    const game = await openGame(env.browser, env.server.url);
    try {
      await frames(game.page, 10);
      // A file in the data folder that nothing has synced yet (and that the
      // game itself never writes): hiding must sync it.
      await game.page.evaluate(() => FS.writeFile("/data/probe.txt", "written before hiding"));
      await setVisible(game.page, false);
      const hidden = await game.info();
      assert.equal(hidden.paused, true);
      const time = (await game.state()).time;
      await frames(game.page, 20);
      assert.equal((await game.state()).time, time, "no simulated time passes while hidden");
      assert.equal((await game.info()).frame, hidden.frame, "no frames while hidden");
      await game.page.waitForFunction(() => window.stockroom.saved());

      await setVisible(game.page, true);
      await waitForFrames(game.page, hidden.frame + 2);
      const back = await game.info();
      assert.equal(back.paused, false);
      assert.equal(back.resumedAt, back.hiddenAt, "the first frame back starts where the game stopped");
      assert.ok((await game.state()).time > time, "and the game runs on");

      await game.page.reload();
      await waitForFrames(game.page, 2);
      const probe = await game.page.evaluate(() =>
        (FS.analyzePath("/data/probe.txt").exists ? FS.readFile("/data/probe.txt", { encoding: "utf8" }) : null));
      assert.equal(probe, "written before hiding", "what was synced on hiding is there after a reload");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });
});

describe("a slow device (software GL at pixel ratio 3)", () => {
  test("draws fewer pixels step by step, never below the floor", async () => {
    const game = await openGame(env.browser, env.server.url, { deviceScaleFactor: 3 });
    try {
      const start = await game.info();
      assert.equal(start.resolution.device, 3);
      await game.page.waitForFunction(() => window.stockroom.page().resolution.steps >= 1, null, { timeout: 30000 });
      const s = await game.info();
      assert.ok(s.resolution.ratio < 3 && s.resolution.ratio >= s.resolution.floor,
        `ratio ${s.resolution.ratio}, floor ${s.resolution.floor}`);
      assert.ok(s.resolution.floor >= 1.5, `floor ${s.resolution.floor}`);
      await frames(game.page, 2);
      const drawn = await game.info();
      assert.equal(drawn.canvas.width, Math.round(390 * drawn.resolution.ratio));
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });
});
