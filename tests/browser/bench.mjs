// The game's page beside the minimal WebGL2 page (bench/web), in one run of
// headless Chromium with software GL: the gzip size of everything each page
// loads (as the server sends it: a file's .gz copy when there is one),
// navigation to first frame (median of several loads), and frames per second
// at phone and tablet sizes while a finger holds the game's stick, with the
// GPU process's CPU time a frame (SwiftShader's drawing: it stands in for the
// GPU time) and the drawing ratio the game's adaptive resolution ended at.
// Prints a JSON record; scripts/bench turns it into ratios. Never asserts.
//
//   node bench.mjs --minimal DIR [--game DIR] [--seconds 5] [--loads 5]
//   node bench.mjs --timeline --minimal DIR [--game DIR] [--loads 9]
//
// --timeline: the start-up of each page instead, as the median time from
// navigation of each step (loads alternating between the two pages, so an
// A/B of two builds of the game passes the other build as --minimal): the
// files' arrival, the wasm compiled, the WebGL context, the data folder's
// lock and IndexedDB, the program's own marks (performance.mark names
// starting "stockroom:") and the first frame.
import { readdir, readFile, stat } from "node:fs/promises";
import { readdirSync, readFileSync } from "node:fs";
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
const timeline = process.argv.includes("--timeline");
const sizes = [
  { width: 390, height: 844, ratio: 2 },
  { width: 390, height: 844, ratio: 3 },
  { width: 430, height: 932, ratio: 3 },
  { width: 820, height: 1180, ratio: 2 },
];

