/*
 * Checks which sound cues are reported as the game's state changes. GameCues is polled: Update
 * compares the world with what it saw at the previous call and returns a bit mask of cues, so each
 * test first spends one call on the starting values. Changes are then made directly or by running
 * frames, and the whole mask or the tick's fill share is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <set>

#include "economy/buy_queue.h"
#include "economy/upgrade_hero_speed.h"
#include "economy/wallet.h"
#include "platform/object.h"
#include "platform/world.h"
#include "render/cue_sounds.h"
#include "render/game_cues.h"
#include "support/station_world.h"

namespace sr::render {
namespace {

TEST(GameCues, MoneyAndUpgradesSoundAsThePlayerHearsThem) {
  World world;
  Object& player = world.CreateObject("Player");
  Wallet& wallet = player.Add<Wallet>();
  UpgradeHeroSpeed& speed = player.Add<UpgradeHeroSpeed>();
  world.Frame(1.0f / 60.0f);
  GameCues cues(world);
  wallet.LoadSave(500);
  EXPECT_EQ(cues.Update(), 0u) << "the first look only takes the values (a restored save)";

  struct Case {
    const char* name;
    std::function<void()> act;
    unsigned bits;
  } cases[] = {
      {"nothing happens", [] {}, 0u},
      {"the cash pile is collected", [&] { wallet.AddMoney(50); }, CueBit(Cue::CashCollected)},
      {"a purchase debits its price", [&] { wallet.Buy(100); }, CueBit(Cue::PurchaseDone)},
      {"an upgrade level bought is an upgrade, not a purchase",
       [&] {
         // Both changes land before a single Update, and the whole mask is compared, so a purchase
         // bit beside the upgrade bit would fail.
         wallet.Buy(100);
         speed.LoadUpgrade(2);
       },
       CueBit(Cue::UpgradeBought)},
      {"the same values again", [] {}, 0u},
  };
  // The cases share one GameCues and build on each other: the wallet goes 500, 550, 450, 350.
  // Reordering them changes what each Update compares against.
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(cues.Update(), c.bits) << c.name;
  }
}

// A pay-in's ticks climb the fill scale as the station fills, to the
// completion's chord.
TEST(GameCues, APayInsTicksRiseWithTheFill) {
  testing::StationWorld w;
  w.wallet->LoadSave(500);
  BuyQueue& station = w.MakeStation<BuyQueue>("BuyQueue", {0, 0, 0}, [&](BuyQueue& q) {
    q.money = 100;
    q.waitingTime = 1.0f;
    q.queueObj = &w.world.CreateObject("Queue2");
  });
  GameCues cues(w.world);
  // Takes the starting values before the player steps on the pad, so the first payment counts as a
  // change.
  cues.Update();
  w.player->SetPosition(station.GetObject().Position());
  std::vector<int> notes;
  bool done = false;
  for (int frame = 0; frame < 120 && !done; ++frame) {
    w.Frames(1);
    const unsigned bits = cues.Update();
    if (bits & CueBit(Cue::PurchaseTick)) {
      EXPECT_GT(cues.FillShare(), 0.0f);
      notes.push_back(CueSounds::TickSound(cues.FillShare()));
    } else {
      EXPECT_EQ(cues.FillShare(), 0.0f);
    }
    done = (bits & CueBit(Cue::PurchaseDone)) != 0;
  }
  EXPECT_TRUE(done);
  // Stops here when no tick came, as front() on an empty vector is undefined.
  ASSERT_FALSE(notes.empty());
  EXPECT_TRUE(std::is_sorted(notes.begin(), notes.end())) << "never falls back";
  EXPECT_EQ(notes.front(), static_cast<int>(Cue::PurchaseTick));
  // Sorted notes could still skip steps; counting the distinct ones proves the whole scale was
  // heard.
  EXPECT_EQ(std::set<int>(notes.begin(), notes.end()).size(), static_cast<size_t>(CueSounds::kFillNotes));
  for (int step = 1; step < CueSounds::kFillNotes; ++step)
    EXPECT_GT(CueSounds::FillNote(step).parts[0].startHz, CueSounds::FillNote(step - 1).parts[0].startHz);
}

TEST(GameCues, AWorldWithoutTheWatchedComponentsIsSilent) {
  World world;
  world.CreateObject("Empty");
  GameCues cues(world);
  // The first Update is silent in any world, so the later rounds carry the proof.
  for (int i = 0; i < 3; ++i) {
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(cues.Update(), 0u);
  }
}

}  // namespace
}  // namespace sr::render
