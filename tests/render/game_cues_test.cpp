/*
 * Changes a wallet and an upgrade component by hand and compares the bits GameCues::Update returns
 * after each change. One GameCues serves the whole table, so each row is judged against the values
 * the row before it left, and the rows must stay in order. A second test polls a world that has
 * neither component and expects no bits.
 */
#include <gtest/gtest.h>

#include <functional>

#include "economy/upgrade_hero_speed.h"
#include "economy/wallet.h"
#include "platform/object.h"
#include "platform/world.h"
#include "render/game_cues.h"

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
         // Both changes fall between two updates: the money drops from 450 to 350 and the level is
         // loaded as 2, yet the expected bits hold no purchase.
         wallet.Buy(100);
         speed.LoadUpgrade(2);
       },
       CueBit(Cue::UpgradeBought)},
      {"the same values again", [] {}, 0u},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(cues.Update(), c.bits) << c.name;
  }
}

TEST(GameCues, AWorldWithoutTheWatchedComponentsIsSilent) {
  World world;
  world.CreateObject("Empty");
  GameCues cues(world);
  for (int i = 0; i < 3; ++i) {
    world.Frame(1.0f / 60.0f);
    EXPECT_EQ(cues.Update(), 0u);
  }
}

}  // namespace
}  // namespace sr::render
