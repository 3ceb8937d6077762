#pragma once
// An audio device for tests: keeps every loaded clip and every play, and can
// mix the plays into the signal a speaker would get.
#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

#include "platform/audio_device.h"

namespace sr::test {

class RecordingAudio : public AudioDevice {
 public:
  struct PlayCall {
    int index;
    float gain;
    double at;  // the recorder's clock when played
  };

  bool Audible() const override { return true; }
  void Load(int index, const SoundClip& clip) override {
    clips[index] = clip;
    loadOrder.push_back(index);
  }
  void Play(int index, float gain) override { plays.push_back({index, gain, now}); }

  // The sum of every play, sample by sample, at the clips' rate.
  std::vector<float> Mix() const {
    std::vector<float> out;
    for (const PlayCall& p : plays) {
      const SoundClip& clip = clips.at(p.index);
      const auto first = static_cast<std::size_t>(p.at * clip.rate + 0.5);
      out.resize(std::max(out.size(), first + clip.samples.size()), 0.0f);
      for (std::size_t i = 0; i < clip.samples.size(); ++i) out[first + i] += p.gain * clip.samples[i];
    }
    return out;
  }

  double now = 0.0;  // set by the test before each play
  std::map<int, SoundClip> clips;
  std::vector<int> loadOrder;
  std::vector<PlayCall> plays;
};

inline float PeakOf(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, s < 0 ? -s : s);
  return peak;
}

}  // namespace sr::test
