// The settings panel behind the gear: sound and vibration toggles that a
// reload keeps, sound that starts only after a touch and plays the game's
// cues through the program's OpenAL, and "Reset progress", which after a
// confirmation starts a new game.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import {
  componentOf, objectAt, openGame, pageAndChromium, repoRoot, waitForFrames,
} from "../lib/harness.mjs";

const env = pageAndChromium();

const settingsFile = (game) =>
  game.page.evaluate(() => (FS.analyzePath("/data/settings.json").exists
    ? JSON.parse(FS.readFile("/data/settings.json", { encoding: "utf8" })) : {}));

async function reload(game) {
  await game.page.waitForFunction(() => window.stockroom.saved());
  await game.page.reload();
  await waitForFrames(game.page, 2);
}

describe("the settings panel", () => {
  test("sound starts only after a touch; both toggles survive a reload", async () => {
    const game = await openGame(env.browser, env.server.url);
    try {
      assert.equal((await game.page.evaluate(() => window.stockroom.sound())).context, "none",
        "no sound before the player touches the page");
      await game.page.touchscreen.tap(300, 700);
      await game.page.waitForFunction(() => window.stockroom.sound().context === "running");
      assert.equal((await game.page.evaluate(() => window.stockroom.sound())).audible, true,
        "the program's sound reaches the page's audio context");

      await game.page.tap("#gear");
      assert.equal(await game.page.isVisible("#settings"), true);
      assert.deepEqual(await game.page.evaluate(() => [sound.checked, vibration.checked]), [true, true]);
      await game.page.tap("#sound");
      await game.page.tap("#vibration");
      await game.page.tap("#close");
      assert.equal(await game.page.isVisible("#settings"), false);
      const stored = await settingsFile(game);
      assert.deepEqual([stored["Settings.Sound"], stored["Settings.Vibration"]], [0, 0]);

      await reload(game);
      const s = await game.page.evaluate(() => window.stockroom.sound());
      assert.deepEqual([s.sound, s.vibration], [false, false]);
      assert.deepEqual(await game.page.evaluate(() => [sound.checked, vibration.checked]), [false, false]);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });

  test("the game's moments sound once touched, and stop with sound off", async () => {
    // The bot plays (boxes land on its stack, go into racks); its cues play
    // through the page's audio.
    const game = await openGame(env.browser, `${env.server.url}?autoplay`);
    const sound = () => game.page.evaluate(() => window.stockroom.sound());
    try {
      await waitForFrames(game.page, 120);
      assert.equal((await sound()).played, 0, "nothing sounds before a touch");
      await game.page.touchscreen.tap(300, 700);
      await game.page.waitForFunction(() => window.stockroom.sound().played > 0, null, { timeout: 30000 });
      const on = await sound();
      assert.equal(on.context, "running");
      assert.ok(on.gain > 0 && on.gain < 1, `a shared gain below 1 (${on.gain})`);

      await game.page.evaluate(() => Module._sr_set_setting(0, 0));
      const off = (await sound()).played;
      // A box onto or off the bot's stack is a cue.
      const count = async () => componentOf(objectAt(await game.state(), "Shop/Player"), "PlayerStackBox").state.Count;
      const was = await count();
      await game.page.waitForFunction((n) => window.stockroom.state().objects.find((o) => o.path === "Shop/Player")
        .components.find((c) => c.type === "PlayerStackBox").state.Count !== n, was, { polling: 100, timeout: 30000 });
      assert.equal((await sound()).played, off, "the bot played on; nothing sounded");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });

  test("\"Reset progress\", confirmed, starts a new game with the start money; the toggles stay", async () => {
    const game = await openGame(env.browser, env.server.url);
    try {
      // Progress: a save file with money, a rack level, a tutorial step.
      const save = await readFile(path.join(repoRoot, "tests/fuzz/save_corpus/progress.QOR"));
      await game.page.evaluate((bytes) => {
        FS.writeFile("/data/game.QOR", new Uint8Array(bytes));
        FS.writeFile("/data/settings.json",
          JSON.stringify({ Rack_RackBlue: 3, Tutorial: 2, "Settings.Sound": 0, ShopComplete: 1,
            "Stats.BoxesSold": 40 }));
        Module.srPersist();
      }, [...save]);
      await reload(game);
      const wallet = async () => componentOf(objectAt(await game.state(), "Shop/Player"), "Wallet");
      const start = (await wallet()).fields.startMoney;
      const saved = (await wallet()).state.MoneyValue;
      assert.notEqual(saved, start, "the save's money is in");

      await game.page.tap("#gear");
      await game.page.tap("#reset");
      await game.page.tap("#reset-no");
      assert.equal((await wallet()).state.MoneyValue, saved, "keeping the game changes nothing");

      await game.page.tap("#reset");
      const reloaded = game.page.waitForEvent("load");
      await game.page.tap("#reset-yes");
      await reloaded;
      await waitForFrames(game.page, 2);
      assert.equal((await wallet()).state.MoneyValue, start);
      const rack = componentOf(objectAt(await game.state(), "Shop/Racks/RackBlue"), "Rack");
      assert.equal(rack.fields.levelRack, 1);
      const stored = await settingsFile(game);
      assert.equal(stored.Tutorial ?? 0, 0, "the tutorial starts at step 0");
      assert.equal(stored.Rack_RackBlue, undefined);
      assert.equal(stored.ShopComplete, undefined, "the finale comes again for the new game");
      assert.equal(stored["Stats.BoxesSold"] ?? 0, 0, "its stats start from zero");
      assert.equal(stored["Settings.Sound"], 0, "the page's own settings are not progress");
      assert.equal(await game.page.evaluate(() => FS.analyzePath("/data/game.QOR").exists), false);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.context.close();
    }
  });
});
