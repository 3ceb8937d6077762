#pragma once
// AudioDevice: where sounds are played. This base class is the null sink —
// it takes every clip and every play and makes no sound — and is what
// headless runs, tests and a machine without a sound device use; the
// speakers' devices (OpenAlDevice on the desktop, WebAudioDevice in the
// browser) derive from it.
//
// Rules: clips are loaded once, by index from 0, before they are played; a
// play names a loaded clip and a gain 0..1; a play while every voice of the
// device is busy is dropped (SoundPlayer keeps below that).
//
//   AudioDevice silent;
//   player.SetDevice(&silent);
#include "platform/sound_clip.h"

namespace sr {

class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  virtual ~AudioDevice() = default;

  // Whether plays reach a speaker.
  virtual bool Audible() const { return false; }

  virtual void Load(int index, const SoundClip& clip) {
    (void)index;
    (void)clip;
  }
  virtual void Play(int index, float gain) {
    (void)index;
    (void)gain;
  }
};

}  // namespace sr
