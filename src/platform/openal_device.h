#pragma once
// OpenAlDevice: the speakers on the desktop, through the system's OpenAL
// (the browser page has its own, WebAudioDevice).
//
// Rules:
// - Open() gives nothing, and the reason, when there is no device to open;
//   the caller then plays on the null sink (AudioDevice) and the game goes on
//   silent.
// - A fixed set of `voices` sources is made at opening; a play takes a free
//   one and is dropped when none is. Sources are not placed in space: every
//   sound is heard as it was made.
//
//   std::string problem;
//   std::unique_ptr<OpenAlDevice> speakers = OpenAlDevice::Open(6, problem);
//   player.SetDevice(speakers.get());  // nullptr: silent
#include <memory>
#include <string>

#include "platform/audio_device.h"

namespace sr {

class OpenAlDevice : public AudioDevice {
 public:
  static std::unique_ptr<OpenAlDevice> Open(int voices, std::string& problem);
  ~OpenAlDevice() override;

  bool Audible() const override { return true; }
  void Load(int index, const SoundClip& clip) override;
  void Play(int index, float gain) override;

 private:
  struct State;
  explicit OpenAlDevice(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

}  // namespace sr
