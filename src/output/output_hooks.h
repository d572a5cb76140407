#pragma once
// The hooks the output's record holds (output_state.h), declared apart from
// the modules that call them, so that the record includes no module that
// includes it back. The modules reach the installed ones through the
// references at the end, members of OutputState.Seams (defined in
// output_state.cpp); a null pointer stands for the built-in default.
#include <cstdint>
#include <string>

namespace voq {

class PrintDevices;
struct TTypesetWalk;

// equation_typesetter.h: lays out a function code with the walk's top
// entries; true when it did.
using FunctionCodeLayout = bool (*)(TTypesetWalk& walk, int32_t code);
// print_engine.h: a text of the page header (the date, the distributable
// program's file).
using PrintHeaderText = std::string (*)();

}  // namespace voq
