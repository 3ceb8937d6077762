#pragma once
// What the fuzz targets share: the default shop, read once, and a short run
// of a built world. The run is short because what matters is that building
// and the first frames survive any value, not what the game does later.
#include <fstream>
#include <sstream>
#include <string>

#include "platform/world.h"
#include "scene/scene_loader.h"

namespace sr::fuzz {

inline constexpr int kFrames = 5;
inline constexpr float kFrameTime = 1.0f / 60.0f;

inline const std::string& ShopText() {
  static const std::string text = [] {
    std::ifstream in(std::string(SR_SOURCE_DIR) + "/assets/scenes/shop.json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return text;
}

inline void RunFrames(World& world, int frames = kFrames) {
  for (int f = 0; f < frames; ++f) world.Frame(kFrameTime);
}

}  // namespace sr::fuzz
