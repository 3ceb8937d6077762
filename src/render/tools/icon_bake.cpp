// icon_bake: draws the game's home-screen icon (a cardboard box with a blue
// colour tag on the shop's green) and writes it as PNG files, run at build
// time on the build machine.
//
//   icon_bake OUTPUT_DIR
//
// Writes icon-192.png and icon-512.png (the box fills most of a rounded
// square) and icon-maskable-512.png (full-bleed green, the box inside the
// central 80 % circle that every launcher mask keeps).
//
// The files are as small as zlib packs them: an indexed-colour PNG when the
// icon has at most 256 colours (alpha included; the shapes are flat colours
// with anti-aliased edges), else RGBA; every row filter is tried and the
// smallest result kept.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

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

// A PNG file of straight-alpha RGBA pixels (size × size).
class PngFile {
 public:
  PngFile(int size, const std::vector<unsigned char>& rgba) : size_(size) {
    std::map<std::uint32_t, int> colours;
    for (std::size_t i = 0; i < rgba.size(); i += 4) colours.emplace(Key(&rgba[i]), 0);
    // Palette entries with alpha first, so that tRNS lists only those.
    std::vector<std::uint32_t> order;
    for (const auto& entry : colours) order.push_back(entry.first);
    std::stable_sort(order.begin(), order.end(), [](std::uint32_t a, std::uint32_t b) {
      return (a & 0xff) != 0xff && (b & 0xff) == 0xff;
    });
    indexed_ = order.size() <= 256;
    if (indexed_) {
      for (std::size_t i = 0; i < order.size(); ++i) {
        colours[order[i]] = static_cast<int>(i);
        for (int shift : {24, 16, 8}) palette_.push_back(static_cast<unsigned char>(order[i] >> shift));
        if ((order[i] & 0xff) != 0xff) alpha_.push_back(static_cast<unsigned char>(order[i]));
      }
      for (std::size_t i = 0; i < rgba.size(); i += 4)
        pixels_.push_back(static_cast<unsigned char>(colours[Key(&rgba[i])]));
    } else {
      pixels_ = rgba;
    }
  }

  // The whole file, with the smallest image data of every row filter.
  std::vector<unsigned char> Bytes() const {
    std::vector<unsigned char> best;
    for (int filter = 0; filter <= 4; ++filter) {
      std::vector<unsigned char> packed = Deflate(Filtered(filter));
      if (best.empty() || packed.size() < best.size()) best = std::move(packed);
    }
    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    Put32(header, static_cast<std::uint32_t>(size_));
    Put32(header, static_cast<std::uint32_t>(size_));
    header.insert(header.end(), {8, static_cast<unsigned char>(indexed_ ? 3 : 6), 0, 0, 0});
    Chunk(file, "IHDR", header);
    if (indexed_) {
      Chunk(file, "PLTE", palette_);
      if (!alpha_.empty()) Chunk(file, "tRNS", alpha_);
    }
    Chunk(file, "IDAT", best);
    Chunk(file, "IEND", {});
    return file;
  }

 private:
  static std::uint32_t Key(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
  }

  static void Put32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<unsigned char>(v >> shift));
  }

  static void Chunk(std::vector<unsigned char>& out, const char* type,
                    const std::vector<unsigned char>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, static_cast<std::uint32_t>(crc32(0, &out[start], static_cast<uInt>(out.size() - start))));
  }

  // The rows, each behind its filter byte (0 none, 1 sub, 2 up, 3 average,
  // 4 Paeth; the same filter on every row).
  std::vector<unsigned char> Filtered(int filter) const {
    const int bpp = indexed_ ? 1 : 4;
    const std::size_t stride = static_cast<std::size_t>(size_) * bpp;
    std::vector<unsigned char> out;
    out.reserve((stride + 1) * size_);
    for (int y = 0; y < size_; ++y) {
      const unsigned char* row = &pixels_[y * stride];
      const unsigned char* up = y > 0 ? row - stride : nullptr;
      out.push_back(static_cast<unsigned char>(filter));
      for (std::size_t i = 0; i < stride; ++i) {
        const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
        const int b = up ? up[i] : 0;
        const int c = up && i >= static_cast<std::size_t>(bpp) ? up[i - bpp] : 0;
        int predict = 0;
        switch (filter) {
          case 1: predict = a; break;
          case 2: predict = b; break;
          case 3: predict = (a + b) / 2; break;
          case 4: {
            const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predict = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
          }
          default: break;
        }
        out.push_back(static_cast<unsigned char>(row[i] - predict));
      }
    }
    return out;
  }

  static std::vector<unsigned char> Deflate(const std::vector<unsigned char>& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::vector<unsigned char> out(size);
    if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), Z_BEST_COMPRESSION) !=
        Z_OK) {
      std::fprintf(stderr, "icon_bake: zlib could not pack an image\n");
      std::exit(1);
    }
    out.resize(size);
    return out;
  }

  int size_;
  bool indexed_ = false;
  std::vector<unsigned char> palette_;  // RGB per entry
  std::vector<unsigned char> alpha_;    // the entries' alpha, up to the last one below 255
  std::vector<unsigned char> pixels_;   // palette indices, or RGBA
};

// Coverage of a shape from its signed distance in pixels (one pixel of
// anti-aliasing at the edge), in steps of 1/64: the edges look the same and
// the icon keeps to 256 colours, one byte a pixel.
float cover(float distance) { return std::round(std::clamp(0.5f - distance, 0.0f, 1.0f) * 64.0f) / 64.0f; }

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
    const std::vector<unsigned char> file = PngFile(size, bytes).Bytes();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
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
