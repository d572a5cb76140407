#include "platform/platform_state.h"

namespace voq {

TPlatformState PlatformState;

}  // namespace voq
