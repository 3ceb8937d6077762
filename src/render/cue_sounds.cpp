#include "render/cue_sounds.h"

#include <algorithm>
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

// The fill scale: C major, C6 .. C7 (the completion's chord is C5-E5-G5-C6).
constexpr float kScale[CueSounds::kFillNotes] = {1047, 1175, 1319, 1397, 1568, 1760, 1976, 2093};

std::vector<SoundPlayer::Sound> MakeSounds() {
  std::vector<SoundPlayer::Sound> sounds;
  for (int i = 0; i < CueSounds::kCues; ++i) {
    const auto cue = static_cast<Cue>(i);
    sounds.push_back({.clip = SynthesizeSound(CueSounds::Recipe(cue)), .gap = Gap(cue), .level = Level(cue)});
  }
  // The fill notes above the first, which is the tick's own sound.
  for (int step = 1; step < CueSounds::kFillNotes; ++step)
    sounds.push_back({.clip = SynthesizeSound(CueSounds::FillNote(step)),
                      .gap = Gap(Cue::PurchaseTick),
                      .level = Level(Cue::PurchaseTick)});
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
    case Cue::PurchaseTick:  // the fill's first note
      return FillNote(0);
    case Cue::PurchaseDone:  // done: a rising major arpeggio, home on the octave
      return {.parts = {Note(523, 0.0f, 0.2f, 10), Note(659, 0.09f, 0.2f, 10), Note(784, 0.18f, 0.24f, 9),
                        Note(1047, 0.27f, 0.4f, 6)}};
    case Cue::UpgradeBought:  // an upgrade: a sweep up
      return {.parts = {{.startHz = 400, .endHz = 1300, .overtone = 0.25f, .decay = 4, .seconds = 0.35f}}};
    case Cue::TutorialStep:  // a step done: a gentle two-note chime
      return {.parts = {Note(784, 0.0f, 0.3f, 8), Note(1175, 0.15f, 0.35f, 7)}, .peak = 0.8f};
  }
  return {};
}

SoundRecipe CueSounds::FillNote(int step) {
  const float hz = kScale[std::clamp(step, 0, kFillNotes - 1)];
  // A short bright blip with a click of noise at its start.
  return {.parts = {
              {.startHz = hz, .endHz = hz, .overtone = 0.2f, .noise = 0.12f, .decay = 45, .seconds = 0.05f}}};
}

int CueSounds::TickSound(float fill) {
  const int step = std::clamp(static_cast<int>(fill * kFillNotes), 0, kFillNotes - 1);
  return step == 0 ? static_cast<int>(Cue::PurchaseTick) : kCues + step - 1;
}

CueSounds::CueSounds() : player_(MakeSounds(), {.voices = kVoices}) {}

int CueSounds::Play(unsigned bits, double now, float fill) {
  int started = 0;
  for (int i = 0; i < kCues; ++i) {
    if (!(bits & CueBit(static_cast<Cue>(i)))) continue;
    const int sound = static_cast<Cue>(i) == Cue::PurchaseTick ? TickSound(fill) : i;
    if (player_.Play(sound, now)) ++started;
  }
  return started;
}

}  // namespace sr::render
