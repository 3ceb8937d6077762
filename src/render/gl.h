#pragma once
// The one GL header: OpenGL ES 3.0, which is what WebGL2 exposes and what
// the desktop build asks GLFW for.
#include <GLES3/gl3.h>
