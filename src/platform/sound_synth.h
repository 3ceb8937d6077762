#pragma once
// The sound synthesiser: effects are made from a few decaying tones when the
// game starts, so no sound file is shipped or downloaded.
//
// A recipe is a list of parts, each a sine (gliding from one pitch to
// another) with an optional overtone and a noise burst, starting at its own
// time in the clip. Every part fades in over a few milliseconds and out to
// silence at its end, so nothing clicks; the sum is scaled so that the
// loudest sample is exactly the recipe's peak. The noise is seeded, so a
// recipe always makes the same samples.
//
//   SoundRecipe pop{.parts = {{.startHz = 520, .endHz = 300, .seconds = 0.09f}}};
//   SoundClip clip = SynthesizeSound(pop);
#include <vector>

#include "platform/sound_clip.h"

namespace sr {

struct SynthPart {
  float startHz = 440.0f;  // pitch at the part's start ...
  float endHz = 440.0f;    // ... gliding to this at its end
  float overtone = 0.0f;   // level of a partial at overtoneRatio × the pitch
  float overtoneRatio = 2.0f;
  float noise = 0.0f;  // level of a noise burst that dies away 3× faster
  float decay = 8.0f;  // the level falls as exp(-decay × seconds)
  float at = 0.0f;     // start in the clip, seconds
  float seconds = 0.1f;
};

struct SoundRecipe {
  std::vector<SynthPart> parts;
  float peak = 0.9f;  // the loudest sample, 0..1
};

// An empty recipe, or one whose parts last no time, gives an empty clip.
SoundClip SynthesizeSound(const SoundRecipe& recipe, int rate = 44100);

}  // namespace sr
