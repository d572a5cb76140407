#include "model/model_state.h"

namespace voq {

// Constant-initialised: nothing another file reads or writes while the
// program starts can come before it. The g++ builds check it; clang 14
// cannot evaluate libstdc++ 12's std::string constructor as a constant, so
// its builds (the fuzz harnesses') leave the check out.
#if defined(__clang__)
TModelState ModelState;
#else
constinit TModelState ModelState;
#endif

}  // namespace voq
