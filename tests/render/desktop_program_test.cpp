// The desktop program end to end: under a virtual display (Xvfb) it starts
// with the default shop, draws frames, writes a screenshot and exits; a bad
// command line or a broken scene stops it before any window opens.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/data_folder.h"

namespace {

// The program is built next to the tests: <build>/src/app/stockroom beside
// <build>/tests/test_render.
std::string program() {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string dir(self, static_cast<size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));
  return dir.substr(0, dir.rfind('/')) + "/src/app/stockroom";
}

bool on_path(const char* command) {
  return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0;
}

struct Finished {
  int code = -1;
  std::string output;
};

// Runs a shell command line, with standard output and error together.
Finished run(const std::string& command, const std::string& folder) {
  const std::string log = folder + "/output.txt";
  // System GL drivers keep allocations until exit; leaks are the unit tests' business.
  const int status = std::system(("ASAN_OPTIONS=detect_leaks=0 " + command + " >" + log + " 2>&1").c_str());
  Finished r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  r.output = text.str();
  return r;
}

struct DesktopProgramTest : ::testing::Test {
  std::string folder = sr::DataFolder::MakeTemporary();
  std::string stockroom = program();

  void SetUp() override {
    if (access(stockroom.c_str(), X_OK) != 0) GTEST_SKIP() << "not built: " << stockroom;
  }
  void TearDown() override { std::system(("rm -rf '" + folder + "'").c_str()); }
};

TEST_F(DesktopProgramTest, DrawsTheShopWritesAScreenshotAndExits) {
  if (!on_path("xvfb-run")) GTEST_SKIP() << "no xvfb-run (Debian's xvfb)";
  const std::string shot = folder + "/shot.png";
  const Finished r = run("xvfb-run -a -s '-screen 0 640x1024x24' '" + stockroom +
                             "' --frames 5 --width 300 --height 600 --screenshot '" + shot +
                             "' --data-dir '" + folder + "/data'",
                         folder);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("frames 5 at 300x600"), std::string::npos) << r.output;

  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(pixels, nullptr) << "a PNG at " << shot;
  EXPECT_EQ(width, 300);
  EXPECT_EQ(height, 600);
  std::set<int> colours;  // a blank or cleared-only frame has one or two
  for (int i = 0; i < width * height; i += 7)
    colours.insert(pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2]);
  stbi_image_free(pixels);
  EXPECT_GT(colours.size(), 20u) << "the screenshot shows a drawn scene";
}

TEST_F(DesktopProgramTest, ABadCommandLineOrABrokenSceneStopsBeforeAWindow) {
  std::ofstream(folder + "/broken.json")
      << R"({"objects": [{"name": "A", "components": [{"type": "NoSuchThing"}]}]})";
  struct Case {
    const char* name;
    std::string args;
    int code;
    const char* says;
  } cases[] = {
      {"unknown flag", "--fly", 2, "unknown flag --fly"},
      {"missing value", "--frames", 2, "--frames needs a value"},
      {"bad number", "--frames zero", 2, "--frames zero"},
      {"missing scene", "--scene '" + folder + "/none.json'", 1, "none.json"},
      {"broken scene", "--scene '" + folder + "/broken.json'", 1, "NoSuchThing"},
  };
  for (const Case& c : cases) {
    // No display: any attempt to open a window would fail differently.
    const Finished r = run(
        "env -u DISPLAY -u WAYLAND_DISPLAY '" + stockroom + "' --data-dir '" + folder + "/data' " + c.args,
        folder);
    EXPECT_EQ(r.code, c.code) << c.name << ": " << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << ": " << r.output;
  }
}

}  // namespace
