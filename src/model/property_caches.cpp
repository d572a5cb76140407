#include "model/property_caches.h"

#include "model/model_hooks.h"

namespace voq {

PropertyCaches* InstalledPropertyCaches() { return InstalledStateCaches; }
void SetPropertyCaches(PropertyCaches* caches) { InstalledStateCaches = caches; }

}  // namespace voq
