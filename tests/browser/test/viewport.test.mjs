// The shop on the screens players hold, checked from the page's draw list
// (window.stockroom.frame()), not from pixels: a portrait phone at pixel
// ratios 2 and 3, the phone on its side and a tablet, each with the insets
// of a notch and a home indicator (?insets=): the player and every screen
// label inside the safe area, every label at least 14 CSS px high, and at
// most a tenth of the screen outside the shop's walls. A screenshot of each
// goes to build/screenshots/viewport-NAME.png. And the loading bar counts
// the program's bytes, also when scripts/serve sends them gzip-packed.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdir, stat } from "node:fs/promises";
import path from "node:path";
import { frames, objectAt, openGame, pageAndChromium, pageDir, repoRoot, screenshotDir } from "../lib/harness.mjs";
import { project, rotate } from "../lib/screen.mjs";

const env = pageAndChromium();

const viewports = [
  { name: "phone-390x844-dpr2", viewport: { width: 390, height: 844 }, ratio: 2, insets: [47, 0, 34, 0] },
  { name: "phone-390x844-dpr3", viewport: { width: 390, height: 844 }, ratio: 3, insets: [47, 0, 34, 0] },
  { name: "phone-844x390-dpr2", viewport: { width: 844, height: 390 }, ratio: 2, insets: [0, 47, 21, 47] },
  { name: "phone-932x430-dpr3", viewport: { width: 932, height: 430 }, ratio: 3, insets: [0, 59, 21, 59] },
  { name: "tablet-820x1180-dpr2", viewport: { width: 820, height: 1180 }, ratio: 2, insets: [24, 0, 20, 0] },
];
const sideways = (v) => v.viewport.width > v.viewport.height;

// On a screen held sideways the interface keeps to a strip this deep at the
// top of the safe area (a share of its height), clear of the view ahead.
const kSidewaysStrip = 0.15;

// The share of the screen that shows none of the rectangle min..max (world
// x, z) on the ground: the rectangle in the camera's space, cut at the near
// plane, projected and cut to the screen, its area against the screen's.
function shareOutside(frame) {
  const [w, h] = frame.screen;
  const { position, rotation, fov, near } = frame.camera;
  const inverse = [-rotation[0], -rotation[1], -rotation[2], rotation[3]];
  const { min, max } = frame.area;
  let polygon = [[min[0], min[1]], [max[0], min[1]], [max[0], max[1]], [min[0], max[1]]].map(([x, z]) =>
    rotate(inverse, [x - position[0], -position[1], z - position[2]]));
  const clip = (points, inside, cut) => {
    const out = [];
    points.forEach((a, i) => {
      const b = points[(i + 1) % points.length];
      if (inside(a)) out.push(a);
      if (inside(a) !== inside(b)) out.push(cut(a, b));
    });
    return out;
  };
  const lerp = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
  polygon = clip(polygon, (p) => p[2] >= near, (a, b) => lerp(a, b, (near - a[2]) / (b[2] - a[2])));
  const ty = Math.tan((fov * Math.PI) / 360), tx = (ty * w) / h;
  polygon = polygon.map(([x, y, z]) => [((x / (z * tx)) * 0.5 + 0.5) * w, (0.5 - (y / (z * ty)) * 0.5) * h]);
  for (const [axis, edge, low] of [[0, 0, true], [0, w, false], [1, 0, true], [1, h, false]]) {
    polygon = clip(polygon, (p) => (low ? p[axis] >= edge : p[axis] <= edge),
      (a, b) => lerp(a, b, (edge - a[axis]) / (b[axis] - a[axis])));
  }
  let twice = 0;
  polygon.forEach((a, i) => {
    const b = polygon[(i + 1) % polygon.length];
    twice += a[0] * b[1] - b[0] * a[1];
  });
  return 1 - Math.abs(twice) / 2 / (w * h);
}

// Every rectangle of the interface drawn on the screen: labels and images.
const screenRects = (frame) => [
  ...frame.labels.filter((l) => l.screen).map((l) => ({ what: `"${l.text}"`, rect: l.rect })),
  ...frame.images.map((i, n) => ({ what: `image ${n}`, rect: i.rect })),
];
const covers = ([x0, y0, x1, y1], [x, y]) => x >= x0 && x <= x1 && y >= y0 && y <= y1;
const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];

function safeRect(frame) {
  const [w, h] = frame.screen;
  const s = frame.safe;
  return { left: s.left, top: s.top, right: w - s.right, bottom: h - s.bottom };
}

const inside = (r, [x, y]) => x >= r.left - 0.5 && x <= r.right + 0.5 && y >= r.top - 0.5 && y <= r.bottom + 0.5;

