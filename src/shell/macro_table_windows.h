#pragma once
// The table windows a macro's table commands reach: the program's table
// windows register themselves, and the macro host has a kind's window follow
// its tables after NEWTABLE, ALTERVAL, a cell assignment, NEWLOOK, OPENLOOK
// or a SAVETABLE that showed another tab; the Calculate commands have the
// Integral table's window follow the table a solve made. Defined in
// table_windows.cpp; this header is the narrow part the others include.
#include <cstdint>

namespace voq {

class TTableWindows;

// The table windows in force (nullptr while there are none).
void SetMacroTableWindows(TTableWindows* tables);
// Kind's window follows its tables: made when the kind has tables but no
// window yet, brought to the front with show, otherwise redrawn.
void FollowMacroTables(int32_t kind, bool show);

}  // namespace voq
