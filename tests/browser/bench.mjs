// The game's page beside the floor page (bench/web: a WebGL2 canvas cleared
// every frame, built with the game's flags), in one run of headless Chromium
// with software GL, both served by the project's own server
// (scripts/lib/serve.py) through a counting relay:
// - a first visit: every byte on the wire both ways (requests, response
//   headers and bodies, the service worker's own fetches included) until the
//   network has been quiet for two seconds, and the files it asked for;
// - navigation to the first frame (median of several loads);
// - at phone and tablet sizes, in a new game and in the late shop (the save
//   in --save DIR put in the page's IndexedDB before it loads) while a finger
//   circles the stick: frames per second, the GPU process's CPU time a frame
//   (SwiftShader's drawing: it stands in for the GPU time) and per drawn
//   pixel, the main thread's script time a frame, the page's own time in its
//   frames (page().gameMs, drawMs) and the program's memory.
// Each game run is paired with a floor run at the same size, one after the
// other. Prints one JSON record; scripts/bench reads it. Never asserts.
//
//   node bench.mjs --minimal DIR [--game DIR] [--save DIR] [--seconds 5] [--loads 5] [--rounds 3]
//   node bench.mjs --timeline --minimal DIR [--game DIR] [--loads 9]
//
// --timeline: the start-up of each page instead, as the median time from
// navigation of each step (loads alternating between the two pages, so an
// A/B of two builds of the game passes the other build as --minimal): the
// files' arrival, the wasm compiled, the WebGL context, the data folder's
// lock and IndexedDB, the program's own marks (performance.mark names
// starting "stockroom:") and the first frame.
import { readdir, readFile, stat } from "node:fs/promises";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { spawn } from "node:child_process";
import net from "node:net";
import { gzipSync } from "node:zlib";
import path from "node:path";
import { launchChromium, pageDir, repoRoot, servePage, waitForFrames } from "./lib/harness.mjs";

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const gameDir = path.resolve(option("--game", pageDir));
const minimalDir = option("--minimal");
if (!minimalDir) throw new Error("--minimal DIR: the minimal page's folder is needed");
const saveDir = option("--save");
const seconds = Number(option("--seconds", 5));
const loads = Number(option("--loads", 5));
const rounds = Number(option("--rounds", 3));
const timeline = process.argv.includes("--timeline");
const sizes = [
  { width: 390, height: 844, ratio: 2 },
  { width: 390, height: 844, ratio: 3 },
  { width: 430, height: 932, ratio: 3 },
  { width: 820, height: 1180, ratio: 2 },
];

// The bytes the page server sends for a file as gzip: its packed copy
// (NAME.gz, as the build makes it) when there is one, else gzip -9 of it.
async function gzipSize(dir, name) {
  const file = path.join(dir, name);
  if (existsSync(file + ".gz")) return (await stat(file + ".gz")).size;
  return gzipSync(await readFile(file), { level: 9 }).length;
}

// The project's page server on a free port, behind a relay that counts the
// bytes each way and notes the paths asked for.
async function serveCounted(dir) {
  const server = spawn("python3", [path.join(repoRoot, "scripts/lib/serve.py"), "--port", "0", "--dir", dir, "--quiet"],
    { stdio: ["ignore", "pipe", "inherit"] });
  const upstream = await new Promise((resolve, reject) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/on http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolve(Number(m[1]));
    });
    server.on("exit", (code) => reject(new Error(`the page server stopped (${code}): ${out}`)));
  });
  const counts = { up: 0, down: 0, paths: [] };
  const relay = net.createServer((client) => {
    const to = net.connect(upstream, "127.0.0.1");
    // Each piece passed on at once, as the server sends it (Nagle's wait on
    // a relay would hold a small answer back for a delayed ACK).
    client.setNoDelay(true);
    to.setNoDelay(true);
    client.on("data", (d) => {
      counts.up += d.length;
      for (const m of d.toString("latin1").matchAll(/^(?:GET|HEAD) (\S+) HTTP/gm)) counts.paths.push(m[1]);
      to.write(d);
    });
    to.on("data", (d) => {
      counts.down += d.length;
      client.write(d);
    });
    const end = () => { client.destroy(); to.destroy(); };
    client.on("error", end).on("close", end);
    to.on("error", end).on("close", end);
  });
  await new Promise((resolve) => relay.listen(0, "127.0.0.1", resolve));
  return {
    url: `http://127.0.0.1:${relay.address().port}/`,
    dir,
    counts,
    reset() { counts.up = 0; counts.down = 0; counts.paths = []; },
    close: async () => {
      await new Promise((resolve) => relay.close(resolve));
      server.kill();
    },
  };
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

// The save's files (the data folder of a headless run: game.QOR,
// settings.json), as bytes by name.
const saveFiles = saveDir
  ? Object.fromEntries(readdirSync(saveDir).filter((n) => !n.startsWith(".")).map(
    (n) => [n, [...readFileSync(path.join(saveDir, n))]]))
  : null;

async function open(browser, url, size, initScript, save = null) {
  const context = await browser.newContext({
    viewport: { width: size.width, height: size.height },
    deviceScaleFactor: size.ratio,
    hasTouch: true,
    isMobile: true,
  });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  if (save) {
    // A page of the same origin that is not the game puts the save in the
    // page's IndexedDB, as the page keeps its data folder.
    await page.goto(url + "manifest.webmanifest");
    await page.evaluate((files) => new Promise((resolve, reject) => {
      const request = indexedDB.open("/data", 21);
      request.onupgradeneeded = () => {
        request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
      };
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const tx = db.transaction(["FILE_DATA"], "readwrite");
        for (const [name, bytes] of Object.entries(files)) {
          tx.objectStore("FILE_DATA").put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes) },
            "/data/" + name);
        }
        tx.oncomplete = () => { db.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }), save);
  }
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

