// The shop beyond the tutorial, in the page: the next goal's banner once
// the first sale is done, a rack bought popping in with pieces of its colour
// and a nudge of the camera (neither on a device that asks for reduced
// motion, nor with "Effects" off), and the "Shop complete!" card with its
// confetti once everything is bought, closed by a tap, then the way to the
// new shop's door until the player goes there. Screenshots go to
// build/screenshots/goal-*.png.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir, readFile } from "node:fs/promises";
import path from "node:path";
import {
  componentOf, frames, objectAt, openGame, pageAndChromium, repoRoot, screenshotDir, waitForFrames,
} from "../lib/harness.mjs";

const env = pageAndChromium();

// A save file: the game's own (tests/fuzz/save_corpus) with its eight values
// (the upgrade tracks' levels, racks, robots, the second queue, money) replaced.
async function saveBytes(values) {
  const bytes = await readFile(path.join(repoRoot, "tests/fuzz/save_corpus/progress.QOR"));
  const kValues = 255;
  values.forEach((v, i) => bytes.writeInt32LE(v, kValues + 4 * i));
  return [...bytes];
}

// The page started over a data folder holding `save` and `settings`.
async function openSaved(save, settings, options = {}) {
  const game = await openGame(env.browser, env.server.url, options);
  await game.page.evaluate(([bytes, json]) => {
    FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
    FS.writeFile("/data/settings.json", json);
    Module.srPersist();
  }, [await saveBytes(save), JSON.stringify(settings)]);
  await game.page.waitForFunction(() => window.stockroom.saved());
  await game.page.reload();
  await waitForFrames(game.page, 5);
  return game;
}

async function screenshot(game, name) {
  await mkdir(screenshotDir, { recursive: true });
  await game.page.screenshot({ path: path.join(screenshotDir, `goal-${name}.png`) });
}

const nextGoal = async (game) => componentOf(objectAt(await game.state(), "Shop/NextGoal"), "NextGoal").state;

// A new game with the player on the rack station: the first rack is bought
// within two seconds. What the effects drew on the way.
async function buyFirstRack(options) {
  const query = new URLSearchParams({ adapt: "0" });
  query.append("set", "Shop/Player:position=[3,0,0.25]");
  const game = await openGame(env.browser, `${env.server.url}?${query}`, options);
  const seen = await game.page.evaluate(async () => {
    const most = { pieces: 0, nudge: 0, full: null };
    const end = performance.now() + 8000;
    for (let frame = 0; performance.now() < end; ++frame) {
      await new Promise(requestAnimationFrame);
      const e = window.stockroom.frame().effects;
      most.full = e.full;
      most.pieces = Math.max(most.pieces, e.pieces);
      most.nudge = Math.max(most.nudge, e.nudge);
      if (most.bought === undefined && frame % 5 === 0 && window.stockroom.state().objects
        .find((o) => o.path === "Shop/Racks/RackBlue").activeInHierarchy) most.bought = performance.now();
      if (most.bought !== undefined && performance.now() - most.bought > 1500) break;
    }
    return most;
  });
  return { game, seen };
}

// What tells of the new shop's door (render/door_guide.h).
const kCardLine = "A new shop is open: walk to its door";
const kDoorBanner = "Next: walk to the New shop";
const screenTexts = async (game) =>
  (await game.page.evaluate(() => window.stockroom.frame())).labels.filter((l) => l.screen).map((l) => l.text);

// A finger held on the screen and slid up it for `ms`: the player walks up
// the screen, and the first seconds' hint goes.
async function walkUp(game, ms) {
  const session = await game.page.context().newCDPSession(game.page);
  const touch = (type, points) => session.send("Input.dispatchTouchEvent",
    { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })) });
  await touch("touchStart", [[195, 640]]);
  await touch("touchMove", [[195, 560]]);
  await game.page.waitForTimeout(ms);
  await touch("touchEnd", []);
  await session.detach();
}

// Everything of the shop bought, and the save's stats.
const kEverything = [5, 5, 4, 4, 6, 6, 1, 900];
const kCompleteSettings = {
  Tutorial: 8, "Stats.PlaySeconds": 2475, "Stats.CustomersServed": 231, "Stats.BoxesSold": 812,
  "Stats.MoneyEarned": 12345,
  ...Object.fromEntries(["Blue", "Red", "Green", "Yellow", "Purple", "Orange"].map((c) => [`Rack_Rack${c}`, 3])),
};

