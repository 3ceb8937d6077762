#pragma once
// The desktop window: `stockroom` without --headless. A resizable GLFW window
// (OpenGL ES 3, vsync) showing the scene, steered by a mouse drag (the
// floating stick) or WASD / the arrow keys; a click on a button presses it.
// Minimised, the game pauses: no simulated time passes until it is back.
//
//   stockroom [--scene FILE] [--data-dir DIR] [--seed S] [--set OBJ:Comp.field=VALUE]...
//             [--width W --height H] [--frames N [--screenshot FILE.png]] [--no-vsync]
//
// The shared flags read as in every program (run/command_line.h).
//
// --frames N runs N frames at a fixed 1/60 s, prints the mean frame time and
// exits; with --screenshot the last frame is written as a PNG first.
// Exit codes: 0 done; 1 the scene is broken or no window could be opened;
// 2 a bad flag or value.
#include <string>
#include <vector>

namespace sr::app {

int RunDesktop(const std::vector<std::string>& args, const std::string& defaultScene);

// Usage text of the window's flags, one flag a line.
std::string DesktopUsage();

}  // namespace sr::app
