/*
 * Turns UTF-8 text into textured quads over a glyph atlas and keeps the results between frames.
 * LayoutText pulls code points out with NextCodepoint, maps each to a glyph with FindGlyph, and
 * moves a pen along by the kerning and the advance. TextLayouts runs it only for texts it does not
 * hold yet, and relies on EndFrame to forget those no longer asked for.
 */
#include "render/font.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace sr::render {
namespace generated {
extern const std::uint8_t* const kAtlasStepsFromAbove;  // each texel in steps, minus the one above, mod 256
extern const unsigned kAtlasStep;                       // levels a step
extern const FontAtlas kDefaultFont;                    // its pixels are decoded here
}  // namespace generated

const FontAtlas& DefaultFont() {
  static const std::vector<std::uint8_t> pixels = [] {
    const FontAtlas& f = generated::kDefaultFont;
    const size_t width = static_cast<size_t>(f.width);
    std::vector<std::uint8_t> out(generated::kAtlasStepsFromAbove,
                                  generated::kAtlasStepsFromAbove + width * static_cast<size_t>(f.height));
    // Starts at the second row, as the first has none above it, and runs forwards so that the row
    // above is already decoded. The cast wraps: 40 above and 254 stored make 294, kept as 38.
    for (size_t i = width; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(out[i] + out[i - width]);
    // Scaled only after the sums, because the differences count steps, not levels.
    for (std::uint8_t& texel : out) texel = static_cast<std::uint8_t>(texel * generated::kAtlasStep);
    return out;
  }();
  static const FontAtlas font = [] {
    FontAtlas f = generated::kDefaultFont;
    // The static vector is never changed after decoding, so this pointer stays good.
    f.pixels = pixels.data();
    return f;
  }();
  return font;
}

const Glyph& FindGlyph(const FontAtlas& font, std::uint32_t codepoint) {
  const Glyph* end = font.glyphs + font.glyph_count;
  auto lookup = [&](std::uint32_t cp) {
    const Glyph* it = std::lower_bound(font.glyphs, end, cp,
                                       [](const Glyph& g, std::uint32_t c) { return g.codepoint < c; });
    return it != end && it->codepoint == cp ? it : nullptr;
  };
  if (const Glyph* g = lookup(codepoint)) return *g;
  if (const Glyph* g = lookup('?')) return *g;
  // Needs a font with at least one glyph.
  return font.glyphs[0];
}

float Kerning(const FontAtlas& font, std::uint32_t first, std::uint32_t second) {
  const KernPair* end = font.kerning + font.kerning_count;
  const KernPair* it = std::lower_bound(font.kerning, end, std::pair{first, second},
                                        [](const KernPair& k, const auto& key) {
                                          return std::pair{k.first, k.second} < key;
                                        });
  return it != end && it->first == first && it->second == second ? it->adjust : 0.0f;
}

// `at` must be below text.size() on entry. At least one byte is consumed even when malformed, so a
// caller's loop ends.
std::uint32_t NextCodepoint(std::string_view text, std::size_t& at) {
  constexpr std::uint32_t kInvalid = 0xFFFD;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  int extra = 0;
  std::uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else return kInvalid;
  for (int i = 0; i < extra; ++i) {
    // The byte that breaks the sequence is left unread and starts the next code point: C3 41 gives
    // U+FFFD, then 'A'.
    if (at >= text.size() || (byte(at) & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (byte(at++) & 0x3F);
  }
  return cp;
}

void LayoutText(const FontAtlas& font, std::string_view utf8, float align, TextLayout& out) {
  out.quads.clear();
  out.size = {0.0f, 0.0f};
  const float unit = 1.0f / font.pixel_height;
  const float line_step = (font.pixel_height + font.line_gap) * unit;
  const glm::vec2 texel{1.0f / static_cast<float>(font.width), 1.0f / static_cast<float>(font.height)};
  std::size_t line_start = 0;  // first quad of the current line
  float pen = 0.0f;
  float top = 0.0f;
  std::uint32_t previous = 0;
  auto end_line = [&] {
    out.size.x = std::max(out.size.x, pen);
    for (std::size_t i = line_start; i < out.quads.size(); ++i) {
      out.quads[i].min.x -= pen * align;
      out.quads[i].max.x -= pen * align;
    }
  };
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::uint32_t cp = NextCodepoint(utf8, at);
    if (cp == '\n') {
      end_line();
      line_start = out.quads.size();
      pen = 0.0f;
      top += line_step;
      previous = 0;
      continue;
    }
    const Glyph& g = FindGlyph(font, cp);
    // Kerns by the glyph found, so a character replaced by '?' kerns as '?'. A `previous` of 0
    // marks the start of a line.
    if (previous != 0) pen += Kerning(font, previous, g.codepoint) * unit;
    if (g.width > 0) {
      GlyphQuad q;
      q.min = {pen + g.x_offset * unit, top + (font.ascent + g.y_offset) * unit};
      q.max = q.min + glm::vec2(g.width, g.height) * unit;
      q.uv_min = glm::vec2(g.x, g.y) * texel;
      q.uv_max = glm::vec2(g.x + g.width, g.y + g.height) * texel;
      out.quads.push_back(q);
    }
    pen += g.advance * unit;
    previous = g.codepoint;
  }
  end_line();
  // Every line is centred in the block, so shift by the widest line too.
  for (std::size_t i = 0; i < out.quads.size(); ++i) {
    out.quads[i].min.x += out.size.x * align;
    out.quads[i].max.x += out.size.x * align;
  }
  // `top` is where the last line starts, so a trailing '\n' counts as one more, empty line.
  out.size.y = utf8.empty() ? 0.0f : top + 1.0f;
}

const TextLayout& TextLayouts::Of(const FontAtlas& font, std::string_view utf8, float align) {
  // The key does not name the font, so another font empties the cache, and layouts returned
  // earlier die with it.
  if (font_ != &font) {
    kept_.clear();
    font_ = &font;
  }
  key_.assign(reinterpret_cast<const char*>(&align), sizeof align);
  key_.append(utf8);
  // Map entries do not move when the table grows, so a returned layout outlives later calls with
  // the same font, until EndFrame drops it.
  auto [it, added] = kept_.try_emplace(key_);
  if (added) LayoutText(font, utf8, align, it->second.layout);
  it->second.used = true;
  return it->second.layout;
}

void TextLayouts::EndFrame() {
  std::erase_if(kept_, [](const auto& entry) { return !entry.second.used; });
  for (auto& [key, kept] : kept_) kept.used = false;
}

}  // namespace sr::render
