// The game's sounds: each cue has a sound of its own that is short, clean
// and within range, a frame's cues play their own sounds and no others, and
// the whole bank played at once never clips.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "render/cue_sounds.h"
#include "support/recording_audio.h"

namespace sr::render {
namespace {

constexpr Cue kAll[] = {Cue::BoxOnStack,   Cue::BoxIntoRack,  Cue::BoxToCustomer, Cue::CashCollected,
                        Cue::PurchaseTick, Cue::PurchaseDone, Cue::UpgradeBought, Cue::TutorialStep};

// The cues' sounds, then the fill scale's notes above the tick's own.
TEST(CueSounds, EveryCueHasAShortCleanSoundOfItsOwn) {
  // Nothing but the length of kAll is used, so this check ties the list to the enum: a changed
  // kCues stops the build until the list matches.
  static_assert(std::size(kAll) == CueSounds::kCues);
  CueSounds sounds;
  const auto& bank = sounds.Player().Sounds();
  // The tick's own sound doubles as the first note of the fill scale, so the scale adds kFillNotes
  // - 1 clips after the cues.
  ASSERT_EQ(bank.size(), std::size(kAll) + CueSounds::kFillNotes - 1);
  std::set<std::vector<float>> distinct;
  for (std::size_t i = 0; i < bank.size(); ++i) {
    const SoundClip& clip = bank[i].clip;
    SCOPED_TRACE(i);
    EXPECT_GE(clip.Seconds(), 0.02);
    EXPECT_LE(clip.Seconds(), 0.7) << "an effect, not a tune";
    // A NaN would upset the ordering that the set below relies on, so the test stops here before
    // inserting such a clip.
    for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s));
    EXPECT_GT(clip.Peak(), 0.5f);
    EXPECT_LE(clip.Peak(), 1.0f);
    distinct.insert(clip.samples);
  }
  EXPECT_EQ(distinct.size(), bank.size()) << "no two sounds alike";
}

TEST(CueSounds, AFramesCuesPlayTheirOwnSounds) {
  struct Case {
    const char* name;
    unsigned bits;
    // Bank indices, in a multiset so that a sound started twice does not pass as one. At zero fill
    // the tick plays index 4; the higher notes start at kCues, so a fill of 0.3 gives 8 + 1 = 9,
    // the third note after 4 and 8.
    std::multiset<int> played;
    float fill = 0.0f;
  } cases[] = {
      {"nothing happened", 0u, {}},
      {"a box lands on the stack", CueBit(Cue::BoxOnStack), {0}},
      {"a box into a rack", CueBit(Cue::BoxIntoRack), {1}},
      {"a box to a customer", CueBit(Cue::BoxToCustomer), {2}},
      {"cash collected", CueBit(Cue::CashCollected), {3}},
      {"a purchase ticks", CueBit(Cue::PurchaseTick), {4}},
      {"a purchase completes", CueBit(Cue::PurchaseDone), {5}},
      {"an upgrade bought", CueBit(Cue::UpgradeBought), {6}},
      {"a tutorial step done", CueBit(Cue::TutorialStep), {7}},
      {"cash and a step in one frame", CueBit(Cue::CashCollected) | CueBit(Cue::TutorialStep), {3, 7}},
      {"bits past the last cue are ignored", 1u << 12, {}},
      {"a tick at a third of the fill: the scale's third note",
       CueBit(Cue::PurchaseTick),
       {CueSounds::kCues + 1},
       0.3f},
      {"a tick at the full fill: the top note", CueBit(Cue::PurchaseTick), {CueSounds::kCues + 6}, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CueSounds sounds;
    test::RecordingAudio speakers;
    sounds.Player().SetDevice(&speakers);
    EXPECT_EQ(sounds.Play(c.bits, 1.0, c.fill), static_cast<int>(c.played.size()));
    std::multiset<int> played;
    for (const auto& p : speakers.plays) played.insert(p.index);
    EXPECT_EQ(played, c.played);
  }
}

TEST(CueSounds, EverythingAtOnceStaysWithinTheVoicesAndNeverClips) {
  CueSounds sounds;
  test::RecordingAudio speakers;
  sounds.Player().SetDevice(&speakers);
  // Every bit is set, even those past the last cue, and the voice limit decides how many sounds
  // start.
  EXPECT_EQ(sounds.Play(~0u, 0.0), CueSounds::kVoices);
  // A busy minute: every cue on every frame.
  for (int frame = 1; frame < 3600; ++frame) {
    // The recorder's clock moves first, then Play gets the same time. The call above was frame 0,
    // so the loop runs from 1/60 s to just short of 60 s.
    speakers.now = frame / 60.0;
    sounds.Play(~0u, speakers.now);
    ASSERT_LE(sounds.Player().Sounding(speakers.now), CueSounds::kVoices);
  }
  const std::vector<float> mix = speakers.Mix();
  EXPECT_LE(test::PeakOf(mix), 1.0f);
  // Silence would pass the clipping check on its own.
  EXPECT_GT(test::PeakOf(mix), 0.3f) << "and still clearly heard";
}

TEST(CueSounds, SwitchedOffStaysSilent) {
  CueSounds sounds;
  test::RecordingAudio speakers;
  sounds.Player().SetDevice(&speakers);
  // With a device already set, the silence must come from the switch and not from missing
  // speakers.
  sounds.Player().SetEnabled(false);
  EXPECT_EQ(sounds.Play(~0u, 0.0), 0);
  EXPECT_TRUE(speakers.plays.empty());
}

}  // namespace
}  // namespace sr::render