describe("the shop framed for the screen", () => {
  for (const v of viewports) {
    test(`${v.name}: player and labels in the safe area, text 14 px or more, walls filling the screen`, async () => {
      // ?adapt=0: the drawing ratio stays the device's (SwiftShader is slow enough
      // for the adaptive resolution to lower it).
      const game = await openGame(env.browser, `${env.server.url}?adapt=0&insets=${v.insets.join(",")}`, {
        viewport: v.viewport, deviceScaleFactor: v.ratio, frames: 3,
      });
      try {
        await frames(game.page, 40);  // the camera settles behind the player
        const frame = await game.page.evaluate(() => window.stockroom.frame());
        assert.ok(frame, "the page reports its frame");
        assert.deepEqual(frame.screen, [v.viewport.width * v.ratio, v.viewport.height * v.ratio]);
        assert.equal(frame.pixelsPerCss, v.ratio);
        const safe = safeRect(frame);
        assert.deepEqual([frame.safe.top, frame.safe.right, frame.safe.bottom, frame.safe.left],
          v.insets.map((i) => i * v.ratio), "the CSS insets reach the layout");

        assert.ok(frame.followed, "the player is in front of the camera");
        assert.ok(inside(safe, frame.followed.feet) && inside(safe, frame.followed.head),
          `the player ${JSON.stringify(frame.followed)} is inside the safe area ${JSON.stringify(safe)}`);

        const screenLabels = frame.labels.filter((l) => l.screen);
        assert.ok(screenLabels.length >= 2, "the money and the tutorial's banner are on the screen");
        for (const l of screenLabels) {
          const [x0, y0, x1, y1] = l.rect;
          assert.ok(inside(safe, [x0, y0]) && inside(safe, [x1, y1]),
            `"${l.text}" ${l.rect.map(Math.round)} is inside the safe area`);
        }
        const [w, h] = frame.screen;
        const shown = frame.labels.filter((l) => {
          const [x0, y0, x1, y1] = l.rect;
          return l.lineHeight > 0 && x1 > 0 && y1 > 0 && x0 < w && y0 < h;
        });
        assert.ok(shown.some((l) => !l.screen), "some world label (a price) is in view");
        for (const l of shown) {
          assert.ok(l.lineHeight / frame.pixelsPerCss >= 14,
            `"${l.text}" is ${(l.lineHeight / frame.pixelsPerCss).toFixed(1)} CSS px high`);
        }

        // The page's own gear button (the settings) is clear of the game's interface.
        const gear = await game.page.evaluate(() => {
          const r = document.getElementById("gear").getBoundingClientRect();
          return [r.left, r.top, r.right, r.bottom];
        });
        for (const item of screenRects(frame)) {
          assert.ok(!overlap(item.rect, gear.map((c) => c * v.ratio)),
            `${item.what} ${item.rect.map(Math.round)} is clear of the settings gear`);
        }

        if (sideways(v)) {
          // The interface keeps to a thin strip at the top, and the station
          // ahead of the player (up the screen) stays in view.
          // (The first seconds' hint to walk keeps to the lower left corner.)
          const strip = safe.top + kSidewaysStrip * (safe.bottom - safe.top);
          const middle = (safe.top + safe.bottom) / 2;
          for (const item of screenRects(frame).filter((i) => i.rect[1] < middle)) {
            assert.ok(item.rect[3] <= strip, `${item.what} ${item.rect.map(Math.round)} is inside the top ` +
              `${kSidewaysStrip * 100} % of the screen (down to ${Math.round(strip)})`);
          }
          const station = objectAt(await game.state(), "Shop/Stations/BuyRack");
          assert.ok(station, "the rack station is in the scene");
          const [sx, , sz] = station.position;
          for (const [what, point] of [["the station", [sx, 0, sz]], ["its price", [sx, 1.1, sz]]]) {
            const at = project(frame, point);
            assert.ok(at && inside(safe, at) && at[1] < frame.followed.feet[1],
              `${what} ${at?.map(Math.round)} is ahead of the player, on the screen`);
            for (const item of screenRects(frame)) {
              assert.ok(!covers(item.rect, at), `${what} ${at.map(Math.round)} is not under ${item.what} ` +
                `${item.rect.map(Math.round)}`);
            }
          }
        }

        const outside = shareOutside(frame);
        assert.ok(outside <= 0.1, `${(outside * 100).toFixed(1)} % of the screen is outside the walls`);

        await mkdir(screenshotDir, { recursive: true });
        await game.page.screenshot({ path: path.join(screenshotDir, `viewport-${v.name}.png`) });
        assert.deepEqual(game.errors, []);
      } finally {
        await game.context.close();
      }
    });
  }
});

// scripts/serve on a free port over the page folder; resolves with its address.
function serveScript() {
  return new Promise((resolve, reject) => {
    const proc = spawn(path.join(repoRoot, "scripts/serve"),
      ["--host", "127.0.0.1", "--port", "0", "--dir", pageDir, "--quiet"], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    proc.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve({ url: m[0], close: () => new Promise((r) => { proc.once("exit", r); proc.kill(); }) });
    });
    proc.once("exit", (code) => reject(new Error(`scripts/serve ended (${code}): ${out}`)));
  });
}

describe("loading", () => {
  test("the bar counts the program's bytes, plain and gzip-packed", async () => {
    const size = (await stat(path.join(pageDir, "stockroom.wasm"))).size;
    const packed = await serveScript();
    try {
      for (const url of [env.server.url, packed.url]) {
        const game = await openGame(env.browser, url);
        try {
          const loaded = await game.page.evaluate(() => window.stockroom.loaded);
          assert.deepEqual(loaded, { bytes: size, total: size }, `${url}: the whole program, counted`);
          assert.deepEqual(game.errors, []);
        } finally {
          await game.context.close();
        }
      }
      // Through scripts/serve the program came packed.
      const context = await env.browser.newContext();
      try {
        const response = await context.request.get(`${packed.url}stockroom.wasm`,
          { headers: { "Accept-Encoding": "gzip" } });
        assert.equal(response.headers()["content-encoding"], "gzip");
        assert.equal(Number(response.headers()["x-decoded-length"]), size);
      } finally {
        await context.close();
      }
    } finally {
      await packed.close();
    }
  });
});
