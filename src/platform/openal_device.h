#pragma once
// OpenAlDevice: the speakers, through OpenAL — the system's OpenAL on the
// desktop, emscripten's OpenAL over Web Audio in the browser — so both
// targets play sound the same way.
//
// Rules:
// - Open() gives nothing, and the reason, when there is no device to open;
//   the caller then plays on the null sink (AudioDevice) and the game goes on
//   silent.
// - In a browser, Open() must run inside a touch, click or key handler: a
//   page may start sound only then.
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
