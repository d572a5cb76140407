#include "properties/properties_state.h"

#include "properties/external_property_library.h"

namespace voq {

TPropertiesState PropertiesState;

}  // namespace voq
