// The bytes of a first visit on the wire: the page served by scripts/serve
// (what a player's browser gets: brotli or gzip, as it asks), reached through
// a proxy of our own that counts every byte each way (request lines, headers
// and bodies, both directions), opened in a fresh profile until the game has
// drawn and the service worker has cached the page (its own fetches counted
// too), then left a moment for anything late.
//
//   const visit = await firstVisitBytes(browser, dir);
//   visit.sent, visit.received       // bytes from and to the browser
//   visit.paths                      // each request that reached the server, in order
//   visit.cached                     // the worker's cache, once it is ready
//   visit.requests                   // [{url, by: "page"|"worker", status, encoding, headers, body}]
//
// The per-request figures are Chromium's own (request.sizes(), from the
// DevTools protocol's encodedDataLength), for every request of the page and
// of its worker, also those the HTTP cache answered (body 0 or less).
import { spawn } from "node:child_process";
import net from "node:net";
import path from "node:path";
import { pageDir, repoRoot, waitForFrames } from "./harness.mjs";

// scripts/serve over `dir` on a free port of 127.0.0.1.
export function serveScript(dir = pageDir, extra = []) {
  return new Promise((resolve, reject) => {
    const proc = spawn(path.join(repoRoot, "scripts/serve"),
      ["--host", "127.0.0.1", "--port", "0", "--dir", dir, "--quiet", ...extra],
      { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    proc.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) {
        resolve({ url: m[0], port: Number(m[1]),
          close: () => new Promise((r) => { proc.once("exit", r); proc.kill(); }) });
      }
    });
    proc.once("exit", (code) => reject(new Error(`scripts/serve ended (${code}): ${out}`)));
  });
}

// A TCP proxy to 127.0.0.1:port that counts what passes, and the path of
// each request that reaches the server (the browser sends request heads
// only: the page posts nothing).
function countingProxy(port) {
  const counts = { sent: 0, received: 0, connections: 0, paths: [] };
  const sockets = new Set();
  const server = net.createServer((client) => {
    ++counts.connections;
    const upstream = net.connect(port, "127.0.0.1");
    for (const s of [client, upstream]) {
      sockets.add(s);
      s.on("close", () => sockets.delete(s));
      s.on("error", () => {});
    }
    let head = "";
    client.on("data", (d) => {
      counts.sent += d.length;
      head += d.toString("latin1");
      for (let end; (end = head.indexOf("\r\n\r\n")) >= 0; head = head.slice(end + 4)) {
        const line = /^(?:GET|HEAD) (\S+) HTTP\/1\.[01]/.exec(head);
        counts.paths.push(line ? line[1] : head.slice(0, head.indexOf("\r\n")));
      }
    });
    upstream.on("data", (d) => { counts.received += d.length; });
    client.pipe(upstream);
    upstream.pipe(client);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    counts,
    close: () => {
      for (const s of sockets) s.destroy();
      return new Promise((r) => server.close(r));
    },
  })));
}

export async function firstVisitBytes(browser, dir = pageDir, { query = "", settleMs = 1500 } = {}) {
  const served = await serveScript(dir);
  const proxy = await countingProxy(served.port);
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  try {
    const requests = [];
    context.on("requestfinished", async (request) => {
      const entry = { url: new URL(request.url()).pathname, by: request.serviceWorker() ? "worker" : "page" };
      requests.push(entry);
      try {
        const response = await request.response();
        const sizes = await request.sizes();
        Object.assign(entry, {
          status: response?.status(),
          encoding: response?.headers()["content-encoding"] ?? "",
          headers: sizes.requestHeadersSize + sizes.responseHeadersSize,
          body: Math.max(0, sizes.responseBodySize),
        });
      } catch {
        // the context closed meanwhile
      }
    });
    const page = await context.newPage();
    await page.goto(proxy.url + query);
    await waitForFrames(page, 1);
    const firstFrameMs = await page.evaluate(() => window.stockroom.firstFrameMs);
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    // Quiet for settleMs: nothing more is on its way.
    for (let last = -1; last !== proxy.counts.sent + proxy.counts.received;) {
      last = proxy.counts.sent + proxy.counts.received;
      await new Promise((r) => setTimeout(r, settleMs));
    }
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const cache = await caches.open(names[0]);
      return (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    });
    const { sent, received, connections, paths } = proxy.counts;
    return { sent, received, connections, paths: [...paths], firstFrameMs, cached, requests };
  } finally {
    await context.close();
    await proxy.close();
    await served.close();
  }
}
