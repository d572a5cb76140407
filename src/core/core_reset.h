#pragma once
// The core's part of the engine reset. It sits apart from the core state's
// record because it also clears what the record's neighbours keep: the file
// write limit and the services the data model installs.
namespace voq {

// The whole record back to a fresh one, the file write limit lifted and the
// services the data model installs removed (it installs them again).
void ResetCoreState();

}  // namespace voq
