#pragma once
// The platform layer's state in one record with one instance: the services
// the host installed and the help viewer. Nothing here is reset by the
// engine reset: the host installs its record once, before the engine starts
// (StartEngine), and the reset only puts back the services a test swapped
// (RestoreInstalledHost); the help viewer is the front end's for the whole
// run.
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

struct TPlatformState {
  TPlatformSeams Seams;
  bool operator==(const TPlatformState&) const = default;
};
extern TPlatformState PlatformState;

}  // namespace voq
