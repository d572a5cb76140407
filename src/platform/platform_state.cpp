#include "platform/platform_state.h"

#include <sys/mman.h>

namespace voq {

TForeignRooms::~TForeignRooms() {
  for (size_t i = 0; i < Count; ++i) ::munmap(Free[i].Base, Free[i].Total);
}

TPlatformState PlatformState;

}  // namespace voq
