#pragma once
// CueSounds: what each moment of play sounds like (render/game_cues.h), made
// by the synthesiser when the game starts, and played on the host's audio
// device: the desktop's speakers, the page's once the player has touched it,
// or the null sink.
//
// Each cue has one sound of its own, played when its bit is set, but for a
// purchase's tick: a note of a rising scale (kFillNotes of them, the first
// being the cue's own sound), higher as the station fills, so the pay-in
// climbs to the chord that resolves it at completion. A frame with several
// cues plays them all, within the player's voice limit, gain
// and per-sound gap (platform/sound_player.h). The stored setting
// "Settings.Sound" switches all of it off (on unless set to 0).
//
//   CueSounds sounds;
//   sounds.Player().SetDevice(speakers.get());
//   each frame: sounds.Play(cues.Update(), wallSeconds);
#include "platform/sound_player.h"
#include "platform/sound_synth.h"
#include "render/game_cues.h"

namespace sr::render {

inline constexpr const char* kSoundSetting = "Settings.Sound";

class CueSounds {
 public:
  static constexpr int kCues = static_cast<int>(Cue::TutorialStep) + 1;
  static constexpr int kVoices = 6;
  static constexpr int kFillNotes = 8;  // C major from C6 up to C7

  // The recipe of each cue's sound.
  static SoundRecipe Recipe(Cue cue);

  CueSounds();

  SoundPlayer& Player() { return player_; }
  const SoundPlayer& Player() const { return player_; }

  // The recipe of the tick at note `step` of the fill scale (0..kFillNotes-1).
  static SoundRecipe FillNote(int step);
  // The sound a tick plays at `fill` (0..1) of its station.
  static int TickSound(float fill);

  // Plays the sound of every cue in `bits`, a tick at `fill` (GameCues::
  // FillShare); how many started.
  int Play(unsigned bits, double now, float fill = 0.0f);

 private:
  SoundPlayer player_;
};

}  // namespace sr::render
