// The wallet: money in, money out, and the compact label.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "economy/money_format.h"
#include "economy/wallet.h"
#include "platform/device_locale.h"
#include "platform/registry.h"
#include "platform/text_label.h"
#include "platform/world.h"

namespace sr {
namespace {

// An amount and the label it must give with "." as the separator.
struct LabelCase {
  int amount;
  const char* label;
};

// Amounts whose quotient / 1000 lands just off a rounding edge in single
// precision are where a naive printf("%.1f") goes wrong (1.05f is below
// 1.05, 1.25 is a tie that banker's rounding sends down).
const LabelCase kLabels[] = {
    {0, "0"},
    {999, "999"},
    {1000, "1.0K"},
    {1050, "1.1K"},
    {1250, "1.3K"},
    {12345, "12.3K"},
    {999999, "1000.0K"},
    {1500000, "1500.0K"},
    {-20, "-20"},
    {-5000, "-5000"},
    {1049, "1.0K"},
    {1150, "1.2K"},
    {2350, "2.4K"},
    {9950, "10.0K"},
    {99950, "100.0K"},
    {1234567, "1234.6K"},
    {2147483647, "2147484.0K"},  // 7 significant digits leave no decimal,
};

// From 1000 up the amount is shown in thousands with one decimal, halves going up: 1049 gives
// 1.0K, 1050 gives 1.1K. There is no larger unit, so 999999 reads 1000.0K, and negative amounts
// are written out in full, as with -5000.
TEST(CompactMoney, MatchesTheLabelTable) {
  for (const LabelCase& c : kLabels) EXPECT_EQ(CompactMoney(c.amount, "."), c.label) << "amount " << c.amount;
}

TEST(CompactMoney, UsesTheGivenSeparator) {
  // The separator is handed in and not taken from the process locale, so the result is the same on
  // every machine.
  EXPECT_EQ(CompactMoney(1250, ","), "1,3K");
  EXPECT_EQ(CompactMoney(999999, ","), "1000,0K");
  EXPECT_EQ(CompactMoney(999, ","), "999") << "no separator below 1000";
}

struct WalletFixture {
  World world;  // the C separator, "."
  TextLabel* label;
  Wallet* wallet;

