#include "model/property_caches.h"

#include "model/model_hooks.h"
#include "model/model_state.h"

namespace voq {

PropertyCaches* InstalledPropertyCaches() { return ModelState.Seams.StateCaches; }
void SetPropertyCaches(PropertyCaches* caches) { ModelState.Seams.StateCaches = caches; }

}  // namespace voq
