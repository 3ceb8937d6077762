// icon_bake: draws the game's home-screen icon (a cardboard box with a blue
// colour tag on the shop's green) and writes it as PNG files, run at build
// time on the build machine.
//
//   icon_bake OUTPUT_DIR
//
// Writes icon-192.png and icon-512.png (the box fills most of a rounded
// square) and icon-maskable-512.png (full-bleed green, the box inside the
// central 80 % circle that every launcher mask keeps).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb kGreen{0x8c / 255.0f, 0xcf / 255.0f, 0x7e / 255.0f};
constexpr Rgb kInk{0x1d / 255.0f, 0x24 / 255.0f, 0x33 / 255.0f};
constexpr Rgb kBoxTop{0xe0 / 255.0f, 0xa8 / 255.0f, 0x62 / 255.0f};
constexpr Rgb kBoxFront{0xc8 / 255.0f, 0x8a / 255.0f, 0x48 / 255.0f};
constexpr Rgb kTape{0xf3 / 255.0f, 0xd9 / 255.0f, 0xa4 / 255.0f};
constexpr Rgb kTag{0x2f / 255.0f, 0x7b / 255.0f, 0xf5 / 255.0f};
constexpr Rgb kWhite{1.0f, 1.0f, 1.0f};

// Signed distance to a rounded box centred at (cx, cy) with half sizes
// (hx, hy) and corner radius r; negative inside.
float rounded_box(float x, float y, float cx, float cy, float hx, float hy, float r) {
  const float qx = std::abs(x - cx) - hx + r;
  const float qy = std::abs(y - cy) - hy + r;
  const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
  return outside + std::min(std::max(qx, qy), 0.0f) - r;
}

// Coverage of a shape from its signed distance in pixels (one pixel of
// anti-aliasing at the edge).
float cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

struct Canvas {
  int size;
  std::vector<float> rgba;  // straight alpha

  explicit Canvas(int s) : size(s), rgba(static_cast<std::size_t>(s) * s * 4, 0.0f) {}

  // Paints `colour` over every pixel by the coverage `shape(x, y)` returns
  // (x, y in units of the icon's side, 0..1, y down).
  template <class Shape>
  void paint(Rgb colour, Shape shape) {
    for (int py = 0; py < size; ++py) {
      for (int px = 0; px < size; ++px) {
        const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(size);
        const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(size);
        const float a = shape(x, y);
        if (a <= 0.0f) continue;
        float* p = &rgba[(static_cast<std::size_t>(py) * size + px) * 4];
        const float out_a = a + p[3] * (1.0f - a);
        const float under = p[3] * (1.0f - a);
        p[0] = (colour.r * a + p[0] * under) / out_a;
        p[1] = (colour.g * a + p[1] * under) / out_a;
        p[2] = (colour.b * a + p[2] * under) / out_a;
        p[3] = out_a;
      }
    }
  }

  bool write(const std::string& path) const {
    std::vector<unsigned char> bytes(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); ++i)
      bytes[i] = static_cast<unsigned char>(std::lround(std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f));
    return stbi_write_png(path.c_str(), size, size, 4, bytes.data(), size * 4) != 0;
  }
};

// The box, drawn in a unit square scaled by `scale` about the centre.
void draw_box(Canvas& c, float scale) {
  const float px = 1.0f / static_cast<float>(c.size);  // one pixel in icon units
  auto at = [scale](float v) { return 0.5f + (v - 0.5f) * scale; };
  auto d = [&](float x, float y, float cx, float cy, float hx, float hy, float r) {
    return cover(rounded_box(x, y, at(cx), at(cy), hx * scale, hy * scale, r * scale) / px);
  };
  // Outline, front, lid, tape and the colour tag.
  c.paint(kInk, [&](float x, float y) { return d(x, y, 0.5f, 0.52f, 0.36f, 0.31f, 0.06f); });
  c.paint(kBoxFront, [&](float x, float y) { return d(x, y, 0.5f, 0.56f, 0.33f, 0.24f, 0.04f); });
  c.paint(kBoxTop, [&](float x, float y) { return d(x, y, 0.5f, 0.3f, 0.33f, 0.06f, 0.03f); });
  c.paint(kTape, [&](float x, float y) { return d(x, y, 0.5f, 0.42f, 0.06f, 0.18f, 0.01f); });
  c.paint(kTag, [&](float x, float y) { return d(x, y, 0.66f, 0.64f, 0.1f, 0.08f, 0.025f); });
  c.paint(kWhite, [&](float x, float y) { return d(x, y, 0.66f, 0.64f, 0.05f, 0.014f, 0.007f); });
}

bool icon(const std::string& path, int size, bool maskable) {
  Canvas c(size);
  const float px = 1.0f / static_cast<float>(size);
  if (maskable) {
    c.paint(kGreen, [](float, float) { return 1.0f; });
    draw_box(c, 0.8f);  // corners 0.38 from the centre: inside the 80 % safe circle
  } else {
    c.paint(kGreen,
            [&](float x, float y) { return cover(rounded_box(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.18f) / px); });
    draw_box(c, 0.92f);
  }
  if (!c.write(path)) {
    std::fprintf(stderr, "icon_bake: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: icon_bake OUTPUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const bool ok = icon(dir + "/icon-192.png", 192, false) && icon(dir + "/icon-512.png", 512, false) &&
                  icon(dir + "/icon-maskable-512.png", 512, true);
  return ok ? 0 : 1;
}
