// The page's audio (the EM_JS bodies in this file are JavaScript, which
// clang-format would break).
// clang-format off
#include "platform/web_audio_device.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sr {

namespace {

// The device's JavaScript half lives in Module.srAudio: the context, the
// loaded buffers by clip index, how many voices and how many play.
EM_JS(int, js_audio_open, (int voices), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  try {
    // A constructor that throws is treated like a missing one: Open() then reports failure.
    Module.srAudio = { context: new Context(), buffers: [], voices: voices, playing: 0 };
  } catch (e) {
    return 0;
  }
  return 1;
});

// Module.srAudio is cleared first, so a later call finds no device and returns. close() gives a
// promise, whose rejection is swallowed.
EM_JS(void, js_audio_close, (), {
  const audio = Module.srAudio;
  Module.srAudio = null;
  if (audio) audio.context.close().catch(function() {});
});

EM_JS(void, js_audio_state, (char* out, int size), {
  const audio = Module.srAudio;
  stringToUTF8(audio ? String(audio.context.state) : "closed", out, size);
});

// HEAPF32 is indexed in floats, so the byte address is divided by 4: address 4096 is element 1024.
// set() copies the samples, so the caller may free its own on return.
EM_JS(void, js_audio_load, (int index, const float* samples, int count, int rate), {
  const audio = Module.srAudio;
  if (!audio) return;
  let buffer;
  try {
    buffer = audio.context.createBuffer(1, count, rate);
  } catch (e) {
    // createBuffer throws on a rate the browser does not support. The index keeps what it had, and
    // js_audio_play ignores an index without a buffer.
    return;
  }
  buffer.getChannelData(0).set(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  audio.buffers[index] = buffer;
});

// A buffer source can be started only once, so each play builds its own source and gain.
EM_JS(void, js_audio_play, (int index, float gain), {
  const audio = Module.srAudio;
  if (!audio || !audio.buffers[index] || audio.playing >= audio.voices) return;
  const context = audio.context;
  const source = context.createBufferSource();
  const level = context.createGain();
  source.buffer = audio.buffers[index];
  level.gain.value = gain;
  source.connect(level);
  level.connect(context.destination);
  ++audio.playing;
  source.onended = function() {
    // Frees the voice: with 6 voices, a seventh play is dropped until one of them ends.
    --audio.playing;
    source.disconnect();
    level.disconnect();
  };
  source.start();
});

EM_JS(void, js_audio_suspend, (int suspend), {
  const audio = Module.srAudio;
  if (!audio) return;
  const done = suspend ? audio.context.suspend() : audio.context.resume();
  if (done && done.catch) done.catch(function() {});
});

}  // namespace

// Asks for at least one voice, so 0 or less becomes 1.
std::unique_ptr<WebAudioDevice> WebAudioDevice::Open(int voices, std::string& problem) {
  if (!js_audio_open(std::max(1, voices))) {
    problem = "this browser has no Web Audio";
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<WebAudioDevice>(new WebAudioDevice());
}

WebAudioDevice::~WebAudioDevice() { js_audio_close(); }

std::string WebAudioDevice::State() const {
  // Room for "suspended", the longest state named in the header, and its terminator.
  char state[16] = {};
  js_audio_state(state, sizeof state);
  return state;
}

void WebAudioDevice::Load(int index, const SoundClip& clip) {
  if (index < 0 || clip.samples.empty() || clip.rate <= 0) return;
  std::vector<float> samples(clip.samples.size());
  // A sample that is not finite becomes silence; the rest are held to -1..1.
  std::transform(clip.samples.begin(), clip.samples.end(), samples.begin(),
                 [](float s) { return std::clamp(std::isfinite(s) ? s : 0.0f, -1.0f, 1.0f); });
  js_audio_load(index, samples.data(), static_cast<int>(samples.size()), clip.rate);
}

void WebAudioDevice::Play(int index, float gain) {
  if (index < 0) return;
  // A gain that is not finite plays at 0, and one above 1 is cut to 1.
  js_audio_play(index, std::clamp(std::isfinite(gain) ? gain : 0.0f, 0.0f, 1.0f));
}

void WebAudioDevice::Suspend(bool suspend) { js_audio_suspend(suspend ? 1 : 0); }

}  // namespace sr
