#pragma once
// The process-wide state of the 3-D view: the current rendering context's
// API and the caches of what OpenGL already holds (material colours and
// polygon modes), so redundant calls stay out of the render passes. One
// reset, registered with the engine reset by InstallView3d.
#include <array>
#include <cstdint>
#include <string>

#include "view3d/bitmap_letter.h"
#include "view3d/gl_types.h"

namespace voq {

class GlApi;

struct TMaterialColorCache {
  std::array<float, 4> Emission{};
  std::array<float, 4> Ambient{};
  std::array<float, 4> Diffuse{};
  std::array<float, 4> Specular{};
  int32_t Shininess = 0;
  bool operator==(const TMaterialColorCache&) const = default;
};

// What the windows install: the resolver of system colours (gl_state.h),
// nullptr until they set it.
struct TView3dSeams {
  uint32_t (*ColorResolver)(uint32_t systemColor) = nullptr;
  bool operator==(const TView3dSeams&) const = default;
};

struct TView3dState {
  GlApi* CurrentApi = nullptr;
  GLenum FrontPolygonMode = 0;  // 0: not known
  GLenum BackPolygonMode = 0;
  TMaterialColorCache FrontMaterial;
  TMaterialColorCache BackMaterial;
  // The text of the last OpenGL error a display-list operation met.
  std::string LastOpenGLError;
  // The axis letters of the scene made last (one set for the program).
  std::array<TGLBitmapLetter, 3> AxisLetters;
  TView3dSeams Seams;
  bool operator==(const TView3dState&) const = default;
};
extern TView3dState View3dState;

// The record back to a fresh one (the context's API is not owned).
void ResetView3dState();
// Registers ResetView3dState with the engine reset.
void InstallView3d();

}  // namespace voq
