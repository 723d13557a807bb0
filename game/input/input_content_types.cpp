/*
 * Binds the names "InputSystem" and "InputCanvas" to their component classes in the engine's
 * content type registry.
 */
#include "game/input/input_content_types.h"

#include "engine/content/content_types.h"
#include "game/input/input_canvas.h"
#include "game/input/input_system.h"

namespace vorn {

void RegisterInputContentTypes() {
  engine::ContentTypes::Component<InputSystem>("InputSystem");
  engine::ContentTypes::Component<InputCanvas>("InputCanvas");
}

}  // namespace vorn
