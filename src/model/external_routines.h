#pragma once
// External routines: functions and procedures in shared objects that the
// user library loader registers, one record per routine, in two lists kept
// in registration order. Compiled code names a routine by its Sequence; the
// evaluator calls it through the record. The binary interface the libraries
// implement is include/voq/external.h.
#include <cstdint>
#include <string>

#include "model/external_routines_types.h"
#include "platform/dynamic_library.h"

namespace voq {

// Registers one function. A library of one routine: libraryName and
// routineName empty, module nullptr, ownsModule true; the file is loaded
// from folder and its export named like the file (upper case, without the
// extension) is the entry. A routine of a listing library: libraryName the
// library's upper-case file name, module the loaded library, routineName the
// listed name (the export's name). Messages 368 and 407 as alerts.
void RegisterExternalFunction(const std::string& folder, const std::string& fileName,
                              const std::string& libraryName, bool ownsModule, LibraryHandle module,
                              const std::string& routineName);
// The same for a procedure; the style of a library of one routine follows
// from its extension (".DLP" list, ".FDL" array), listStyle serves a routine
// of a listing library. Message 408 for a list-style procedure without its
// export; an array-style one stays registered without an entry.
void RegisterExternalProcedure(const std::string& folder, const std::string& fileName,
                               const std::string& libraryName, bool ownsModule, bool listStyle,
                               LibraryHandle module, const std::string& routineName);
// Loads a library of several routines and registers what its list functions
// "DLFNames", "DLPNames" and "FDLNames" name. Silent when it cannot load.
void LoadRoutineLibrary(const std::string& folder, const std::string& fileName);
// Appends the record of the built-in array-style procedure "VOQREFP6".
void RegisterPropertyDllProc();

// Look-ups by the number compiled into code, and by upper-case name.
TExternalFunctionRecord* FindExternalFunction(int32_t sequence);
TExternalProcedureRecord* FindExternalProcedure(int32_t sequence);
TExternalFunctionRecord* FindExternalFunctionByName(const std::string& upperName);
TExternalProcedureRecord* FindExternalProcedureByName(const std::string& upperName);

// Unlinks and frees the first record whose upper-case FilePath is
// upperPath, releasing its module when it owns it; false when none.
bool UnloadExternalFunction(const std::string& upperPath);
bool UnloadExternalProcedure(const std::string& upperPath);

// Every record freed with its caches, every library released, the counts 0.
void DisposeExternalRoutines();

// The path separator of this platform, and a folder with it at its end.
inline constexpr char kPathSeparator = '/';
std::string WithTrailingSeparator(const std::string& folder);

}  // namespace voq
