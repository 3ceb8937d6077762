// Stockroom's vibration, and the touch that lets the game make sound.
//
// The sounds themselves are the program's (OpenAL over Web Audio,
// render/cue_sounds.h). Browsers allow a page sound only from a touch,
// click or key, so each of those asks the program to start its sound
// (sr_sound_start) until it says it runs, or that there is none.
//
// The game calls cue(bits) after a frame in which something happened; the
// bit order is the game's (render/game_cues.h). A purchase and collected
// cash give a short vibration where the device has one.
"use strict";
window.StockroomSound = (() => {
  const names = ["stack", "rack", "customer", "cash", "tick", "bought", "upgrade", "tutorial"];
  const bit = (name) => 1 << names.indexOf(name);
  const gestures = ["touchstart", "touchend", "pointerdown", "pointerup", "mousedown", "keydown", "click"];
  let vibration = true;

  // The program's exports exist once its runtime is up; until then a call
  // throws, and the next touch tries again.
  const call = (name, fallback) => {
    try {
      return typeof Module[name] === "function" ? Module[name]() : fallback;
    } catch (e) {
      return fallback;
    }
  };
  const start = () => {
    if (call("_sr_sound_start", 0) === 1) {
      for (const type of gestures) window.removeEventListener(type, start, { capture: true });
    }
  };
  for (const type of gestures) window.addEventListener(type, start, { capture: true, passive: true });

  return {
    cue(bits) {
      if (vibration && navigator.vibrate && (bits & (bit("cash") | bit("bought") | bit("upgrade")))) {
        navigator.vibrate(bits & bit("cash") ? 15 : 35);
      }
    },
    setVibration(on) { vibration = on; },
    // For tests: the program's sound (its audio context, on or off, sounds
    // played) and the vibration.
    state: () => {
      const json = call("_sr_sound_json", 0);
      const program = json ? JSON.parse(Module.UTF8ToString(json)) : { context: "none" };
      return { ...program, vibration, canVibrate: typeof navigator.vibrate === "function" };
    },
  };
})();
