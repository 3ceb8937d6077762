#pragma once
// WebAudioDevice: the speakers in the browser, straight through Web Audio
// (the page's own AudioContext), in place of emscripten's OpenAL over Web
// Audio, which weighs a fifth of the page's JavaScript; the desktop plays
// through OpenAlDevice. Only in the browser build (em++).
//
// Rules:
// - Open() must run inside a touch, click or key handler: a page may start
//   sound only then. It gives nothing, and the reason, when the browser has
//   no Web Audio; the caller then plays on the null sink (AudioDevice).
// - One device a page: it owns the page's audio context.
// - At most `voices` sounds play at once; a play while that many do is
//   dropped. Every sound is heard as it was made (mono, no placing).
// - Suspend(true) stops the context's clock (a hidden page), Suspend(false)
//   resumes it; State() is the context's: "running", "suspended", "closed".
//
//   std::string problem;
//   std::unique_ptr<WebAudioDevice> speakers = WebAudioDevice::Open(6, problem);
//   player.SetDevice(speakers.get());  // nullptr: silent
#include <memory>
#include <string>

#include "platform/audio_device.h"

namespace sr {

class WebAudioDevice : public AudioDevice {
 public:
  static std::unique_ptr<WebAudioDevice> Open(int voices, std::string& problem);
  ~WebAudioDevice() override;

  bool Audible() const override { return true; }
  std::string State() const;

  void Load(int index, const SoundClip& clip) override;
  void Play(int index, float gain) override;
  void Suspend(bool suspend);

 private:
  WebAudioDevice() = default;
};

}  // namespace sr
