// Stockroom's sound effects and vibration, made by the page itself: every
// sound is synthesised into a buffer when sound starts, so there is nothing
// to download. Browsers allow sound only after the player touches the page,
// so the audio context is made on the first touch, click or key.
//
// The game calls cue(bits) after a frame in which something happened; the
// bit order is the game's (render/game_cues.h). Loudness stays sensible when
// many play at once: a shared gain under 1, a compressor before the output,
// at most a few voices, and each sound at most once per short interval.
"use strict";
window.StockroomSound = (() => {
  const names = ["stack", "rack", "customer", "cash", "tick", "bought", "upgrade", "tutorial"];
  const bit = (name) => 1 << names.indexOf(name);
  const gap = { stack: 0.06, rack: 0.06, customer: 0.06, cash: 0.12, tick: 0.05, bought: 0.3, upgrade: 0.3, tutorial: 0.5 };
  const maxVoices = 6;
  let context = null;
  let output = null;
  let buffers = {};
  const last = {};
  let voices = 0;
  let played = 0;
  let sound = true;
  let vibration = true;

  // A mono buffer of `seconds` filled by wave(t, progress 0..1).
  const make = (seconds, wave) => {
    const rate = context.sampleRate;
    const length = Math.max(1, Math.floor(seconds * rate));
    const buffer = context.createBuffer(1, length, rate);
    const data = buffer.getChannelData(0);
    for (let i = 0; i < length; ++i) {
      const t = i / rate;
      const attack = Math.min(1, t / 0.004);  // no click at the start
      data[i] = attack * wave(t, i / length);
    }
    return buffer;
  };
  const sine = (f, t) => Math.sin(2 * Math.PI * f * t);
  // Notes one after another, each a decaying sine with an octave above it.
  const notes = (list, each, level) => (t) => {
    const n = Math.min(list.length - 1, Math.floor(t / each));
    const local = t - n * each;
    const decay = Math.exp(-local * 9);
    return level * decay * (sine(list[n], local) + 0.3 * sine(list[n] * 2, local));
  };

  const synthesise = () => {
    buffers = {
      // a soft pop, falling in pitch
      stack: make(0.09, (t, p) => 0.5 * (1 - p) ** 2 * sine(520 - 220 * p, t)),
      // a wooden knock
      rack: make(0.12, (t, p) => 0.45 * (1 - p) ** 3 * (sine(330, t) + 0.5 * sine(710, t))),
      // a brighter hand-over
      customer: make(0.14, (t, p) => 0.4 * (1 - p) ** 2 * (sine(620 + 200 * p, t) + 0.3 * sine(1240, t))),
      // coins: two quick high notes
      cash: make(0.26, notes([1319, 1760], 0.09, 0.35)),
      // a short click
      tick: make(0.025, (t, p) => 0.18 * (1 - p) ** 4 * sine(2200, t)),
      // done: a rising major arpeggio
      bought: make(0.42, notes([523, 659, 784], 0.1, 0.35)),
      // an upgrade: a sweep up
      upgrade: make(0.35, (t, p) => 0.35 * (1 - p) * sine(400 + 900 * p * p, t)),
      // a step done: a gentle two-note chime
      tutorial: make(0.45, notes([784, 1175], 0.16, 0.3)),
    };
  };

  const start = () => {
    if (context) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      context = new Context();
    } catch (e) {
      return;
    }
    const compressor = context.createDynamicsCompressor();
    output = context.createGain();
    output.gain.value = 0.6;
    output.connect(compressor);
    compressor.connect(context.destination);
    synthesise();
    if (context.state !== "running") context.resume().catch(() => {});
  };
  for (const type of ["touchstart", "pointerdown", "keydown"]) {
    window.addEventListener(type, start, { capture: true, passive: true });
  }

  const play = (name) => {
    if (!sound || !context || context.state !== "running" || voices >= maxVoices) return;
    const now = context.currentTime;
    if (last[name] !== undefined && now - last[name] < gap[name]) return;
    last[name] = now;
    const source = context.createBufferSource();
    source.buffer = buffers[name];
    source.connect(output);
    ++voices;
    source.onended = () => --voices;
    source.start();
    ++played;
  };

  return {
    cue(bits) {
      names.forEach((name, i) => { if (bits & (1 << i)) play(name); });
      if (vibration && navigator.vibrate && (bits & (bit("cash") | bit("bought") | bit("upgrade")))) {
        navigator.vibrate(bits & bit("cash") ? 15 : 35);
      }
    },
    setSound(on) { sound = on; },
    setVibration(on) { vibration = on; },
    // For tests and the settings panel.
    state: () => ({ context: context ? context.state : "none", played, sound, vibration,
                    canVibrate: typeof navigator.vibrate === "function" }),
  };
})();
