/*
 * Registers SaveSystem with the content types by name, listing no fields.
 */
#include "game/save/save_content_types.h"

#include "engine/content/content_types.h"
#include "game/save/save_system.h"

namespace vorn {

void RegisterSaveContentTypes() { engine::ContentTypes::Component<SaveSystem>("SaveSystem"); }

}  // namespace vorn
