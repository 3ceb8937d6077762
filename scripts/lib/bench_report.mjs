// scripts/bench's figures: reads what the native and browser steps wrote in
// DIR (native.json, browser.json, load-before.json, load-after.json), prints
// each figure beside the floor's and the goal, and writes them all, with the
// verdicts, to OUT as JSON.
//
//   node scripts/lib/bench_report.mjs build/bench build/bench.json
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";

const [dir, outFile] = process.argv.slice(2);
const read = (name) => {
  const file = path.join(dir, name);
  return existsSync(file) ? JSON.parse(readFileSync(file, "utf8")) : null;
};
const native = read("native.json");
const browser = read("browser.json");
const report = { load: { before: read("load-before.json"), after: read("load-after.json") }, figures: [] };

const median = (values) => {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const fixed = (digits, unit = "") => (v) => `${v.toFixed(digits)}${unit}`;

// One figure: the game's value, the floor's (or null), the goal as words and
// as a test of the value (or none: measured, not a goal).
function figure(name, game, floor, show, goal = null, met = null, extra = {}) {
  const entry = { name, game, floor, ...extra };
  let line = `${name}: ${Number.isFinite(game) ? show(game) : "not measured"}`;
  if (floor !== null && floor !== undefined) line += `, floor ${show(floor)}`;
  if (extra.ratio !== undefined) line += `, ${extra.ratio.toFixed(2)}x the floor`;
  if (goal) {
    entry.goal = goal;
    entry.met = met;
    line += `; goal ${goal}: ${met ? "met" : "NOT met"}`;
  }
  report.figures.push(entry);
  console.log(line);
}

const { before, after } = report.load;
if (before) {
  console.log(`load average ${before.loadAverage.join(" ")} before, ` +
    `${after ? after.loadAverage.join(" ") : "?"} after, on ${before.cores} cores`);
}

if (native) {
  if (native.busyShopUs !== null) {
    figure("native logic a frame, busy shop with six robots", native.busyShopUs, null, fixed(2, " us"),
      "at most 10 us", native.busyShopUs <= 10);
  }
  const { one, sixteen } = native.scaling;
  if (one && sixteen) {
    figure("a frame with 16x the boxes and customers", sixteen / one, null, fixed(1, "x the time"),
      "at most 16x", sixteen / one <= 16);
  }
  const speed = native.hour.seconds / (native.hour.wallUs / 1e6);
  figure("headless new game", speed, null, fixed(0, "x real time"), "at least 5000x", speed >= 5000,
    { usPerFrame: native.hour.wallUs / (native.hour.seconds * 60) });
  const late = native.lateShop;
  figure(`late shop with the autoplay bot, CPU time (paired runs of 600 s; wall time ${late.wallRatio.toFixed(2)}x, ` +
    "with the saves it makes the game write)", late.cpuRatio, null, fixed(2, "x the run without it"), "at most 4x",
    late.cpuRatio <= 4, { wallRatio: late.wallRatio, withBotCpu: median(late.withBot.map((r) => r.cpu)),
      withoutCpu: median(late.without.map((r) => r.cpu)) });
}

if (browser) {
  const visit = browser.firstVisit;
  figure("first visit, bytes on the wire both ways (worker included)", visit.game.bytes, visit.minimal.bytes, kb,
    "at most 220 KB", visit.game.bytes <= 220 * 1024, { requests: visit.game.paths.length, worker: visit.game.worker });
  const loaded = browser.loaded;
  figure("files the page loads, gzip", loaded.game.gzip, loaded.minimal.gzip, kb, "at most 250 KB",
    loaded.game.gzip <= 250 * 1024, { files: loaded.game.files });
  const first = browser.firstFrameMs;
  const firstRatio = first.gameMedian / first.minimalMedian;
  figure(`navigation to first frame (median of ${first.game.length})`, first.gameMedian, first.minimalMedian,
    fixed(0, " ms"), "at most 1.3x the floor's", firstRatio <= 1.3, { ratio: firstRatio });

  let heap = 0;
  for (const s of browser.frames) {
    const at = `${s.width}x${s.height} DPR ${s.ratio}, ${s.shop === "late" ? "late shop" : "new game"}`;
    const phone = s.width < 600;
    const of = (side, key) => median(s.runs.map((r) => r[side][key]));
    const paired = (key) => median(s.runs.map((r) => r.game[key] / r.minimal[key]));
    const fpsRatio = paired("fps");
    const fpsGoal = s.shop === "late" && phone;
    figure(`${at}: frames a second`, of("game", "fps"), of("minimal", "fps"), fixed(1),
      fpsGoal ? "at least 0.95x the floor's" : null, fpsGoal ? fpsRatio >= 0.95 : null, { ratio: fpsRatio });
    const pixelRatio = paired("gpuNsPerPixel");
    const pixelGoal = (s.width === 390 && s.ratio === 3) || s.width === 820;
    figure(`${at}: GPU process CPU per drawn pixel`, of("game", "gpuNsPerPixel"), of("minimal", "gpuNsPerPixel"),
      fixed(1, " ns"), pixelGoal ? "at most 4x the floor's" : null, pixelGoal ? pixelRatio <= 4 : null,
      { ratio: pixelRatio, gpuMs: of("game", "gpuMs"), pixels: of("game", "pixels"), drawnRatio: of("game", "drawnRatio") });
    const work = of("game", "workMs");
    const workGoal = s.shop === "late" && Number.isFinite(work);  // a page that does not time its frames: none
    figure(`${at}: main thread a frame (the page's frame; script time: ${of("game", "scriptMs").toFixed(2)} ms, ` +
      `floor ${of("minimal", "scriptMs").toFixed(2)} ms)`, work, null, fixed(2, " ms"),
      workGoal ? "at most 0.5 ms" : null, workGoal ? work <= 0.5 : null,
      { scriptMs: of("game", "scriptMs"), floorScriptMs: of("minimal", "scriptMs"), gameMs: of("game", "gameMs") });
    heap = Math.max(heap, ...s.runs.map((r) => r.game.heapBytes ?? 0));
  }
  if (heap > 0) {
    figure("program memory (largest seen)", heap, null, (b) => `${(b / 1048576).toFixed(1)} MB`, "at most 32 MB",
      heap <= 32 * 1048576);
  }
}

writeFileSync(outFile, JSON.stringify(report, null, 1) + "\n");
