/*
 * Turns each burst into a ring of tumbling boxes, recomputed at every draw. Burst() records the
 * settings, start time and a seed; Draw() drops finished bursts, then hashes that seed with each
 * piece's index, so a piece follows one steady path between frames.
 */
#include "render/particles.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace sr::render {
namespace {

constexpr float kGravity = 9.0f;
constexpr float kPi = 3.14159265f;

// 0..1 from a seed and an index (a small integer hash).
float Unit(std::uint32_t seed, std::uint32_t i, std::uint32_t salt) {
  std::uint32_t h = seed ^ (i * 0x85ebca6bu) ^ (salt * 0xc2b2ae35u);
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // The low 24 bits fit a float exactly, so both 0 and 1 can come out.
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffffu);
}

}  // namespace

void Particles::Burst(const BurstSettings& burst, double time) {
  bursts_.push_back({burst, time, next_seed_});
  next_seed_ = next_seed_ * 1664525u + 1013904223u;
}

int Particles::Draw(double time, std::vector<WorldShape>& shapes) {
  // Erasing first keeps `left` from going negative under the square root and a zero `life` out of
  // the division; a clock set back before a burst's start drops it too.
  std::erase_if(bursts_, [&](const Live& b) { return time - b.since >= b.settings.life || time < b.since; });
  int drawn = 0;
  for (const Live& b : bursts_) {
    const BurstSettings& s = b.settings;
    const float t = static_cast<float>(time - b.since);
    const float left = 1.0f - t / static_cast<float>(s.life);
    for (int i = 0; i < s.count; ++i) {
      const auto n = static_cast<std::uint32_t>(i);
      // Each piece gets its own slice of the circle, jittered within it: with 24 pieces, 15
      // degrees each.
      const float angle = 2.0f * kPi * (static_cast<float>(i) + Unit(b.seed, n, 1)) /
                          static_cast<float>(s.count);
      const float out = s.speed * (1.0f + 1.4f * Unit(b.seed, n, 2));
      const float up = s.speed * (2.6f + 2.2f * Unit(b.seed, n, 3));
      glm::vec3 p = s.at + glm::vec3(std::cos(angle) * out * t, up * t - 0.5f * kGravity * t * t,
                                     std::sin(angle) * out * t);
      p.y = std::max(p.y, s.size * 0.5f);  // they land on the floor
      const float spin = (4.0f + 6.0f * Unit(b.seed, n, 4)) * t;
      const bool white = s.mixWhite && i % 3 == 2;
      shapes.push_back(
          {.kind = ShapeKind::Box,
           .position = p,
           .rotation = glm::angleAxis(spin, glm::normalize(glm::vec3(1.0f, Unit(b.seed, n, 5), 0.4f))),
           .size = glm::vec3(s.size * (0.6f + 0.4f * Unit(b.seed, n, 6)) * std::sqrt(left)),
           .colour = white ? Colour(1.0f) : s.colour});
      ++drawn;
    }
  }
  return drawn;
}

}  // namespace sr::render
