// The web page in headless Chromium at phone size: it loads cleanly, draws
// the shop, a touch drag steers the player, a tap reaches a button's
// operation, and the data folder survives a reload.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, readFile, readdir } from "node:fs/promises";
import path from "node:path";
import {
  componentOf, frames, objectAt, openGame, pageAndChromium, pageDir, screenshotDir, waitForFrames,
} from "../lib/harness.mjs";

const env = pageAndChromium();

// Distinct colours in a PNG, counted by the browser itself.
async function distinctColours(png) {
  const page = await env.browser.newPage();
  try {
    return await page.evaluate(async (data) => {
      const image = new Image();
      image.src = `data:image/png;base64,${data}`;
      await image.decode();
      const canvas = new OffscreenCanvas(image.width, image.height);
      const g = canvas.getContext("2d");
      g.drawImage(image, 0, 0);
      const pixels = g.getImageData(0, 0, image.width, image.height).data;
      const seen = new Set();
      for (let i = 0; i < pixels.length; i += 4 * 7) {
        seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
      }
      return seen.size;
    }, png.toString("base64"));
  } finally {
    await page.close();
  }
}

// Touches through the DevTools protocol (Playwright's touchscreen only taps).
async function touch(session, type, points) {
  await session.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
}

// Holds a finger down at `from`, moves it to `to`, keeps it there for
// `frameCount` frames and lifts it.
async function drag(game, from, to, frameCount) {
  const session = await game.page.context().newCDPSession(game.page);
  await touch(session, "touchStart", [from]);
  await touch(session, "touchMove", [to]);
  await frames(game.page, frameCount);
  await touch(session, "touchEnd", []);
  await session.detach();
}

const playerPosition = async (game, path = "Shop/Player") => objectAt(await game.state(), path).position;

