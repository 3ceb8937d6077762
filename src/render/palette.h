#pragma once
// The shop's colours by name: the one place the presentation takes a colour
// from — the light, the materials' second and third colours, the looks the
// decor gives customers, robots and props. The scene's own colours (its
// Visuals) are the designer's and stay in the scene file; the entries here
// that match them say so.
//
//   frame.light.colour = palette::kKeyLight;
//   glUniform3fv(tone, 1, &palette::kFloorGrout.x);

#include "render/draw_list.h"

namespace sr::render::palette {

// Light: a warm key light from above, cool sky and warm ground ambient.
inline constexpr Colour kKeyLight = Rgb(0xfff0d6);
inline constexpr Colour kSky = Rgb(0x8a92a8);
inline constexpr Colour kGround = Rgb(0x665a52);
inline constexpr Colour kGrass = Rgb(0x8ccf7e);  // the ground beyond the shop (the clear colour)

// Surfaces.
inline constexpr Colour kFloorTile = Rgb(0xe9e4d8);  // the scene's floor
inline constexpr Colour kFloorGrout = Rgb(0xc9c0b0);
inline constexpr Colour kWall = Rgb(0xc9b79c);  // the scene's walls
inline constexpr Colour kSkirting = Rgb(0x8a7356);
inline constexpr Colour kWallTrim = Rgb(0xf2ead8);
inline constexpr Colour kTape = Rgb(0xf3e3b5);  // on the cardboard boxes
inline constexpr Colour kShadow = Rgb(0x0d1426);

}  // namespace sr::render::palette
