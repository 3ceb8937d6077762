#include "render/cue_sounds.h"

#include <vector>

namespace sr::render {

namespace {

// A short note with its octave, dying away.
SynthPart Note(float hz, float at, float seconds, float decay) {
  return {.startHz = hz,
          .endHz = hz,
          .overtone = 0.3f,
          .overtoneRatio = 2.0f,
          .decay = decay,
          .at = at,
          .seconds = seconds};
}

// Seconds between two starts of the same sound: dense cues (a stack filled
// box after box) stay a patter instead of a buzz.
double Gap(Cue cue) {
  switch (cue) {
    case Cue::CashCollected: return 0.12;
    case Cue::PurchaseTick: return 0.05;
    case Cue::PurchaseDone:
    case Cue::UpgradeBought: return 0.3;
    case Cue::TutorialStep: return 0.5;
    default: return 0.06;
  }
}

// Loudness against the other sounds: the frequent small ones quieter.
float Level(Cue cue) {
  switch (cue) {
    case Cue::PurchaseTick: return 0.35f;
    case Cue::BoxOnStack:
    case Cue::BoxIntoRack:
    case Cue::BoxToCustomer: return 0.7f;
    default: return 1.0f;
  }
}

std::vector<SoundPlayer::Sound> MakeSounds() {
  std::vector<SoundPlayer::Sound> sounds;
  for (int i = 0; i < CueSounds::kCues; ++i) {
    const auto cue = static_cast<Cue>(i);
    sounds.push_back({.clip = SynthesizeSound(CueSounds::Recipe(cue)), .gap = Gap(cue), .level = Level(cue)});
  }
  return sounds;
}

}  // namespace

SoundRecipe CueSounds::Recipe(Cue cue) {
  switch (cue) {
    case Cue::BoxOnStack:  // a soft cardboard pop, falling
      return {.parts = {{.startHz = 520, .endHz = 300, .noise = 0.25f, .decay = 22, .seconds = 0.09f}}};
    case Cue::BoxIntoRack:  // a wooden knock
      return {.parts = {{.startHz = 330,
                         .endHz = 300,
                         .overtone = 0.5f,
                         .overtoneRatio = 2.15f,
                         .noise = 0.4f,
                         .decay = 28,
                         .seconds = 0.12f}}};
    case Cue::BoxToCustomer:  // a brighter hand-over, rising
      return {.parts = {{.startHz = 620, .endHz = 820, .overtone = 0.3f, .decay = 16, .seconds = 0.14f}}};
    case Cue::CashCollected:  // coins: two quick high notes
      return {.parts = {{.startHz = 1319,
                         .endHz = 1319,
                         .overtone = 0.35f,
                         .overtoneRatio = 2.76f,
                         .decay = 16,
                         .seconds = 0.16f},
                        {.startHz = 1760,
                         .endHz = 1760,
                         .overtone = 0.35f,
                         .overtoneRatio = 2.76f,
                         .decay = 14,
                         .at = 0.07f,
                         .seconds = 0.2f}}};
    case Cue::PurchaseTick:  // a short click
      return {.parts = {{.startHz = 2200, .endHz = 2000, .noise = 0.2f, .decay = 90, .seconds = 0.03f}}};
    case Cue::PurchaseDone:  // done: a rising major arpeggio
      return {.parts = {Note(523, 0.0f, 0.2f, 10), Note(659, 0.09f, 0.2f, 10), Note(784, 0.18f, 0.28f, 8)}};
    case Cue::UpgradeBought:  // an upgrade: a sweep up
      return {.parts = {{.startHz = 400, .endHz = 1300, .overtone = 0.25f, .decay = 4, .seconds = 0.35f}}};
    case Cue::TutorialStep:  // a step done: a gentle two-note chime
      return {.parts = {Note(784, 0.0f, 0.3f, 8), Note(1175, 0.15f, 0.35f, 7)}, .peak = 0.8f};
  }
  return {};
}

CueSounds::CueSounds() : player_(MakeSounds(), {.voices = kVoices}) {}

int CueSounds::Play(unsigned bits, double now) {
  int started = 0;
  for (int i = 0; i < kCues; ++i) {
    if ((bits & CueBit(static_cast<Cue>(i))) && player_.Play(i, now)) ++started;
  }
  return started;
}

}  // namespace sr::render
