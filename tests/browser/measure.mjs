// Figures for the web page, printed, never asserted (timings vary by machine):
// the gzip size of what the page downloads (worker and icons included), the
// time to the first frame, and frames per second at phone size (390x844 CSS
// px, pixel ratio 2 unless --dpr) in headless Chromium with software GL,
// while a finger holds the stick.
//
//   npm run measure [-- --seconds 10] [--query '?antialias=0'] [--dpr 3]
//                   [--warm]          the first frame of a second start, from the worker's cache
//                   [--settle 8]      seconds to wait before counting (the drawing ratio adapts)
//   npm run measure -- --first-visit [--visits 3]
//                                     the bytes on the wire of a first visit through
//                                     scripts/serve (brotli), requests and headers and the
//                                     worker's own fetches included (lib/wire.mjs), each
//                                     request the browser made, and its first frame
import { readdir, readFile } from "node:fs/promises";
import { gzipSync } from "node:zlib";
import path from "node:path";
import { launchChromium, openGame, pageDir, servePage } from "./lib/harness.mjs";
import { firstVisitBytes } from "./lib/wire.mjs";

const option = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const seconds = Number(option("--seconds")) || 10;
const query = option("--query") ?? "";  // e.g. "?antialias=0"
const dpr = Number(option("--dpr")) || 2;
const warm = process.argv.includes("--warm");
const settle = Number(option("--settle")) || 0;

if (process.argv.includes("--first-visit")) {
  const visits = Number(option("--visits")) || 3;
  const browser = await launchChromium();
  try {
    const runs = [];
    for (let i = 0; i < visits; ++i) runs.push(await firstVisitBytes(browser));
    const totals = runs.map((r) => r.sent + r.received).sort((a, b) => a - b);
    const last = runs[runs.length - 1];
    console.log(JSON.stringify({
      wireBytes: totals,
      wireKB: Math.round(totals[totals.length >> 1] / 102.4) / 10,
      sent: last.sent,
      received: last.received,
      connections: last.connections,
      reachedServer: last.paths,
      requests: last.requests,
      cached: last.cached,
      firstFrameMs: runs.map((r) => Math.round(r.firstFrameMs)),
    }, null, 2));
  } finally {
    await browser.close();
  }
  process.exit(0);
}

let total = 0;
const files = {};
for (const name of (await readdir(pageDir)).sort()) {
  if (name.endsWith(".gz") || name.endsWith(".br")) continue;  // the build's packed copies
  const bytes = await readFile(path.join(pageDir, name));
  const gz = gzipSync(bytes, { level: 9 }).length;
  files[name] = { bytes: bytes.length, gzip: gz };
  total += gz;
}

const server = await servePage();
const browser = await launchChromium();
try {
  const game = await openGame(browser, server.url + query, { frames: 1, deviceScaleFactor: dpr });
  if (warm) {
    await game.page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    await game.page.reload();
    await game.page.waitForFunction(() => (window.stockroom?.page()?.frame ?? 0) >= 1, null, { timeout: 30000 });
  }
  const firstFrameMs = await game.page.evaluate(() => window.stockroom.firstFrameMs);
  if (settle > 0) await new Promise((r) => setTimeout(r, settle * 1000));
  const session = await game.page.context().newCDPSession(game.page);
  await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: 195, y: 600 }] });
  await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: 230, y: 560 }] });
  const before = await game.info();
  const t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const after = await game.info();
  const fps = ((after.frame - before.frame) * 1000) / (Date.now() - t0);
  await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  console.log(JSON.stringify({
    files,
    gzipTotal: total,
    firstFrameMs: Math.round(firstFrameMs),
    start: warm ? "warm (from the worker's cache)" : "cold",
    fps: Math.round(fps * 10) / 10,
    canvas: after.canvas,
    resolution: after.resolution,
    draw: after.draw,
    errors: game.errors,
  }, null, 2));
} finally {
  await browser.close();
  await server.close();
}
