/*
 * Ties the content name "LoadablesSystem" to its component class in the engine's type registry.
 */
#include "game/framework/assets/assets_content_types.h"

#include "engine/content/content_types.h"
#include "game/framework/assets/loadables_system.h"

namespace vorn {

void RegisterAssetsContentTypes() { engine::ContentTypes::Component<LoadablesSystem>("LoadablesSystem"); }

}  // namespace vorn
