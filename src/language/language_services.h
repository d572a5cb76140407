#pragma once
// The language's start-up and reset: installing fills the catalogues
// (builtin_catalogs.h) and the seams its modules read, so no module of the
// language includes this header.

namespace voq {

// The language's part of the engine start-up: the built-in function
// catalogue.
void InstallLanguageServices();
// Every global of the reader, the statement compiler and the catalogues
// back to its start value; the seams later subsystems fill emptied.
void ResetLanguageState();

}  // namespace voq
