#include "engine/content/content_types.h"

namespace engine {
void RegisterAnimContentTypes() {}
}  // namespace engine
