// The late shop on a phone at pixel ratio 3: every rack bought and full of
// shelves, six robots, both queues, the props and the passing car. Its
// drawing keeps within what the page can hold: the adaptive resolution
// settles within its range and the draw calls stay few, however many things
// there are. The frame rate it holds is printed, not asserted: speed is the
// bench's to judge (scripts/bench), never a test's, since a test machine's
// software GL may be slow or shared. A screenshot goes to
// build/screenshots/late-shop-390x844-dpr3.png.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, readFile } from "node:fs/promises";
import path from "node:path";
import { frames, objectAt, openGame, pageAndChromium, repoRoot, screenshotDir } from "../lib/harness.mjs";

const env = pageAndChromium();

// Shape kinds and materials, shadows, images, lines, glyphs: a few dozen at most.
const kMostDrawCalls = 40;

// The save of a shop with everything bought (upgrade levels, racks, robots,
// the second queue; money last), the eight Int32 members before MessageEnd.
async function lateSave() {
  const bytes = await readFile(path.join(repoRoot, "tests/fuzz/save_corpus/fresh.QOR"));
  [5, 5, 4, 4, 6, 6, 1, 560].forEach((v, i) => bytes.writeInt32LE(v, bytes.length - 33 + 4 * i));
  return [...bytes];
}
const lateSettings = {
  Tutorial: 7, ShopComplete: 1, Rack_RackBlue: 3, Rack_RackRed: 3, Rack_RackGreen: 3,
  Rack_RackYellow: 3, Rack_RackPurple: 3, Rack_RackOrange: 3,
};

describe("the late shop", () => {
  test("390x844 at DPR 3: drawn at or above the resolution floor, in few calls",
    async () => {
      const game = await openGame(env.browser, env.server.url, { deviceScaleFactor: 3 });
      try {
        await game.page.evaluate(async ({ save, settings }) => {
          FS.writeFile("/data/game.QOR", new Uint8Array(save));
          FS.writeFile("/data/settings.json", JSON.stringify(settings));
          Module.srPersist();
        }, { save: await lateSave(), settings: lateSettings });
        await game.page.waitForFunction(() => window.stockroom.saved(), null, { timeout: 10000 });
        await game.page.reload();
        await game.page.waitForFunction(() => (window.stockroom?.page()?.frame ?? 0) >= 3, null,
          { timeout: 30000 });
        const state = await game.state();
        for (const path of ["Shop/Racks/RackOrange", "Shop/Robots/RobotOrange", "Shop/Queue2", "Props/PassingCar"]) {
          assert.equal(objectAt(state, path)?.activeInHierarchy, true, `${path} is in the shop`);
        }

        // Let the adaptive resolution settle: a few seconds of play.
        await game.page.waitForTimeout(4000);
        const before = await game.info();
        const t0 = Date.now();
        await game.page.waitForTimeout(3000);
        const after = await game.info();
        const fps = ((after.frame - before.frame) * 1000) / (Date.now() - t0);
        const r = after.resolution;
        assert.ok(r.ratio >= r.floor && r.ratio <= r.device, `ratio ${r.ratio} within [${r.floor}, ${r.device}]`);
        assert.ok(after.draw.calls <= kMostDrawCalls, `${after.draw.calls} draw calls`);
        console.log(`late shop at 390x844 DPR 3: ${fps.toFixed(1)} fps drawn at ${r.ratio.toFixed(2)} px per CSS px, ` +
          `${after.draw.calls} draw calls, ${after.draw.shapes} shapes, ${after.draw.triangles} triangles`);

        await frames(game.page, 2);
        await mkdir(screenshotDir, { recursive: true });
        await game.page.screenshot({ path: path.join(screenshotDir, "late-shop-390x844-dpr3.png") });
        assert.deepEqual(game.errors, []);
      } finally {
        await game.context.close();
      }
    });
});
