// Random ranges, stored settings across worlds and damaged files, the
// publisher SDK.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "platform/world.h"

namespace sr {
namespace {

// Exercises the random generator, the stored settings, the publisher SDK and the data folder.
// Random draws use fixed seeds, so a failure repeats. The settings tests go through real files in
// a temporary folder: one World writes or meets a prepared file, and another World opened on the
// same folder shows what reached the disk. The folder tests try good and bad paths on the real
// file system and clean up after themselves, files before folders and inner folders before outer
// ones, because rmdir removes only empty folders.
TEST(RandomNumbers, IntegerRangeIsHalfOpenAndCoversEveryValue) {
  Random rng(3);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = rng.Range(2, 6);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
  EXPECT_EQ(rng.Range(4, 4), 4) << "an empty range gives its start";
  EXPECT_EQ(rng.Range(5, 1), 5);
  // The half-open range from -3 to -2 holds a single integer, so the result is known for any seed;
  // it also covers negative bounds.
  EXPECT_EQ(Random(9).Range(-3, -2), -3);
}

TEST(RandomNumbers, FloatRangeIsClosedAndSeedsRepeat) {
  // The first draws of these seeds are the lowest and the highest of the
  // 2^24 steps: the ends themselves, exactly.
  constexpr uint64_t kLowest = 3054910, kHighest = 19333426;
  // Confirms that these seeds still give the extreme draws. If the generator changed, the end
  // checks below would no longer test the ends, so the test stops here instead.
  ASSERT_EQ(Random(kLowest).Next() >> 8, 0u);
  ASSERT_EQ(Random(kHighest).Next() >> 8, 0xFFFFFFu);
  const struct {
    float a, b;
  } ranges[] = {{0.0f, 1.0f}, {-0.3f, 0.9f}, {2.0f, 5.0f}, {-6.037970f, 5.567784f}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(std::to_string(r.a) + " to " + std::to_string(r.b));
    // Exact equality is intended. In float arithmetic a + (b - a) need not round back to b, so a
    // range computed that way could miss its upper end or step past it; the uneven bounds in the
    // list are there to exercise this.
    EXPECT_EQ(Random(kLowest).Range(r.a, r.b), r.a);
    EXPECT_EQ(Random(kHighest).Range(r.a, r.b), r.b);
    Random rng(11);
    // Start at the opposite ends, so the first draw already replaces both.
    float lo = r.b, hi = r.a;
    for (int i = 0; i < 100000; ++i) {
      const float v = rng.Range(r.a, r.b);
      ASSERT_GE(v, r.a);
      ASSERT_LE(v, r.b);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    // The outer 1e-4 of the range should receive about 10 of 100000 even draws, so both margins
    // are expected to be hit.
    EXPECT_LT(lo, r.a + 1e-4f * (r.b - r.a));
    EXPECT_GT(hi, r.b - 1e-4f * (r.b - r.a));
  }
  Random a(42), b(42), c(43);
  const int first = a.Range(0, 1 << 30);
  EXPECT_EQ(first, b.Range(0, 1 << 30));
  EXPECT_NE(first, c.Range(0, 1 << 30));
}

class StoredSettingsTest : public ::testing::Test {
 protected:
  // Runs after each test, also a failed one. The folder goes only if it is empty, so a test that
  // leaves a file of another name must delete it itself.
  void TearDown() override {
    DataFolder d(dir);
    for (const char* f : {"settings.json", "settings.json.damaged"}) d.Delete(f);
    ::rmdir(dir.c_str());
  }
  // googletest builds a new fixture object for each test, so each one gets its own folder.
  std::string dir = DataFolder::MakeTemporary();
};

TEST_F(StoredSettingsTest, SurviveANewWorldAndDeleteRemovesKeys) {
  {
    // This world ends with the block, so the one below can get the values only from the file.
    World w({.dataDir = dir});
    w.GetStoredSettings().Set("Tutorial", 3);
    w.GetStoredSettings().Set("Rack_RackBlue", 2);
    w.GetStoredSettings().Set("gone", 1);
    w.GetStoredSettings().Delete("gone");
  }
  World w({.dataDir = dir});
  EXPECT_EQ(w.GetStoredSettings().Get("Tutorial"), 3);
  EXPECT_EQ(w.GetStoredSettings().Get("Rack_RackBlue"), 2);
  EXPECT_FALSE(w.GetStoredSettings().Has("gone"));
  EXPECT_EQ(w.GetStoredSettings().Get("gone", -1), -1);
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_NE(entry.path().extension(), ".new") << entry.path() << ": a temporary file left behind";
}

TEST_F(StoredSettingsTest, ADamagedFileIsReportedKeptAsideAndTreatedAsEmpty) {
  // Three kinds of damage: JSON cut off before its end, valid JSON that is not an object, and an
  // object whose value is not a number.
  for (const char* damaged : {"{\"Tutorial\": 3", "[1, 2]", "{\"Tutorial\": \"three\"}"}) {
    {
      DataFolder d(dir);
      ASSERT_TRUE(d.Write("settings.json", damaged));
    }
    World w({.dataDir = dir});
    EXPECT_FALSE(w.GetStoredSettings().Has("Tutorial")) << damaged;
    EXPECT_TRUE(w.GetLog().Contains("are damaged")) << damaged;
    EXPECT_EQ(w.GetDataFolder().Read("settings.json.damaged").value_or(""), damaged);
    w.GetStoredSettings().Set("Tutorial", 1);  // and the game goes on writing a sound file
    // Opens a second world while `w` is still alive, so the value must be on disk as soon as Set
    // returns, not only when its world closes.
    EXPECT_EQ(World({.dataDir = dir}).GetStoredSettings().Get("Tutorial"), 1);
    w.GetDataFolder().Delete("settings.json");
  }
}

TEST_F(StoredSettingsTest, AValueOutOfRangeIsDamageOfThatKeyAloneAndTheFileIsKeptAside) {
  // The range check an owner asks for, and the 32-bit range when the file is
  // read (2^40 came back as 0): the other keys stay, the file as it was is
  // kept aside, the key reads as missing.
  struct Case {
    const char* file;
    int low, high;  // what the owner of "Rack_A" asks for
    const char* logged;
  };
  // The first two files hold values just outside either end of 1 to 3. The last two lie beyond 32
  // bits on either side and are logged with their full number, not a truncated one.
  const Case cases[] = {
      {R"({"Rack_A": 0, "Tutorial": 3})", 1, 3, R"("Rack_A" holds 0, expected 1 to 3)"},
      {R"({"Rack_A": 4, "Tutorial": 3})", 1, 3, R"("Rack_A" holds 4, expected 1 to 3)"},
      {R"({"Rack_A": 1099511627776, "Tutorial": 3})", 1, 3, R"("Rack_A" holds 1099511627776, beyond)"},
      {R"({"Rack_A": -1099511627776, "Tutorial": 3})", 1, 3, R"("Rack_A" holds -1099511627776, beyond)"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(DataFolder(dir).Write("settings.json", c.file));
    {
      World w({.dataDir = dir});
      w.GetLog().SetQuiet(true);
      StoredSettings& s = w.GetStoredSettings();
      // The fallback -7 is outside every range asked for and stored in none of the files, so
      // getting it back can only mean that the key was refused.
      EXPECT_EQ(s.GetWithin("Rack_A", c.low, c.high, -7), -7) << c.file;
      EXPECT_FALSE(s.Has("Rack_A")) << c.file;
      EXPECT_EQ(s.GetWithin("Tutorial", 0, 8, -7), 3) << c.file;
      EXPECT_TRUE(w.GetLog().Contains(c.logged)) << c.file;
      EXPECT_EQ(w.GetDataFolder().Read("settings.json.damaged").value_or(""), c.file);
    }
    World again({.dataDir = dir});
    EXPECT_EQ(again.GetStoredSettings().All(), (std::map<std::string, int>{{"Tutorial", 3}})) << c.file;
    EXPECT_TRUE(again.GetLog().Entries().empty()) << c.file << ": the file was written without it";
  }
}

TEST(PublisherSdkTest, InitialisesOnceAndSaysSoInTheLog) {
  World w;
  w.GetLog().SetQuiet(true);
  w.GetPublisherSdk().Initialize(w.GetLog());
  w.GetPublisherSdk().Initialize(w.GetLog());
  EXPECT_TRUE(w.GetPublisherSdk().Initialized());
  int notes = 0;
  // Adds 1 for each entry whose whole text matches, so a second note from the repeated call would
  // make the count 2.
  for (const auto& e : w.GetLog().Entries()) notes += e.message == "publisher SDK initialised";
  EXPECT_EQ(notes, 1);
}

TEST(DataFolderTest, SaysWhyAPathCannotServeAsTheDataFolder) {
  const std::string base = DataFolder::MakeTemporary();
  ASSERT_TRUE(DataFolder(base).Write("file", "x"));
  const std::string locked = base + "/locked";
  // Mode 0555 allows reading and entering the folder but not writing into it.
  ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
  struct Case {
    std::string path;
    const char* problem;
  };
  // A path below a plain file cannot be created, whereas "/new/deeper" is expected to work
  // although neither level exists yet; both are removed again at the end.
  const Case cases[] = {
      {"/dev/null", "is not a folder"},
      {base + "/file", "is not a folder"},
      {base + "/file/sub", "cannot be created"},
      {"", "is empty"},
      {base + "/new/deeper", ""},
      {base, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DataFolder::Unusable(c.path), c.problem) << c.path;
  EXPECT_FALSE(DataFolder("/dev/null").Ready());
  // Root may write anywhere; the unwritable case needs an ordinary user.
  if (::access(locked.c_str(), W_OK) != 0) {
    EXPECT_EQ(DataFolder::Unusable(locked), "is not writable");
    EXPECT_FALSE(DataFolder(locked).Ready());
  }
  ::rmdir(locked.c_str());
  ::rmdir((base + "/new/deeper").c_str());
  ::rmdir((base + "/new").c_str());
  ::unlink((base + "/file").c_str());
  ::rmdir(base.c_str());
}

TEST(DataFolderTest, TemporaryFoldersAreFreshAndRemovedWithTheirWorld) {
  std::string path;
  {
    World w;
    // Copied into a string outside the block, because the path is needed after the world is gone.
    path = w.GetDataFolder().Path();
    EXPECT_TRUE(w.GetDataFolder().Ready());
    EXPECT_FALSE(w.GetDataFolder().Exists("game.QOR"));
    // The length is given because the data begins with a zero byte: built from the literal alone,
    // the string would be empty. Reading back 3 bytes shows that binary content is kept whole.
    EXPECT_TRUE(w.GetDataFolder().Write("game.QOR", std::string("\0\1\2", 3)));
    EXPECT_EQ(w.GetDataFolder().Read("game.QOR")->size(), 3u);
  }
  EXPECT_FALSE(DataFolder(path).Exists("game.QOR"));
  ::rmdir(path.c_str());
}

}  // namespace
}  // namespace sr
