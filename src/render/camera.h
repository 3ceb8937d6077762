#pragma once
// Camera math: the one place where the game's left-handed world (+Y up,
// +Z forward, +X right) meets GL's right-handed view space (looking down -Z).
//
// The view matrix is the inverse of the camera's pose followed by a flip of
// Z, so a point straight ahead of the camera lands on the screen centre and a
// point to the camera's right lands right of it. The flip mirrors triangle
// winding: meshes whose outward side is counter-clockwise by the right-hand
// rule in world space appear clockwise on screen (see Renderer).
//
//   glm::mat4 vp = ProjectionMatrix(cam, aspect) * ViewMatrix(cam);
//   std::optional<glm::vec2> p = WorldToScreen(cam, {780, 1688}, pos);

#include <optional>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "render/draw_list.h"

namespace sr::render {

glm::mat4 ViewMatrix(const CameraView& camera);
glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect);

// Framebuffer pixels (origin top-left) of a world point, or nothing when the
// point is behind the camera.
std::optional<glm::vec2> WorldToScreen(const CameraView& camera, glm::vec2 screen, glm::vec3 world);

}  // namespace sr::render
