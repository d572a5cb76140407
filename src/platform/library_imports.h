#pragma once
// A loaded shared object's own calls of routines it imports (through its
// tables of imported routines) sent to routines of this program instead.
#include <cstddef>

namespace voq {

struct TImportRedirect {
  const char* Name;   // the imported routine's name, as the library asks for it
  void* Replacement;  // a routine of the same type
};

// Points each of the library's table slots for an import named in
// redirects at its replacement. Calls that do not go through the library's
// own tables (a library it loads itself, a pointer from dlsym) are not
// reached. handle is dlopen's.
void RedirectLibraryImports(void* handle, const TImportRedirect* redirects, size_t count);

}  // namespace voq
