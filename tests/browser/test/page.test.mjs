// The web page in headless Chromium at phone size: it loads cleanly, draws a
// picture, and a touch drag moves the stick the right way.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { launchChromium, openGame, screenshotDir, servePage } from "../lib/harness.mjs";

let server;
let browser;
let game;

before(async () => {
  server = await servePage();
  browser = await launchChromium();
  game = await openGame(browser, server.url);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Distinct colours in a PNG, counted by the browser itself.
async function distinctColours(png) {
  const page = await browser.newPage();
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

// A touch drag through the DevTools protocol (Playwright's touchscreen only taps).
async function touch(session, type, points) {
  await session.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
}

describe("the page", () => {
  test("loads with no console errors and fetches only its own files", async () => {
    assert.deepEqual(game.errors, []);
    const files = new Set(server.requests);
    for (const f of ["/", "/stockroom.js", "/stockroom.wasm"]) assert.ok(files.has(f), `fetched ${f}`);
    assert.ok([...files].every((f) => ["/", "/index.html", "/stockroom.js", "/stockroom.wasm"].includes(f)),
      `unexpected requests: ${[...files].join(" ")}`);
  });

  test("fills the viewport at the device pixel ratio, without scrolling", async () => {
    const s = await game.state();
    assert.deepEqual([s.canvas.width, s.canvas.height, s.canvas.pixelRatio], [780, 1688, 2]);
    const scroll = await game.page.evaluate(() => [
      document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(scroll, [390, 844]);
    const loadingHidden = await game.page.evaluate(() =>
      document.getElementById("loading").classList.contains("done"));
    assert.ok(loadingHidden, "the loading screen goes once the first frame is drawn");
  });

  test("draws the shop (screenshot in build/screenshots/shop.png)", async () => {
    await mkdir(screenshotDir, { recursive: true });
    const png = await game.page.screenshot({ path: path.join(screenshotDir, "shop.png") });
    // A blank or single-colour canvas has a handful of colours; the shop has
    // shading, labels and symbols.
    assert.ok((await distinctColours(png)) > 200, "the screenshot shows a drawn scene");
    const s = await game.state();
    assert.ok(s.draw.calls > 0 && s.draw.calls <= 8, `draw calls: ${s.draw.calls}`);
  });

  test("a touch drag moves the stick; a second finger does not; lifting resets it", async () => {
    const session = await game.page.context().newCDPSession(game.page);
    const start = [195, 600];
    // The ring is 0.14 of the shorter side (about 55 CSS px here): moves past it give full tilt.
    const cases = [
      { name: "right", move: [255, 600], horizontal: 1, vertical: 0 },
      { name: "up", move: [195, 540], horizontal: 0, vertical: 1 },
      { name: "down-left", move: [120, 675], horizontal: -0.7071, vertical: -0.7071 },
      { name: "inside the dead zone", move: [197, 601], horizontal: 0, vertical: 0 },
    ];
    for (const c of cases) {
      await touch(session, "touchStart", [start]);
      await touch(session, "touchMove", [c.move]);
      // A second finger landing and moving elsewhere leaves the stick alone.
      await touch(session, "touchStart", [c.move, [80, 200]]);
      await touch(session, "touchMove", [c.move, [20, 260]]);
      await game.page.evaluate(() => new Promise(requestAnimationFrame));
      const held = (await game.state()).joystick;
      assert.ok(held.held, `${c.name}: held`);
      assert.ok(Math.abs(held.horizontal - c.horizontal) < 0.05, `${c.name}: horizontal ${held.horizontal}`);
      assert.ok(Math.abs(held.vertical - c.vertical) < 0.05, `${c.name}: vertical ${held.vertical}`);
      await touch(session, "touchEnd", []);
      const released = (await game.state()).joystick;
      assert.deepEqual([released.held, released.horizontal, released.vertical], [false, 0, 0], c.name);
    }
    assert.deepEqual(game.errors, []);
  });
});
