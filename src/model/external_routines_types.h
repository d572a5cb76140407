#pragma once
// The records of the external routines and the sizes their caches and text
// buffer take, apart from the routines' registration and look-ups
// (external_routines.h) so that the data model's record can hold their
// lists.
#include <cstdint>
#include <string>
#include <vector>

#include "core/handles.h"
#include "platform/dynamic_library.h"
#include "voq/external.h"

namespace voq {

// A procedure record's array caches hold this many 8-byte reals.
inline constexpr int32_t kFdlCacheSize = 200;
// The text buffer exchanged with every routine.
inline constexpr int32_t kExternalTextSize = VOQ_TEXT_SIZE;

struct TExternalFunctionRecord {
  // The library's file name while the record is built; then the routine's
  // help file (".HLP" or ".HTM" beside the library), or empty.
  std::string HelpPath;
  std::string Directory;  // the library's folder, made current around each call
  std::string FilePath;   // folder, separator and file name of the library
  LibraryHandle Module = nullptr;
  bool OwnsModule = false;
  std::string Name;  // at most 30 characters
  VoqExternalFunction Entry = nullptr;
  int32_t Sequence = 0;
  TExternalFunctionRecord* Next = nullptr;
};

struct TExternalProcedureRecord {
  std::string HelpPath;
  std::string Directory;
  std::string FilePath;
  LibraryHandle Module = nullptr;
  bool OwnsModule = false;
  std::string Name;
  VoqExternalProcedure Entry = nullptr;  // list style
  int32_t InputCount = 0;
  int32_t OutputCount = 0;
  int32_t Sequence = 0;
  VoqArrayProcedure FdlEntry = nullptr;  // array style
  bool IsFdl = false;
  // List-style cache: the input and output lists of the last call.
  TParamNodeRecord* LastInputs = nullptr;
  TParamNodeRecord* LastOutputs = nullptr;
  // Array-style cache, kFdlCacheSize values each, +infinity at registration.
  std::vector<double> FdlInputCache;
  std::vector<double> FdlOutputCache;
  int32_t LastTextIndex = -1;
  TExternalProcedureRecord* Next = nullptr;
};

}  // namespace voq
