// The floating stick on the page: the ring follows a thumb that goes past
// its rim, a resize (the phone turned) lets go of a held stick, and the
// stick never stays held without a finger or a pressed mouse button.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { frames, openGame, pageAndChromium } from "../lib/harness.mjs";

const env = pageAndChromium();

async function touch(session, type, points) {
  await session.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
}

const stick = async (game) => (await game.info()).joystick;

describe("the floating stick", () => {
  let game;
  let session;
  before(async () => {
    game = await openGame(env.browser, `${env.server.url}?adapt=0`);
    session = await game.page.context().newCDPSession(game.page);
  });
  after(async () => {
    await session?.detach();
    await game?.context.close();
  });

  test("past the rim the ring follows the thumb, so turning back answers at once", async () => {
    // The ring's radius is 0.14 of the shorter side: about 55 CSS px here.
    await touch(session, "touchStart", [[80, 600]]);
    await touch(session, "touchMove", [[330, 600]]);
    await frames(game.page, 1);
    const right = await stick(game);
    assert.ok(right.held && right.horizontal > 0.99, `full right: ${JSON.stringify(right)}`);
    // 80 px back to the left: left of the pulled ring's centre, though far right of the first press.
    await touch(session, "touchMove", [[250, 600]]);
    await frames(game.page, 1);
    const back = await stick(game);
    assert.ok(back.held && back.horizontal < -0.3, `turned back: ${JSON.stringify(back)}`);
    await touch(session, "touchEnd", []);
    const released = await stick(game);
    assert.deepEqual([released.held, released.horizontal, released.vertical], [false, 0, 0]);
  });

  test("a resize while held lets go; the same finger does not take it back", async () => {
    await touch(session, "touchStart", [[195, 600]]);
    await touch(session, "touchMove", [[195, 540]]);
    await frames(game.page, 2);
    assert.ok((await stick(game)).held, "held before the resize");
    await game.page.setViewportSize({ width: 844, height: 390 });
    await frames(game.page, 3);
    const turned = await stick(game);
    assert.deepEqual([turned.held, turned.horizontal, turned.vertical], [false, 0, 0],
      `after the resize: ${JSON.stringify(turned)}`);
    await touch(session, "touchMove", [[250, 300]]);
    await frames(game.page, 2);
    assert.equal((await stick(game)).held, false, "moving the old finger does not take it back");
    await touch(session, "touchEnd", []);
    // A new touch on the turned screen holds it again.
    await touch(session, "touchStart", [[420, 250]]);
    await touch(session, "touchMove", [[480, 250]]);
    await frames(game.page, 1);
    const again = await stick(game);
    assert.ok(again.held && again.horizontal > 0.9, `a new touch: ${JSON.stringify(again)}`);
    await touch(session, "touchEnd", []);
    await game.page.setViewportSize({ width: 390, height: 844 });
    await frames(game.page, 2);
  });

  test("the mouse button let go outside the page lets go of the stick", async () => {
    await game.page.mouse.move(195, 600);
    await game.page.mouse.down();
    await game.page.mouse.move(195, 540);
    await frames(game.page, 1);
    assert.ok((await stick(game)).held, "held by the mouse");
    // The release happened where the page did not see it: the next move has no button down.
    await session.send("Input.dispatchMouseEvent", { type: "mouseMoved", x: 200, y: 500, buttons: 0 });
    await frames(game.page, 1);
    const free = await stick(game);
    assert.deepEqual([free.held, free.horizontal, free.vertical], [false, 0, 0]);
    await game.page.mouse.up();
    assert.deepEqual(game.errors, []);
  });
});
