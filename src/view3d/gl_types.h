#pragma once
// OpenGL's scalar type names, alone: the 3-D view's state caches values of
// them without the call interface (gl_api.h).
#include <cstdint>

namespace voq {

using GLenum = uint32_t;
using GLuint = uint32_t;

}  // namespace voq
