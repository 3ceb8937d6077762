/*
 * Turns a recipe into samples: SynthesizeSound sizes the clip to the latest end of a part, AddPart
 * mixes each part into that buffer, and the finished sum is scaled to the wanted peak. Because of
 * that scaling, the levels inside a recipe matter only relative to each other.
 */
#include "platform/sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace sr {

namespace {

// Float maths throughout: the game already links the float versions of
// these, and the download stays smaller than with the double ones.
constexpr float kTwoPi = 6.2831853f;
constexpr float kFadeIn = 0.004f;   // seconds
constexpr float kFadeOut = 0.012f;  // seconds

// An angle kept within one turn, so float sines stay exact.
float Advance(float phase, float step) {
  // One subtraction is enough as long as step is at most a full turn.
  phase += step;
  return phase >= kTwoPi ? phase - kTwoPi : phase;
}

void AddPart(const SynthPart& part, int rate, std::vector<float>& out) {
  const auto first = static_cast<std::size_t>(
      std::lround(std::max(0.0f, part.at) * static_cast<float>(rate)));
  const auto count = static_cast<std::size_t>(
      std::lround(std::max(0.0f, part.seconds) * static_cast<float>(rate)));
  const float perSample = 1.0f / static_cast<float>(rate);
  const float seconds = static_cast<float>(count) * perSample;
  const float startHz = std::max(1.0f, part.startHz);
  // An exponential glide sounds even from one end to the other.
  const float glide = std::log(std::max(1.0f, part.endHz) / startHz);
  std::uint32_t seed = 0x9e3779b9u;
  float phase = 0.0f;
  float overtonePhase = 0.0f;
  // Start and length are rounded separately and can overrun the clip: 1.5 + 1.5 samples become 2 +
  // 2 in a clip of 3, so the size check drops the last one.
  for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i) * perSample;
    const float hz = startHz * std::exp(glide * (seconds > 0.0f ? t / seconds : 0.0f));
    phase = Advance(phase, kTwoPi * hz * perSample);
    // The overtone's step stops at half a turn per sample, the highest pitch the rate can carry;
    // beyond it the tone would fold back to a lower one.
    overtonePhase = Advance(overtonePhase,
                            std::min(kTwoPi * 0.5f, kTwoPi * hz * part.overtoneRatio * perSample));
    const float fade = std::max(0.0f, std::min({1.0f, t / kFadeIn, (seconds - t) / kFadeOut}));
    const float level = std::exp(-part.decay * t) * fade;
    seed = seed * 1664525u + 1013904223u;
    // The top 24 bits over 2^23 give 0 to just under 2, so the noise lies in -1..1.
    const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1u << 23) - 1.0f;
    const float sample = std::sin(phase) + part.overtone * std::sin(overtonePhase) +
                         part.noise * noise * std::exp(-2.0f * part.decay * t);
    out[first + i] += level * sample;
  }
}

}  // namespace

SoundClip SynthesizeSound(const SoundRecipe& recipe, int rate) {
  SoundClip clip;
  clip.rate = rate;
  float end = 0.0f;
  for (const SynthPart& p : recipe.parts) {
    if (p.seconds > 0.0f) end = std::max(end, std::max(0.0f, p.at) + p.seconds);
  }
  // Must come before AddPart, which divides by rate.
  if (rate <= 0 || end <= 0.0f) return clip;
  clip.samples.assign(static_cast<std::size_t>(std::lround(end * static_cast<float>(rate))), 0.0f);
  for (const SynthPart& p : recipe.parts) AddPart(p, rate, clip.samples);
  const float peak = clip.Peak();
  const float target = std::clamp(recipe.peak, 0.0f, 1.0f);
  // A silent or infinite sum has no usable scale and becomes silence.
  if (peak > 0.0f && std::isfinite(peak)) {
    const float scale = target / peak;
    for (float& s : clip.samples) s = std::clamp(s * scale, -target, target);
  } else {
    std::fill(clip.samples.begin(), clip.samples.end(), 0.0f);
  }
  return clip;
}

}  // namespace sr
