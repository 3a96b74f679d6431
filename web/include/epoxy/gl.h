#pragma once

// The browser build's OpenGL: WebGL 2 is OpenGL ES 3.0, whose functions Emscripten links directly, so the
// renderer's `#include <epoxy/gl.h>` finds ES 3.0's header here in place of the desktop's loader.
#include <GLES3/gl3.h>
