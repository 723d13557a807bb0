/*
 * Chooses the platform behind the frame: a null one when headless, otherwise whatever
 * SdlPlatform::Create returns, which callers must check for null.
 */
#include "engine/platform/platform.h"

#include "engine/app/application.h"
#include "engine/platform/sdl_platform.h"
#include "engine/ui/event_system.h"

namespace engine::platform {
namespace {

// Headless: nothing drawn, no GL, so no interface draw list either.
class NullPlatform final : public render::Platform {
 public:
  // The draw list switch outlives this object, so the destructor turns it back on for whatever
  // platform follows.
  NullPlatform() { ui::SetDrawListWanted(false); }
  ~NullPlatform() override { ui::SetDrawListWanted(true); }
  bool HasWindow() const override { return false; }
  int64_t FramesDrawn() const override { return 0; }
};

}  // namespace

std::unique_ptr<render::Platform> Install(Application& app, bool headless) {
  render::Options o;
  // Every other option keeps its default on this route.
  o.headless = headless;
  return Install(app, o);
}

std::unique_ptr<render::Platform> Install(Application& app, const render::Options& options) {
  if (options.headless) return std::make_unique<NullPlatform>();
  return SdlPlatform::Create(app, options);
}

}  // namespace engine::platform
