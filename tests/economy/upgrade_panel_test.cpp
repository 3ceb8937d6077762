// The upgrade zone: the panel opens on the player's entry and closes when it
// leaves or taps close; OnEnter on every entry, after the panel is shown;
// the robot entries locked until the first robot works, decided on entering.
#include <gtest/gtest.h>

#include "support/upgrade_shop.h"

namespace sr {
namespace {

// Counts OnEnter and notes whether the panel was already shown.
struct EnterCounter : public ComponentOf<EnterCounter> {
  Object* panel = nullptr;
  int entries = 0;
  // Goes up only on entries where the panel was already active when the event arrived, so it
  // equals entries only if the panel is shown before OnEnter is raised each time.
  int shownAtRaise = 0;
  void OnEnterHandler() {
    ++entries;
    if (panel && panel->ActiveSelf()) ++shownAtRaise;
  }
};

using testing::kStep;

// Each test gets its own shop, set up but not started: the tests place robots or hook up buttons
// first and then call Start themselves.
class UpgradePanelTest : public ::testing::Test, public testing::UpgradeShop {
 protected:
  // The counter is subscribed before any test calls Start, so even the first entry into the zone
  // is counted.
  void SetUp() override {
    counter = &world.CreateObject("Tutorial").Add<EnterCounter>();
    counter->panel = panelObject;
    upgradePanel->OnEnter.Add<&EnterCounter::OnEnterHandler>(counter);
  }
  // A lock has to show in three places at once: the image's alpha, the button's enabled flag and
  // CanClick. The colour stays white either way; only the alpha tells locked (0.5) from open (1).
  void ExpectRobotEntries(float alpha, bool enabled, const char* when) {
    for (size_t i = 0; i < robotImages.size(); ++i) {
      EXPECT_EQ(robotImages[i]->colour, (Color{1, 1, 1, alpha})) << when << ", entry " << i;
      EXPECT_EQ(robotButtons[i]->enabled, enabled) << when << ", entry " << i;
      EXPECT_EQ(robotButtons[i]->CanClick(), enabled) << when << ", entry " << i;
    }
  }
  EnterCounter* counter = nullptr;
};

TEST_F(UpgradePanelTest, ThePanelIsShownWhileThePlayerStandsInTheZone) {
  Start();
  EXPECT_FALSE(panelObject->ActiveSelf());
  Enter();
  EXPECT_TRUE(panelObject->ActiveSelf());
  EXPECT_EQ(counter->entries, 1);
  EXPECT_EQ(counter->shownAtRaise, 1) << "OnEnter comes after the panel is shown";
  world.Frame(kStep);  // staying inside raises nothing more
  EXPECT_EQ(counter->entries, 1);
  Leave();
  EXPECT_FALSE(panelObject->ActiveSelf());
  EXPECT_EQ(counter->entries, 1);
}

TEST_F(UpgradePanelTest, OnEnterIsRaisedAgainAfterCloseAndWalkingBackIn) {
  Start();
  Enter();
  upgradePanel->ClickClosePanel();
  EXPECT_FALSE(panelObject->ActiveSelf());
  world.Frame(kStep);
  EXPECT_FALSE(panelObject->ActiveSelf()) << "closed stays closed while the player stays";
  EXPECT_EQ(counter->entries, 1);
  Leave();
  Enter();
  EXPECT_TRUE(panelObject->ActiveSelf());
  EXPECT_EQ(counter->entries, 2);
  EXPECT_EQ(counter->shownAtRaise, 2);
}

TEST_F(UpgradePanelTest, CollidersWithoutPlayerMoveAreIgnoredBothWays) {
  Start();
  Object& box = world.CreateObject("Box");
  // The box starts outside and is moved in after its collider exists, so it crosses into the zone
  // just as the player does.
  box.SetPosition(kAway);
  box.Add<RigidBody>().isKinematic = true;
  box.Add<BoxCollider>().size = {0.3f, 0.3f, 0.3f};
  box.SetPosition(kZone);
  world.Frame(kStep);
  EXPECT_FALSE(panelObject->ActiveSelf());
  EXPECT_EQ(counter->entries, 0);
  Enter();
  // Both stand in the zone by now. Only the box goes, so a panel that closed on any exit would
  // fail here.
  box.SetPosition(kAway);
  world.Frame(kStep);
  EXPECT_TRUE(panelObject->ActiveSelf()) << "the box leaving does not close the player's panel";
}

TEST_F(UpgradePanelTest, RobotEntriesAreLockedUntilTheFirstRobotWorksAndUnlockAtTheNextEntry) {
  Start();
  Enter();
  ExpectRobotEntries(0.5f, false, "before any robot");
  // The lock is decided on entering, so switching the robot on during the stay must change nothing
  // until the player leaves and enters again.
  robots[0]->GetObject().SetActive(true);
  world.Frame(kStep);
  ExpectRobotEntries(0.5f, false, "the first robot switched on while the player stays");
  Leave();
  Enter();
  ExpectRobotEntries(1.0f, true, "the next entry");
}

TEST_F(UpgradePanelTest, OnlyTheFirstRobotUnlocksTheRobotEntries) {
  // Switched on before Start, so the second robot is already working at the first entry and still
  // must not unlock anything.
  robots[1]->GetObject().SetActive(true);
  Start();
  Enter();
  ExpectRobotEntries(0.5f, false, "the second robot alone");
}

TEST_F(UpgradePanelTest, ALockedRobotEntryTakesNoMoneyWhenTapped) {
  // The purchase is wired to the button here, so the unchanged 1000 proves that the locked button
  // held the click back, not that nobody was listening. After the second entry the same click
  // takes 150 and leaves 850.
  robotButtons[0]->Clicked.Add<&UpgradeRobotSpeed::BuyUpgrade>(robotSpeed);
  Start(1000);
  Enter();
  EXPECT_FALSE(robotButtons[0]->Click());
  EXPECT_EQ(wallet->MoneyValue(), 1000);
  EXPECT_EQ(robotSpeed->Level(), 1);
  robots[0]->GetObject().SetActive(true);
  Leave();
  Enter();
  EXPECT_TRUE(robotButtons[0]->Click());
  EXPECT_EQ(wallet->MoneyValue(), 1000 - 150);
  EXPECT_EQ(robotSpeed->Level(), 2);
}

}  // namespace
}  // namespace sr
