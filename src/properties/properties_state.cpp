/*
 * Defines the single record through which the property models share state.
 */
#include "properties/properties_state.h"

namespace voq {

TPropertiesState PropertiesState;

}  // namespace voq
