// Shared pieces of the browser tests: a static server for the page folder,
// Chromium found on this machine, and a phone-shaped page with the game loaded.
//
//   const env = pageAndChromium();   // hooks: env.server and env.browser for the file's tests
//   const server = await servePage();           // build/web/page on a free port
//   const other = await servePage(dir);         // another copy of the page
//   const browser = await launchChromium();
//   const game = await openGame(browser, server.url);   // a fresh profile
//   await game.state();   // the world, as --dump-state writes it
//   await game.info();    // frames, canvas, stick, draw calls (window.stockroom.page())
//   const run = await startChromiumProcess(profileDir);  // one to kill, see below
import { createServer } from "node:http";
import { readFile, stat } from "node:fs/promises";
import { execFileSync, spawn } from "node:child_process";
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { after, before } from "node:test";
import { chromium } from "playwright-core";

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const pageDir = process.env.STOCKROOM_PAGE_DIR
  ? path.resolve(process.env.STOCKROOM_PAGE_DIR)
  : path.join(repoRoot, "build/web/page");
export const screenshotDir = path.join(repoRoot, "build/screenshots");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".wasm": "application/wasm",
  ".json": "application/json",
  ".png": "image/png",
  ".css": "text/css",
  ".webmanifest": "application/manifest+json",
};

// Serves a page folder (pageDir unless told) on 127.0.0.1 and a free port;
// every request is logged so a test can tell what the page fetched.
export async function servePage(dir = pageDir) {
  if (!existsSync(path.join(dir, "index.html"))) {
    throw new Error(`no page in ${dir}: build it first (cmake --build --preset web)`);
  }
  const requests = [];
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    const name = url.pathname === "/" ? "/index.html" : decodeURIComponent(url.pathname);
    const file = path.join(dir, path.normalize(name));
    requests.push(url.pathname);
    try {
      if (!file.startsWith(dir) || !(await stat(file)).isFile()) throw new Error("not a file");
      const body = await readFile(file);
      res.writeHead(200, {
        "Content-Type": types[path.extname(file)] ?? "application/octet-stream",
        "Cache-Control": "no-store",
      });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// The page served (servePage()) and one Chromium (launchChromium()) for all
// the tests of a file: registers the file's before and after hooks and
// returns the object they fill in, `server` and `browser`, set before the
// file's first test and both closed after its last.
export function pageAndChromium() {
  const env = { server: undefined, browser: undefined };
  before(async () => {
    env.server = await servePage();
    env.browser = await launchChromium();
  });
  after(async () => {
    await env.browser?.close();
    await env.server?.close();
  });
  return env;
}

// Chromium from a setting (CHROMIUM) or the PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome", "chrome"]) {
    try {
      const found = execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
      if (found) return found;
    } catch {
      // not this one
    }
  }
  throw new Error("no Chromium on PATH; install Debian's chromium or set CHROMIUM");
}

// Every Chromium of the tests starts with these flags, the ones that
// Playwright launches and the ones the tests start themselves alike. Without
// Chromium's sandbox, as Playwright starts it by default: the sandbox needs
// user namespaces or Debian's setuid helper (chromium-sandbox), which a
// machine may refuse to a user who is not root (and root cannot use it at
// all), and these browsers open nothing but the page served from this
// machine.
const chromiumArgs = [
  "--no-sandbox",
  "--disable-gpu",
  "--use-angle=swiftshader",
  "--enable-unsafe-swiftshader",
  "--ignore-gpu-blocklist",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

export async function launchChromium() {
  return chromium.launch({ executablePath: findChromium(), headless: true, chromiumSandbox: false, args: chromiumArgs });
}

// A headless Chromium of our own over a profile folder that outlives it, so
// that a test can kill it like a crash (SIGKILL to its whole process group,
// nothing closed cleanly) and start it again over the same profile.
//
//   const run = await startChromiumProcess(profileDir);
//   const page = await run.context.newPage();
//   run.kill();
export async function startChromiumProcess(profileDir) {
  const child = spawn(findChromium(), [
    ...chromiumArgs,
    "--headless",
    "--remote-debugging-port=0",
    `--user-data-dir=${profileDir}`,
    "--no-default-browser-check",
    "--window-size=390,844",
    "about:blank",
  ], { detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const endpoint = await new Promise((resolve, reject) => {
    let text = "";
    const timer = setTimeout(() => reject(new Error(`Chromium did not start: ${text}`)), 30000);
    child.stderr.on("data", (chunk) => {
      text += chunk;
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    child.on("exit", (code) => reject(new Error(`Chromium exited (${code}): ${text}`)));
  });
  child.stderr.resume();
  const exited = new Promise((resolve) => child.on("exit", resolve));
  const browser = await chromium.connectOverCDP(endpoint);
  return {
    browser,
    context: browser.contexts()[0],
    // The browser and every process it started, at once, with no warning.
    kill: async () => {
      try {
        process.kill(-child.pid, "SIGKILL");
      } catch {
        // already gone
      }
      await exited;
    },
  };
}

// Resolves once the page's game has drawn `frames` frames in all.
export async function waitForFrames(page, frames) {
  await page.waitForFunction((n) => (window.stockroom?.page()?.frame ?? 0) >= n, frames, {
    timeout: 30000,
  });
}

// A phone-sized page (390x844 CSS pixels, pixel ratio 2, touch) in a fresh
// profile with the game started; resolves once it has drawn `frames` frames.
// touch: false makes it a desktop browser's (a mouse, no touch); reducedMotion:
// "reduce" is a device that asks for less motion.
export async function openGame(browser, url,
  { frames = 3, viewport = { width: 390, height: 844 }, deviceScaleFactor = 2, touch = true,
    reducedMotion = "no-preference" } = {}) {
  const context = await browser.newContext({
    viewport,
    deviceScaleFactor,
    hasTouch: touch,
    isMobile: touch,
    reducedMotion,
  });
  const page = await context.newPage();
  const errors = [];
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await waitForFrames(page, frames);
  return {
    context,
    page,
    errors,
    state: () => page.evaluate(() => window.stockroom.state()),
    info: () => page.evaluate(() => window.stockroom.page()),
  };
}

// One object of a state dump by path, or undefined.
export function objectAt(state, path) {
  return state.objects.find((o) => o.path === path);
}

// One component of a dumped object by type, or undefined.
export function componentOf(object, type) {
  return object?.components.find((c) => c.type === type);
}

// Waits for `count` animation frames of the page.
export async function frames(page, count) {
  await page.evaluate(async (n) => {
    for (let i = 0; i < n; ++i) await new Promise(requestAnimationFrame);
  }, count);
}

// Waits until the page's service worker is active (the first visit has
// cached the page's files).
export async function workerReady(page) {
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
}

// Plays the page going to the background (visible = false) or coming back:
// the browser's visibility as the page reads it, and its event.
export async function setVisible(page, visible) {
  await page.evaluate((v) => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => !v });
    Object.defineProperty(document, "visibilityState", {
      configurable: true, get: () => (v ? "visible" : "hidden"),
    });
    document.dispatchEvent(new Event("visibilitychange"));
  }, visible);
}

// Evaluates `fn` until it returns `expected`, through reloads of the page.
export async function pollUntil(page, fn, expected, timeoutMs = 30000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      last = await page.evaluate(fn);
      if (last === expected) return last;
    } catch {
      // the page is between two documents
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`still ${JSON.stringify(last)}, not ${JSON.stringify(expected)}`);
}
