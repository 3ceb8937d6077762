#pragma once
// SoundClip: a short mono sound as samples in -1..1 at a sample rate — what
// the synthesiser makes and an audio device plays.
//
//   SoundClip clip = SynthesizeSound(recipe);
//   device.Load(0, clip);
#include <algorithm>
#include <cmath>
#include <vector>

namespace sr {

struct SoundClip {
  int rate = 44100;  // samples per second
  std::vector<float> samples;

  double Seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0.0; }
  float Peak() const {
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
  }
};

}  // namespace sr
