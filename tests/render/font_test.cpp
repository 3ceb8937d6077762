/*
 * Checks the built-in font from its stored pixels up to laid-out text. The first tests read the
 * glyph table and the decoded distance field, through one atlas reference shared by the whole
 * file. The later ones follow text on its way to the screen: bytes become codepoints, codepoints
 * select glyphs, and glyphs become quads measured in line heights. The last test covers the store
 * of finished layouts, where EndFrame has to follow a frame's lookups because it drops whatever
 * that frame did not ask for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "render/font.h"

namespace sr::render {
namespace {

const FontAtlas& font = DefaultFont();

TEST(Font, AtlasHasEveryGlyphTheLabelsUse) {
  std::string needed = "$K0123456789/MAX.,:+-x%!?";
  for (char c = 'A'; c <= 'Z'; ++c) needed += c;
  for (char c = 'a'; c <= 'z'; ++c) needed += c;
  for (char c : needed) {
    const Glyph& g = FindGlyph(font, static_cast<unsigned char>(c));
    // A missing glyph comes back as the question mark, which has a width and an advance of its
    // own, so only the codepoint shows that the right glyph was found.
    EXPECT_EQ(g.codepoint, static_cast<std::uint32_t>(c)) << c;
    EXPECT_GT(g.width, 0) << c;
    EXPECT_GT(g.advance, 0.0f) << c;
  }
  EXPECT_EQ(FindGlyph(font, ' ').width, 0);
  EXPECT_GT(FindGlyph(font, ' ').advance, 0.0f);
}

TEST(Font, GlyphsLieInsideTheAtlasWithoutOverlapping) {
  for (int i = 0; i < font.glyph_count; ++i) {
    const Glyph& a = font.glyphs[i];
    EXPECT_LE(a.x + a.width, font.width);
    EXPECT_LE(a.y + a.height, font.height);
    if (i > 0) {
      EXPECT_LT(font.glyphs[i - 1].codepoint, a.codepoint) << "sorted for lookup";
    }
    for (int j = 0; j < i; ++j) {
      const Glyph& b = font.glyphs[j];
      // Glyphs without width, such as the space, cover no texels and may sit anywhere.
      if (a.width == 0 || b.width == 0) continue;
      // Boxes are apart when one ends at or before the other's start on either axis. Right and
      // bottom edges are exclusive: a box at x 0 with width 10 may touch one at x 10.
      const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                         b.y + b.height <= a.y;
      EXPECT_TRUE(apart) << a.codepoint << " overlaps " << b.codepoint;
    }
  }
}

// The atlas is stored in steps of three levels, as differences between rows,
// and decoded on the first call: what comes out must be the distance field,
// outline at 128, every texel on a step.
TEST(Font, AtlasIsADistanceFieldOnceDecoded) {
  auto texel = [](int x, int y) {
    return static_cast<int>(font.pixels[static_cast<size_t>(y) * static_cast<size_t>(font.width) + x]);
  };
  EXPECT_EQ(texel(0, 0), 0) << "between glyphs, far outside";
  // Counting gives one failure for a badly decoded atlas instead of one for each texel.
  int off_step = 0;
  for (int i = 0; i < font.width * font.height; ++i) off_step += font.pixels[i] % 3 != 0;
  EXPECT_EQ(off_step, 0);
  // Rows are stored as differences, so a decoding error can carry downwards; the last row is where
  // it would end up.
  EXPECT_EQ(texel(font.width - 1, font.height - 1), 0);
  for (int i = 0; i < font.glyph_count; ++i) {
    const Glyph& g = font.glyphs[i];
    if (g.width == 0) continue;
    // The whole border of a glyph's box lies in the padding, below where the
    // outline (a third of the field's fall out) and its soft edge end.
    int highest = 0;
    for (int x = g.x; x < g.x + g.width; ++x)
      highest = std::max({highest, texel(x, g.y), texel(x, g.y + g.height - 1)});
    for (int y = g.y; y < g.y + g.height; ++y)
      highest = std::max({highest, texel(g.x, y), texel(g.x + g.width - 1, y)});
    EXPECT_LT(highest, 64) << "border of " << g.codepoint;
  }
  // Letters with ink at the middle of their box and letters with a hole there, so an inverted
  // field fails too.
  struct Centre {
    char c;
    bool inside;
  } centres[] = {{'I', true}, {'l', true}, {'.', true}, {'O', false}, {'o', false}};
  for (const Centre& c : centres) {
    const Glyph& g = FindGlyph(font, static_cast<unsigned char>(c.c));
    const int v = texel(g.x + g.width / 2, g.y + g.height / 2);
    // No texel can equal 128, since values are multiples of three: 126 is outside the outline and
    // 129 inside.
    EXPECT_EQ(v > 128, c.inside) << c.c << " centre " << v;
  }
}

TEST(Font, MissingGlyphsShowAQuestionMark) {
  EXPECT_EQ(FindGlyph(font, 0x4E2D).codepoint, static_cast<std::uint32_t>('?'));
}

TEST(Font, Utf8Decoding) {
  // A sequence cut short yields one replacement for both of its bytes, while a bad lead byte uses
  // up only itself, so the letter after it survives. That literal is split because the hex escape
  // would otherwise take the "a" as another digit.
  struct Case {
    std::string text;
    std::vector<std::uint32_t> codepoints;
  } cases[] = {
      {"$5", {'$', '5'}},
      {"\xC3\x97", {0xD7}},              // multiplication sign
      {"\xE2\x9C\x93!", {0x2713, '!'}},  // check mark
      {"\xE2\x9C", {0xFFFD}},            // cut short
      {"\xFF"
       "a",
       {0xFFFD, 'a'}},  // not a lead byte
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> got;
    // NextCodepoint moves the index itself, so the loop ends only if bad bytes advance it as well.
    for (std::size_t at = 0; at < c.text.size();) got.push_back(NextCodepoint(c.text, at));
    EXPECT_EQ(got, c.codepoints) << c.text;
  }
}

TEST(Font, LayoutAdvancesWithKerningAndAlignsLines) {
  TextLayout layout;
  LayoutText(font, "AV", 0.0f, layout);
  // Advances and kerning are in atlas pixels, layouts in line heights, hence the division; a
  // single line is then 1 high.
  const float plain = (FindGlyph(font, 'A').advance + FindGlyph(font, 'V').advance) / font.pixel_height;
  const float kern = Kerning(font, 'A', 'V') / font.pixel_height;
  EXPECT_NEAR(layout.size.x, plain + kern, 1e-5f);
  EXPECT_NEAR(layout.size.y, 1.0f, 1e-6f);

  // Two lines centred: the short one sits in the middle of the long one.
  LayoutText(font, "MMMM\nM", 0.5f, layout);
  // The newline makes no quad: 4 + 1 letters give 5, and index 4 is the lone M.
  ASSERT_EQ(layout.quads.size(), 5u);
  const GlyphQuad& lone = layout.quads[4];
  EXPECT_NEAR((lone.min.x + lone.max.x) * 0.5f, layout.size.x * 0.5f, 0.02f);
  EXPECT_GT(lone.min.y, layout.quads[0].max.y - 0.2f) << "second line below the first";
  EXPECT_GE(layout.size.y, 2.0f);

  // The same layout object is reused, so empty text has to clear the earlier quads and size.
  LayoutText(font, "", 0.5f, layout);
  EXPECT_TRUE(layout.quads.empty());
  EXPECT_EQ(layout.size, glm::vec2(0));
}

TEST(Font, KeptLayoutsAreTheTextsOwnUntilTheyStopBeingDrawn) {
  TextLayouts layouts;
  TextLayout fresh;
  for (const auto& [text, align] : {std::pair{"12", 0.5f}, {"AV\nM", 0.0f}, {"AV\nM", 1.0f}, {"", 0.5f}}) {
    LayoutText(font, text, align, fresh);
    const TextLayout& kept = layouts.Of(font, text, align);
    ASSERT_EQ(kept.quads.size(), fresh.quads.size()) << text;
    EXPECT_EQ(kept.size, fresh.size) << text << " aligned " << align;
    for (std::size_t i = 0; i < fresh.quads.size(); ++i)
      EXPECT_EQ(kept.quads[i].min, fresh.quads[i].min) << text;
  }
  EXPECT_EQ(layouts.Size(), 4u) << "one a text and alignment";
  // The address is kept to show that a later lookup returns the same entry and not a new one.
  const TextLayout* twelve = &layouts.Of(font, "12", 0.5f);
  layouts.EndFrame();
  EXPECT_EQ(layouts.Size(), 4u) << "all drawn in the frame that ended";
  EXPECT_EQ(&layouts.Of(font, "12", 0.5f), twelve) << "laid out once";
  layouts.Of(font, "13", 0.5f);
  // This frame asked for "12" and "13" only, so both "AV" layouts and the empty text go: of five
  // entries two remain.
  layouts.EndFrame();
  EXPECT_EQ(layouts.Size(), 2u) << "the texts not drawn in the last frame are dropped";
  EXPECT_NE(layouts.Of(font, "13", 0.5f).size.x, 0.0f);
}

}  // namespace
}  // namespace sr::render
