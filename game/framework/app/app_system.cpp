#include "game/framework/app/app_system.h"

#include <stdexcept>

#include "engine/app/application.h"
#include "engine/app/quality_settings.h"
#include "engine/app/system_info.h"
#include "engine/content/content_database.h"
#include "engine/content/content_types.h"
#include "engine/log/log.h"
#include "engine/io/sdl_library.h"
#include "engine/render/screen.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "game/framework/app/time_scale_system.h"

namespace vorn {

const AppSettings& AppSystem::Settings() const {
  static const AppSettings defaults;
  return appSettings ? *appSettings : defaults;
}

void AppSystem::Initialize() {
  BaseSystem<AppSystem>::Initialize();
  SetFrameRate(std::nullopt);
  SetQuality();
  SetLogType();
  ConfigureTweens();
  // The screen never sleeps while the game runs, and touches reach the game as touches only,
  // never also as simulated mouse events. Only an SDL already in the process is told so: a run
  // without a window does not load SDL for it, and the window loads SDL later with both already
  // its behaviour (SDL switches the screen saver off when its video starts unless the user's
  // environment allows it; the window turns simulated mouse events off itself).
  if (const std::optional<engine::SdlLibrary> sdl = engine::SdlLibrary::IfLoaded()) {
    // Without a video subsystem there is no screen saver to switch off yet; the hint makes a
    // window opened later keep it off.
    sdl->SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (sdl->SDL_WasInit(SDL_INIT_VIDEO)) sdl->SDL_DisableScreenSaver();
    sdl->SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  }
}

int AppSystem::DefaultFrameRate(int processorCount, int screenWidth) {
  // Only a single processor can lead to 30, and only on a narrow screen.
  return processorCount == 1 && screenWidth <= 600 ? 30 : 60;
}

void AppSystem::SetFrameRate(std::optional<int> targetRate) {
  if (targetRate) {
    engine::Time::SetTargetFrameRate(*targetRate);
    return;
  }
  engine::Time::SetTargetFrameRate(DefaultFrameRate(engine::SystemInfo::ProcessorCount(), engine::Screen::Width()));
}

void AppSystem::SetQuality() {
  const std::string_view wanted = AppQualityName(QualityLevel());
  const auto& names = engine::QualitySettings::Names();
  int index = -1;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (names[i] != wanted) continue;
    if (index != -1) throw std::logic_error("Sequence contains more than one element named \"" + std::string(wanted) + "\"");
    index = i;
  }
  engine::QualitySettings::SetQualityLevel(index);
}

void AppSystem::SetLogType() { engine::EngineLog::SetFilterLogType(Settings().PeltaLogType()); }

// The tweening library with its default options (its frame hook on the running application), and
// storage for the whole game made once at start-up.
void AppSystem::ConfigureTweens() {
  if (auto* app = engine::Application::Current()) engine::tween::Install(*app);
  engine::Tweens::SetCapacity(kTweenCapacity, kSequenceCapacity);
}

// C++ has no garbage collector: memory is released when its last owner lets go, so the two
// collection steps have nothing to do. The steps are kept so the sequence stays the same.
engine::Task AppSystem::CleanMemory() {
  // (garbage collection: nothing to collect)
  UnloadUnusedAssets();
  co_await engine::NextFrame();  // the unloading finishes within the call; let the frame pass
  // (garbage collection again: nothing to collect)
}

// The content database drops, within this call, every asset that only it still holds.
void AppSystem::UnloadUnusedAssets() {
  if (engine::ContentDatabase::HasMain()) engine::ContentDatabase::Main().UnloadUnusedAssets();
}

}  // namespace vorn
