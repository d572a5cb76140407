#pragma once
// The program's one version: what the About box, the printed page headers,
// `voq-solve --version` and the LaTeX report name, and what documents and
// table files are written with (their readers compare it). CMakeLists.txt
// takes the project's version from this line.
namespace voq {

inline constexpr const char* kProgramVersion = "6.462";

}  // namespace voq
