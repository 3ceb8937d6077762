#pragma once
// Particles: short bursts of small coloured pieces (a rack bought, a shelf
// lit) thrown up and out from a point, falling back under gravity and
// shrinking away. Display only: each burst's pieces are worked out from its
// own seed and the time since it began, so nothing is kept per piece and
// the game's random numbers are never drawn.
//
//   Particles bits;
//   bits.Burst({.at = rack.Position(), .colour = blue, .count = 28}, time);
//   int drawn = bits.Draw(time, frame.shapes);   // after the scene's shapes
#include <cstdint>
#include <vector>

#include "render/draw_list.h"

namespace sr::render {

struct BurstSettings {
  glm::vec3 at{0.0f};
  Colour colour{1.0f};
  int count = 24;
  float speed = 1.0f;    // of the throw: 1 reaches about a metre up and out
  float size = 0.11f;    // a piece's edge at the start, world units
  double life = 0.9;     // seconds until every piece is gone
  bool mixWhite = true;  // every third piece white, so a dark colour still sparkles
};

class Particles {
 public:
  void Burst(const BurstSettings& burst, double time);
  // Adds the pieces alive at `time` to `shapes` (small turned boxes); how
  // many. Bursts that are over are dropped.
  int Draw(double time, std::vector<WorldShape>& shapes);
  bool Empty() const { return bursts_.empty(); }

 private:
  struct Live {
    BurstSettings settings;
    double since = 0.0;
    std::uint32_t seed = 0;
  };
  std::vector<Live> bursts_;
  std::uint32_t next_seed_ = 0x9e3779b9u;
};

}  // namespace sr::render
