// The interface under a player's thumb, at the four shapes the game is held
// in: a phone upright, the phone on its side, a tablet, and the desktop
// program's window (a mouse, pixel ratio 1). The game starts where a check
// needs the player (?set= places the player and its camera, as the
// programs' --set does).
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { frames, objectAt, openGame, pageAndChromium, screenshotDir } from "../lib/harness.mjs";
import { project } from "../lib/screen.mjs";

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

const overlap = (a, b) => a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
const round = (r) => r.map(Math.round);

// Every rectangle of the interface drawn on the screen, and the page's gear.
async function interfaceRects(game, frame) {
  const gear = await game.page.evaluate(() => {
    const g = document.getElementById("gear");
    if (g.hidden) return null;
    const r = g.getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  });
  return [
    ...frame.labels.filter((l) => l.screen).map((l) => ({ what: `"${l.text}"`, rect: l.rect })),
    ...frame.images.map((i, n) => ({ what: `image ${n}`, rect: i.rect })),
    ...(gear ? [{ what: "the gear", rect: gear.map((c) => c * frame.pixelsPerCss) }] : []),
  ];
}

describe("the interface never covers the order in front of the player", () => {
  const desks = [
    { name: "desk 1", pad: [9.15, -4.0], front: [10.8, -4.0] },
    { name: "desk 2", pad: [9.15, 2.5], front: [10.8, 2.5] },
  ];
  for (const shape of shapes) {
    for (const desk of desks) {
      test(`${shape.name}, ${desk.name}: the front customer's badge is on the screen, clear of the interface`,
        async () => {
          const game = await open(shape, placedAt(shape, desk.pad, ["Shop/Queue2:active=true"]));
          try {
            // The first customer walks up to the desk and orders.
            const at = [desk.front[0], 1.7, desk.front[1]];
            let badge;
            let frame;
            for (let tries = 0; tries < 200 && !badge; ++tries) {
              await frames(game.page, 5);
              frame = await game.page.evaluate(() => window.stockroom.frame());
              // Its badge: the order text nearest above the customer's place.
              const p = project(frame, at);
              const near = frame.labels.filter((l) => !l.screen && /^\d+\/\d+$/.test(l.text)).map((l) => {
                const c = [(l.rect[0] + l.rect[2]) / 2, (l.rect[1] + l.rect[3]) / 2];
                return { l, dx: Math.abs(c[0] - p[0]), dy: Math.abs(c[1] - p[1]) };
              }).filter((x) => x.dx < 0.12 * frame.screen[0] && x.dy < 0.15 * frame.screen[1])
                .sort((a, b) => a.dx - b.dx);
              if (near.length) badge = near[0].l;
            }
            assert.ok(badge, "the front customer shows its order");
            await frames(game.page, 30);  // the camera settles
            frame = await game.page.evaluate(() => window.stockroom.frame());
            badge = frame.labels.find((l) => !l.screen && l.text === badge.text &&
              Math.abs(l.rect[1] - badge.rect[1]) < 0.1 * frame.screen[1]) ?? badge;
            // The card: the text, the box on its left, a margin all round.
            const line = badge.rect[3] - badge.rect[1];
            const card = [badge.rect[0] - 1.4 * line, badge.rect[1] - 0.3 * line, badge.rect[2] + 0.4 * line,
              badge.rect[3] + 0.3 * line];
            const [w, h] = frame.screen;
            const s = frame.safe;
            assert.ok(card[0] >= s.left && card[1] >= s.top && card[2] <= w - s.right && card[3] <= h - s.bottom,
              `the badge ${round(card)} is inside the safe area`);
            for (const item of await interfaceRects(game, frame)) {
              assert.ok(!overlap(item.rect, card), `${item.what} ${round(item.rect)} covers the badge ${round(card)}`);
            }
            if (shape.name === "portrait 390x844" && desk.name === "desk 1") {  // the shop in play, for the README
              await mkdir(screenshotDir, { recursive: true });
              await game.page.screenshot({ path: path.join(screenshotDir, "desk-390x844-dpr2.png") });
            }
            assert.deepEqual(game.errors, []);
          } finally {
            await game.context.close();
          }
        });
    }
  }
});

describe("on a phone on its side the interface is one line high", () => {
  for (const shape of shapes.filter((s) => s.viewport.width > s.viewport.height)) {
    test(`${shape.name}: the money and the banner in one line at the top`, async () => {
      const game = await open(shape, `${env.server.url}?adapt=0&insets=${shape.insets.join(",")}`);
      try {
        await frames(game.page, 10);
        const frame = await game.page.evaluate(() => window.stockroom.frame());
        const screen = frame.labels.filter((l) => l.screen && l.rect[1] < (frame.screen[1] - frame.safe.bottom) / 2);
        assert.ok(screen.length >= 2, "the money and the banner are up");
        const line = Math.max(...screen.map((l) => l.lineHeight));
        // (The page's gear is a corner button, a finger's size, not a line of the interface.)
        // (The first seconds' hint to walk keeps to the lower left corner.)
        const middle = (frame.safe.top + frame.screen[1] - frame.safe.bottom) / 2;
        const game_items = (await interfaceRects(game, frame))
          .filter((i) => i.what !== "the gear" && i.rect[1] < middle);
        const bottom = Math.max(...game_items.map((i) => i.rect[3]));
        assert.ok(bottom - frame.safe.top <= 1.5 * line,
          `the interface reaches ${Math.round(bottom - frame.safe.top)} px down; a line is ${Math.round(line)} px`);
        assert.deepEqual(game.errors, []);
      } finally {
        await game.context.close();
      }
    });
  }
});

describe("the first seconds", () => {
  for (const shape of shapes) {
    test(`${shape.name}: a hint shows how to walk until the first drag, then fades`, async () => {
      const game = await open(shape, `${env.server.url}?adapt=0&insets=${shape.insets.join(",")}`);
      try {
        const text = shape.mouse ? "Drag, or WASD / arrows, to walk" : "Drag to move";
        await frames(game.page, 5);
        const before = await game.page.evaluate(() => window.stockroom.frame());
        const hint = before.labels.find((l) => l.screen && l.text === text);
        assert.ok(hint, `"${text}" is shown: ${before.labels.filter((l) => l.screen).map((l) => l.text)}`);
        const [, h] = before.screen;
        assert.ok(hint.rect[1] > (before.safe.top + h - before.safe.bottom) / 2, "over the lower half");
        const w = shape.viewport.width, hh = shape.viewport.height;
        const release = await pressAndSlide(game, shape, [w / 2, hh * 0.75], [w / 2, hh * 0.75 - 0.2 * Math.min(w, hh)]);
        try {
          await game.page.waitForFunction((t) =>
            !window.stockroom.frame().labels.some((l) => l.screen && l.text === t), text, { timeout: 20000 });
        } finally {
          await release();
        }
        assert.deepEqual(game.errors, []);
      } finally {
        await game.context.close();
      }
    });
  }
});
