#pragma once
// The macro commands of tables and result files: NEWTABLE, ALTERVAL, the
// cell assignments PARAMETRIC[...]= and LOOKUP[...]=, NEWLOOK, OPENLOOK,
// and SAVESOL, SAVETABLE, SAVELOOK and SAVEARR, which write the Solution
// window or a table as text. Tables are addressed by window kind and by the
// caption of their tab (any case). The windows follow through
// MacroHost::TablesChanged.
#include <cstdint>

namespace voq {

// Puts these commands into the dispatcher's table (done once, when the
// table is first used).
void InstallTableMacroCommands();

// The largest tables a macro makes: as many runs as the new-table dialog
// takes, and the new-lookup dialog's rows and columns.
inline constexpr int32_t kMacroMaxTableRuns = 99999;
inline constexpr int32_t kMacroMaxLookupRows = 9000;
inline constexpr int32_t kMacroMaxLookupColumns = 1000;

}  // namespace voq