// The figures of one run while a finger circles the stick (a turn every
// two seconds): frames per second, the GPU process's CPU milliseconds a
// frame and nanoseconds a drawn pixel, the main thread's script time a
// frame (the page's own timings and memory too, when it has them).
async function frameFigures(browser, url, size, save) {
  const { context, page } = await open(browser, url, size, null, save);
  const session = await context.newCDPSession(page);
  await session.send("Performance.enable");
  const cx = size.width / 2;
  const cy = size.height * 0.7;
  const finger = (type, angle) => session.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: type === "touchEnd" ? [] : [{ x: cx + 40 * Math.cos(angle), y: cy + 40 * Math.sin(angle) }],
  });
  await finger("touchStart", 0);
  let circling = true;
  const circle = (async () => {
    for (let angle = 0; circling; angle += Math.PI / 20) {
      await finger("touchMove", angle);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  })();
  await page.waitForTimeout(1000);
  const script = async () => (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "ScriptDuration").value;
  const info = () => page.evaluate(() => window.stockroom.page());
  const before = await info();
  const scriptBefore = await script();
  const ticks = gpuProcessTicks();
  const t0 = Date.now();
  await page.waitForTimeout(seconds * 1000);
  const after = await info();
  const frames = Math.max(after.frame - before.frame, 1);
  const gpuMs = ((gpuProcessTicks() - ticks) * msPerTick) / frames;
  const scriptMs = ((await script()) - scriptBefore) * 1000 / frames;
  const rate = (frames * 1000) / (Date.now() - t0);
  const pixels = await page.evaluate(() => {
    const c = document.querySelector("canvas");
    return c.width * c.height;
  });
  circling = false;
  await circle;
  await finger("touchEnd");
  await context.close();
  const round = (v, digits = 2) => Math.round(v * 10 ** digits) / 10 ** digits;
  const out = { fps: round(rate, 1), gpuMs: round(gpuMs), pixels, gpuNsPerPixel: round((gpuMs * 1e6) / pixels), scriptMs: round(scriptMs, 3) };
  if (typeof after.gameMs === "number") {
    out.workMs = round((after.gameMs + after.drawMs - before.gameMs - before.drawMs) / frames, 3);
    out.gameMs = round((after.gameMs - before.gameMs) / frames, 3);
    out.heapBytes = after.heapBytes;
    out.drawnRatio = after.resolution?.ratio ?? null;
    out.draw = after.draw;
  }
  return out;
}

// A first visit in a fresh profile: the bytes both ways until the network
// has been quiet for two seconds after the first frame, and the paths asked for.
async function firstVisit(browser, server) {
  server.reset();
  const { context, page } = await open(browser, server.url, sizes[0]);
  let last = -1;
  for (let quiet = 0; quiet < 4;) {
    await page.waitForTimeout(500);
    const now = server.counts.up + server.counts.down;
    quiet = now === last ? quiet + 1 : 0;
    last = now;
  }
  const worker = await page.evaluate(() => navigator.serviceWorker?.controller ? "controlling" :
    navigator.serviceWorker ? navigator.serviceWorker.getRegistration().then((r) => (r?.active ? "active" : "none")) : "none");
  const visit = { bytes: server.counts.up + server.counts.down, up: server.counts.up, down: server.counts.down,
    paths: [...server.counts.paths], worker };
  await context.close();
  return visit;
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
  const result = { firstVisit: {}, loaded: {}, firstFrameMs: { game: [], minimal: [] }, frames: [] };
  for (const [name, server] of [["game", game], ["minimal", minimal]]) {
    const visit = await firstVisit(browser, server);
    result.firstVisit[name] = visit;
    // The files it asked for, at their gzip size (each once).
    const files = [...new Set(visit.paths.map((p) => decodeURIComponent(p.split("?")[0]))
      .map((p) => (p === "/" ? "index.html" : p.slice(1))))]
      .filter((n) => existsSync(path.join(server.dir, n)));
    let gzip = 0;
    for (const f of files) gzip += await gzipSize(server.dir, f);
    result.loaded[name] = { files, gzip };
  }
  for (let i = 0; i < loads; ++i) {
    result.firstFrameMs.game.push(await firstFrame(browser, game.url));
    result.firstFrameMs.minimal.push(await firstFrame(browser, minimal.url));
  }
  result.firstFrameMs.gameMedian = median(result.firstFrameMs.game);
  result.firstFrameMs.minimalMedian = median(result.firstFrameMs.minimal);
  const shops = [{ shop: "new", save: null }];
  if (saveFiles) shops.push({ shop: "late", save: saveFiles });
  for (const size of sizes) {
    for (const { shop, save } of shops) {
      const runs = [];
      for (let i = 0; i < rounds; ++i) {
        runs.push({ game: await frameFigures(browser, game.url, size, save),
          minimal: await frameFigures(browser, minimal.url, size, null) });
      }
      result.frames.push({ ...size, shop, runs });
    }
  }
  console.log(JSON.stringify(result));
}

const game = timeline ? await servePage(gameDir) : await serveCounted(gameDir);
const minimal = timeline ? await servePage(path.resolve(minimalDir)) : await serveCounted(path.resolve(minimalDir));
const browser = await launchChromium();
try {
  await (timeline ? printTimelines : printFigures)(browser, game, minimal);
} finally {
  await browser.close();
  await game.close();
  await minimal.close();
}
