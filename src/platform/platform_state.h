#pragma once
// The platform layer's state in one record with one instance: the services
// the host installed, the help viewer and the rooms kept for external
// routines. Nothing here is reset by the
// engine reset: the host installs its record once, before the engine starts
// (StartEngine), and the reset only puts back the services a test swapped
// (RestoreInstalledHost); the help viewer is the front end's for the whole
// run.
#include <cstddef>

#include "platform/host_record.h"

namespace voq {

class HelpViewer;

// What the host installs into the platform layer; none of it is owned.
struct TPlatformSeams {
  // The record the host installed, and the one in force (a test or a nested
  // read may swap a service for a while).
  THost InstalledHost;
  THost CurrentHost;
  // The viewer of the program's help; null: help is not available.
  HelpViewer* Help = nullptr;
  bool operator==(const TPlatformSeams&) const = default;
};

// One mapping of a guarded room handed to an external routine:
// [no access][zone][capacity][zone][no access] (see TForeignBuffer).
struct TRoomMapping {
  char* Base = nullptr;
  size_t Total = 0;
  size_t Capacity = 0;
  bool operator==(const TRoomMapping&) const = default;
};

// Mapping a room costs system calls and page faults at every external call
// (some ten microseconds, three times per array procedure's call): the rooms
// given back wait here for the next call. Only the bytes next to a room are
// checked, and they are filled again at every use, so nothing of one call
// reaches the next. The record owns the mappings and unmaps them when it ends.
struct TForeignRooms {
  static constexpr size_t kKept = 8;
  TRoomMapping Free[kKept];
  size_t Count = 0;
  TForeignRooms() = default;
  TForeignRooms(const TForeignRooms&) = delete;
  TForeignRooms& operator=(const TForeignRooms&) = delete;
  ~TForeignRooms();
  bool operator==(const TForeignRooms&) const = default;
};

struct TPlatformState {
  TPlatformSeams Seams;
  TForeignRooms Rooms;
  bool operator==(const TPlatformState&) const = default;
};
extern TPlatformState PlatformState;

}  // namespace voq
