// font_bake: turns a TrueType font into a C++ source holding a signed-distance
// glyph atlas (see render/font.h), run at build time on the build machine.
//
//   font_bake DejaVuSans-Bold.ttf font_atlas_data.cpp [pixel_height] [padding] [spread]
//
// pixel_height is the baked line height; padding the texels of field kept
// around each glyph's box; spread the texels over which the field falls from
// the outline (128) to 0 (the padding when not given).
//
// The glyph set is printable ASCII plus the few extra signs the labels use.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace {

// The atlas is stored in steps of this many levels (255 is a multiple).
constexpr unsigned kStep = 3;

struct BakedGlyph {
  std::uint32_t codepoint = 0;
  int width = 0, height = 0, x_offset = 0, y_offset = 0;
  int x = 0, y = 0;
  float advance = 0;
  std::vector<unsigned char> pixels;
};

std::vector<std::uint32_t> GlyphSet() {
  std::vector<std::uint32_t> set;
  for (std::uint32_t c = 32; c < 127; ++c) set.push_back(c);
  // multiplication sign, check mark, em dash, ellipsis, bullet, up and down arrows
  for (std::uint32_t c : {0x00D7u, 0x2713u, 0x2014u, 0x2026u, 0x2022u, 0x2191u, 0x2193u}) set.push_back(c);
  std::sort(set.begin(), set.end());
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: font_bake FONT.ttf OUT.cpp [pixel_height] [padding] [spread]\n");
    return 2;
  }
  const float pixel_height = argc > 3 ? std::strtof(argv[3], nullptr) : 40.0f;
  const int padding = argc > 4 ? std::atoi(argv[4]) : 6;
  const float spread = argc > 5 ? std::strtof(argv[5], nullptr) : static_cast<float>(padding);
  if (!(pixel_height > 0.0f) || padding < 0 || !(spread > 0.0f)) {
    std::fprintf(stderr, "font_bake: pixel height and spread must be above 0, padding at least 0\n");
    return 2;
  }

  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<unsigned char> ttf{std::istreambuf_iterator<char>(in), {}};
  stbtt_fontinfo font;
  if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
    std::fprintf(stderr, "font_bake: cannot read font %s\n", argv[1]);
    return 1;
  }
  const float scale = stbtt_ScaleForPixelHeight(&font, pixel_height);
  int ascent, descent, line_gap;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &line_gap);

  // 128 on the outline, falling by this much per texel away from it.
  const float per_texel = 128.0f / spread;
  std::vector<BakedGlyph> glyphs;
  for (std::uint32_t cp : GlyphSet()) {
    if (cp != ' ' && stbtt_FindGlyphIndex(&font, static_cast<int>(cp)) == 0) {
      std::fprintf(stderr, "font_bake: font lacks U+%04X\n", cp);
      return 1;
    }
    BakedGlyph g;
    g.codepoint = cp;
    int advance, bearing;
    stbtt_GetCodepointHMetrics(&font, static_cast<int>(cp), &advance, &bearing);
    g.advance = static_cast<float>(advance) * scale;
    unsigned char* sdf = stbtt_GetCodepointSDF(&font, scale, static_cast<int>(cp), padding, 128, per_texel,
                                               &g.width, &g.height, &g.x_offset, &g.y_offset);
    if (sdf) {
      g.pixels.assign(sdf, sdf + g.width * g.height);
      stbtt_FreeSDF(sdf, nullptr);
    } else {
      g.width = g.height = 0;
    }
    glyphs.push_back(std::move(g));
  }

  // Shelf packing, tallest first, into a fixed width; height rounded up to a
  // multiple of 4 texels.
  const int atlas_width = 512;
  std::vector<BakedGlyph*> order;
  for (BakedGlyph& g : glyphs) order.push_back(&g);
  std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->height > b->height; });
  int x = 1, y = 1, shelf = 0;
  for (BakedGlyph* g : order) {
    if (g->width == 0) continue;
    if (x + g->width + 1 > atlas_width) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    g->x = x;
    g->y = y;
    x += g->width + 1;
    shelf = std::max(shelf, g->height);
  }
  const int atlas_height = (y + shelf + 1 + 3) / 4 * 4;
  std::vector<unsigned char> atlas(static_cast<std::size_t>(atlas_width * atlas_height), 0);
  for (const BakedGlyph& g : glyphs) {
    for (int row = 0; row < g.height; ++row) {
      std::copy_n(&g.pixels[static_cast<std::size_t>(row * g.width)], g.width,
                  &atlas[static_cast<std::size_t>((g.y + row) * atlas_width + g.x)]);
    }
  }

  struct Kern {
    std::uint32_t a, b;
    float adjust;
  };
  std::vector<Kern> kerns;
  for (const BakedGlyph& a : glyphs) {
    for (const BakedGlyph& b : glyphs) {
      const int k = stbtt_GetCodepointKernAdvance(&font, static_cast<int>(a.codepoint),
                                                  static_cast<int>(b.codepoint));
      if (k != 0) kerns.push_back({a.codepoint, b.codepoint, static_cast<float>(k) * scale});
    }
  }

  FILE* out = std::fopen(argv[2], "w");
  if (!out) {
    std::fprintf(stderr, "font_bake: cannot write %s\n", argv[2]);
    return 1;
  }
  std::fprintf(out, "// Generated by font_bake from %s; do not edit.\n", argv[1]);
  std::fprintf(out, "#include \"render/font.h\"\n\nnamespace sr::render::generated {\nnamespace {\n");
  // Each texel in steps of three (the nearest of 0, 3, ..., 255: at most one
  // away, a 1/21 texel shift of the outline, below what linear filtering
  // shows) and as its difference in steps from the one above (mod 256; the
  // top row as it is): a distance field changes evenly, so the differences
  // repeat, and the coarser steps repeat more; the program's download
  // shrinks by half of the atlas.
  std::vector<unsigned> steps(atlas.size());
  for (std::size_t i = 0; i < atlas.size(); ++i) steps[i] = (atlas[i] + kStep / 2) / kStep;
  std::fprintf(out, "const std::uint8_t kStepsFromAbove[%zu] = {\n", atlas.size());
  for (std::size_t i = 0; i < atlas.size(); ++i) {
    const unsigned above = i >= static_cast<std::size_t>(atlas_width) ? steps[i - atlas_width] : 0u;
    std::fprintf(out, "%u,%s", (steps[i] - above) & 0xffu, (i % 32 == 31) ? "\n" : "");
  }
  std::fprintf(out, "};\nconst Glyph kGlyphs[%zu] = {\n", glyphs.size());
  for (const BakedGlyph& g : glyphs) {
    std::fprintf(out, "{%u,%d,%d,%d,%d,%.1ff,%.1ff,%.4ff},\n", g.codepoint, g.x, g.y, g.width, g.height,
                 static_cast<float>(g.x_offset), static_cast<float>(g.y_offset), g.advance);
  }
  std::fprintf(out, "};\nconst KernPair kKerning[%zu] = {\n", std::max<std::size_t>(kerns.size(), 1));
  for (const Kern& k : kerns) std::fprintf(out, "{%u,%u,%.4ff},\n", k.a, k.b, k.adjust);
  if (kerns.empty()) std::fprintf(out, "{0,0,0.0f},\n");
  std::fprintf(out, "};\n}  // namespace\n\n");
  std::fprintf(out,
               "extern const std::uint8_t* const kAtlasStepsFromAbove;\n"
               "const std::uint8_t* const kAtlasStepsFromAbove = kStepsFromAbove;\n"
               "extern const unsigned kAtlasStep;\n"
               "const unsigned kAtlasStep = %u;\n"
               "extern const FontAtlas kDefaultFont;  // pixels: decoded from kAtlasStepsFromAbove\n"
               "const FontAtlas kDefaultFont{%d, %d, nullptr, %.4ff, %.4ff, %.4ff, %.4ff, %.4ff,\n"
               "                             kGlyphs, %zu, kKerning, %zu};\n",
               kStep, atlas_width, atlas_height, pixel_height, static_cast<float>(ascent) * scale,
               static_cast<float>(descent) * scale, static_cast<float>(line_gap) * scale, spread,
               glyphs.size(), kerns.size());
  std::fprintf(out, "\n}  // namespace sr::render::generated\n");
  std::fclose(out);
  std::printf("font_bake: %zu glyphs, %zu kerning pairs, atlas %dx%d\n", glyphs.size(), kerns.size(),
              atlas_width, atlas_height);
  return 0;
}
