// The game's page beside the minimal WebGL2 page (bench/web), in one run of
// headless Chromium with software GL: the gzip size of everything each page
// loads, navigation to first frame (median of several loads), and frames per
// second at phone and tablet sizes while a finger holds the game's stick.
// Prints a JSON record; scripts/bench turns it into ratios. Never asserts.
//
//   node bench.mjs --minimal DIR [--game DIR] [--seconds 5] [--loads 5]
import { readdir, readFile } from "node:fs/promises";
import { gzipSync } from "node:zlib";
import path from "node:path";
import { launchChromium, pageDir, servePage, waitForFrames } from "./lib/harness.mjs";

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const gameDir = path.resolve(option("--game", pageDir));
const minimalDir = option("--minimal");
if (!minimalDir) throw new Error("--minimal DIR: the minimal page's folder is needed");
const seconds = Number(option("--seconds", 5));
const loads = Number(option("--loads", 5));
const sizes = [
  { width: 390, height: 844, ratio: 2 },
  { width: 390, height: 844, ratio: 3 },
  { width: 430, height: 932, ratio: 3 },
  { width: 820, height: 1180, ratio: 2 },
];

async function gzipTotal(dir) {
  let total = 0;
  for (const name of (await readdir(dir)).sort()) {
    if (name.endsWith(".gz")) continue;  // the build's packed copies of the files counted here
    total += gzipSync(await readFile(path.join(dir, name)), { level: 9 }).length;
  }
  return total;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

async function open(browser, url, size) {
  const context = await browser.newContext({
    viewport: { width: size.width, height: size.height },
    deviceScaleFactor: size.ratio,
    hasTouch: true,
    isMobile: true,
  });
  const page = await context.newPage();
  await page.goto(url);
  await waitForFrames(page, 1);
  return { context, page };
}

async function firstFrame(browser, url) {
  const { context, page } = await open(browser, url, sizes[0]);
  const ms = await page.evaluate(() => window.stockroom.firstFrameMs);
  await context.close();
  return ms;
}

async function fps(browser, url, size) {
  const { context, page } = await open(browser, url, size);
  const session = await context.newCDPSession(page);
  const x = size.width / 2;
  const y = size.height * 0.7;
  await session.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await session.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ x: x + 35, y: y - 40 }] });
  await page.waitForTimeout(500);
  const frameNow = () => page.evaluate(() => window.stockroom.page().frame);
  const before = await frameNow();
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const after = await frameNow();
  const rate = ((after - before) * 1000) / (Date.now() - t0);
  await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await context.close();
  return Math.round(rate * 10) / 10;
}

const game = await servePage(gameDir);
const minimal = await servePage(path.resolve(minimalDir));
const browser = await launchChromium();
try {
  const result = {
    gzip: { game: await gzipTotal(gameDir), minimal: await gzipTotal(path.resolve(minimalDir)) },
    firstFrameMs: { game: [], minimal: [] },
    fps: [],
  };
  for (let i = 0; i < loads; ++i) {
    result.firstFrameMs.game.push(await firstFrame(browser, game.url));
    result.firstFrameMs.minimal.push(await firstFrame(browser, minimal.url));
  }
  result.firstFrameMs.gameMedian = median(result.firstFrameMs.game);
  result.firstFrameMs.minimalMedian = median(result.firstFrameMs.minimal);
  for (const size of sizes) {
    result.fps.push({ ...size, game: await fps(browser, game.url, size), minimal: await fps(browser, minimal.url, size) });
  }
  console.log(JSON.stringify(result));
} finally {
  await browser.close();
  await game.close();
  await minimal.close();
}
