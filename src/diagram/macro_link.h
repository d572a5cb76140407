#pragma once
// The target of a macro link button: a macro file name ending in ".VMF",
// optionally followed by parameters that replace %1, %2, ... in the macro.
// A parameter that names a variable of the main program is passed as the
// variable's value in its display format.
#include <cstdint>
#include <string>
#include <vector>

namespace voq {

// Splits the next parameter off rest: leading blanks go; the parameter
// ends at a blank (inside brackets too), or at the argument separator ("," or
// ";") outside square brackets; the delimiter is dropped and rest keeps what
// follows. A "(" or ")" sets error 16 and returns false (rest unchanged).
bool NextMacroParameter(std::string& rest, std::string& parameter);

struct TLinkedMacro {
  std::string FileName;                 // upper case, up to and with ".VMF"
  std::vector<std::string> Parameters;  // the values passed
  bool HasParameters = false;           // something followed the file name
};

// The macro file and parameters of a link target (upper-cased first).
// Without ".VMF" error 625 is set (help context 221); a parenthesis among
// the parameters sets error 16. Either returns false. An empty parameter
// is skipped; one that does not start with a letter is passed unchanged;
// a name is looked up in the main program and passed as its formatted
// value, or unchanged when there is no such variable. The current program
// unit is the main program afterwards when a name was looked up.
bool ParseLinkedMacro(const std::string& target, TLinkedMacro& macro);

}  // namespace voq