  // The scene is kept inactive while the objects are put together, so the wallet wakes only after
  // startMoney and moneyText are set. With an active scene it could take its start amount before
  // the test had given it one.
  explicit WalletFixture(int startMoney, WorldSettings settings = {}) : world(std::move(settings)) {
    world.SetSceneActive(false);
    Object& hud = world.CreateObject("Money");
    label = &hud.Add<TextLabel>();
    Object& player = world.CreateObject("Player");
    wallet = &player.Add<Wallet>();
    wallet->startMoney = startMoney;
    wallet->moneyText = label;
    world.SetSceneActive(true);
  }
};

TEST(Wallet, TakesStartMoneyAtCreationAndShowsIt) {
  WalletFixture f(1250);
  EXPECT_EQ(f.wallet->MoneyValue(), 1250);
  EXPECT_EQ(f.label->text, "1.3K");
}

TEST(Wallet, OperationsChangeTheAmountAndTheLabel) {
  WalletFixture f(10);
  // 10 + 995 = 1005, which is 1.005 thousand and rounds down to 1.0K. Buying for 1025 then leaves
  // -20: whether a price can be paid is for the caller to check before Buy.
  f.wallet->AddMoney(995);
  EXPECT_EQ(f.wallet->MoneyValue(), 1005);
  EXPECT_EQ(f.label->text, "1.0K");
  f.wallet->Buy(1025);
  EXPECT_EQ(f.wallet->MoneyValue(), -20) << "the wallet never refuses";
  EXPECT_EQ(f.label->text, "-20");
  f.wallet->LoadSave(12345);
  EXPECT_EQ(f.wallet->MoneyValue(), 12345);
  EXPECT_EQ(f.label->text, "12.3K");
}

TEST(Wallet, LabelReadsTheWorldsSeparatorAtEachRefresh) {
  WalletFixture f(1250);
  f.world.GetDeviceLocale().decimalSeparator = ",";
  // Adding 0 leaves the amount alone but still refreshes the label, which is enough to pick up the
  // new separator.
  f.wallet->AddMoney(0);
  EXPECT_EQ(f.label->text, "1,3K");
}

// The device's separator comes from the environment's numeric locale, read
// without switching the process's own; a locale that is not installed
// falls back to the C one.
class DeviceSeparator : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only variables that are set are remembered, and their values are copied, since the pointer
    // from getenv may not outlive a later setenv.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"})
      if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
  }
  void TearDown() override {
    // Everything is cleared before the saved values go back, so a variable that was unset before
    // the test ends up unset again and not left at the test's value.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  // LC_ALL overrides the other two; they are removed so that the outcome hangs on this one name
  // alone.
  static void Use(const char* locale) {
    unsetenv("LC_NUMERIC");
    unsetenv("LANG");
    setenv("LC_ALL", locale, 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DeviceSeparator, FollowsTheEnvironmentsNumericLocale) {
  Use("C");
  EXPECT_EQ(DeviceLocale::FromEnvironment().decimalSeparator, ".");
  Use("xx_NOWHERE.UTF-8");
  EXPECT_EQ(DeviceLocale::FromEnvironment().decimalSeparator, ".") << "a locale that is not installed";
  // Systems spell and install locales differently, so the first one here that yields a comma is
  // used, and without any the rest of the test is skipped.
  const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
  bool found = false;
  for (const char* name : commaLocales) {
    Use(name);
    if (DeviceLocale::FromEnvironment().decimalSeparator == ",") {
      found = true;
      break;
    }
  }
  if (!found) GTEST_SKIP() << "no comma-separator locale installed (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
  // A process starts in the C locale until setlocale is called, so a comma here would mean that
  // reading the environment had switched the locale for the whole program.
  EXPECT_STREQ(std::localeconv()->decimal_point, ".") << "the process's own locale is left alone";
  EXPECT_EQ(World().GetDeviceLocale().decimalSeparator, ".") << "a world no target set writes the C way";
  WalletFixture f(1250, {.locale = DeviceLocale::FromEnvironment()});
  EXPECT_EQ(f.label->text, "1,3K");
}

TEST(Wallet, SumsStopAtTheEndsOfTheIntRange) {
  struct Case {
    int start;
    // Applied in this order, the sum first and then the purchase; a 0 leaves that step without
    // effect.
    int add, buy;
    int want;
  };
  // Results beyond the range stick to its nearest end instead of wrapping round. Buying for
  // INT_MIN from 0 would give 2147483648, one more than an int holds, so INT_MAX remains; the
  // price must not be negated as an int on the way.
  const Case cases[] = {
      {INT_MAX - 5, 10, 0, INT_MAX}, {INT_MAX, INT_MAX, 0, INT_MAX},
      {INT_MIN + 5, 0, 10, INT_MIN}, {0, 0, INT_MIN, INT_MAX},  // buying a negative price
      {INT_MAX, 0, 1, INT_MAX - 1},  {-10, INT_MIN, 0, INT_MIN},
  };
  for (const Case& c : cases) {
    WalletFixture f(c.start);
    f.wallet->AddMoney(c.add);
    f.wallet->Buy(c.buy);
    EXPECT_EQ(f.wallet->MoneyValue(), c.want) << c.start << " + " << c.add << " - " << c.buy;
  }
  WalletFixture f(INT_MAX);
  f.wallet->AddMoney(1);
  EXPECT_EQ(f.label->text, "2147484.0K");
}

// moneyText is never set here, so the refresh after a change has to cope with a missing label.
TEST(Wallet, WorksWithoutALabel) {
  World world;
  Object& player = world.CreateObject("Player");
  Wallet& wallet = player.Add<Wallet>();
  wallet.AddMoney(7);
  EXPECT_EQ(wallet.MoneyValue(), 7);
}

TEST(Wallet, IsRegisteredWithItsSceneFieldsAndState) {
  const TypeInfo* t = Registry::Instance().Find("Wallet");
  // Scene files and overrides address the fields by these names, so renaming one breaks them; the
  // single state entry is the amount itself.
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->FindField("startMoney"), nullptr);
  EXPECT_NE(t->FindField("moneyText"), nullptr);
  ASSERT_EQ(t->state.size(), 1u);
  EXPECT_EQ(t->state[0].name, "MoneyValue");
}

}  // namespace
}  // namespace sr
