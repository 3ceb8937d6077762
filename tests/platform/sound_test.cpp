// The sound synthesiser and the player: clips of the asked length and peak,
// silent at both ends, nothing but finite numbers; the voice limit, the gap
// per sound, and a gain that keeps any pile-up below clipping.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/sound_player.h"
#include "platform/sound_synth.h"
#include "support/recording_audio.h"

namespace sr {
namespace {

TEST(SoundSynth, ClipsHaveTheirLengthAndPeakAndNoClicks) {
  struct Case {
    const char* name;
    SoundRecipe recipe;
    // The expected length is the latest end of a part that has any length: notes at 0 and 0.15,
    // each 0.2 s long, give 0.35, while the empty part at 2.0 s does not stretch its clip beyond
    // 0.05.
    double seconds;
    float peak;
  } cases[] = {
      {"one tone", {.parts = {{.startHz = 440, .endHz = 440, .seconds = 0.1f}}}, 0.1, 0.9f},
      {"a glide with noise and an overtone",
       {.parts =
            {{.startHz = 300, .endHz = 1200, .overtone = 0.5f, .noise = 0.8f, .decay = 3, .seconds = 0.25f}},
        .peak = 0.5f},
       0.25,
       0.5f},
      {"notes one after another, the last one sets the end",
       {.parts = {{.seconds = 0.2f}, {.startHz = 660, .endHz = 660, .at = 0.15f, .seconds = 0.2f}}},
       0.35,
       0.9f},
      {"a peak above 1 is held at 1", {.parts = {{.seconds = 0.05f}}, .peak = 3.0f}, 0.05, 1.0f},
      {"a part of no length adds nothing",
       {.parts = {{.seconds = 0.05f}, {.at = 2.0f, .seconds = 0.0f}}},
       0.05,
       0.9f},
      {"a very fast decay still reaches its peak", {.parts = {{.decay = 400, .seconds = 0.03f}}}, 0.03, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SoundClip clip = SynthesizeSound(c.recipe, 22050);
    EXPECT_EQ(clip.rate, 22050);
    // A clip holds a whole number of samples, so its length may be off by up to one sample.
    EXPECT_NEAR(clip.Seconds(), c.seconds, 1.0 / 22050);
    ASSERT_FALSE(clip.samples.empty());
    // An assertion, so that a broken clip stops the test at its first bad sample and does not
    // report thousands.
    for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s));
    // The asked peak must be met whatever the mix of overtone, noise and decay, except that 3.0 is
    // held at 1.
    EXPECT_NEAR(clip.Peak(), c.peak, 1e-5f);
    EXPECT_LE(clip.Peak(), 1.0f);
    // Fading in and out: the first and last samples are (near) silence.
    EXPECT_LT(std::fabs(clip.samples.front()), 0.05f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.05f);
  }
}

TEST(SoundSynth, NothingToMakeGivesAnEmptyClipAndTheSameRecipeTheSameSamples) {
  EXPECT_TRUE(SynthesizeSound({}).samples.empty());
  EXPECT_TRUE(SynthesizeSound({.parts = {{.seconds = 0.0f}}}).samples.empty());
  EXPECT_TRUE(SynthesizeSound({.parts = {{.seconds = 0.1f}}}, 0).samples.empty());
  const SoundRecipe noisy{.parts = {{.noise = 1.0f, .seconds = 0.1f}}};
  // Two separate calls must agree sample for sample, so the noise has to start from the same state
  // each time.
  EXPECT_EQ(SynthesizeSound(noisy).samples, SynthesizeSound(noisy).samples);
}

// A short test sound at a low sample rate. gap is the least time in seconds between two starts of
// this same sound.
SoundPlayer::Sound Tone(float seconds, double gap, float peak = 0.9f) {
  return {.clip = SynthesizeSound({.parts = {{.decay = 1, .seconds = seconds}}, .peak = peak}, 8000),
          .gap = gap};
}

TEST(SoundPlayer, KeepsToItsVoicesAndToEachSoundsGap) {
  // Sounds 0 to 2 last 0.5 s. Sound 3 lasts only 0.1 s, but its gap of 0.3 s outlives it, so voice
  // and gap can be tested apart.
  SoundPlayer player({Tone(0.5f, 0.05), Tone(0.5f, 0.05), Tone(0.5f, 0.05), Tone(0.1f, 0.3)}, {.voices = 3});
  test::RecordingAudio speakers;
  player.SetDevice(&speakers);
  EXPECT_EQ(speakers.loadOrder, (std::vector<int>{0, 1, 2, 3}));

  // The steps build on each other. Sound 3 frees its voice at 0.10 and sound 2 takes it until
  // 0.60. Sounds 0 and 1 end at 0.56 and 0.57, so at 0.30 all three voices are busy and at 0.57
  // sound 3 can start again.
  struct Step {
    double at;
    int sound;
    bool starts;
    const char* why;
  } steps[] = {
      {0.00, 3, true, "a free voice"},
      {0.05, 3, false, "the same sound again within its gap"},
      {0.06, 0, true, "another sound"},
      {0.07, 1, true, "the third voice"},
      {0.08, 2, false, "every voice busy: dropped, not queued"},
      {0.10, 2, true, "the first sound has ended"},
      {0.30, 3, false, "every voice busy again"},
      {0.57, 3, true, "a voice free, and past the gap"},
      {0.58, 7, false, "no such sound"},
      {0.58, -1, false, "no such sound"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.why);
    // The recording device has a clock of its own, kept equal to the time given to Play() so that
    // both agree on when a sound began.
    speakers.now = s.at;
    EXPECT_EQ(player.Play(s.sound, s.at), s.starts);
    EXPECT_LE(player.Sounding(s.at), 3);
  }
  EXPECT_EQ(player.Played(), 5);
  ASSERT_EQ(speakers.plays.size(), 5u);
  // One gain serves every play. It is not adjusted to how many sounds happen to be running.
  for (const auto& p : speakers.plays) EXPECT_FLOAT_EQ(p.gain, player.Gain());
}

TEST(SoundPlayer, SwitchedOffPlaysNothingAndTheNullSinkIsSilent) {
  SoundPlayer player({Tone(0.1f, 0.0)}, {.voices = 2});
  EXPECT_FALSE(player.Audible()) << "no device: the null sink";
  EXPECT_TRUE(player.Play(0, 0.0));
  test::RecordingAudio speakers;
  player.SetDevice(&speakers);
  player.SetEnabled(false);
  EXPECT_FALSE(player.Play(0, 1.0));
  // A play refused while switched off must not occupy a voice either.
  EXPECT_EQ(player.Sounding(1.0), 0);
  player.SetEnabled(true);
  EXPECT_TRUE(player.Play(0, 1.0));
  EXPECT_EQ(speakers.plays.size(), 1u);
  player.SetDevice(nullptr);
  EXPECT_FALSE(player.Audible());
  EXPECT_TRUE(player.Play(0, 2.0));
  EXPECT_EQ(speakers.plays.size(), 1u) << "back on the null sink";
  // Three Play() calls succeeded in this test, but just one since the last SetDevice().
  EXPECT_EQ(player.Played(), 1) << "counted from the device's start";
}

// Every sound asked for on every frame of two seconds, at many starting
// offsets: the mix of what started never leaves -1..1.
float StormPeak(SoundPlayer& player) {
  test::RecordingAudio speakers;
  player.SetDevice(&speakers);
  for (int frame = 0; frame < 120; ++frame) {
    for (std::size_t s = 0; s < player.Sounds().size(); ++s) {
      // The sounds of one frame start 3 ms apart, so that their waves meet at differing offsets
      // and not always in step.
      speakers.now = frame / 60.0 + 0.003 * static_cast<double>(s);
      // The result is ignored on purpose: many of these calls are refused for a gap or a busy
      // voice, and only the mix of those that start counts.
      player.Play(static_cast<int>(s), speakers.now);
    }
  }
  return test::PeakOf(speakers.Mix());
}

// The gain is 1 divided by the sum of the loudest peaks that can sound together, and at most 1.
// The expected figure is checked first, then StormPeak measures a real mix against it.
TEST(SoundPlayer, GainKeepsTheLoudestPileUpBelowClipping) {
  struct Case {
    const char* name;
    // The first case starts at 0, 0.4 and 0.8 s within one second, so three copies overlap: 3 *
    // 0.9 = 2.7 and a gain of about 0.37, with the fourth voice unused. In the second, two voices
    // allow 0.9 + 0.8 and leave out the 0.1. In the third, 0.6 is below 1, so nothing is cut.
    std::vector<SoundPlayer::Sound> sounds;
    int voices;
    float gain;  // the expected gain
  } cases[] = {
      // One long loud sound that may overlap itself: three copies at 0.9.
      {"a sound over its own gap", {Tone(1.0f, 0.4)}, 4, 1.0f / (3 * 0.9f)},
      {"voices go to the loudest first",
       {Tone(0.2f, 1.0, 0.9f), Tone(0.2f, 1.0, 0.8f), Tone(0.2f, 1.0, 0.1f)},
       2,
       1.0f / (0.9f + 0.8f)},
      {"quiet enough as it is: no needless cut", {Tone(0.2f, 1.0, 0.3f), Tone(0.2f, 1.0, 0.3f)}, 6, 1.0f},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundPlayer player(c.sounds, {.voices = c.voices});
    EXPECT_NEAR(player.Gain(), c.gain, 1e-4f);
    EXPECT_LE(StormPeak(player), 1.0f);
  }
  // The levels count: a quiet sound leaves room for the others.
  auto loud = Tone(0.2f, 1.0);
  auto soft = Tone(0.2f, 1.0);
  // The level scales the peak in the sum: 0.9 * 0.25 = 0.225, so the gain is 1 / 1.125, about
  // 0.89, where two full sounds would give about 0.56.
  soft.level = 0.25f;
  SoundPlayer player({loud, soft}, {.voices = 2});
  EXPECT_NEAR(player.Gain(), 1.0f / (0.9f + 0.225f), 1e-4f);
}

}  // namespace
}  // namespace sr
