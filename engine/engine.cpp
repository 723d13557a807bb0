// Registration and installation are explicit (no self-registering globals): the engine is a
// static library and the linker would drop registrars that nothing references.
#include "engine/engine.h"

#include "engine/anim/anim_content_types.h"
#include "engine/app/application.h"
#include "engine/audio/audio_content_types.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_content_types.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/render/render_content_types.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_content_types.h"

namespace engine {

void RegisterEngineContentTypes() {
  RegisterAnimContentTypes();
  RegisterUiContentTypes();
  RegisterAudioContentTypes();
  RegisterPhysicsContentTypes();
  RegisterRenderContentTypes();
}

std::unique_ptr<render::Platform> InstallEngine(Application& app, bool headless) {
  tween::Install(app);
  ui::Install(app);
  physics::Install(app);
  audio::Install(app, headless);
  return platform::Install(app, headless);
}

void ShutdownEngine() { audio::Shutdown(); }

}  // namespace engine
