#include "engine/platform/platform.h"

#include "engine/app/application.h"
#include "engine/platform/sdl_platform.h"

namespace engine::platform {
namespace {

// Headless: nothing drawn, no GL.
class NullPlatform final : public render::Platform {
 public:
  bool HasWindow() const override { return false; }
  int64_t FramesDrawn() const override { return 0; }
};

}  // namespace

std::unique_ptr<render::Platform> Install(Application& app, bool headless) {
  render::Options o;
  o.headless = headless;
  return Install(app, o);
}

std::unique_ptr<render::Platform> Install(Application& app, const render::Options& options) {
  if (options.headless) return std::make_unique<NullPlatform>();
  return SdlPlatform::Create(app, options);
}

}  // namespace engine::platform