describe("the next goal, purchases and the finale", () => {
  test("after the first sale the banner names the next goal and the line points at it", async () => {
    // Right after the tutorial's sixth step: one rack, 25 in the wallet.
    const game = await openSaved([1, 1, 1, 1, 1, 0, 0, 25], { Tutorial: 5 });
    try {
      const goal = await nextGoal(game);
      assert.equal(goal.Text, "Next: Speed lvl 2 \u2014 25 / 40");
      assert.equal(goal.Target, "Shop/UpgradeZone");
      const state = await game.state();
      assert.equal(objectAt(state, "UI/GoalBanner").activeInHierarchy, true);
      assert.equal(objectAt(state, "UI/TutorialBanner").activeInHierarchy, false);
      assert.equal(objectAt(state, "Shop/NextGoal/Line").activeInHierarchy, true);
      const labels = (await game.page.evaluate(() => window.stockroom.frame())).labels;
      assert.ok(labels.some((l) => l.screen && l.text === goal.Text), "the banner's text is drawn");
      await screenshot(game, "next-goal-banner");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });

  test("a rack bought pops in with pieces of its colour and a nudge of the camera", async () => {
    const { game, seen } = await buyFirstRack({});
    try {
      assert.ok(seen.bought !== undefined, "the first rack was bought");
      assert.equal(seen.full, true);
      assert.ok(seen.pieces > 0, `pieces flew (${seen.pieces})`);
      assert.ok(seen.nudge > 0, "the camera moved");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });

  test("the pieces in a picture, taken while they fly", async () => {
    const query = new URLSearchParams({ adapt: "0" });
    query.append("set", "Shop/Player:position=[3,0,0.25]");
    const game = await openGame(env.browser, `${env.server.url}?${query}`);
    try {
      await game.page.waitForFunction(() => window.stockroom.frame().effects.pieces > 20, null,
        { polling: "raf", timeout: 15000 });
      await screenshot(game, "rack-pop-in");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });

  test("reduced motion, or Effects off: the rack still comes, with no pieces and no nudge", async () => {
    const reduced = await buyFirstRack({ reducedMotion: "reduce" });
    try {
      assert.ok(reduced.seen.bought !== undefined, "the first rack was bought");
      assert.equal(reduced.seen.full, false);
      assert.equal(reduced.seen.pieces, 0);
      assert.equal(reduced.seen.nudge, 0);
    } finally {
      await reduced.game.context.close();
    }
    // The setting, switched off in the gear's panel, holds over a reload.
    const game = await openGame(env.browser, env.server.url);
    try {
      await game.page.tap("#gear");
      await game.page.click("#effects");
      await game.page.tap("#close");
      assert.equal((await game.page.evaluate(() => window.stockroom.frame())).effects.full, false);
      await game.page.waitForFunction(() => window.stockroom.saved());
      await game.page.reload();
      await waitForFrames(game.page, 3);
      assert.equal((await game.page.evaluate(() => window.stockroom.frame())).effects.full, false);
      await game.page.tap("#gear");
      assert.equal(await game.page.isChecked("#effects"), false);
    } finally {
      await game.context.close();
    }
  });

  test("everything bought: the \"Shop complete!\" card with confetti, once; a tap closes it and the way to the new shop shows", async () => {
    const game = await openSaved(kEverything, kCompleteSettings);
    try {
      const finale = async () => componentOf(objectAt(await game.state(), "Shop/Finale"), "ShopFinale").state;
      assert.equal((await finale()).Shown, true);
      const texts = await screenTexts(game);
      for (const t of ["Shop complete!", "Time played: 41 min", "Customers served: 231", "Boxes sold: 812",
        "Money earned: 12.3K", kCardLine]) assert.ok(texts.includes(t), `${t} in ${texts}`);
      assert.ok(!texts.includes(kDoorBanner), "no banner over the card");
      await frames(game.page, 20);
      assert.ok((await game.page.evaluate(() => window.stockroom.frame())).effects.confetti > 0);
      await screenshot(game, "shop-complete");

      await game.page.touchscreen.tap(195, 600);
      await frames(game.page, 3);
      assert.equal((await finale()).Shown, false, "one tap closes it");
      assert.equal(objectAt(await game.state(), "UI/ShopComplete").activeInHierarchy, false);
      const after = await screenTexts(game);
      assert.ok(after.includes(kDoorBanner) && !after.includes(kCardLine), `the door's banner in ${after}`);
      await walkUp(game, 250);
      await frames(game.page, 40);
      assert.ok((await screenTexts(game)).includes(kDoorBanner), "wherever the player walks");
      await screenshot(game, "new-shop-door");

      await game.page.waitForFunction(() => window.stockroom.saved());
      await game.page.reload();
      await waitForFrames(game.page, 5);
      assert.equal((await finale()).Shown, false, "once per save");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });

  test("the card fits a phone on its side", async () => {
    const game = await openSaved(kEverything, kCompleteSettings,
      { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2 });
    try {
      const frame = await game.page.evaluate(() => window.stockroom.frame());
      const [w, h] = frame.screen;
      for (const text of ["Shop complete!", "Money earned: 12.3K", kCardLine, "Tap to play on"]) {
        const label = frame.labels.find((l) => l.text === text);
        assert.ok(label, text);
        const [x0, y0, x1, y1] = label.rect;
        assert.ok(x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h, `${text} on the screen: ${label.rect} in ${w}x${h}`);
      }
      await screenshot(game, "shop-complete-sideways");
      await game.page.touchscreen.tap(422, 195);
      await frames(game.page, 3);
      assert.ok((await screenTexts(game)).includes(kDoorBanner));
      await screenshot(game, "new-shop-door-sideways");
    } finally {
      await game.context.close();
    }
  });
});
