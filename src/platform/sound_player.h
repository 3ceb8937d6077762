#pragma once
// SoundPlayer: a bank of short sounds and the rules for playing them on an
// audio device so that many at once stay clean.
//
// Rules:
// - At most `voices` sounds sound at the same time; a play beyond that is
//   dropped, not queued (an effect heard late is worse than one missed).
// - The same sound starts at most once per its `gap` seconds.
// - Every play goes out at Gain(), chosen so that even the loudest possible
//   overlap — the voices filled with the loudest sounds, as many copies of
//   each as its length and gap allow, their peaks lined up — sums to at most
//   1: no clipping, whatever happens.
// - Switched off, nothing plays and nothing counts as sounding.
// - Time is the caller's clock in seconds (a wall clock, not the game's).
//
//   SoundPlayer player({{.clip = SynthesizeSound(pop), .gap = 0.06}}, {.voices = 6});
//   player.SetDevice(&device);
//   player.Play(0, now);
#include <vector>

#include "platform/audio_device.h"
#include "platform/sound_clip.h"

namespace sr {

class SoundPlayer {
 public:
  struct Sound {
    SoundClip clip;
    double gap = 0.05;   // seconds between two starts of this sound, at least
    float level = 1.0f;  // loudness against the other sounds, 0..1
  };
  struct Settings {
    int voices = 6;
  };

  SoundPlayer(std::vector<Sound> sounds, Settings settings);

  // State.
  const std::vector<Sound>& Sounds() const { return sounds_; }
  float Gain() const { return gain_; }
  bool Enabled() const { return enabled_; }
  bool Audible() const { return device_->Audible(); }
  int Sounding(double now) const;          // voices busy at `now`
  long Played() const { return played_; }  // started on the current device

  // Operations.
  // Loads every sound into the device and plays there from now on; nullptr
  // is the null sink. The device must outlive its use here.
  void SetDevice(AudioDevice* device);
  void SetEnabled(bool on) { enabled_ = on; }
  // Whether it started: false when switched off, unknown, too soon after
  // the same sound, or with every voice busy.
  bool Play(int sound, double now);

 private:
  float WorstOverlap() const;

  std::vector<Sound> sounds_;
  Settings settings_;
  float gain_ = 1.0f;
  AudioDevice silent_;
  AudioDevice* device_ = &silent_;
  bool enabled_ = true;
  long played_ = 0;
  std::vector<double> ends_;     // when each sounding voice ends
  std::vector<double> started_;  // last start of each sound; < 0: never
};

}  // namespace sr
