#include "language/language_state.h"

namespace voq {

TLanguageState LanguageState;

}  // namespace voq
