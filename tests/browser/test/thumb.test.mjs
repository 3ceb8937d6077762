// The interface under a player's thumb, at the four shapes the game is held
// in: a phone upright, the phone on its side, a tablet, and the desktop
// program's window (a mouse, pixel ratio 1). The game starts where a check
// needs the player (?set= places the player and its camera, as the
// programs' --set does).
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { frames, objectAt, openGame, pageAndChromium } from "../lib/harness.mjs";

const env = pageAndChromium();

export const shapes = [
  { name: "portrait 390x844", viewport: { width: 390, height: 844 }, ratio: 2, insets: [47, 0, 34, 0] },
  { name: "sideways 844x390", viewport: { width: 844, height: 390 }, ratio: 2, insets: [0, 47, 21, 47] },
  { name: "tablet 820x1180", viewport: { width: 820, height: 1180 }, ratio: 2, insets: [24, 0, 20, 0] },
  // The desktop window on a 1280x800 laptop: 90 % of its free height, half as wide.
  { name: "desktop window", viewport: { width: 345, height: 691 }, ratio: 1, insets: [0, 0, 0, 0], mouse: true },
];

// The scene puts the camera this far from the player; a player placed
// elsewhere takes its camera along.
const kCameraOffset = [-6.53, 11.47, 0];

// The page's address with the player standing at (x, z).
function placedAt(shape, [x, z], extra = []) {
  const query = new URLSearchParams({ adapt: "0", insets: shape.insets.join(",") });
  query.append("set", `Shop/Player:position=[${x},0,${z}]`);
  query.append("set", `Shop/MainCamera:position=[${x + kCameraOffset[0]},${kCameraOffset[1]},${z + kCameraOffset[2]}]`);
  for (const s of extra) query.append("set", s);
  return `${env.server.url}?${query}`;
}

async function open(shape, url) {
  return openGame(env.browser, url, {
    viewport: shape.viewport, deviceScaleFactor: shape.ratio, touch: !shape.mouse, frames: 3,
  });
}

// A finger (or the mouse button) going down at a CSS point, sliding to another and staying there.
async function pressAndSlide(game, shape, from, to) {
  if (shape.mouse) {
    await game.page.mouse.move(...from);
    await game.page.mouse.down();
    for (let i = 1; i <= 4; ++i) {
      await game.page.mouse.move(from[0] + ((to[0] - from[0]) * i) / 4, from[1] + ((to[1] - from[1]) * i) / 4);
    }
    return () => game.page.mouse.up();
  }
  const session = await game.page.context().newCDPSession(game.page);
  const touch = (type, points) => session.send("Input.dispatchTouchEvent",
    { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })) });
  await touch("touchStart", [from]);
  for (let i = 1; i <= 4; ++i) {
    await touch("touchMove", [[from[0] + ((to[0] - from[0]) * i) / 4, from[1] + ((to[1] - from[1]) * i) / 4]]);
  }
  return async () => {
    await touch("touchEnd", []);
    await session.detach();
  };
}

const active = async (game, path) => objectAt(await game.state(), path)?.activeInHierarchy ?? false;

describe("the open upgrade panel never holds the player", () => {
  for (const shape of shapes) {
    test(`${shape.name}: a drag that starts on the panel, off its buttons, walks the player out`, async () => {
      const game = await open(shape, placedAt(shape, [-0.3, -3.2]));
      try {
        await game.page.waitForFunction(() =>
          window.stockroom.state().objects.find((o) => o.path === "UI/UpgradePanel")?.activeInHierarchy);
        await frames(game.page, 2);
        const frame = await game.page.evaluate(() => window.stockroom.frame());
        // The panel's title: on the panel, on none of its buttons.
        const title = frame.labels.find((l) => l.screen && l.text === "UPGRADES");
        assert.ok(title, "the panel's title is drawn");
        const [x0, y0, x1, y1] = title.rect.map((v) => v / frame.pixelsPerCss);
        const from = [(x0 + x1) / 2, (y0 + y1) / 2];
        const start = objectAt(await game.state(), "Shop/Player").position;
        // Up the screen (+X in the shop) by a fifth of the shorter side: the
        // stick's full tilt (its ring is 0.14 of that side).
        const slide = 0.2 * Math.min(shape.viewport.width, shape.viewport.height);
        const release = await pressAndSlide(game, shape, from, [from[0], from[1] - slide]);
        try {
          const held = (await game.info()).joystick;
          assert.ok(held.held && held.vertical > 0.9, `the stick took the drag: ${JSON.stringify(held)}`);
          await game.page.waitForFunction(() =>
            !window.stockroom.state().objects.find((o) => o.path === "UI/UpgradePanel")?.activeInHierarchy,
          null, { timeout: 20000 });
        } finally {
          await release();
        }
        const now = objectAt(await game.state(), "Shop/Player").position;
        assert.ok(now[0] > start[0] + 0.8, `the player walked up, out of the zone: ${start} -> ${now}`);
        assert.equal(await active(game, "UI/UpgradePanel"), false, "leaving the zone closed the panel");
        assert.deepEqual(game.errors, []);
      } finally {
        await game.context.close();
      }
    });
  }
});