describe("the shop page", () => {
  let game;
  before(async () => {
    // A fixed drawing ratio: the exact canvas sizes below.
    game = await openGame(env.browser, `${env.server.url}?adapt=0`);
  });
  after(async () => {
    await game?.context.close();
  });

  test("loads with no console errors and fetches only its own files", async () => {
    assert.deepEqual(game.errors, []);
    const files = new Set(env.server.requests);
    for (const f of ["/", "/stockroom.js", "/stockroom.wasm", "/sw.js"]) assert.ok(files.has(f), `fetched ${f}`);
    const own = ["/", ...(await readdir(pageDir)).map((name) => `/${name}`)];
    assert.ok([...files].every((f) => own.includes(f)), `unexpected requests: ${[...files].join(" ")}`);
    assert.ok(![...files].some((f) => f.includes("autoplay")), "the players' page leaves the bot's build alone");
  });

  test("fills the viewport at the device pixel ratio, without scrolling", async () => {
    const s = await game.info();
    assert.deepEqual([s.canvas.width, s.canvas.height, s.canvas.pixelRatio], [780, 1688, 2]);
    const scroll = await game.page.evaluate(() => [
      document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(scroll, [390, 844]);
    // The loading screen fades once the first frame is drawn, then leaves the page.
    await game.page.waitForFunction(() => document.getElementById("loading") === null, null, { timeout: 5000 });
  });

  test("the state hook is the world's dump", async () => {
    const s = await game.state();
    assert.ok(s.time > 0 && s.frames > 0, `time ${s.time}, frames ${s.frames}`);
    const player = objectAt(s, "Shop/Player");
    assert.ok(componentOf(player, "PlayerMove"), "the player and its movement are in the dump");
  });

  test("draws the shop (screenshot in build/screenshots/shop.png)", async () => {
    await frames(game.page, 30);
    await mkdir(screenshotDir, { recursive: true });
    const png = await game.page.screenshot({ path: path.join(screenshotDir, "shop.png") });
    // A blank or single-colour canvas has a handful of colours; the shop has
    // shading, labels and symbols.
    assert.ok((await distinctColours(png)) > 200, "the screenshot shows a drawn scene");
    const s = await game.info();
    // One draw per shape program and per run of one kind of quad, however many boxes.
    assert.ok(s.draw.calls > 0 && s.draw.calls <= 20, `draw calls: ${s.draw.calls}`);
    assert.ok(s.draw.shapes > 10, `shapes: ${s.draw.shapes}`);
  });

  test("a touch drag steers the player the way the finger goes", async () => {
    // The stick maps up to world +X and right to world -Z.
    const cases = [
      { name: "up", to: [195, 540], axis: 0, sign: 1 },
      { name: "right", to: [255, 600], axis: 2, sign: -1 },
    ];
    for (const c of cases) {
      const before = await playerPosition(game);
      await drag(game, [195, 600], c.to, 20);
      const after = await playerPosition(game);
      const moved = (after[c.axis] - before[c.axis]) * c.sign;
      assert.ok(moved > 0.2, `${c.name}: moved ${moved} along axis ${c.axis}`);
    }
    const released = (await game.info()).joystick;
    assert.deepEqual([released.held, released.horizontal, released.vertical], [false, 0, 0]);
  });

  test("a second finger does not take the stick; lifting resets it", async () => {
    const session = await game.page.context().newCDPSession(game.page);
    await touch(session, "touchStart", [[195, 600]]);
    await touch(session, "touchMove", [[255, 600]]);
    await touch(session, "touchStart", [[255, 600], [80, 200]]);
    await touch(session, "touchMove", [[255, 600], [20, 260]]);
    await frames(game.page, 1);
    const held = (await game.info()).joystick;
    assert.ok(held.held && Math.abs(held.horizontal - 1) < 0.05 && Math.abs(held.vertical) < 0.05,
      `held by the first finger: ${JSON.stringify(held)}`);
    await touch(session, "touchEnd", []);
    const released = (await game.info()).joystick;
    assert.deepEqual([released.held, released.horizontal, released.vertical], [false, 0, 0]);
    await session.detach();
    assert.deepEqual(game.errors, []);
  });
});

describe("the autoplay bot", () => {
  test("is in the build that ?autoplay loads and nowhere in the players'", async () => {
    // A text only the bot has (what it does when it breaks out of a loop).
    const has = async (name) => (await readFile(path.join(pageDir, name))).includes("bin (loop)");
    assert.equal(await has("stockroom.wasm"), false, "the players' program");
    assert.equal(await has("stockroom-autoplay.wasm"), true, "the bot's program");

    const game = await openGame(env.browser, `${env.server.url}?autoplay`);
    try {
      // What the page fetched (the worker fetches the players' build too).
      const fetched = await game.page.evaluate(() =>
        performance.getEntriesByType("resource").map((r) => new URL(r.name).pathname));
      assert.ok(fetched.includes("/stockroom-autoplay.wasm") && !fetched.includes("/stockroom.wasm"),
        `only the bot's program is fetched: ${fetched.join(" ")}`);
      // Nobody touches the page; the bot walks the player.
      const at = async () => objectAt(await game.state(), "Shop/Player").position;
      const start = await at();
      await game.page.waitForFunction((x) => {
        const p = window.stockroom.state().objects.find((o) => o.path === "Shop/Player").position;
        return Math.hypot(p[0] - x[0], p[2] - x[2]) > 0.5;
      }, start, { timeout: 30000 });
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });
});

describe("a button (the walk_to_wall demo scene's Stop)", () => {
  test("a tap reaches its operation: the player's stick is switched off", async () => {
    const game = await openGame(env.browser, `${env.server.url}?scene=walk_to_wall`);
    try {
      const stick = async () => componentOf(objectAt(await game.state(), "UI/Joystick"), "Joystick");
      assert.equal((await stick()).fields.interactable, true);
      // "Stop": a 64 px line anchored at the bottom, 200 reference px up, on a
      // 1080x1920 canvas (match 0.5) scaled to 780x1688 framebuffer pixels.
      const scale = Math.sqrt((780 / 1080) * (1688 / 1920));
      const y = (1688 - (200 + 32) * scale) / 2;
      // A tap on the button never starts the stick.
      await game.page.touchscreen.tap(195, y);
      await frames(game.page, 2);
      assert.equal((await stick()).fields.interactable, false, "PlayerMove.DisableJoystick ran");
      const before = await playerPosition(game, "Player");
      await drag(game, [195, 300], [195, 240], 20);
      const after = await playerPosition(game, "Player");
      assert.ok(Math.abs(after[0] - before[0]) < 1e-3, `the player stays: ${before} -> ${after}`);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });
});

describe("the data folder", () => {
  test("a stored setting survives a reload (IndexedDB)", async () => {
    const game = await openGame(env.browser, env.server.url);
    try {
      // The shop opens with no rack, so the settings file is read back as it lies in the data folder.
      const stored = () =>
        game.page.evaluate(() =>
          FS.analyzePath("/data/settings.json").exists
            ? JSON.parse(FS.readFile("/data/settings.json", { encoding: "utf8" })).Rack_RackBlue ?? null
            : null);
      assert.equal(await stored(), null, "a fresh profile starts with no stored settings");
      await game.page.evaluate(() => {
        FS.writeFile("/data/settings.json", JSON.stringify({ Rack_RackBlue: 3 }));
        Module.srPersist();
      });
      await game.page.waitForFunction(() => window.stockroom.saved());
      await game.page.reload();
      await waitForFrames(game.page, 2);
      assert.equal(await stored(), 3, "read back from IndexedDB after the reload");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });
});

describe("the page's file store (window.FS)", () => {
  test("files and folders behave as the data folder script and the tests use them; errors say which", async () => {
    const game = await openGame(env.browser, env.server.url);
    try {
      const results = await game.page.evaluate(() => {
        const attempt = (call) => {
          try {
            const value = call();
            return value instanceof Uint8Array ? Array.from(value) : value ?? null;
          } catch (e) {
            return { errno: e.errno };
          }
        };
        const steps = [
          ["write into a missing folder", () => FS.writeFile("/data/t/a.txt", "x")],
          ["make folders", () => FS.mkdirTree("/data/t/u")],
          ["write text", () => FS.writeFile("/data/t/u/a.txt", "h\u00e9")],
          ["read text", () => FS.readFile("/data/t/u/a.txt", { encoding: "utf8" })],
          ["read bytes", () => FS.readFile("/data/t/u/a.txt")],
          ["write part of an array", () => FS.writeFile("/data/t/b", new Uint8Array([1, 2, 3]).subarray(1))],
          ["read it", () => FS.readFile("/data/t/b")],
          ["list", () => FS.readdir("/data/t").sort()],
          ["a file's mode", () => [FS.isFile(FS.stat("/data/t/b").mode), FS.isDir(FS.stat("/data/t/b").mode)]],
          ["a folder's mode", () => [FS.isFile(FS.stat("/data/t").mode), FS.isDir(FS.stat("/data/t").mode)]],
          ["a file's time", () => FS.stat("/data/t/b").mtime instanceof Date],
          ["rename over", () => FS.rename("/data/t/u/a.txt", "/data/t/b")],
          ["renamed", () => [FS.analyzePath("/data/t/u/a.txt").exists, FS.analyzePath("/data/t/b").exists]],
          ["read renamed", () => FS.readFile("/data/t/b", { encoding: "utf8" })],
          ["rename a missing file", () => FS.rename("/data/t/none", "/data/t/c")],
          ["read a missing file", () => FS.readFile("/data/t/none")],
          ["read a folder", () => FS.readFile("/data/t")],
          ["write over a folder", () => FS.writeFile("/data/t/u", "x")],
          ["list a file", () => FS.readdir("/data/t/b")],
          ["write under a file", () => FS.writeFile("/data/t/b/c", "x")],
          ["stat a missing file", () => FS.stat("/data/none")],
          ["remove", () => FS.unlink("/data/t/b")],
          ["removed", () => FS.analyzePath("/data/t/b").exists],
        ];
        return steps.map(([name, call]) => [name, attempt(call)]);
      });
      assert.deepEqual(results, [
        ["write into a missing folder", { errno: 44 }],
        ["make folders", null],
        ["write text", null],
        ["read text", "h\u00e9"],
        ["read bytes", [104, 0xc3, 0xa9]],
        ["write part of an array", null],
        ["read it", [2, 3]],
        ["list", [".", "..", "b", "u"]],
        ["a file's mode", [true, false]],
        ["a folder's mode", [false, true]],
        ["a file's time", true],
        ["rename over", null],
        ["renamed", [false, true]],
        ["read renamed", "h\u00e9"],
        ["rename a missing file", { errno: 44 }],
        ["read a missing file", { errno: 44 }],
        ["read a folder", { errno: 31 }],
        ["write over a folder", { errno: 31 }],
        ["list a file", { errno: 54 }],
        ["write under a file", { errno: 54 }],
        ["stat a missing file", { errno: 44 }],
        ["remove", null],
        ["removed", false],
      ]);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });

  test("a scene the page does not have: the page says so, and the program's error output reaches the console", async () => {
    const context = await env.browser.newContext({ viewport: { width: 390, height: 844 } });
    try {
      const page = await context.newPage();
      const warnings = [];
      page.on("console", (m) => warnings.push(m.text()));
      await page.goto(`${env.server.url}?scene=nothing_here`);
      await page.waitForFunction(() => document.querySelector("#loading p")?.textContent.includes("could not be opened"),
        null, { timeout: 30000 });
      assert.equal(await page.evaluate(() => document.querySelector("#loading p").textContent),
        "The shop could not be opened (/scenes/nothing_here.json).");
      assert.ok(warnings.includes("/scenes/nothing_here.json: cannot be read"), warnings.join("\n"));
    } finally {
      await context.close();
    }
  });
});
