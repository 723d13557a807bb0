// The engine's own content classes. Registration is explicit (no self-registering globals): the
// engine is a static library and the linker would drop registrars that nothing references.
#include "engine/anim/animation_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content_database.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render.h"
#include "engine/ui/ui_actions.h"

namespace engine {


void RegisterEngineContentTypes() {
  RegisterAnimContentTypes();
  RegisterUiContentTypes();
  RegisterAudioContentTypes();
  physics::RegisterContentTypes();
  render::RegisterContentTypes();
}

}  // namespace engine