// The bytes the page server sends for each file: its packed copy (NAME.gz,
// as the build makes it) when there is one, else the file packed by gzip -9.
async function gzipTotal(dir) {
  const names = (await readdir(dir)).sort();
  let total = 0;
  for (const name of names) {
    if (name.endsWith(".gz")) continue;  // counted for the file it packs
    total += names.includes(name + ".gz")
      ? (await stat(path.join(dir, name + ".gz"))).size
      : gzipSync(await readFile(path.join(dir, name)), { level: 9 }).length;
  }
  return total;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

// Marks of the browser's calls that start-up waits for, as performance.mark
// entries (the names in brackets): run in the page before its own scripts.
function markCalls() {
  const seen = {};  // a step seen again is marked "name #2", ...
  const mark = (name) => {
    seen[name] = (seen[name] || 0) + 1;
    performance.mark("[" + name + (seen[name] > 1 ? " #" + seen[name] : "") + "]");
  };
  const wrapPromise = (owner, name, label) => {
    const original = owner[name];
    if (typeof original !== "function") return;
    owner[name] = function (...args) {
      mark(label + " asked");
      const result = original.apply(this, args);
      if (result && result.then) result.then(() => mark(label + " done"), () => {});
      return result;
    };
  };
  wrapPromise(WebAssembly, "instantiate", "wasm compile");
  wrapPromise(WebAssembly, "instantiateStreaming", "wasm compile");
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (...args) {
    mark("getContext " + args[0] + " asked");
    const context = getContext.apply(this, args);
    mark("getContext " + args[0] + " done");
    return context;
  };
  if (navigator.locks) {
    const request = navigator.locks.request.bind(navigator.locks);
    navigator.locks.request = (name, ...rest) => {
      mark("lock asked");
      const callback = rest.pop();
      return request(name, ...rest, (lock) => {
        mark(lock ? "lock granted" : "lock refused");
        return callback(lock);
      });
    };
  }
  wrapPromise(indexedDB, "databases", "indexedDB list");
  const open = indexedDB.open.bind(indexedDB);
  indexedDB.open = (...args) => {
    mark("indexedDB asked");
    const request = open(...args);
    request.addEventListener("success", () => mark("indexedDB open"));
    return request;
  };
}

// Every step of one load of a page: {name: ms from navigation}.
async function startTimeline(browser, url) {
  const { context, page } = await open(browser, url, sizes[0], markCalls);
  const steps = await page.evaluate(() => {
    const out = {};
    const first = (name, ms) => { if (!(name in out)) out[name] = ms; };
    for (const r of performance.getEntriesByType("resource")) {
      const name = r.name.split("/").pop();
      if (/\.(js|wasm)$/.test(name)) first(name + " arrived", r.responseEnd);
    }
    const nav = performance.getEntriesByType("navigation")[0];
    if (nav) first("html parsed", nav.domInteractive);
    for (const m of performance.getEntriesByType("mark")) first(m.name, m.startTime);
    for (const p of performance.getEntriesByType("paint")) first(p.name, p.startTime);
    first("first frame", window.stockroom.firstFrameMs);
    return out;
  });
  await context.close();
  return steps;
}

async function open(browser, url, size, initScript) {
  const context = await browser.newContext({
    viewport: { width: size.width, height: size.height },
    deviceScaleFactor: size.ratio,
    hasTouch: true,
    isMobile: true,
  });
  if (initScript) await context.addInitScript(initScript);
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

// CPU time (clock ticks) of this program's Chromium GPU processes, where
// SwiftShader draws: with software GL it stands in for the GPU time a frame
// takes (no timer queries there). Summed over every thread, so it counts all
// of the drawing, and any spinning of its idle workers.
function gpuProcessTicks() {
  const processes = [];
  for (const name of readdirSync("/proc")) {
    if (!/^[0-9]+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      processes.push({ pid: Number(name), parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
        gpu: readFileSync(`/proc/${name}/cmdline`, "utf8").includes("--type=gpu-process") });
    } catch {
      // gone meanwhile
    }
  }
  const ours = new Set([process.pid]);
  for (let grown = true; grown;) {
    grown = false;
    for (const p of processes) {
      if (!ours.has(p.pid) && ours.has(p.parent)) {
        ours.add(p.pid);
        grown = true;
      }
    }
  }
  return processes.filter((p) => p.gpu && ours.has(p.pid)).reduce((sum, p) => sum + p.ticks, 0);
}
const msPerTick = 10;  // Linux's USER_HZ is 100

// Frames per second while a finger holds the stick, the GPU process's CPU
// milliseconds a frame meanwhile, and the drawing ratio the page ended at.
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
  const ticks = gpuProcessTicks();
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const after = await frameNow();
  const rate = ((after - before) * 1000) / (Date.now() - t0);
  const gpuMs = ((gpuProcessTicks() - ticks) * msPerTick) / Math.max(after - before, 1);
  const drawn = await page.evaluate(() => window.stockroom.page().resolution?.ratio ?? null);
  await session.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await context.close();
  return { fps: Math.round(rate * 10) / 10, gpuMs: Math.round(gpuMs * 100) / 100, drawn };
}

// The start-up steps of both pages, medians of `loads` loads each, as a table.
async function printTimelines(browser, game, minimal) {
  const runs = { game: [], minimal: [] };
  for (let i = 0; i < loads; ++i) {
    runs.game.push(await startTimeline(browser, game.url));
    runs.minimal.push(await startTimeline(browser, minimal.url));
  }
  const medians = (list) => {
    const out = {};
    for (const name of new Set(list.flatMap((steps) => Object.keys(steps)))) {
      out[name] = median(list.map((steps) => steps[name]).filter((v) => typeof v === "number"));
    }
    return out;
  };
  const a = medians(runs.game);
  const b = medians(runs.minimal);
  const names = [...new Set([...Object.keys(a), ...Object.keys(b)])].sort((x, y) => (a[x] ?? b[x]) - (a[y] ?? b[y]));
  const cell = (v) => (v === undefined ? "" : v.toFixed(1)).padStart(9);
  console.log(`median of ${loads} loads, ms from navigation`);
  console.log("step".padEnd(34) + "game".padStart(9) + "minimal".padStart(9) + "diff".padStart(9));
  for (const name of names) {
    const diff = a[name] !== undefined && b[name] !== undefined ? a[name] - b[name] : undefined;
    console.log(name.padEnd(34) + cell(a[name]) + cell(b[name]) + cell(diff));
  }
}

async function printFigures(browser, game, minimal) {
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
    const [g, m] = [await fps(browser, game.url, size), await fps(browser, minimal.url, size)];
    result.fps.push({ ...size, game: g.fps, minimal: m.fps, gpuMs: { game: g.gpuMs, minimal: m.gpuMs }, drawnRatio: g.drawn });
  }
  console.log(JSON.stringify(result));
}

const game = await servePage(gameDir);
const minimal = await servePage(path.resolve(minimalDir));
const browser = await launchChromium();
try {
  await (timeline ? printTimelines : printFigures)(browser, game, minimal);
} finally {
  await browser.close();
  await game.close();
  await minimal.close();
}
