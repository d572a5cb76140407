#pragma once
// Commands of the shell that other parts of the program provide: reading a
// document into the Equations window, saving one, running a macro file, and
// loading the user libraries behind the splash box. Each is a hook the
// provider sets when the program starts; until then a call says the command
// is not yet available (the library loader does nothing: no library is
// loaded is what the user sees then). Only the desktop program's windows
// set and call them; the shell's reset puts the defaults back.
#include "documents/shell_commands_types.h"

namespace voq {

// The hooks in force (TShellCommands, shell_commands_types.h), a member of
// the documents' state; ResetShellCommands puts the defaults back.
TShellCommands& ShellCommands();
void ResetShellCommands();

}  // namespace voq
