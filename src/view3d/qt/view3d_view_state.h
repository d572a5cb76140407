#pragma once
// The 3-D view's Qt half keeps its state in one record with one instance.
// It lives for the process: what it holds is a switch the tests set around
// their own cases.
namespace voq {

struct TView3dViewState {
  // Tests force the no-context path with it (a context that cannot be made;
  // scene_viewer.h).
  bool ForceContextFailure = false;
  bool operator==(const TView3dViewState&) const = default;
};
extern TView3dViewState View3dViewState;

}  // namespace voq
