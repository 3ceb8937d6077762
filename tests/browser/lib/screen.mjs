// The game's camera as a frame reports it (frame.camera: position, rotation
// as a quaternion, vertical field of view in degrees, near plane; frame.screen:
// the framebuffer's size), for tests that place world points on the screen.

// A rotation (x, y, z, w) applied to a vector.
export function rotate([x, y, z, w], [vx, vy, vz]) {
  const tx = 2 * (y * vz - z * vy), ty = 2 * (z * vx - x * vz), tz = 2 * (x * vy - y * vx);
  return [vx + w * tx + (y * tz - z * ty), vy + w * ty + (z * tx - x * tz), vz + w * tz + (x * ty - y * tx)];
}

// A world point on the screen (framebuffer pixels), or null behind the camera.
export function project(frame, [px, py, pz]) {
  const [w, h] = frame.screen;
  const { position, rotation, fov, near } = frame.camera;
  const inverse = [-rotation[0], -rotation[1], -rotation[2], rotation[3]];
  const [x, y, z] = rotate(inverse, [px - position[0], py - position[1], pz - position[2]]);
  if (z < near) return null;
  const ty = Math.tan((fov * Math.PI) / 360), tx = (ty * w) / h;
  return [((x / (z * tx)) * 0.5 + 0.5) * w, (0.5 - (y / (z * ty)) * 0.5) * h];
}
