/*
 * Builds the view and projection matrices from a camera and chains them, projection times view, to
 * place world points in framebuffer pixels.
 */
#include "render/camera.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sr::render {

glm::mat4 ViewMatrix(const CameraView& camera) {
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), camera.position) *
                         glm::mat4_cast(glm::normalize(camera.rotation));
  const glm::mat4 flip_z = glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, -1.0f});
  return flip_z * glm::inverse(pose);
}

glm::mat4 ProjectionMatrix(const CameraView& camera, float aspect) {
  // glm::perspective divides by the aspect, so zero or less falls back to 1.
  return glm::perspective(glm::radians(camera.vertical_fov_degrees), aspect > 0.0f ? aspect : 1.0f,
                          camera.near_plane, camera.far_plane);
}

std::optional<glm::vec2> WorldToScreen(const CameraView& camera, glm::vec2 screen, glm::vec3 world) {
  const glm::vec4 clip = ProjectionMatrix(camera, screen.x / screen.y) * ViewMatrix(camera) *
                         glm::vec4(world, 1.0f);
  // At w of zero or less the divide would fail or mirror the point.
  if (clip.w <= 0.0f) return std::nullopt;
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  // For 780 x 1688, ndc (0, 0) gives (390, 844).
  return glm::vec2((ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y);
}

}  // namespace sr::render
