#pragma once
// Font: the signed-distance-field glyph atlas baked at build time from
// DejaVu Sans Bold (tools/font_bake.cpp writes font_atlas_data.cpp), and text
// layout on top of it.
//
// The atlas holds one byte per texel: 128 on a glyph's outline, more inside,
// less outside, falling by 128 / spread per texel. Sampled with linear
// filtering and thresholded at 0.5 it stays sharp at any size, and an outline
// is a second threshold.
//
// Layout works in units of the line height (1 = one line), origin at the top
// left of the text block, y down; callers scale by the label's size.
//
//   TextLayout layout;
//   LayoutText(DefaultFont(), "$1.5K", 0.5f, layout);
//   // layout.size.x is the width in lines; quads are ready to scale.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace sr::render {

struct Glyph {
  std::uint32_t codepoint;
  std::uint16_t x, y, width, height;  // texels in the atlas; 0 wide for blanks
  float x_offset, y_offset;           // bitmap corner from the pen, baked pixels, y down
  float advance;                      // baked pixels
};

struct KernPair {
  std::uint32_t first, second;
  float adjust;  // baked pixels, added to the first glyph's advance
};

struct FontAtlas {
  int width, height;                // texels
  const std::uint8_t* pixels;       // width * height, rows top to bottom
  float pixel_height;               // baked line height (ascent - descent)
  float ascent, descent, line_gap;  // baked pixels, descent negative
  float spread;                     // texels from the outline to 0 or 255
  const Glyph* glyphs;              // sorted by codepoint
  int glyph_count;
  const KernPair* kerning;  // sorted by (first, second)
  int kerning_count;
};

// The atlas compiled into the program (stored in steps of three levels, as
// differences from the row above; decoded on the first call).
const FontAtlas& DefaultFont();

// The glyph for a code point, or the one for '?' when the atlas lacks it.
const Glyph& FindGlyph(const FontAtlas& font, std::uint32_t codepoint);
float Kerning(const FontAtlas& font, std::uint32_t first, std::uint32_t second);

struct GlyphQuad {
  glm::vec2 min, max;        // line-height units, y down from the block's top
  glm::vec2 uv_min, uv_max;  // 0..1 in the atlas
};

struct TextLayout {
  std::vector<GlyphQuad> quads;
  glm::vec2 size{0.0f};  // the block: widest line by the number of lines
};

// Lays out UTF-8 text; '\n' starts a new line. `align` places each line in
// the block: 0 left, 0.5 centred, 1 right. Reuses `out`'s storage.
void LayoutText(const FontAtlas& font, std::string_view utf8, float align, TextLayout& out);

// Texts laid out once and kept while they are drawn: a label is laid out
// again only when its text changes (a layout is in line heights, whatever
// the size drawn). Each EndFrame() drops those not asked for since the last.
//
//   const TextLayout& layout = layouts.Of(font, label.text, 0.5f);
//   ...
//   layouts.EndFrame();
class TextLayouts {
 public:
  const TextLayout& Of(const FontAtlas& font, std::string_view utf8, float align);
  void EndFrame();
  std::size_t Size() const { return kept_.size(); }

 private:
  struct Kept {
    TextLayout layout;
    bool used = false;
  };
  const FontAtlas* font_ = nullptr;
  std::unordered_map<std::string, Kept> kept_;  // by the alignment's bits, then the text
  std::string key_;
};

// Decodes the next code point of UTF-8 text, advancing `at`; malformed bytes
// give U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& at);

}  // namespace sr::render
