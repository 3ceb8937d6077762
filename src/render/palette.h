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

// People: the customers' clothes, skin, hair and caps, and every face.
inline constexpr Colour kShirtSky = Rgb(0x7fb3d5);
inline constexpr Colour kShirtCoral = Rgb(0xe07a5f);
inline constexpr Colour kShirtSage = Rgb(0x81b29a);
inline constexpr Colour kShirtSand = Rgb(0xf2cc8f);
inline constexpr Colour kShirtMauve = Rgb(0xb392ac);
inline constexpr Colour kShirtRose = Rgb(0xef476f);
inline constexpr Colour kTrousersSlate = Rgb(0x4a6275);
inline constexpr Colour kTrousersNavy = Rgb(0x3d405b);
inline constexpr Colour kTrousersBrown = Rgb(0x5c4d3c);
inline constexpr Colour kTrousersCharcoal = Rgb(0x2f3e46);
inline constexpr Colour kTrousersInk = Rgb(0x22333b);
inline constexpr Colour kTrousersTeal = Rgb(0x264653);
inline constexpr Colour kSkinLight = Rgb(0xf1c9a5);
inline constexpr Colour kSkinTan = Rgb(0xc68642);
inline constexpr Colour kSkinPale = Rgb(0xffdbac);
inline constexpr Colour kSkinDark = Rgb(0x8d5524);
inline constexpr Colour kSkinOlive = Rgb(0xe0ac69);
inline constexpr Colour kSkinWarm = Rgb(0xf1c27d);
inline constexpr Colour kHairBrown = Rgb(0x5a3b22);
inline constexpr Colour kHairBlond = Rgb(0xe0b050);
inline constexpr Colour kHairBlack = Rgb(0x2a2a2a);
inline constexpr Colour kHairAuburn = Rgb(0x7b4a2a);
inline constexpr Colour kCapBlack = Rgb(0x1b1b1b);
inline constexpr Colour kCapBlue = Rgb(0x2e86de);
inline constexpr Colour kEye = Rgb(0x1e1a24);
inline constexpr Colour kMouth = Rgb(0x7a2e2e);

// Robots, and the antenna light that shows what a robot is doing.
inline constexpr Colour kRobotChassis = Rgb(0x39404a);
inline constexpr Colour kTyre = Rgb(0x1f2328);
inline constexpr Colour kRobotBody = Rgb(0x4fc3d9);
inline constexpr Colour kRobotHead = Rgb(0xe3edf2);
inline constexpr Colour kVisor = Rgb(0x1b2430);
inline constexpr Colour kRobotEye = Rgb(0x7df9ff);
inline constexpr Colour kAntenna = Rgb(0x5c6670);
inline constexpr Colour kTray = Rgb(0xf0b429);
inline constexpr Colour kRobotIdle = Rgb(0xff5a4f);
inline constexpr Colour kRobotFetching = Rgb(0xffb020);
inline constexpr Colour kRobotCarrying = Rgb(0x3ddc84);

// A door to another shop: the stations' pad when the player can pay (the
// scene's StationLook "affordable"), since a door is free.
inline constexpr Colour kDoorPad = Rgb(0x3ddc84);

}  // namespace sr::render::palette
